#pragma once
// The signal box's page windows as its frame sees them: new and opened pages in
// the frame's MDI client, the pages of the last run, and the page commands.
#include <QPointer>

#include "diagrams/window/frame_page_host.h"
#include "signalbox/frame/frame_pages.h"

namespace taviro {

class SignalBoxFrame;

class PageWindows : public FramePages {
 public:
  explicit PageWindows(SignalBoxFrame& frame);

  bool NewPage() override;
  bool OpenPage(const QString& fileName, bool quiet) override;
  bool RestorePage(const QString& stateText, bool& maximise) override;
  void MaximiseRestored() override;
  QStringList StateTexts() override;
  bool CloseAll(QStringList& stateTexts) override;
  bool Command(int id) override;
  void InterfaceOpened() override;

  window::FramePageHost& Host() { return host_; }
  // The page windows in the frame's order (the order they were made in).
  QList<window::DiagramWindow*> Windows() const;

 private:
  window::DiagramWindow* WindowForFile(const QString& fileName) const;

  SignalBoxFrame& frame_;
  window::FramePageHost host_;
  QPointer<window::DiagramWindow> toMaximise_;
};

}  // namespace taviro
