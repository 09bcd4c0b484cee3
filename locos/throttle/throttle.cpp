/*
 * Turns Qt events into calls on the ThrottleModel and carries out what the model asks of its
 * window. Input goes down through the event handlers; the model answers through the surface
 * methods, collecting areas with Invalidate until UpdateNow paints them. Title, icon, size and
 * minimised state concern the MDI child once there is one, so those methods go through Window().
 * CreateThrottle picks the class for a vehicle.
 */
#include "locos/throttle/throttle.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "locos/throttle/throttle_host.h"
#include "platform/gdi.h"
#include "platform/painter_dc.h"

namespace morant {

namespace {

QRect ToQRect(const platform::Rect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// QRect::right() is left + width - 1, so the edge is computed from the width: left 10 with width 5
// gives right 15, not 14.
platform::Rect FromQRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

// The model receives this object while buttons_ and dirty_ are still unconstructed, so its
// constructor must not call surface methods that use them. The body makes such calls once all
// members exist.
Throttle::Throttle(Vehicle& vehicle, ThrottleHost& host, QWidget* parent)
    : QWidget(parent), host_(host), model_(std::make_unique<ThrottleModel>(vehicle, host, *this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(false);
  setWindowTitle(model_->Caption());
  ButtonsChanged();
  model_->UseVehicleIcon();
}

// Members die in reverse order, so without the reset buttons_ and dirty_ would be gone before the
// model.
Throttle::~Throttle() {
  // The model reaches this window's surface while it leaves; it goes first.
  model_.reset();
}

QPushButton* Throttle::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// Looked up on each call, since the throttle may be created first and put into its MDI child
// later.
QWidget* Throttle::Window() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<Throttle*>(this);
}

void Throttle::EditParameters() {
  host_.EditParameters(model_->vehicle());
}

void Throttle::Activated() {
  model_->Activate();
}

void Throttle::Deactivated() {
  model_->Deactivate();
}

// --- surface -----------------------------------------------------------------------

void Throttle::Invalidate(const platform::Rect& rect) {
  // An empty rectangle stands for the whole client area.
  if (rect.IsEmpty()) {
    dirty_ += QWidget::rect();
  } else {
    dirty_ += ToQRect(rect);
  }
}

void Throttle::UpdateNow() {
  if (dirty_.isEmpty()) return;
  // A hidden window drops the region unpainted, as Qt paints it in full when it is shown.
  if (isVisible()) repaint(dirty_);
  dirty_ = QRegion();
}

void Throttle::SetCaption(const QString& caption) {
  // The widget's own title is set too, because ThrottleWindow copies it when it takes the throttle
  // in.
  setWindowTitle(caption);
  if (Window() != this) Window()->setWindowTitle(caption);
}

// Matches buttons by id so that surviving ones stay the same objects. Going from 122 and 123 to
// 122 and 124, 122 moves to kept, 124 is created, and 123, left over in buttons_, is deleted. Ids
// must differ within one list, since a repeated one no longer finds its button.
void Throttle::ButtonsChanged() {
  const std::vector<ButtonSpec> specs = model_->Buttons();
  std::map<int, QPushButton*> kept;
  for (const ButtonSpec& spec : specs) {
    QPushButton* button = Button(spec.id);
    if (button == nullptr) {
      button = new QPushButton(this);
      button->setObjectName(QStringLiteral("id%1").arg(spec.id));
      // Keys stay with the window, which presses the buttons itself.
      button->setFocusPolicy(Qt::NoFocus);
      button->setAutoDefault(false);
      const int id = spec.id;
      connect(button, &QPushButton::clicked, this, [this, id] { model_->ButtonClicked(id); });
      // Qt shows children along with their parent, but one added to a visible parent stays hidden
      // until shown.
      if (isVisible()) button->show();
    }
    button->setText(spec.label);
    button->setGeometry(ToQRect(spec.rect));
    kept[spec.id] = button;
    buttons_.erase(spec.id);
  }
  for (auto& [id, button] : buttons_)
    delete button;
  buttons_ = std::move(kept);
}

// Only the look changes: setDown emits no click, so no command runs from here. The timer is bound
// to the button and dies with it if ButtonsChanged deletes it first.
void Throttle::ShowButtonPressed(int id) {
  QPushButton* button = Button(id);
  if (button == nullptr) return;
  button->setDown(true);
  QPointer<QPushButton> guard(button);
  QTimer::singleShot(120, button, [guard] {
    if (guard) guard->setDown(false);
  });
}

void Throttle::ResizeWindow(int width, int height) {
  const QPoint topLeft = Window()->pos();
  Window()->resize(width, height);
  Window()->move(topLeft);
}

void Throttle::SetIcon(const QImage& icon) {
  const QIcon qicon(QPixmap::fromImage(icon));
  setWindowIcon(qicon);
  if (Window() != this) Window()->setWindowIcon(qicon);
}

void Throttle::TakeFocus() {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
}

bool Throttle::IsMinimised() const {
  return Window()->isMinimized();
}

platform::Rect Throttle::ScreenRect() const {
  QWidget* window = Window();
  const QPoint origin =
      window->parentWidget() != nullptr ? window->parentWidget()->mapToGlobal(window->pos()) : window->pos();
  return FromQRect(QRect(origin, window->size()));
}

platform::Rect Throttle::FrameRect() const {
  return FromQRect(Window()->geometry());
}

QSize Throttle::sizeHint() const {
  const platform::Size size = model_->WindowSize();
  return {size.cx, size.cy};
}

// --- events ------------------------------------------------------------------------

void Throttle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  platform::PainterDC dc(painter);
  const QColor window = palette().color(QPalette::Window);
  model_->Paint(dc, platform::RGB(static_cast<uint8_t>(window.red()), static_cast<uint8_t>(window.green()),
                                  static_cast<uint8_t>(window.blue())));
}

void Throttle::mousePressEvent(QMouseEvent* event) {
  // A click on an inactive throttle activates it before it acts (or not).
  if (!model_->IsActive()) model_->Activate();
  const QPoint p = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton:
      model_->LeftDown({p.x(), p.y()});
      break;
    case Qt::MiddleButton:
      model_->MiddleDown();
      break;
    case Qt::RightButton:
      model_->RightDown();
      break;
    default:
      QWidget::mousePressEvent(event);
      return;
  }
  event->accept();
}

void Throttle::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (model_->IsCaptured()) model_->LeftMove({p.x(), p.y()});
}

