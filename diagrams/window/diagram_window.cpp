/*
 * Hosts one page as an MDI child: it owns the document, puts the drawing window above the strip,
 * and turns menu commands into calls on the page's editor, the drawing window or the document.
 * Edits and saves come back through the document's overrides and the client's signals, which
 * redraw the title and strip and re-grey the menu. Window state changes go to the frame as message
 * 1044, with 1 while a page is open to view and 0 once none is. The free functions at the end let
 * the frame reach the active page or all pages of an MDI area. The drawing window refers to the
 * document, so teardown has to follow a fixed order.
 */
#include "diagrams/window/diagram_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include "diagrams/model/page_file.h"
#include "diagrams/model/page_properties.h"
#include "diagrams/window/page_dialog.h"
#include "diagrams/window/page_print.h"
#include "elements/clipboard_records.h"
#include "libs/drawing/widgets/widget_window.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/dialogs/margins_dialog.h"

namespace taviro::window {
namespace {

// The frame's message that gives every page a tool.
constexpr unsigned kMessageSetTool = 1034;

// The page of a window: whoever marks it modified or saves it, the strip and the
// title follow.
class WindowPage : public PageDocument {
 public:
  // Only the reference to the window is kept here, because the window is still under construction
  // when it makes its page.
  WindowPage(PageHost* host, DiagramWindow& window) : PageDocument(host), window_(window) {}
  void MarkModified() override {
    PageDocument::MarkModified();
    window_.Refresh();
  }
  // The undo history is told of the save too, so that its saved point agrees with the document
  // before the strip and title are drawn again.
  void AfterSave() override {
    PageDocument::AfterSave();
    window_.Client().Editor().History().MarkSaved();
    window_.Refresh();
  }

 private:
  DiagramWindow& window_;
};

}  // namespace

// The member order matters: frame_ is initialised before page_, which takes its host from it, and
// the body's widgets then take references to the page. From there on only frame_ may be used,
// since the parameter has been moved from.
DiagramWindow::DiagramWindow(FrameConnection frame, QWidget* parent)
    : QMdiSubWindow(parent),
      frame_(std::move(frame)),
      page_(std::make_unique<WindowPage>(frame_.host, *this)) {
  // Closing destroys the window and with it the page, so no pointer to either may be kept beyond a
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new DiagramClient(*page_, frame_.services, body);
  strip_ = new StatusStrip(*page_, body);
  layout->addWidget(client_, 1);
  layout->addWidget(strip_);
  setWidget(body);
  // A new page starts with the tool the other pages have; without a host it keeps the document's
  // own initial value.
  if (frame_.host != nullptr) page_->tool = frame_.host->CurrentTool();

  connect(client_, &DiagramClient::Modified, this, [this] {
    Refresh();
    UpdateCommands();
  });
  // The flag passed in is not needed, because UpdateCommands reads the selection afresh.
  client_->Editor().selectionChanged = [this](bool) { UpdateCommands(); };
  // A paste in the insert or delete tool turns every page to selecting (1034 with 1).
  client_->Editor().toolRequest = [this](int tool) {
    // With a frame the request goes round through it, so that all pages change together; a window
    // without one changes only its own editor.
    if (frame_.message) {
      frame_.message(kMessageSetTool, static_cast<uint16_t>(tool), 0);
    } else {
      client_->Editor().SetTool(tool);
    }
  };
  connect(client_, &DiagramClient::GridChanged, this, [this] {
    strip_->update();
    UpdateCommands();
  });
  connect(client_, &DiagramClient::SpaceTyped, this, [this] {
    if (frame_.emergencyKey) frame_.emergencyKey();
  });
  connect(client_, &DiagramClient::TrainRequested, this, [this] { veldrix::RunTrain(client_->viewport()); });
  // Reacts only to the step from inactive to active; other state changes of an active window pass
  // by here and are handled in changeEvent.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates old, Qt::WindowStates now) {
    if (!(old & Qt::WindowActive) && (now & Qt::WindowActive)) {
      TellFrame(1);
      // The frame enables every page command on activation; the zoom limits follow.
      QTimer::singleShot(0, this, [this] { UpdateCommands(); });
    }
  });
  Refresh();
}

