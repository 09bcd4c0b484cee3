/*
 * Holds the caller in a nested event loop while the start picture is up, so painting and input go
 * on and either the timeout or Dismissed from an input handler lets the caller continue.
 */
#include "signalbox/frame/splash_screen.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "libs/utility/haldo.h"
#include "platform/gdi.h"
#include "platform/painter_dc.h"

namespace taviro {

namespace {
constexpr int kFigureBitmap = 999;
constexpr int kFigureX = 490;
constexpr int kFigureY = 80;
}  // namespace

SplashScreen::SplashScreen(const QString& module, QWidget* parent)
    : dialogs::PictureDialog(parent, QStringLiteral("START"), module, 1000), module_(module) {
  setModal(false);
}

void SplashScreen::ShowFor(int milliseconds) {
  show();
  raise();
  QEventLoop loop;
  // The loop is the timer's receiver, so when an early dismissal ends the wait, the pending
  // timeout goes with the loop.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  connect(this, &SplashScreen::Dismissed, &loop, &QEventLoop::quit);
  loop.exec();
}

void SplashScreen::paintEvent(QPaintEvent* event) {
  // The picture goes first, as the figure is drawn over it.
  dialogs::PictureDialog::paintEvent(event);
  if (!figureShown_) return;
  QPainter painter(this);
  platform::PainterDC dc(painter);
  // The named copy keeps the bytes behind constData() alive during the call.
  const QByteArray module = module_.toLatin1();
  DRAWBITMAP(module.constData(), &dc, kFigureBitmap, kFigureX, kFigureY, 23, 31, platform::SRCCOPY);
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    figureShown_ = true;
    update();
  } else if (event->button() == Qt::LeftButton) {
    emit Dismissed();
  }
}

void SplashScreen::keyPressEvent(QKeyEvent*) {
  emit Dismissed();
}

}  // namespace taviro