void Throttle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) model_->LeftUp();
}

void Throttle::keyPressEvent(QKeyEvent* event) {
  ThrottleKey key = ThrottleKey::Other;
  QChar letter;
  switch (event->key()) {
    case Qt::Key_Space:
      key = ThrottleKey::Space;
      break;
    case Qt::Key_Up:
      key = ThrottleKey::Up;
      break;
    case Qt::Key_Down:
      key = ThrottleKey::Down;
      break;
    case Qt::Key_Left:
      key = ThrottleKey::Left;
      break;
    case Qt::Key_Right:
      key = ThrottleKey::Right;
      break;
    case Qt::Key_Escape:
      key = ThrottleKey::Escape;
      break;
    case Qt::Key_Minus:
      key = ThrottleKey::Minus;
      break;
    default:
      // Shift is allowed, so Shift+A arrives as "A", while Ctrl+A goes on to QWidget.
      if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0 &&
          !event->text().isEmpty() && event->text().at(0).isLetterOrNumber()) {
        key = ThrottleKey::Letter;
        letter = event->text().at(0);
      }
      break;
  }
  if (key != ThrottleKey::Other && model_->Key(key, letter)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Throttle::focusInEvent(QFocusEvent* event) {
  // Gaining focus activates; losing it does nothing here, as Deactivated comes from the frame.
  if (!model_->IsActive()) model_->Activate();
  QWidget::focusInEvent(event);
}

void Throttle::showEvent(QShowEvent* event) {
  // Waits for a show because the MDI child may not exist at construction; the flag keeps the
  // filter to one installation.
  if (!watchingWindow_ && Window() != this) {
    Window()->installEventFilter(this);
    watchingWindow_ = true;
  }
  QWidget::showEvent(event);
}

bool Throttle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Window() && event->type() == QEvent::WindowStateChange) {
    auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = (change->oldState() & Qt::WindowMinimized) != 0;
    const bool is = Window()->isMinimized();
    // Other state changes, such as a refused maximise, leave was and is equal and stay unreported.
    if (was != is) model_->MinimisedChanged(is);
  }
  return QWidget::eventFilter(watched, event);
}

Throttle* CreateThrottle(Vehicle& vehicle, ThrottleHost& host, QWidget* parent, int x, int& y, int width,
                         int height) {
  Throttle* window = nullptr;
  switch (vehicle.ThrottleType()) {
    case ThrottleKind::Loco:
      window = new LocoThrottle(vehicle, host, parent);
      break;
    case ThrottleKind::FunctionCar:
      window = new FunctionCarThrottle(vehicle, host, parent);
      break;
    case ThrottleKind::MultiFunction:
      window = new MultiFunctionThrottle(vehicle, host, parent);
      break;
    case ThrottleKind::Generic:
      window = new Throttle(vehicle, host, parent);
      break;
  }
  // Only a dimension given as 0 takes the model's default: width 0 and height 300 give the default
  // width by 300.
  const platform::Size size = window->Model().WindowSize();
  window->setGeometry(x, y, width != 0 ? width : size.cx, height != 0 ? height : size.cy);
  y += 42;
  return window;
}

}  // namespace morant
