#pragma once
// Text and fonts need an application object: one for the whole test binary, made on
// first use (on the platform the test environment names, offscreen in the suite) and
// kept until the binary ends. Header only; the binary links Qt Gui itself.
#include <QGuiApplication>
#include <QImage>

namespace guitest {

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "gui_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

// A pixel of a picture without its alpha byte.
inline QRgb RgbAt(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

}  // namespace guitest
