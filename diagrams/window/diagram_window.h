#pragma once
// The MDI child of one track-diagram page: the drawing window above the status
// strip, the page's commands, and the document-state messages to the frame.
#include <QMdiSubWindow>

#include <functional>
#include <memory>

#include "diagrams/model/page_document.h"
#include "diagrams/window/diagram_client.h"
#include "diagrams/window/status_strip.h"
#include "shared/settings/settings_rules.h"

class QPrinter;

namespace platform {
class MenuResource;
}

namespace taviro::window {

// The frame's private message 1044 (document state): 0 grey the page commands,
// 1 enable them, 2 decide from the open pages.
inline constexpr unsigned WM_PAGESTATE = 1044;

// The page commands a page window carries out.
enum PageCommand : int {
  kCmdSave = 103,
  kCmdSaveAs = 104,
  kCmdCut = 24320,
  kCmdCopy = 24321,
  kCmdPaste = 24322,
  kCmdDelete = 24323,
  kCmdUndo = 24325,
  kCmdRedo = 24326,
  kCmdPrint = 110,
  kCmdExport = 113,
  kCmdBasicPosition = 302,
  kCmdPageProperties = 410,
  kCmdZoomIn = 411,
  kCmdZoomOut = 412,
  kCmdLabelsFirst = 421,  // 421/422 group 1 on/off ... 427/428 group 4
  kCmdLabelsLast = 428,
  kCmdElementProperties = 501,
};

// How a page window reaches the frame; every part may be left empty (tests).
struct FrameConnection {
  std::function<long(unsigned, uint16_t, int32_t)> message;
  platform::MenuResource* menu = nullptr;
  std::function<void()> emergencyKey;  // the space bar typed on a page
  PageHost* host = nullptr;
  PageServices services;  // the feedback registry and the element dialogs of the program
  // The frame's printer and the program's print margins ("Druckrand"); without a
  // printer the print command does nothing.
  QPrinter* printer = nullptr;
  std::function<Margins()> margins;
  std::function<void(const Margins&)> setMargins;
  QString helpFile;
};

class DiagramWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit DiagramWindow(FrameConnection frame = {}, QWidget* parent = nullptr);
  ~DiagramWindow() override;

  PageDocument& Page() { return *page_; }
  DiagramClient& Client() { return *client_; }
  StatusStrip& Strip() { return *strip_; }

  // Carries out a page command; false for one this window does not know (yet).
  bool Command(int id);
  // Whether Command carries out id: the frame greys the page commands it does not,
  // so that no menu item does nothing.
  static bool Handles(int id);
  // Whether the command may be chosen now (the zoom commands stop at the limits).
  bool IsCommandEnabled(int id) const;
  // The page's title and strip follow a change of name or state.
  void Refresh();
  // Greys or enables the commands that depend on this page in the frame's menu: the
  // zoom limits, the selection commands (cut, copy, delete and the element's
  // properties, together), undo and redo.
  void UpdateCommands();

  // The page window of an MDI child, or null.
  static DiagramWindow* Of(QMdiSubWindow* window) { return qobject_cast<DiagramWindow*>(window); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  long TellFrame(uint16_t state);
  // False when nothing was selected or the clipboard could not take it.
  bool Copy();
  void Paste();
  void EditPageProperties();
  void PrintPage();
  void ExportPage();
  // The margins of the program, asked for in "DRUCKRAND"; false after Cancel.
  bool AskMargins(Margins& margins);
  bool AnyOtherPageShown() const;

  FrameConnection frame_;
  std::unique_ptr<PageDocument> page_;
  DiagramClient* client_ = nullptr;
  StatusStrip* strip_ = nullptr;
};

// Hands a command to the active page of an MDI area; false when no page took it.
bool DispatchPageCommand(class QMdiArea& area, int id);
// Gives every page of an MDI area the tool (the frame's message 1034 after it has
// resolved the palette's special values); answers how many pages took it.
int SetToolOfAllPages(class QMdiArea& area, int tool);
// Every page enters or leaves editing (the editing palettes shown or hidden).
void SetEditingOfAllPages(class QMdiArea& area, bool editing);

}  // namespace taviro::window
