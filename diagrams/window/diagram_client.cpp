#include "diagrams/window/diagram_client.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "diagrams/window/page_painter.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/solenoid/solenoid_article.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

namespace taviro::window {
namespace {

FeedbackRegistry* g_registry = nullptr;
PropertyDialogService* g_propertyService = nullptr;

platform::Rect Widened(const platform::Rect& r) {
  return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

// The candidates a placed element may link to: those whose columns meet its own.
std::vector<Element*> Neighbours(const ElementList& list, const Element& e) {
  std::vector<Element*> found;
  for (const auto& other : list.Elements())
    if (other.get() != &e && other->X - 1 <= e.X + e.Width && e.X - 1 <= other->X + other->Width)
      found.push_back(other.get());
  return found;
}

}  // namespace

// A device context on the backing picture with the scroll origin applied; the
// window shows what was drawn when the context closes.
class DiagramClient::BackingDC : private QPainter, public platform::PainterDC {
 public:
  explicit BackingDC(DiagramClient& client)
      : QPainter(&client.backing_), platform::PainterDC(static_cast<QPainter&>(*this)), client_(client) {
    client_.painting_ = true;
    const platform::Point origin = client.ScrollPosition();
    SetWindowOrg(origin.x, origin.y);
  }
  ~BackingDC() override {
    end();
    client_.painting_ = false;
    client_.viewport()->update();
  }

