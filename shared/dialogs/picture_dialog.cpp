/*
 * Shows a bitmap in a frameless dialog of fixed size. The constructor loads the picture and
 * derives the size from it, which showEvent then uses for centring.
 */
#include "shared/dialogs/picture_dialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/bitmap_resources.h"
#include "platform/gdi.h"

namespace dialogs {

PictureDialog::PictureDialog(QWidget* parent, const QString& resource, const QString& module, int pictureId)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      picture_(platform::LoadBitmapResource(module, pictureId)) {
  setObjectName(resource);
  // Without its bitmap the dialog shows nothing, but still opens and closes as asked.
  const QSize size = picture_.isNull() ? QSize(2, 2) : picture_.size() + QSize(2, 2);
  setFixedSize(size);
}

void PictureDialog::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // Drawn at the origin, so the 2 spare pixels lie at the right and bottom edges.
  painter.drawImage(QPoint(0, 0), picture_);
}

void PictureDialog::showEvent(QShowEvent* event) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->geometry();
    // On a 640 x 480 screen at the origin the centre is (319, 239), so a 202 x 102 dialog goes to
    // (218, 188).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::showEvent(event);
}

}  // namespace dialogs