// Takes the page apart by hand, because the default order would destroy page_ before the base
// class deletes the child widgets that still refer to it.
DiagramWindow::~DiagramWindow() {
  // Clearing the selection below would otherwise call back into UpdateCommands on a window that is
  // going away.
  client_->Editor().selectionChanged = nullptr;
  // The elements go first, while the drawing window they unregister through still
  // exists; then the drawing window, and the page last.
  client_->Editor().ClearSelection();
  client_->Editor().LeaveContactAssignment();
  page_->Elements().Clear();
  // Deletes the body together with the client and the strip, its children; page_ is a member and
  // goes only after this destructor's body has ended.
  delete widget();
}

void DiagramWindow::Refresh() {
  if (strip_ == nullptr) return;  // still being built
  setWindowTitle(page_->title);
  strip_->update();
}

// Answers 0 when no frame is connected, the same as a frame that returns 0.
long DiagramWindow::TellFrame(uint16_t state) {
  return frame_.message ? frame_.message(WM_PAGESTATE, state, 0) : 0;
}

// Leaves this window out, since on closing it is still in the area's list. Minimised pages and MDI
// children that are not page windows do not count.
bool DiagramWindow::AnyOtherPageShown() const {
  if (mdiArea() == nullptr) return false;
  for (QMdiSubWindow* w : mdiArea()->subWindowList())
    if (w != this && !w->isMinimized() && Of(w) != nullptr) return true;
  return false;
}

// Ids without a rule of their own count as enabled, so a true answer does not mean that Command
// knows the id; Handles tells that.
bool DiagramWindow::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdZoomIn:
      return client_->CanZoomIn();
    case kCmdZoomOut:
      return client_->CanZoomOut();
    case kCmdElementProperties:
    case kCmdCut:
    case kCmdCopy:
    case kCmdDelete:
      return !client_->Editor().Selection().empty();
    case kCmdUndo:
      return client_->Editor().CanUndo();
    case kCmdRedo:
      return client_->Editor().CanRedo();
    default:
      return true;
  }
}

void DiagramWindow::UpdateCommands() {
  if (frame_.menu == nullptr) return;
  frame_.menu->Enable(kCmdZoomIn, IsCommandEnabled(kCmdZoomIn));
  frame_.menu->Enable(kCmdZoomOut, IsCommandEnabled(kCmdZoomOut));
  // Only the active page speaks for the menu.
  if (mdiArea() != nullptr && mdiArea()->activeSubWindow() != this) return;
  for (int id : {kCmdCut, kCmdCopy, kCmdDelete, kCmdElementProperties, kCmdUndo, kCmdRedo})
    frame_.menu->Enable(id, IsCommandEnabled(id));
}

// Paste is enabled in the menu only after the clipboard has taken the elements. The selection
// itself stays as it is, which lets Cut delete it afterwards.
bool DiagramWindow::Copy() {
  const std::vector<Element*>& selected = client_->Editor().Selection();
  if (selected.empty()) return false;
  if (!PutElementsOnClipboard(std::vector<const Element*>(selected.begin(), selected.end()))) return false;
  if (frame_.menu != nullptr) frame_.menu->Enable(kCmdPaste, true);
  return true;
}

// An empty clipboard greys Paste without a sound, while data that yields no elements beeps and
// leaves the menu item enabled. The new elements get the drawing window as their owner, and the
// editor is handed the scroll position to place them by.
void DiagramWindow::Paste() {
  const QByteArray data = ClipboardElementData();
  if (data.isEmpty()) {
    if (frame_.menu != nullptr) frame_.menu->Enable(kCmdPaste, false);
    return;
  }
  // Damaged or foreign data gives no elements: nothing is pasted.
  std::vector<std::unique_ptr<Element>> elements = ReadClipboardElements(data, PageTypes(), client_);
  if (elements.empty()) {
    platform::CurrentUi().Beep(0);
    return;
  }
  client_->Editor().Paste(std::move(elements), client_->ScrollPosition());
  UpdateCommands();
}

