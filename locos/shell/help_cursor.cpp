/*
 * Paints the cursor on a transparent 32 by 32 pixmap, the arrow first and the question mark to its
 * right, both black with a white edge.
 */
#include "locos/shell/help_cursor.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morant {

QCursor HelpCursor() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 17);
  arrow.lineTo(5, 13);
  arrow.lineTo(8, 20);
  arrow.lineTo(10, 19);
  arrow.lineTo(7, 12);
  arrow.lineTo(12, 12);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPath(arrow);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  QPainterPath mark;
  mark.addText(14, 19, font, QStringLiteral("?"));
  // The fill comes second and covers the inner half of the 2 pixel outline, so one white pixel
  // stays around the mark.
  p.setPen(QPen(Qt::white, 2));
  p.drawPath(mark);
  p.fillPath(mark, Qt::black);
  p.end();
  return QCursor(picture, 1, 1);  // the arrow's tip is the hot spot
}

}  // namespace morant