 private:
  DiagramClient& client_;
};

void DiagramClient::SetFeedbackRegistry(FeedbackRegistry* registry) {
  g_registry = registry;
}
void DiagramClient::SetPropertyDialogService(PropertyDialogService* service) {
  g_propertyService = service;
}

DiagramClient::DiagramClient(PageDocument& page, QWidget* parent) : QAbstractScrollArea(parent), page_(page) {
  setWindowTitle(QStringLiteral("TavClient"));
  setObjectName(QStringLiteral("TavClient"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_.SetElementOwner(this);
  if (!page_.client.elements) page_.client.elements = std::make_unique<ElementList>();
  UpdateExtent();
}

DiagramClient::~DiagramClient() {
  LeaveContactAssignment();
  selection_.clear();
  page_.SetElementOwner(nullptr);
}

void DiagramClient::LeaveContactAssignment() {
  // The contact-track assignment forgets the tracks of a page that goes away, and
  // dies with the page that holds its own track.
  if (contactEditor != nullptr && contactEditor->IsOpen()) {
    const Element* track = contactEditor->DialogElement();
    bool holdsTrack = false;
    for (const auto& e : page_.Elements().Elements()) {
      if (e.get() == track)
        holdsTrack = true;
      else
        contactEditor->Forget(*e);
    }
    if (holdsTrack) contactEditor->Close();
  }
}

void DiagramClient::SetTool(int tool) {
  if (tool == page_.tool) return;
  ClearSelection();
  page_.tool = tool;
}

void DiagramClient::SetInsertSample(std::unique_ptr<Element> sample) {
  sample_ = std::move(sample);
}

void DiagramClient::MarkModified() {
  page_.MarkModified();
  emit Modified();
}

// --- selection ---

void DiagramClient::Select(Element& element, int16_t mark) {
  if (std::find(selection_.begin(), selection_.end(), &element) == selection_.end())
    selection_.push_back(&element);
  element.Mark = mark;
  element.InvalidateSelf();
}

void DiagramClient::Deselect(Element& element) {
  auto it = std::find(selection_.begin(), selection_.end(), &element);
  if (it == selection_.end()) return;
  selection_.erase(it);
  element.Mark = kMarkNone;
  element.InvalidateSelf();
  if (&element == anchor_) anchor_ = nullptr;
  if (&element == routeStart_) routeStart_ = nullptr;
  if (&element == routeEnd_) routeEnd_ = nullptr;
}

void DiagramClient::ClearSelection() {
  for (Element* e : selection_) {
    e->Mark = kMarkNone;
    e->InvalidateSelf();
  }
  selection_.clear();
  anchor_ = nullptr;
  routeStart_ = nullptr;
  routeEnd_ = nullptr;
}

void DiagramClient::ClearRoutePoints() {
  routeStart_ = nullptr;
  routeEnd_ = nullptr;
  routeRestart_ = nullptr;
}

// --- the element list ---

void DiagramClient::InsertIntoPage(std::unique_ptr<Element> element) {
  ElementList& list = page_.Elements();
  Element& placed = list.Insert(std::move(element));
  ConnectToNeighbours(placed, Neighbours(list, placed));
}

std::unique_ptr<Element> DiagramClient::TakeFromPage(Element& element) {
  element.DetachAll();
  return page_.Elements().Remove(&element);
}

Element* DiagramClient::ElementAt(platform::Point point, bool unmarkedOnly, bool operableOnly) const {
  const auto& elements = page_.Elements().Elements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    Element& e = **it;
    if (unmarkedOnly && e.Mark != kMarkNone) continue;
    if (operableOnly && e.Operable == 0) continue;
    if (e.HitTest(point)) return &e;
  }
  return nullptr;
}

bool DiagramClient::InsertAt(const Element& sample, platform::Point point) {
  // Positions are 16-bit numbers in the file: a cell beyond them cannot be kept.
  const int farthest = INT16_MAX - 2 * kMaxGridSize;
  if (point.x < 0 || point.y < 0 || point.x > farthest || point.y > farthest) {
    platform::CurrentUi().Beep(0);
    return false;
  }
  std::unique_ptr<Element> clone = sample.Clone(this);
  if (!clone) return false;
  clone->PlaceAt(static_cast<int16_t>(point.x), static_cast<int16_t>(point.y), page_.gridSize);
  for (const auto& e : page_.Elements().Elements()) {
    if (typeid(*e) == typeid(*clone) && e->X == clone->X && e->Y == clone->Y && e->Kind == clone->Kind) {
      platform::CurrentUi().Beep(0);
      return false;
    }
  }
  AddElement(std::move(clone)).OnInterfaceOpened();
  MarkModified();
  return true;
}

Element& DiagramClient::AddElement(std::unique_ptr<Element> element) {
  element->Owner = this;
  Element& placed = *element;
  InsertIntoPage(std::move(element));
  placed.RegisterContacts();
  placed.InvalidateSelf();
  UpdateExtent();
  return placed;
}

void DiagramClient::DeleteElement(Element& element) {
  Deselect(element);
  if (&element == pressed_) pressed_ = nullptr;
  if (&element == routeRestart_) routeRestart_ = nullptr;
  // The assignment must not keep a track that is going away, member or not.
  if (contactEditor != nullptr) contactEditor->Forget(element);
  platform::Rect bounds;
  element.GetBounds(bounds);
  std::unique_ptr<Element> gone = TakeFromPage(element);
  gone.reset();  // unregisters its contacts
  InvalidateDiagramRect(bounds);
  UpdateExtent();
  MarkModified();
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
  gridSize = static_cast<int16_t>(gridSize - gridSize % 2);
  if (gridSize == page_.gridSize) return false;
  const int16_t old = page_.gridSize;
  const platform::Point scroll = ScrollPosition();
  RescaleElements(page_, gridSize);
  page_.gridSize = gridSize;
  UpdateExtent();
  // Keep the same part of the page in view.
  ScrollTo(scroll.x * gridSize / old, scroll.y * gridSize / old);
  invalid_ = QRegion(viewport()->rect());
  viewport()->update();
  MarkModified();
  emit GridChanged(gridSize);
  return true;
}

void DiagramClient::UpdateExtent() {
  const platform::Point e = page_.Extent();
  extent_ = {e.x, e.y};
  UpdateScrollBars();
}

void DiagramClient::UpdateScrollBars() {
  const int grid = std::max<int>(page_.gridSize, 1);
  const QSize client = viewport()->size();
  const bool fits = !editing_ && extent_.cx <= client.width() + verticalScrollBar()->sizeHint().width() &&
                    extent_.cy <= client.height() + horizontalScrollBar()->sizeHint().height();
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
  h->setPageStep(std::max(client.width() / grid * grid / 2, grid));
  v->setPageStep(std::max(client.height() / grid * grid / 2, grid));
  barsShown_ = !fits;
  const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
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

platform::Point DiagramClient::ToDiagram(QPoint windowPoint) const {
  const platform::Point s = ScrollPosition();
  return {windowPoint.x() + s.x, windowPoint.y() + s.y};
}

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
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  if (backing_.size() == size) return;
  backing_ = QImage(size, QImage::Format_RGB32);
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
  const QRegion repaint = invalid_.intersected(event->region()).intersected(viewport()->rect());
  if (!repaint.isEmpty()) {
    const QRect box = repaint.boundingRect();
    const platform::Point s = ScrollPosition();
    QPainter painter(&backing_);
    painter.setClipRegion(repaint);
    painter.fillRect(box, Qt::white);
    platform::PainterDC dc(painter);
    dc.SetWindowOrg(s.x, s.y);
    painting_ = true;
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

QImage DiagramClient::Picture() {
  EnsureBacking();
  // Repaints until labels measured while painting are complete.
  for (int round = 0; round < 3 && !invalid_.isEmpty(); ++round)
    viewport()->repaint();
  return backing_.copy();
}

// --- ElementOwner ---

std::unique_ptr<platform::DeviceContext> DiagramClient::OpenDrawingContext() {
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
  if ((flags & kInvalidateUpdateNow) != 0 && !painting_) viewport()->repaint();
}

long DiagramClient::HandleMessage(unsigned message, unsigned wParam, Element* element) {
  if (element == nullptr) return 0;
  if (message == WM_INVALIDATEELEMENT) {
    InvalidateElement(*element, wParam);
  } else if (message == WM_APPLYTEXTFONT) {
    const PageFont font = PaintFonts(page_)[kFontLabels];
    element->SetFont(font.font, font.colour);
  }
  return 0;
}

platform::Point DiagramClient::ScreenOrigin() const {
  const QPoint p = viewport()->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

void DiagramClient::RegisterContact(Element& element, uint8_t decoder, uint8_t contact) {
  if (g_registry != nullptr) g_registry->Register(element, MakeDecoderContact(decoder, contact));
}
void DiagramClient::UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) {
  if (g_registry != nullptr) g_registry->Unregister(element, MakeDecoderContact(decoder, contact));
}
void DiagramClient::InvertRememberedContact(uint8_t decoder, uint8_t contact) {
  if (g_registry != nullptr) g_registry->InvertRemembered(decoder, contact);
}
void DiagramClient::SetRememberedContact(uint8_t decoder, uint8_t contact, bool occupied) {
  if (g_registry != nullptr) g_registry->SetRemembered(decoder, contact, occupied);
}
void DiagramClient::OpenContactTrackDialog(Element& element) {
  emit ContactDialogRequested(&element);
}

// --- commands ---

bool DiagramClient::EditSelectedProperties() {
  if (selection_.empty()) return false;
  bool changed = false;
  selection_.front()->EditProperties(g_propertyService, changed);
  if (changed) MarkModified();
  return changed;
}

void DiagramClient::ShowLabels(uint8_t group, bool shown) {
  bool any = false;
  for (const auto& e : page_.Elements().Elements()) {
    if (e->LabelGroup() != group) continue;
    const uint8_t wanted = shown ? group : 0;
    if (e->LabelShown == wanted) continue;
    e->InvalidateSelf();
    e->LabelShown = wanted;
    e->Layout();
    e->InvalidateSelf();
    any = true;
  }
  if (any) MarkModified();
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
  if (event->button() == Qt::LeftButton) {
    if (routeDialog) return;  // the route dialog takes no second start point
    LeftDown(point, keys);
  } else if (event->button() == Qt::RightButton) {
    // Qt keeps the mouse with this window while the button is held.
    pressed_ = ElementAt(point, false, true);
    if (pressed_ != nullptr) pressed_->MouseDown(keys);
  }
}

void DiagramClient::LeftDown(platform::Point point, unsigned keys) {
  switch (page_.tool) {
    case kToolOperate: {
      Element* hit = ElementAt(point, true);
      if (hit == nullptr) {
        ClearSelection();
        return;
      }
      Select(*hit, kMarkRouteStart);
      if (routeStart_ != nullptr && routeStart_ != hit) {
        routeEnd_ = hit;
        if (routeSearch) routeSearch(*this);
      } else {
        routeStart_ = hit;
      }
      return;
    }
    case kToolSelect: {
      Element* hit = ElementAt(point);
      // Shift, or Control as elsewhere on the desktop, adds to the selection.
      if ((keys & (MK_SHIFT | MK_CONTROL)) != 0) {
        if (hit == nullptr) return;
        const bool selected = std::find(selection_.begin(), selection_.end(), hit) != selection_.end();
        if (selected) {
          Deselect(*hit);
          return;
        }
        Select(*hit, kMarkSelected);
      } else {
        ClearSelection();
        if (hit == nullptr) return;
        Select(*hit, kMarkSelected);
      }
      anchor_ = hit;
      anchorStart_ = {hit->X, hit->Y};
      dragging_ = true;
      return;
    }
    case kToolInsert:
      if (sample_) InsertAt(*sample_, point);
      return;
    case kToolDelete:
      if (Element* hit = ElementAt(point)) DeleteElement(*hit);
      return;
    case kToolContactTrack:
      if (Element* hit = ElementAt(point); hit != nullptr && contactEditor != nullptr)
        contactEditor->ToggleMember(*hit);
      return;
    default:
      return;
  }
}

void DiagramClient::DragTo(platform::Point point) {
  if (anchor_ == nullptr || selection_.empty()) return;
  int step = 0;
  for (Element* e : selection_)
    step = std::max<int>(step, e->MoveStep());
  if (step <= 0) return;
  const int x = std::max(point.x, 0) / step * step;
  const int y = std::max(point.y, 0) / step * step;
  int dx = x - anchor_->X;
  int dy = y - anchor_->Y;
  if (dx == 0 && dy == 0) return;
  // The selection stops at the page's top and left edges as a whole.
  for (Element* e : selection_) {
    dx = std::clamp(dx, -static_cast<int>(e->X), std::max(0, INT16_MAX - 2 * kMaxGridSize - e->X));
    dy = std::clamp(dy, -static_cast<int>(e->Y), std::max(0, INT16_MAX - 2 * kMaxGridSize - e->Y));
  }
  if (dx == 0 && dy == 0) return;
  std::vector<std::unique_ptr<Element>> moving;
  for (Element* e : selection_) {
    platform::Rect old;
    e->GetBounds(old);
    InvalidateDiagramRect(old);
    moving.push_back(TakeFromPage(*e));
  }
  for (auto& e : moving) {
    e->MoveTo(static_cast<int16_t>(e->X + dx), static_cast<int16_t>(e->Y + dy));
    e->Mark = kMarkNone;
  }
  for (auto& e : moving) {
    Element& placed = *e;
    InsertIntoPage(std::move(e));
    placed.Mark = kMarkSelected;
    placed.InvalidateSelf();
  }
}

void DiagramClient::FinishDrag() {
  dragging_ = false;
  if (anchor_ == nullptr) return;
  if (anchor_->X == anchorStart_.x && anchor_->Y == anchorStart_.y) return;
  // Links are made again from where the moved elements came to rest.
  for (Element* e : selection_) {
    e->DetachAll();
    ConnectToNeighbours(*e, Neighbours(page_.Elements(), *e));
  }
  anchorStart_ = {anchor_->X, anchor_->Y};
  UpdateExtent();
  MarkModified();
}

void DiagramClient::mouseMoveEvent(QMouseEvent* event) {
  const platform::Point point = ToDiagram(event->position().toPoint());
  if ((event->buttons() & Qt::LeftButton) && page_.tool != kToolOperate && dragging_) {
    DragTo(point);
    return;
  }
  UpdateCursor(point);
}

void DiagramClient::UpdateCursor(platform::Point point) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (page_.tool == kToolSelect) {
    Element* hit = ElementAt(point);
    if (hit != nullptr && std::find(selection_.begin(), selection_.end(), hit) != selection_.end())
      shape = Qt::SizeAllCursor;
  } else if (page_.tool == kToolInsert) {
    shape = Qt::CrossCursor;
  } else if (page_.tool == kToolDelete) {
    shape = Qt::ForbiddenCursor;
  }
  if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

void DiagramClient::mouseReleaseEvent(QMouseEvent* event) {
  const platform::Point point = ToDiagram(event->position().toPoint());
  if (event->button() == Qt::LeftButton) {
    if (page_.tool == kToolSelect) FinishDrag();
    dragging_ = false;
    return;
  }
  if (event->button() != Qt::RightButton) return;
  Element* pressed = pressed_;
  pressed_ = nullptr;
  if (pressed == nullptr) return;
  if (!pressed->HitTest(point) && pressed->Captured == 0) return;
  if (routeDialog && pressed->CanRestartRoute()) {
    routeRestart_ = pressed;
    routeDialog->done(2);
    return;
  }
  // A solenoid article chooses its position by where it was clicked (the two drives
  // of a double slip have a cell each).
  if (auto* article = dynamic_cast<SolenoidArticle*>(pressed)) {
    article->OperateAt(Keys(event->buttons(), event->modifiers()), point);
    return;
  }
  pressed->Operate(Keys(event->buttons(), event->modifiers()));
}

void DiagramClient::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (routeDialog) return;
  if (page_.tool == kToolContactTrack) {
    platform::CurrentUi().Beep(0);
    return;
  }
  const platform::Point point = ToDiagram(event->position().toPoint());
  Element* hit = nullptr;
  const auto& elements = page_.Elements().Elements();
  for (auto it = elements.rbegin(); it != elements.rend() && hit == nullptr; ++it)
    if ((*it)->HitTest(point) &&
        std::find(selection_.begin(), selection_.end(), it->get()) != selection_.end())
      hit = it->get();
  if (hit == nullptr) return;
  bool changed = false;
  hit->EditProperties(g_propertyService, changed);
  if (changed) MarkModified();
}

void DiagramClient::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    emit SpaceTyped();
    return;  // the space bar leaves the letter count as it is
  }
  const QString text = event->text();
  if (text.size() != 1) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (text.at(0) == QLatin1Char(kTrainSequence[sequence_])) {
    ++sequence_;
    if (kTrainSequence[sequence_] == '\0') {
      sequence_ = 0;
      emit TrainRequested();
    }
  } else {
    sequence_ = 0;
  }
}

}  // namespace taviro::window
