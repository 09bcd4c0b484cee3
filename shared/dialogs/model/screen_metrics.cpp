#include "shared/dialogs/model/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace dialogs {
namespace {

ScreenMetrics g_metrics;

}  // namespace

ScreenMetrics MetricsFor(int width, int height) {
  ScreenMetrics m;
  m.width = width;
  m.height = height;
  // A 350-line screen (EGA) has no light grey to spare: the pictures go on white.
  m.background = height == 350 ? platform::RGB(255, 255, 255) : platform::RGB(192, 192, 192);
  return m;
}

void ReadScreenMetrics() {
  QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                        ? QGuiApplication::primaryScreen()
                        : nullptr;
  if (!screen) return;
  const QSize size = screen->size();
  g_metrics = MetricsFor(size.width(), size.height());
}

const ScreenMetrics& Screen() {
  return g_metrics;
}

}  // namespace dialogs
