#include "framed_size.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

// Long enough for any window manager to frame a new window, short enough that a size
// the user chose meanwhile is never overridden late.
constexpr int kFrameWaitMs = 3000;

QSize FrameMargins(const QWidget* window) {
  return window->frameGeometry().size() - window->geometry().size();
}

bool HasFrame(const QWidget* window) {
  const QSize margins = FrameMargins(window);
  return margins.width() > 0 || margins.height() > 0;
}

void ApplyOuter(QWidget* window, QSize outer) {
  if (window->isMaximized() || window->isFullScreen()) return;
  const QSize margins = FrameMargins(window);
  window->resize(outer.width() - margins.width(), outer.height() - margins.height());
}

// Watches the window until the window manager's frame shows in its geometry.
class FrameWatcher : public QObject {
 public:
  FrameWatcher(QWidget* window, QSize outer) : QObject(window), window_(window), outer_(outer) {
    window->installEventFilter(this);
    QTimer::singleShot(kFrameWaitMs, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || done_) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::WindowStateChange:
        if (HasFrame(window_)) {
          done_ = true;
          ApplyOuter(window_, outer_);
          deleteLater();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  QSize outer_;
  bool done_ = false;
};

}  // namespace

void ResizeFramed(QWidget* window, QSize outer) {
  if (!window) return;
  if (HasFrame(window)) {
    ApplyOuter(window, outer);
    return;
  }
  window->resize(outer);
  new FrameWatcher(window, outer);
}

}  // namespace platform
