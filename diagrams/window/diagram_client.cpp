/*
 * Shows a page in a scrolling view and hands mouse and keyboard input to the page editor in
 * diagram coordinates. Elements are drawn into a backing picture; a paint event renews only the
 * invalid part of it and then copies the picture to the screen. The invalid region is kept in
 * viewport pixels, so a scroll invalidates everything. While painting_ is set, a painter is open
 * on the picture: no second drawing context is given out and no immediate repaint is started.
 */
#include "diagrams/window/diagram_client.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cstdint>

#include "diagrams/window/page_painter.h"
#include "diagrams/window/route_dialog.h"
#include "platform/painter_dc.h"

namespace taviro::window {
namespace {

platform::Rect Widened(const platform::Rect& r) {
  return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

Qt::CursorShape ShapeOf(PageCursor cursor) {
  switch (cursor) {
    case PageCursor::Move:
      return Qt::SizeAllCursor;
    case PageCursor::Cross:
      return Qt::CrossCursor;
    case PageCursor::Forbidden:
      return Qt::ForbiddenCursor;
    case PageCursor::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

// A device context on the backing picture with the scroll origin applied; the
// window shows what was drawn when the context closes.
class DiagramClient::BackingDC : private QPainter, public platform::PainterDC {
 public:
  // QPainter is the first base, so it is already open on the picture when PainterDC receives it.
  // The client must outlive this context, and painting_ stays set as long as the context exists.
  explicit BackingDC(DiagramClient& client)
      : QPainter(&client.backing_), platform::PainterDC(static_cast<QPainter&>(*this)), client_(client) {
    client_.painting_ = true;
    const platform::Point origin = client.ScrollPosition();
    SetWindowOrg(origin.x, origin.y);
  }
  ~BackingDC() override {
    // The painter has to release the picture before painting_ is cleared, as that permits the next
    // painter. The update adds nothing to invalid_, so the paint event copies what was drawn here
    // without drawing the elements over it.
    end();
    client_.painting_ = false;
    client_.viewport()->update();
  }

 private:
  DiagramClient& client_;
};

DiagramClient::DiagramClient(PageDocument& page, PageServices services, QWidget* parent)
    : QAbstractScrollArea(parent), page_(page), editor_(page, *this, services.properties) {
  SetFeedbackRegistry(services.registry);
  setWindowTitle(QStringLiteral("TavClient"));
  setObjectName(QStringLiteral("TavClient"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Moves must arrive with no button held too, or the cursor would not follow what lies under it.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // Qt no longer erases the viewport, so paintEvent has to cover every pixel it is asked for.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_.SetElementOwner(this);
  editor_.emergencyKey = [this] { emit SpaceTyped(); };
  editor_.trainRequested = [this] { emit TrainRequested(); };
  editor_.routeSearch = [this](PageEditor&) { RunRouteSearch(*this); };
  // The route is searched once the second click cannot become a double click any more.
  routeWait_.setSingleShot(true);
  connect(&routeWait_, &QTimer::timeout, this, [this] { editor_.RunPendingRouteSearch(); });
  editor_.routeSearchRequested = [this] {
    // Starting a running timer begins the interval again, so a further request postpones the
    // search.
    routeWait_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  };
  UpdateExtent();
}

// The editor winds up while the page still has its owner; only then is the owner removed, so that
// the page keeps no pointer to a destroyed window.
DiagramClient::~DiagramClient() {
  editor_.LeaveContactAssignment();
  editor_.ClearSelection();
  page_.SetElementOwner(nullptr);
}

void DiagramClient::MarkModified() {
  editor_.MarkModified();
}

void DiagramClient::PageReplaced() {
  // An undo or redo: the grid may be another one and every element new.
  invalid_ = QRegion(viewport()->rect());
  viewport()->update();
  emit GridChanged(page_.gridSize);
}

// --- zoom, extent, scrolling ---

bool DiagramClient::ZoomIn() {
  return CanZoomIn() && SetGridSize(static_cast<int16_t>(page_.gridSize + kGridStep));
}
bool DiagramClient::ZoomOut() {
  return CanZoomOut() && SetGridSize(static_cast<int16_t>(page_.gridSize - kGridStep));
}

bool DiagramClient::SetGridSize(int16_t gridSize) {
  gridSize = std::clamp(gridSize, kMinGridSize, kMaxGridSize);
  // Odd sizes are rounded down: 21 becomes 20.
  gridSize = static_cast<int16_t>(gridSize - gridSize % 2);
  if (gridSize == page_.gridSize) return false;
  // Both values are read before the change: the scroll position may be clamped as soon as the bars
  // get new ranges.
  const int16_t old = page_.gridSize;
  const platform::Point scroll = ScrollPosition();
  RescaleElements(page_, gridSize);
  page_.gridSize = gridSize;
  // The ranges must be renewed before scrolling, because the bars clamp a value to their range.
  // Going from grid 20 to 30, a position of 100 becomes 100 * 30 / 20 = 150, which the old range
  // might not admit.
  UpdateExtent();
  // Keep the same part of the page in view.
  ScrollTo(scroll.x * gridSize / old, scroll.y * gridSize / old);
  // Needed even after ScrollTo: a position that stays the same, such as 0, triggers no
  // scrollContentsBy.
  invalid_ = QRegion(viewport()->rect());
  viewport()->update();
  MarkModified();
  emit GridChanged(gridSize);
  return true;
}

void DiagramClient::InvalidateAll() {
  invalid_ = QRegion(viewport()->rect());
  viewport()->update();
}

void DiagramClient::UpdateExtent() {
  const platform::Point e = page_.Extent();
  extent_ = {e.x, e.y};
  UpdateScrollBars();
}

void DiagramClient::UpdateScrollBars() {
  // Keeps the divisions below from dividing by zero.
  const int grid = std::max<int>(page_.gridSize, 1);
  const QSize client = viewport()->size();
  // Shown bars take their space from the viewport, so it is added back here; otherwise a page that
  // fits without bars could not get rid of them. While editing, the bars always stay.
  const bool fits = !editing_ && extent_.cx <= client.width() + verticalScrollBar()->sizeHint().width() &&
                    extent_.cy <= client.height() + horizontalScrollBar()->sizeHint().height();
  // Editing allows scrolling past the page by the whole cells of one window: a width of 650 at
  // grid 20 adds 640.
  const int beyondX = editing_ ? client.width() / grid * grid : 0;
  const int beyondY = editing_ ? client.height() / grid * grid : 0;
  const int rangeX = std::min(extent_.cx / grid * grid + beyondX, kMaxScrollRange);
  const int rangeY = std::min(extent_.cy / grid * grid + beyondY, kMaxScrollRange);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, fits ? 0 : rangeX);
  v->setRange(0, fits ? 0 : rangeY);
  h->setSingleStep(grid);
  v->setSingleStep(grid);
  // Half a window in whole cells, but at least one cell: 650 at grid 20 gives 320.
  h->setPageStep(std::max(client.width() / grid * grid / 2, grid));
  v->setPageStep(std::max(client.height() / grid * grid / 2, grid));
  barsShown_ = !fits;
  const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
  // A new policy can resize the viewport, and resizeEvent then calls this method again; the
  // comparison ends that circle. Both bars share one policy, so testing one is enough.
  if (horizontalScrollBarPolicy() != policy) {
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
  }
}

void DiagramClient::SetEditing(bool editing) {
  if (editing == editing_) return;
  editing_ = editing;
  UpdateScrollBars();
}

platform::Point DiagramClient::ScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void DiagramClient::ScrollTo(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

// The inverse of the shift in InvalidateDiagramRect: window x = 15 at scroll 40 is diagram x = 55.
platform::Point DiagramClient::ToDiagram(QPoint windowPoint) const {
  const platform::Point s = ScrollPosition();
  return {windowPoint.x() + s.x, windowPoint.y() + s.y};
}

// No pixels are shifted, so the distances are ignored and the whole picture is drawn anew.
void DiagramClient::scrollContentsBy(int, int) {
  invalid_ = QRegion(viewport()->rect());
  viewport()->update();
}

void DiagramClient::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  invalid_ = QRegion(viewport()->rect());
}

// --- painting ---

void DiagramClient::EnsureBacking() {
  // At least one pixel each way, because a painter cannot open on an empty image.
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  if (backing_.size() == size) return;
  backing_ = QImage(size, QImage::Format_RGB32);
  // A new image has undefined contents, so all of it must be painted before it is shown.
  invalid_ = QRegion(viewport()->rect());
}

void DiagramClient::InvalidateDiagramRect(const platform::Rect& rect) {
  const platform::Point s = ScrollPosition();
  const platform::Rect r = Widened(rect);
  const QRect window(r.left - s.x, r.top - s.y, r.Width(), r.Height());
  invalid_ += window;
  viewport()->update(window);
}

void DiagramClient::paintEvent(QPaintEvent* event) {
  EnsureBacking();
  // Invalid parts outside this event's region stay in invalid_ for a later event.
  const QRegion repaint = invalid_.intersected(event->region()).intersected(viewport()->rect());
  if (!repaint.isEmpty()) {
    const QRect box = repaint.boundingRect();
    const platform::Point s = ScrollPosition();
    QPainter painter(&backing_);
    painter.setClipRegion(repaint);
    // The box may be larger than the region, but the clip keeps valid parts inside it untouched.
    painter.fillRect(box, Qt::white);
    platform::PainterDC dc(painter);
    dc.SetWindowOrg(s.x, s.y);
    painting_ = true;
    // Rectangles that grow during painting are collected and invalidated afterwards; done at once,
    // they would be lost when the painted region is subtracted from invalid_. The + 1 below is
    // there because QRect::right() names the last pixel inside: left 10 and width 5 give 14, while
    // the diagram's rectangle ends at 15.
    std::vector<platform::Rect> grown;
    PaintElements(
        dc, page_,
        platform::Rect{box.left() + s.x, box.top() + s.y, box.right() + 1 + s.x, box.bottom() + 1 + s.y},
        [&grown](const platform::Rect& r) { grown.push_back(r); });
    painting_ = false;
    invalid_ -= repaint;
    // A label measured just now is painted whole on the next round.
    for (const platform::Rect& r : grown)
      InvalidateDiagramRect(r);
  }
  QPainter screen(viewport());
  for (const QRect& r : event->region())
    screen.drawImage(r.topLeft(), backing_, r);
}

// The limit of three rounds ends the loop even if painting keeps invalidating something, or if a
// hidden window does not paint at all.
QImage DiagramClient::Picture() {
  EnsureBacking();
  // Repaints until labels measured while painting are complete.
  for (int round = 0; round < 3 && !invalid_.isEmpty(); ++round)
    viewport()->repaint();
  // A deep copy, so later drawing does not alter the caller's picture.
  return backing_.copy();
}

// --- ElementOwner ---

std::unique_ptr<platform::DeviceContext> DiagramClient::OpenDrawingContext() {
  // Callers must expect null here.
  if (painting_) return nullptr;  // the picture has its painter already
  EnsureBacking();
  return std::make_unique<BackingDC>(*this);
}

void DiagramClient::InvalidateElement(const Element& element, unsigned flags) {
  platform::Rect rect;
  if ((flags & kInvalidateBounds) != 0)
    element.GetBounds(rect);
  else
    element.GetFrameRect(rect);
  InvalidateDiagramRect(rect);
  // An immediate repaint during painting would enter paintEvent again; the invalidated area then
  // waits for the next event.
  if ((flags & kInvalidateUpdateNow) != 0 && !painting_) viewport()->repaint();
}

// For an invalidation, wParam carries the flags of InvalidateElement. Other messages are ignored,
// and the answer is 0 in every case.
long DiagramClient::HandleMessage(unsigned message, unsigned wParam, Element* element) {
  if (element == nullptr) return 0;
  if (message == WM_INVALIDATEELEMENT) {
    InvalidateElement(*element, wParam);
  } else if (message == WM_APPLYTEXTFONT) {
    editor_.ApplyTextFont(*element);
  }
  return 0;
}

platform::Point DiagramClient::ScreenOrigin() const {
  const QPoint p = viewport()->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

void DiagramClient::OpenContactTrackDialog(Element& element) {
  emit ContactDialogRequested(&element);
}

// --- mouse and keyboard ---

unsigned DiagramClient::Keys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

void DiagramClient::mousePressEvent(QMouseEvent* event) {
  const platform::Point point = ToDiagram(event->position().toPoint());
  const unsigned keys = Keys(event->buttons(), event->modifiers());
  // Qt keeps the mouse with this window while a button is held.
  if (event->button() == Qt::LeftButton)
    editor_.LeftDown(point, keys);
  else if (event->button() == Qt::RightButton)
    editor_.RightDown(point, keys);
}

void DiagramClient::mouseMoveEvent(QMouseEvent* event) {
  const platform::Point point = ToDiagram(event->position().toPoint());
  // The cursor shape is chosen here only when the editor reports that it did not handle the move.
  if (!editor_.MouseMove(point, Keys(event->buttons(), event->modifiers()))) UpdateCursor(point);
}

void DiagramClient::UpdateCursor(platform::Point point) {
  const Qt::CursorShape shape = ShapeOf(editor_.CursorAt(point));
  if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

void DiagramClient::mouseReleaseEvent(QMouseEvent* event) {
  const platform::Point point = ToDiagram(event->position().toPoint());
  // On release, Qt's buttons() no longer contains the button let go, so LeftUp gets no MK_LBUTTON,
  // whereas LeftDown does.
  const unsigned keys = Keys(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton)
    editor_.LeftUp(point, keys);
  else if (event->button() == Qt::RightButton)
    editor_.RightUp(point, keys);
}

void DiagramClient::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double click here instead of to mousePressEvent; its release
  // still reaches LeftUp.
  if (event->button() != Qt::LeftButton) return;
  editor_.DoubleClick(ToDiagram(event->position().toPoint()), Keys(event->buttons(), event->modifiers()));
}

void DiagramClient::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    editor_.KeyTyped(u' ');
    return;
  }
  const QString text = event->text();
  // Keys that yield no single character, such as the arrows, go to the base class, which scrolls
  // with them.
  if (text.size() != 1) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  editor_.KeyTyped(text.at(0).unicode());
}

}  // namespace taviro::window
