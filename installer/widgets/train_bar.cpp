/*
 * Paints a percentage bar in which a picture, if one is set, rolls in from the left with its right
 * end at the edge of the filled part. BarBitmap() supplies the picture, SetBitmap() and
 * SetPercent() store the state, and paintEvent() works everything out anew from that state and the
 * current size.
 */
#include "installer/widgets/train_bar.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace installer {
namespace {

// A locomotive pulling two coaches, 150 x 28 pixels, drawn facing right.
QImage PaintTrain() {
  QImage image(150, 28, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor wheel(40, 40, 40);
  const auto wheels = [&](int x0, int x1) {
    p.setBrush(wheel);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(x0, 23), 4, 4);
    p.drawEllipse(QPoint(x1, 23), 4, 4);
  };
  // Two coaches, green with windows.
  for (int c = 0; c < 2; ++c) {
    const int x = 2 + c * 46;
    p.setPen(QPen(QColor(20, 60, 20), 1));
    p.setBrush(QColor(40, 130, 60));
    p.drawRoundedRect(QRectF(x, 6, 42, 15), 2, 2);
    p.setBrush(QColor(220, 235, 250));
    for (int w = 0; w < 4; ++w)
      p.drawRect(QRectF(x + 4 + w * 9, 9, 6, 5));
    wheels(x + 8, x + 34);
  }
  // The locomotive, red with a cab and a chimney.
  const int x = 96;
  p.setPen(QPen(QColor(90, 10, 10), 1));
  p.setBrush(QColor(200, 30, 30));
  QPainterPath body;
  body.addRoundedRect(QRectF(x, 10, 44, 11), 2, 2);
  body.addRect(QRectF(x, 3, 14, 8));
  // Cab and boiler overlap by one pixel row; merging them keeps the outline from crossing the
  // inside.
  p.drawPath(body.simplified());
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(x + 30, 4, 5, 6));
  p.setBrush(QColor(220, 235, 250));
  p.drawRect(QRectF(x + 3, 5, 8, 4));
  p.setBrush(QColor(250, 220, 60));
  p.drawEllipse(QPointF(x + 44, 15), 2, 2);
  wheels(x + 8, x + 22);
  p.setBrush(wheel);
  p.drawEllipse(QPoint(x + 36, 23), 4, 4);
  // The rail.
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawLine(0, 27, 149, 27);
  return image;
}

}  // namespace

QImage BarBitmap(const QString& name) {
  if (name.compare(QStringLiteral("ZUG"), Qt::CaseInsensitive) == 0) {
    // Painted on the first request, then shared by later calls.
    static const QImage train = PaintTrain();
    return train;
  }
  return {};
}

TrainBar::TrainBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("id202"));
  setMinimumHeight(34);
}

void TrainBar::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap;
  setMinimumHeight(std::max(34, bitmap.height() + 4));
  update();
}

void TrainBar::SetPercent(int percent) {
  // Values outside the range are cut off, 130 to 100 for example, so the filled part never exceeds
  // the inner width.
  percent_ = std::clamp(percent, 0, 100);
  update();
}

QSize TrainBar::sizeHint() const {
  return {360, std::max(34, bitmap_.height() + 4)};
}

void TrainBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  p.fillRect(rect(), QColor(192, 192, 192));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // Rounded down. A widget 362 wide has an inner width of 360: 10 percent fills 36 pixels, 50
  // percent fills 180.
  const int filled = inner.width() * percent_ / 100;
  if (filled > 0) {
    if (bitmap_.isNull()) {
      p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), QColor(0, 0, 255));
    } else if (bitmap_.width() < filled) {
      // The whole picture ends where the filled part ends, standing on the bottom.
      const QPoint at(inner.left() + filled - bitmap_.width(), inner.bottom() + 1 - bitmap_.height());
      p.drawImage(at, bitmap_);
      p.setPen(Qt::white);
      // A one-pixel outline around the stretch behind the picture; its inside stays grey. drawRect
      // covers one pixel more than the given width, hence the -1.
      p.drawRect(QRect(inner.left(), inner.top(), filled - bitmap_.width() - 1, inner.height() - 1));
    } else {
      // Only the front of the train has come in yet.
      const QRect source(bitmap_.width() - filled, 0, filled, bitmap_.height());
      p.drawImage(QPoint(inner.left(), inner.bottom() + 1 - bitmap_.height()), bitmap_, source);
    }
  }
  const QString text = QStringLiteral("%1%").arg(percent_);
  const QFontMetrics metrics(font());
  QRect label(0, 0, metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
  label.moveCenter(inner.center());
  // Drawn last, so the number stays readable when the picture passes beneath it.
  p.fillRect(label, Qt::white);
  p.setPen(Qt::black);
  p.drawText(label, Qt::AlignCenter, text);
}

}  // namespace installer
