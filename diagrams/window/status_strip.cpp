/*
 * Paints the bar under a page with the file state at the left and the grid size at the right. Both
 * texts are built from the page at each paint, so a change shows only after a repaint, and the
 * page must outlive the strip. The look, flat or raised, is fixed once in the constructor from the
 * primary screen's height.
 */
#include "diagrams/window/status_strip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "diagrams/model/page_document.h"

namespace taviro::window {

int StatusStripHeight(int screenHeight) {
  return screenHeight == 350 ? 17 : 19;
}

StatusStrip::StatusStrip(const PageDocument& page, QWidget* parent) : QWidget(parent), page_(page) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the height is 0, which gives the raised strip of 19 pixels.
  const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
  flat_ = screenHeight == 350;
  setFixedHeight(StatusStripHeight(screenHeight));
  setObjectName(QStringLiteral("StatusStrip"));
}

QString StatusStrip::Text() const {
  QString text = page_.fileName.isEmpty() ? QStringLiteral("nicht gesichert") : page_.fileName;
  if (page_.modified) text += QStringLiteral(" - nicht gesichert");
  return text;
}

QString StatusStrip::GridText() const {
  // Padded with spaces to three characters, so 8 becomes two spaces and the digit.
  return QStringLiteral("%1").arg(page_.gridSize, 3);
}

void StatusStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, QColor(192, 192, 192));
  if (!flat_) {
    // A raised bar: light edges at the top and left, dark ones at the bottom and right.
    painter.setPen(Qt::white);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QRect text = r.adjusted(4, 0, -4, 0);
  const QString grid = GridText();
  const int gridWidth = painter.fontMetrics().horizontalAdvance(grid);
  // The file name gets what the grid number leaves, less a gap of 8.
  painter.drawText(text.adjusted(0, 0, -gridWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(Text(), Qt::ElideMiddle, text.width() - gridWidth - 8));
  painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, grid);
}

}  // namespace taviro::window