// True means that the id belongs to this window, not that something happened: a cancelled dialog
// or an empty selection also gives true. An id added here has to be added to Handles as well.
bool DiagramWindow::Command(int id) {
  if (id >= kCmdLabelsFirst && id <= kCmdLabelsLast) {
    // Ids come in on/off pairs, one pair for each group: 421 gives n = 0, group 1 on; 424 gives n
    // = 3, group 2 off; 428 gives n = 7, group 4 off.
    const int n = id - kCmdLabelsFirst;
    client_->Editor().ShowLabels(static_cast<uint8_t>(n / 2 + 1), n % 2 == 0);
    return true;
  }
  switch (id) {
    case kCmdZoomIn:
      client_->ZoomIn();
      UpdateCommands();
      return true;
    case kCmdZoomOut:
      client_->ZoomOut();
      UpdateCommands();
      return true;
    case kCmdBasicPosition:
      for (const auto& e : page_->Elements().Elements())
        e->SyncPosition();
      return true;
    case kCmdElementProperties:
      client_->Editor().EditSelectedProperties();
      return true;
    case kCmdPageProperties:
      EditPageProperties();
      return true;
    case kCmdPrint:
      PrintPage();
      return true;
    case kCmdExport:
      ExportPage();
      return true;
    case kCmdDelete:
      // Everything selected goes, as one edit.
      client_->Editor().DeleteSelection();
      UpdateCommands();
      return true;
    case kCmdSave:
      page_->Save();
      return true;
    case kCmdSaveAs:
      page_->SaveAs();
      // The title is set again because saving under another name can change it.
      Refresh();
      return true;
    case kCmdCopy:
      Copy();
      return true;
    case kCmdCut:
      // What could not be copied is not deleted either.
      if (!Copy()) return true;
      client_->Editor().DeleteSelection();
      UpdateCommands();
      return true;
    case kCmdPaste:
      Paste();
      return true;
    case kCmdUndo:
      client_->Editor().Undo();
      UpdateCommands();
      return true;
    case kCmdRedo:
      client_->Editor().Redo();
      UpdateCommands();
      return true;
    default:
      return false;
  }
}

