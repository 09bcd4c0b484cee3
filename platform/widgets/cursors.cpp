#include "platform/widgets/cursors.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

ScopedCursor::ScopedCursor(Qt::CursorShape shape) {
  // Without an application (a headless tool) there is no cursor to change.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(shape));
  active_ = true;
}

ScopedCursor::~ScopedCursor() {
  if (active_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
