/*
 * Shows a bitmap dialog during start-up and lets the caller hold it for a minimum time. Appear
 * starts the clock that WaitUntil measures against. A left click sets skipped_ and finishes the
 * dialog, which ends a running wait and makes later ones return at once.
 */
#include "locos/shell/start_picture.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "libs/utility/haldo.h"
#include "platform/gdi.h"
#include "platform/painter_dc.h"

namespace morant {

StartPicture::StartPicture(QWidget* parent)
    : dialogs::PictureDialog(parent, QStringLiteral("START"), QStringLiteral("morant"), 1000) {
  setObjectName("START");
}

void StartPicture::Appear() {
  show();
  raise();
  QApplication::processEvents();
  shown_.start();
}

void StartPicture::WaitUntil(int shownMs) {
  // Without Appear the full time counts from here.
  if (!shown_.isValid()) shown_.start();
  const qint64 left = shownMs - shown_.elapsed();
  if (left <= 0 || skipped_) return;
  QEventLoop loop;
  QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
  // done() from a left click emits finished, so the loop need not run out its timer.
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  loop.exec();
}

void StartPicture::paintEvent(QPaintEvent* event) {
  dialogs::PictureDialog::paintEvent(event);
  if (figure_ == 0) return;
  QPainter painter(this);
  platform::PainterDC dc(painter);
  DRAWBITMAP("morant", &dc, figure_, 75, 308, 17, 15, platform::SRCCOPY);
}

void StartPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    figure_ = kPressedFigure;
    update();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    skipped_ = true;
    done(QDialog::Accepted);
  }
}

void StartPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    figure_ = kReleasedFigure;
    update();
  }
}

}  // namespace morant
