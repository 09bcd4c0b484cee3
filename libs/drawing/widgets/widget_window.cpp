/*
 * Gives a drawing routine that works on a device context a Qt widget to animate. GetDC copies the
 * widget's present look into an off-screen image and lays a child over it that paints from that
 * image. Flush asks for a repaint of the child, and InvalidateRect or the destructor takes it
 * away.
 */
#include "libs/drawing/widgets/widget_window.h"

#include <QPaintEvent>
#include <QPainter>

#include "libs/drawing/veldrix.h"
#include "platform/image_dc.h"

namespace veldrix {

class WidgetWindow::Overlay : public QWidget {
 public:
  Overlay(QWidget* parent, platform::ImageDC* dc) : QWidget(parent), dc_(dc) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt need not clear the background first, because the image supplies every pixel of the
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent->rect());
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.drawImage(event->rect(), dc_->Image(), event->rect());
  }

 private:
  platform::ImageDC* dc_;
};

WidgetWindow::WidgetWindow(QWidget* widget) : widget_(widget) {}

WidgetWindow::~WidgetWindow() {
  RemoveOverlay();
}

platform::Rect WidgetWindow::ClientRect() {
  if (!widget_) return {};
  return {0, 0, widget_->width(), widget_->height()};
}

platform::DeviceContext* WidgetWindow::GetDC() {
  if (!widget_ || widget_->width() <= 0 || widget_->height() <= 0) return nullptr;
  // The old child must go first: it holds a raw pointer to the image that the assignment to dc_
  // destroys, and grab() would picture it together with the widget.
  RemoveOverlay();
  // The picture starts as the widget looks now, so only the strip changes.
  const QImage look = widget_->grab().toImage();
  dc_ = std::make_unique<platform::ImageDC>(widget_->width(), widget_->height());
  dc_->BitBlt(0, 0, widget_->width(), widget_->height(), look, 0, 0, platform::SRCCOPY);
  auto* overlay = new Overlay(widget_, dc_.get());
  overlay_ = overlay;
  overlay->show();
  overlay->raise();
  return dc_.get();
}

void WidgetWindow::ReleaseDC(platform::DeviceContext* /*dc*/) {
  // The overlay still shows the last frame until the widget repaints.
}

void WidgetWindow::Flush() {
  if (overlay_) overlay_->update();
}

void WidgetWindow::InvalidateRect(const platform::Rect& rect, bool /*erase: the widget erases itself*/) {
  RemoveOverlay();
  if (widget_) widget_->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void WidgetWindow::UpdateWindow() {
  if (widget_) widget_->repaint();
}

bool WidgetWindow::IsAlive() {
  // A QPointer turns null by itself when its widget is destroyed, so this notices a widget deleted
  // in mid-run. Before GetDC there is no overlay and the answer is false.
  return !widget_.isNull() && !overlay_.isNull();
}

void WidgetWindow::RemoveOverlay() {
  if (overlay_) {
    overlay_->hide();
    delete overlay_.data();
  }
  overlay_ = nullptr;
}

void RunTrain(QWidget* widget) {
  WidgetWindow window(widget);
  INTERCITY(&window);
}

}  // namespace veldrix
