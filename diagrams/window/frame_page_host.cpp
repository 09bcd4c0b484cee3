/*
 * Connects page documents to the windows of the frame's MDI client. A page is made in two steps:
 * CreatePageWindow adds a hidden window and returns its document, and PageReady later places and
 * shows that window from the document's values. SyncPageState goes the other way and writes the
 * window's placement back into the document. Windows are looked up in the MDI client each time, so
 * no list has to be kept up to date here.
 */
#include "diagrams/window/frame_page_host.h"

#include <QApplication>
#include <QMdiArea>

#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"

namespace taviro::window {

FramePageHost::FramePageHost(SignalBoxFrame& frame) : frame_(frame) {}

DiagramWindow* FramePageHost::CreateWindow() {
  FrameConnection connection;
  // The callbacks hold this host and its frame, so both have to outlive the windows made here.
  connection.message = [this](unsigned message, uint16_t wParam, int32_t lParam) {
    return frame_.HandleFrameMessage(message, wParam, lParam);
  };
  connection.menu = &frame_.Menu();
  connection.emergencyKey = [this] { emit frame_.Client().SpaceTyped(); };
  connection.host = this;
  auto* window = new DiagramWindow(connection);
  frame_.Client().addSubWindow(window);
  if (windowCreated) windowCreated(*window);
  return window;
}

DiagramWindow* FramePageHost::WindowOf(const PageDocument& page) const {
  for (QMdiSubWindow* w : frame_.Client().subWindowList())
    if (DiagramWindow* d = DiagramWindow::Of(w); d != nullptr && &d->Page() == &page) return d;
  return nullptr;
}

PageDocument* FramePageHost::CreatePageWindow() {
  return &CreateWindow()->Page();
}

// Geometry is set before the window is minimised or maximised, so that it becomes the size to
// restore to. Without a positive size, or with the default placement in x, the MDI area's own
// placement stands. A page marked both minimised and maximised opens minimised.
void FramePageHost::PageReady(PageDocument& page) {
  DiagramWindow* window = WindowOf(page);
  if (window == nullptr) return;
  if (page.width > 0 && page.height > 0 && page.x != kDefaultPlacement)
    window->setGeometry(page.x, page.y, page.width, page.height);
  window->Client().UpdateExtent();
  window->Refresh();
  if (page.minimised)
    window->showMinimized();
  else if (page.maximised)
    window->showMaximized();
  else
    window->show();
  frame_.EnableDocumentCommands();
  // Comes after the frame's call, so that this page's own limits have the last word in the menu.
  window->UpdateCommands();
}

// The first page window found speaks for all, as the tool is set on all pages together; 0 when no
// page is open.
int FramePageHost::CurrentTool() const {
  for (QMdiSubWindow* w : frame_.Client().subWindowList())
    if (DiagramWindow* d = DiagramWindow::Of(w)) return d->Client().Tool();
  return 0;
}

bool FramePageHost::SaveOperatingStateOnClose() const {
  return frame_.HandleFrameMessage(WM_SAVESWITCHESQUERY, 0, 0) == 1;
}

void FramePageHost::SyncPageState(PageDocument& page) {
  DiagramWindow* window = WindowOf(page);
  if (window == nullptr) return;
  // A minimised or maximised window reports its restored rectangle instead of its present one. If
  // that is not valid, the document keeps its earlier placement.
  const QRect restored =
      window->isMinimized() || window->isMaximized() ? window->normalGeometry() : window->geometry();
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
  // Counting starts at 1: of three windows the bottom one gets 1 and the top one 3.
  page.childOrder = static_cast<uint16_t>(stack.indexOf(window) + 1);
}

// Calls may nest: after two with true, the first false only lowers the count from 2 to 1 and the
// second restores the cursor. A false too many is ignored, so the override cursor is set and
// restored in pairs.
void FramePageHost::SetBusy(bool busy) {
  if (busy) {
    if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0 && --busy_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace taviro::window
