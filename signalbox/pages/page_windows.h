#pragma once
// The signal box's page windows in its frame. To the frame (FramePages) they are
// new and opened pages in its MDI client, the pages of the last run, the page
// commands, the editing tool of every page and the modeless contact-track
// assignment. To a page document (PageHost) they make its window, tell the frame of
// its state, and turn the space bar typed on a page into the frame's emergency key.
#include <QPointer>

#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_host.h"
#include "diagrams/palettes/element_palette.h"
#include "diagrams/palettes/tools_palette.h"
#include "diagrams/window/diagram_window.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/widgets/contact_track_dialog.h"
#include "signalbox/frame/frame_pages.h"

namespace taviro {

class SignalBoxFrame;

class PageWindows : public FramePages, public PageHost {
 public:
  // The services reach every page window made here: its elements' contacts go to
  // the registry, their property dialogs to the dialog service.
  explicit PageWindows(SignalBoxFrame& frame, PageServices services = {});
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
  bool ImportDosDiagram() override;
  // Imports the DOS diagram file: its message when it is refused, else one new,
  // unnamed and modified page window per DOS page. Nothing goes to the line.
  bool ImportDosFile(const QString& fileName);
  bool Command(int id) override;
  bool Handles(int id) const override;
  void InterfaceOpened() override;
  void SetTool(int tool) override;
  void OpenContactDialog() override;
  void CloseContactDialog() override;
  bool PalettesShown() const override { return !elementPalette_.isNull(); }
  void ShowPalettes(bool shown) override;
  bool ClipboardHoldsElements() const override;

  // The palettes while they are shown, else null.
  palettes::ElementPalette* ElementPalette() const { return elementPalette_; }
  palettes::ToolsPalette* ToolsPalette() const { return toolsPalette_; }

  ContactTrackEditor& ContactEditor() { return editor_; }
  widgets::ContactTrackDialogHost& ContactDialogs() { return dialogs_; }

  // The page windows in the frame's order (the order they were made in).
  QList<window::DiagramWindow*> Windows() const;
  // The page window that shows a document, or null.
  window::DiagramWindow* WindowOf(const PageDocument& page) const;

  // --- PageHost ---
  PageDocument* CreatePageWindow() override;
  void PageReady(PageDocument& page) override;
  int CurrentTool() const override;
  bool SaveOperatingStateOnClose() const override;
  void SyncPageState(PageDocument& page) override;
  void SetBusy(bool busy) override;

 private:
  // A new, empty page window in the frame (shown once the page is ready).
  window::DiagramWindow* CreateWindow();
  window::DiagramWindow* WindowForFile(const QString& fileName) const;
  void Attach(window::DiagramWindow& window);
  void ContactDialogRequested(window::DiagramWindow& window, Element* element);

  SignalBoxFrame& frame_;
  QPointer<SignalBoxFrame> frameAlive_;  // the frame may go first (its windows with it)
  PageServices services_;
  int busy_ = 0;
  QPointer<window::DiagramWindow> toMaximise_;
  // The dialog shows the editor: it goes first.
  ContactTrackEditor editor_;
  widgets::ContactTrackDialogHost dialogs_;
  // The track whose page asked for the dialog, while the frame is being asked.
  QPointer<window::DiagramWindow> requestingWindow_;
  Element* requested_ = nullptr;
  QPointer<palettes::ElementPalette> elementPalette_;
  QPointer<palettes::ToolsPalette> toolsPalette_;
};

}  // namespace taviro