// The dialog works on a copy of the values, so Cancel leaves the page untouched. The editor
// applies them and calls back for the grid, which has to go through the drawing window rather than
// straight into the document.
void DiagramWindow::EditPageProperties() {
  PageProperties values = PagePropertiesOf(*page_);
  PageDialog dialog(values, frame_.helpFile, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const PagePropertiesChange change =
      client_->Editor().ApplyProperties(values, [this](int16_t grid) { client_->SetGridSize(grid); });
  if (!change.changed) return;
  if (change.repaintAll) client_->InvalidateAll();
  UpdateCommands();
  Refresh();
}

// Starts from the program's margins, or 1.0 on each side when none are supplied. Accepted values
// are handed back to the program at once, so they stay even if the print dialog that follows is
// cancelled.
bool DiagramWindow::AskMargins(Margins& margins) {
  margins = frame_.margins ? frame_.margins() : Margins{1.0, 1.0, 1.0, 1.0};
  // The dialog's order is left, right, top, bottom; the kMargin indices translate from the array,
  // and the assignment back below relies on the array having that same order.
  dialogs::PrintMargins edited{margins[kMarginLeft], margins[kMarginRight], margins[kMarginTop],
                               margins[kMarginBottom]};
  if (!dialogs::MarginsDialog::Edit(this, edited, frame_.helpFile)) return false;
  margins = {edited.left, edited.right, edited.top, edited.bottom};
  if (frame_.setMargins) frame_.setMargins(margins);
  return true;
}

void DiagramWindow::PrintPage() {
  if (frame_.printer == nullptr) return;
  Margins margins;
  if (!AskMargins(margins)) return;
  frame_.printer->setDocName(page_->title);
  QPrintDialog dialog(frame_.printer, this);
  dialog.setWindowTitle(QStringLiteral("Drucken"));
  // One page: the page range is not asked for.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return;
  // The namespace is needed, since the member function of the same name hides the free one. An
  // empty string means success.
  const QString error = window::PrintPage(*page_, *frame_.printer, margins);
  if (!error.isEmpty())
    platform::CurrentUi().MessageBox(error, kApplicationTitle,
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The file name is asked for first, then the margins; giving up at either step, or having no
// chooser installed, writes nothing.
void DiagramWindow::ExportPage() {
  QString name;
  dialogs::FileNameChooser* chooser = dialogs::CurrentFileNameChooser();
  if (chooser == nullptr ||
      !chooser->ChooseSaveName(QStringLiteral("PDF-Dokumente und SVG-Bilder"), QStringLiteral("*.pdf"),
                               name) ||
      name.isEmpty())
    return;
  Margins margins;
  if (!AskMargins(margins)) return;
  const QString error = window::ExportPage(*page_, name, margins);
  if (!error.isEmpty())
    platform::CurrentUi().MessageBox(error, kApplicationTitle,
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The page may refuse to close, and then the frame hears nothing. Otherwise it is told the state
// that will hold without this window: 1 if another page is still open to view, else 0.
void DiagramWindow::closeEvent(QCloseEvent* event) {
  if (!page_->CanClose()) {
    event->ignore();
    return;
  }
  TellFrame(AnyOtherPageShown() ? 1 : 0);
  QMdiSubWindow::closeEvent(event);
}

// The base class goes first. The document's two flags are kept in step with the window here, after
// the frame has been told.
void DiagramWindow::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    TellFrame(AnyOtherPageShown() ? 1 : 0);
  } else {
    TellFrame(1);
    UpdateCommands();
  }
  page_->minimised = isMinimized();
  page_->maximised = isMaximized();
}

// A minimised window is left out, because its resize would otherwise enable the page commands that
// changeEvent has just had greyed.
void DiagramWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  if (!isMinimized()) {
    TellFrame(1);
    UpdateCommands();
  }
}

// Has to list the same ids as Command: one missing here stays grey in the menu, and one listed
// only here would be a menu item that does nothing.
bool DiagramWindow::Handles(int id) {
  if (id >= kCmdLabelsFirst && id <= kCmdLabelsLast) return true;
  switch (id) {
    case kCmdSave:
    case kCmdSaveAs:
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdBasicPosition:
    case kCmdElementProperties:
    case kCmdDelete:
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste:
    case kCmdUndo:
    case kCmdRedo:
    case kCmdPrint:
    case kCmdPageProperties:
    case kCmdExport:
      return true;
    default:
      return false;
  }
}

bool DispatchPageCommand(QMdiArea& area, int id) {
  // Of gives null both for no active window and for a child that is not a page, so either case
  // answers false.
  DiagramWindow* page = DiagramWindow::Of(area.activeSubWindow());
  return page != nullptr && page->Command(id);
}

int SetToolOfAllPages(QMdiArea& area, int tool) {
  int pages = 0;
  for (QMdiSubWindow* w : area.subWindowList()) {
    if (DiagramWindow* page = DiagramWindow::Of(w)) {
      page->Client().Editor().SetTool(tool);
      ++pages;
    }
  }
  return pages;
}

void SetEditingOfAllPages(QMdiArea& area, bool editing) {
  for (QMdiSubWindow* w : area.subWindowList())
    if (DiagramWindow* page = DiagramWindow::Of(w)) page->Client().SetEditing(editing);
}

}  // namespace taviro::window
