#pragma once
// The signal box's page windows as its frame sees them: new and opened pages in
// the frame's MDI client, the pages of the last run, the page commands, the
// editing tool of every page and the modeless contact-track assignment.
#include <QPointer>

#include "diagrams/window/frame_page_host.h"
#include "elements/contact_track_editor.h"
#include "elements/widgets/contact_track_dialog.h"
#include "signalbox/frame/frame_pages.h"

namespace taviro {

class SignalBoxFrame;

class PageWindows : public FramePages {
 public:
  explicit PageWindows(SignalBoxFrame& frame);
  // Closes the assignment while the pages still exist and lets go of them.
  ~PageWindows() override;
  PageWindows(const PageWindows&) = delete;
  PageWindows& operator=(const PageWindows&) = delete;

  bool NewPage() override;
  bool OpenPage(const QString& fileName, bool quiet) override;
  bool RestorePage(const QString& stateText, bool& maximise) override;
  void MaximiseRestored() override;
  QStringList StateTexts() override;
  bool CloseAll(QStringList& stateTexts) override;
  bool Command(int id) override;
  void InterfaceOpened() override;
  void SetTool(int tool) override;
  void OpenContactDialog() override;
  void CloseContactDialog() override;

  ContactTrackEditor& ContactEditor() { return editor_; }
  widgets::ContactTrackDialogHost& ContactDialogs() { return dialogs_; }

  window::FramePageHost& Host() { return host_; }
  // The page windows in the frame's order (the order they were made in).
  QList<window::DiagramWindow*> Windows() const;

 private:
  window::DiagramWindow* WindowForFile(const QString& fileName) const;
  void Attach(window::DiagramWindow& window);
  void ContactDialogRequested(window::DiagramWindow& window, Element* element);

  SignalBoxFrame& frame_;
  QPointer<SignalBoxFrame> frameAlive_;  // the frame may go first (its windows with it)
  window::FramePageHost host_;
  QPointer<window::DiagramWindow> toMaximise_;
  // The dialog shows the editor: it goes first.
  ContactTrackEditor editor_;
  widgets::ContactTrackDialogHost dialogs_;
  // The track whose page asked for the dialog, while the frame is being asked.
  QPointer<window::DiagramWindow> requestingWindow_;
  Element* requested_ = nullptr;
};

}  // namespace taviro
