/*
 * Joins the page documents to the frame that shows them, working as a go-between in both
 * directions. The frame's calls are passed to the page windows found in its MDI client, while
 * requests from pages, palettes and dialogs go to the frame as messages or commands. No list of
 * pages is kept: Windows and WindowOf search the MDI client afresh each time. A new window is
 * wired up in CreateWindow and takes its place, size and commands in PageReady once its document
 * is filled. The pages hold callbacks into this object, so it must outlive them or detach them
 * first.
 */
#include "signalbox/pages/page_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>

#include "diagrams/model/dos_import.h"
#include "diagrams/model/page_file.h"
#include "elements/clipboard_records.h"
#include "elements/tracks/track.h"
#include "libs/utility/haldo.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_helpers.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/frame/taviro_menu.h"

namespace taviro {

PageWindows::PageWindows(SignalBoxFrame& frame, PageServices services)
    : frame_(frame), frameAlive_(&frame), services_(services), dialogs_(&frame) {
  // The dialog tells the frame when it opened (tool 8) and closed (tool 9).
  dialogs_.toolRequest = [this](int tool) {
    frame_.HandleFrameMessage(WM_SETTOOL, static_cast<uint16_t>(tool), 0);
  };
  // Pages that are already in the frame get the same wiring that CreateWindow gives to new ones.
  for (window::DiagramWindow* w : Windows())
    Attach(*w);
}

PageWindows::~PageWindows() {
  // The frame may already have let go of these pages: it is not told any more.
  dialogs_.toolRequest = nullptr;
  // Both palettes are children of the frame as well. If it has already deleted them, the QPointers
  // are null and these deletes do nothing.
  delete elementPalette_;
  delete toolsPalette_;
  // Closed before any page is deleted, because the editor works on a track that belongs to one of
  // them.
  editor_.Close();
  if (!frameAlive_) return;
  // The page windows call back into this object (their host): they end with it.
  for (window::DiagramWindow* w : Windows()) {
    w->Client().Editor().contactEditor = nullptr;
    // The connected lambda captures this object, but its context is the client, so the end of this
    // object would not remove the connection by itself.
    QObject::disconnect(&w->Client(), &window::DiagramClient::ContactDialogRequested, nullptr, nullptr);
    delete w;
  }
  frame_.SetPages(nullptr);
}

void PageWindows::Attach(window::DiagramWindow& window) {
  window.Client().Editor().contactEditor = &editor_;
  // The lambda holds the window through a guarded pointer, so a request arriving after the window
  // has gone is dropped instead of reaching a dead object.
  QPointer<window::DiagramWindow> guard(&window);
  QObject::connect(&window.Client(), &window::DiagramClient::ContactDialogRequested, &window.Client(),
                   [this, guard](Element* element) {
                     if (guard) ContactDialogRequested(*guard, element);
                   });
}

// The request is parked in two members just for the length of the frame message. OpenContactDialog
// picks it up from there if the frame calls back during that message; called at another time it
// finds nothing and returns.
void PageWindows::ContactDialogRequested(window::DiagramWindow& window, Element* element) {
  requestingWindow_ = &window;
  requested_ = element;
  frame_.HandleFrameMessage(WM_CONTACTDIALOG, 0, 0);
  requestingWindow_.clear();
  requested_ = nullptr;
}

void PageWindows::OpenContactDialog() {
  if (!requestingWindow_ || requested_ == nullptr) return;
  // Only a track still on the page that asked may be edited.
  std::vector<Element*> elements;
  Track* track = nullptr;
  // The requested pointer is only compared by address until it turns up among the page's elements,
  // so a stale one is never followed. The loop runs on after the match because the dialog receives
  // the complete element list. An element that is not a Track leaves track null.
  for (const auto& e : requestingWindow_->Page().Elements().Elements()) {
    elements.push_back(e.get());
    if (e.get() == requested_) track = dynamic_cast<Track*>(e.get());
  }
  if (track == nullptr) return;
  editor_.OpenDialog(*track, elements, &dialogs_);
}

void PageWindows::CloseContactDialog() {
  if (editor_.IsOpen())
    editor_.Close();
  else
    dialogs_.CloseContactTrackDialog();
}

// This is the receiving end for tool changes: palette and dialog report theirs to the frame with
// WM_SETTOOL, and nothing is sent back to the frame from here.
void PageWindows::SetTool(int tool) {
  for (window::DiagramWindow* w : Windows())
    w->Client().Editor().SetTool(tool);
  if (toolsPalette_) toolsPalette_->ShowTool(tool);
}

void PageWindows::ShowPalettes(bool shown) {
  // PalettesShown looks at elementPalette_ alone, so the two palettes must be made and deleted
  // together. Asking for the present state again is harmless.
  if (shown == PalettesShown()) return;
  if (!shown) {
    // Deleting clears the guarded pointers, so PalettesShown is false from here on.
    delete elementPalette_;
    delete toolsPalette_;
    window::SetEditingOfAllPages(frame_.Client(), false);
    return;
  }
  // Closing either from its window menu closes both, through the frame's command.
  auto closeBoth = [this] { frame_.Command(CM_PALETTES); };
  auto* elements = new palettes::ElementPalette(&frame_);
  elementPalette_ = elements;
  QObject::connect(elements, &palettes::ElementPalette::CloseRequested, &frame_, closeBoth);
  auto* tools = new palettes::ToolsPalette(&frame_, [this] { return frame_.PageTool(); });
  toolsPalette_ = tools;
  QObject::connect(tools, &palettes::ToolsPalette::CloseRequested, &frame_, closeBoth);
  // The choice takes the way through the frame instead of calling SetTool directly, so the frame
  // hears of every change of tool.
  QObject::connect(tools, &palettes::ToolsPalette::ToolChosen, &frame_, [this](int tool) {
    frame_.HandleFrameMessage(WM_SETTOOL, static_cast<uint16_t>(tool), 0);
  });
  elements->PlaceBeside(frame_.Client());
  tools->PlaceBeside(frame_.Client());
  elements->show();
  tools->show();
  // Covers the pages open now; CreateWindow switches editing on for pages made while the palettes
  // are up.
  window::SetEditingOfAllPages(frame_.Client(), true);
}

bool PageWindows::ClipboardHoldsElements() const {
  return ClipboardFormatAvailable() != 0;
}

// The result is a separate list, so callers may delete windows while walking through it.
// Subwindows that are not page windows are left out.
QList<window::DiagramWindow*> PageWindows::Windows() const {
  QList<window::DiagramWindow*> windows;
  for (QMdiSubWindow* w : frame_.Client().subWindowList(QMdiArea::CreationOrder))
    if (window::DiagramWindow* page = window::DiagramWindow::Of(w)) windows.push_back(page);
  return windows;
}

window::DiagramWindow* PageWindows::WindowForFile(const QString& fileName) const {
  // Both names are made absolute, so a relative name matches the same file opened by its full
  // path. It is a comparison of text: links are not followed.
  const QString wanted = QFileInfo(fileName).absoluteFilePath();
  for (window::DiagramWindow* w : Windows()) {
    const PageDocument& page = w->Page();
    if (page.hasFile && QFileInfo(page.fileName).absoluteFilePath() == wanted) return w;
  }
  return nullptr;
}

bool PageWindows::NewPage() {
  // The qualified name selects the free function, since the member of the same name hides it here.
  // This object goes along as the page's host.
  return taviro::NewPage(*this) != nullptr;
}

bool PageWindows::ImportDosDiagram() {
  char fileName[256] = {};
  const QByteArray filter = (kDosFilter + QLatin1Char('|') + QLatin1String(kDosPattern)).toUtf8();
  if (!GETFILENAMEDIALOG("taviro", &frame_, 1, kDosPattern, filter.constData(), fileName)) return false;
  return ImportDosFile(QString::fromUtf8(fileName));
}

bool PageWindows::ImportDosFile(const QString& fileName) {
  auto inform = [](const QString& text) {
    platform::CurrentUi().MessageBox(text, kApplicationTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
  };
  // The whole file is read before a window is made, so a refused file leaves the frame unchanged.
  const DosDiagram diagram = ReadDosFile(fileName);
  if (!diagram.error.isEmpty()) {
    inform(diagram.error);
    return false;
  }
  // Set after the error message and lifted before the closing hint, so neither message box appears
  // under the wait cursor.
  SetBusy(true);
  std::vector<QPointer<window::DiagramWindow>> made;
  int skipped = 0;
  // The callback supplies an editor for a page to be filled, or null when no window could be made.
  // Each window is noted in made, because its display is brought up to date only after all pages
  // are built.
  BuildDosPages(
      diagram, QFileInfo(fileName).fileName(),
      [this, &made](int, const QString& title) -> PageEditor* {
        PageDocument* page = taviro::NewPage(*this);
        window::DiagramWindow* window = page != nullptr ? WindowOf(*page) : nullptr;
        if (window == nullptr) return nullptr;
        page->title = title;
        made.emplace_back(window);
        return &window->Client().Editor();
      },
      &skipped);
  for (const QPointer<window::DiagramWindow>& window : made) {
    if (!window) continue;
    // The grid came from the file: the window follows it as after a zoom.
    emit window->Client().GridChanged(window->Page().gridSize);
    window->Client().UpdateExtent();
    window->Client().InvalidateAll();
    window->Refresh();
    window->UpdateCommands();
  }
  SetBusy(false);
  if (skipped > 0) {
    inform(
        QStringLiteral("Hinweis:\n\r\r%1 Weichen unbekannter Art aus\n\rDatei %2\n\rwurden nicht übernommen.")
            .arg(skipped)
            .arg(fileName));
  }
  // Skipped points do not make the import fail: one page window made is enough for true.
  return !made.empty();
}

bool PageWindows::OpenPage(const QString& fileName, bool quiet) {
  // A file that is already open is brought to the front and not read a second time, which counts
  // as success.
  if (window::DiagramWindow* open = WindowForFile(fileName)) {
    if (open->isMinimized()) open->showNormal();
    frame_.Client().setActiveSubWindow(open);
    return true;
  }
  // Reading the page queues every article's position once (each element's
  // OnInterfaceOpened as it is taken over), so the layout matches the page.
  return taviro::OpenPage(*this, fileName, quiet);
}

// A maximised page is not maximised here: its window is remembered and the caller told through
// maximise, to call MaximiseRestored later. If several pages were maximised, the last one restored
// is the one remembered. A vanished file gives false without a message.
bool PageWindows::RestorePage(const QString& stateText, bool& maximise) {
  maximise = false;
  const dialogs::WindowState state = dialogs::ParseWindowStateText(stateText);
  if (state.name.isEmpty() || !QFileInfo::exists(state.name)) return false;
  if (!taviro::OpenPage(*this, state.name, true)) return false;
  window::DiagramWindow* window = WindowForFile(state.name);
  if (!window) return false;
  if (state.minimised) {
    window->showMinimized();
  } else if (state.maximised) {
    toMaximise_ = window;
    maximise = true;
  } else if (state.width > 0 && state.height > 0) {
    window->setGeometry(state.x, state.y, state.width, state.height);
  }
  return true;
}

void PageWindows::MaximiseRestored() {
  if (toMaximise_) toMaximise_->showMaximized();
}

QStringList PageWindows::StateTexts() {
  QStringList texts;
  for (window::DiagramWindow* w : Windows()) {
    const PageDocument& page = w->Page();
    if (!page.hasFile || page.fileName.isEmpty()) continue;
    // A minimised or maximised window reports the place it would return to, not its present one.
    // The right and bottom edges are computed as left plus width and top plus height, since
    // QRect::right() is one less: left 10 and width 300 give 310 here, not 309.
    const QRect r = w->isMinimized() || w->isMaximized() ? w->normalGeometry() : w->geometry();
    texts << dialogs::WindowStateText(page.fileName, r.left(), r.top(), r.left() + r.width(),
                                      r.top() + r.height(), w->isMinimized(), w->isMaximized());
  }
  return texts;
}

// Works in two rounds: all pages are asked first, so a single refusal leaves every window open and
// stateTexts untouched. The texts are taken before the deletes because they are read from the live
// windows.
bool PageWindows::CloseAll(QStringList& stateTexts) {
  const QList<window::DiagramWindow*> windows = Windows();
  for (window::DiagramWindow* w : windows) {
    if (!w->Page().CanClose()) return false;
  }
  stateTexts = StateTexts();
  // Every page has answered; closing them again would ask a second time.
  for (window::DiagramWindow* w : windows)
    delete w;
  return true;
}

bool PageWindows::Handles(int id) const {
  return window::DiagramWindow::Handles(id);
}

bool PageWindows::Command(int id) {
  return window::DispatchPageCommand(frame_.Client(), id);
}

void PageWindows::InterfaceOpened() {
  for (window::DiagramWindow* w : Windows())
    for (const auto& element : w->Page().Elements().Elements())
      element->OnInterfaceOpened();
}

// --- PageHost ---

window::DiagramWindow* PageWindows::CreateWindow() {
  window::FrameConnection connection;
  // The callbacks capture this object, which is why the destructor deletes the windows while its
  // members still exist.
  connection.message = [this](unsigned message, uint16_t wParam, int32_t lParam) {
    return frame_.HandleFrameMessage(message, wParam, lParam);
  };
  connection.menu = &frame_.Menu();
  connection.emergencyKey = [this] { emit frame_.Client().SpaceTyped(); };
  connection.host = this;
  connection.services = services_;
  connection.printer = frame_.Printer();
  // Margins are passed as functions, not values, so a page asks for the current setting each time.
  // A change lands in the settings and reaches the file with WriteAll.
  connection.margins = [this] { return frame_.Settings().PrintMargins(); };
  connection.setMargins = [this](const Margins& margins) { frame_.Settings().SetPrintMargins(margins); };
  connection.helpFile = SignalBoxFrame::HelpFile();
  auto* window = new window::DiagramWindow(connection);
  // From here on the MDI client owns the window, and Windows and WindowOf can find it.
  frame_.Client().addSubWindow(window);
  Attach(*window);
  if (PalettesShown()) window->Client().SetEditing(true);
  return window;
}

window::DiagramWindow* PageWindows::WindowOf(const PageDocument& page) const {
  for (QMdiSubWindow* w : frame_.Client().subWindowList())
    if (window::DiagramWindow* d = window::DiagramWindow::Of(w); d != nullptr && &d->Page() == &page)
      return d;
  return nullptr;
}

PageDocument* PageWindows::CreatePageWindow() {
  return &CreateWindow()->Page();
}

void PageWindows::PageReady(PageDocument& page) {
  window::DiagramWindow* window = WindowOf(page);
  if (window == nullptr) return;
  // Without a stored size, or with the default marker in x, the MDI client's own placement stands.
  // The geometry is set before the window is minimised or maximised, so that it is the one to
  // return to.
  if (page.width > 0 && page.height > 0 && page.x != kDefaultPlacement)
    window->setGeometry(page.x, page.y, page.width, page.height);
  window->Client().UpdateExtent();
  // Undoing stops at the page as it was read.
  window->Client().Editor().ResetHistory();
  window->Refresh();
  if (page.minimised)
    window->showMinimized();
  else if (page.maximised)
    window->showMaximized();
  else
    window->show();
  frame_.EnableDocumentCommands();
  window->UpdateCommands();
}

// The first page found answers for all, since SetTool gives every page the same tool. Without a
// page the answer is 0.
int PageWindows::CurrentTool() const {
  for (QMdiSubWindow* w : frame_.Client().subWindowList())
    if (window::DiagramWindow* d = window::DiagramWindow::Of(w)) return d->Client().Editor().Tool();
  return 0;
}

bool PageWindows::SaveOperatingStateOnClose() const {
  return frame_.HandleFrameMessage(WM_SAVESWITCHESQUERY, 0, 0) == 1;
}

void PageWindows::SyncPageState(PageDocument& page) {
  window::DiagramWindow* window = WindowOf(page);
  if (window == nullptr) return;
  const QRect restored =
      window->isMinimized() || window->isMaximized() ? window->normalGeometry() : window->geometry();
  // An empty rectangle is not valid in Qt; the document then keeps the place and size it had.
  if (restored.isValid()) {
    page.x = static_cast<int16_t>(restored.x());
    page.y = static_cast<int16_t>(restored.y());
    page.width = static_cast<int16_t>(restored.width());
    page.height = static_cast<int16_t>(restored.height());
  }
  page.minimised = window->isMinimized();
  page.maximised = window->isMaximized();
  // Order numbers follow the stacking order, the bottom window first.
  const QList<QMdiSubWindow*> stack = frame_.Client().subWindowList(QMdiArea::StackingOrder);
  // With three windows the bottom one gets 1 and the top one 3. A window not in the list would get
  // 0, as indexOf gives -1.
  page.childOrder = static_cast<uint16_t>(stack.indexOf(window) + 1);
}

// Calls may nest: after two calls with true the cursor has been set once, the first false leaves
// it, and the second restores it. A surplus false is ignored, so it cannot take away an override
// cursor set elsewhere.
void PageWindows::SetBusy(bool busy) {
  if (busy) {
    if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0 && --busy_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace taviro
