/*
 * Draws the tool buttons and passes left clicks to the model, which decides whether the tool
 * changes. A change made here comes back through the model's callback and leaves as a signal,
 * while a tool set by the frame enters through ShowTool and sends nothing, so the two cannot echo
 * each other. The window never closes itself; it only asks for it.
 */
#include "diagrams/palettes/tools_palette.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "diagrams/palettes/element_palette.h"

namespace taviro::palettes {

ToolsPalette::ToolsPalette(QWidget* frame, std::function<int()> frameTool)
    : QWidget(frame, PaletteWindowFlags()), frameTool_(std::move(frameTool)) {
  setObjectName(QStringLiteral("ToolsPalette"));
  setWindowTitle(QStringLiteral("Werkzeuge"));
  setFixedSize(kWidth, kHeight);
  // repaint() draws at once, so the new button is already inverted when the receivers of the
  // signal run, however long they take.
  model_.toolChosen = [this](int tool) {
    repaint();
    emit ToolChosen(tool);
  };
}

// A tool without a button, such as the assignment's 5, leaves the last choice highlighted.
void ToolsPalette::ShowTool(int tool) {
  if (tool < 1 || tool > ToolsPaletteModel::kButtons || tool == model_.Tool()) return;
  model_.SetTool(tool);
  update();
}

void ToolsPalette::PlaceBeside(const QWidget& area) {
  move(area.mapToGlobal(QPoint(area.width() - 327, 0)));
}

QImage ToolsPalette::ButtonPicture(int i) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  switch (i) {
    case 1: {  // select and move: the pointer with a four-way arrow
      QPainterPath arrow;
      arrow.moveTo(6, 4);
      arrow.lineTo(6, 22);
      arrow.lineTo(11, 17);
      arrow.lineTo(15, 25);
      arrow.lineTo(18, 23);
      arrow.lineTo(14, 16);
      arrow.lineTo(20, 16);
      arrow.closeSubpath();
      p.fillPath(arrow, Qt::black);
      p.drawLine(22, 22, 29, 22);
      p.drawLine(25, 19, 25, 29);
      break;
    }
    case 2:  // insert: a piece of track and a plus
      p.setPen(QPen(Qt::black, 3));
      p.drawLine(3, 22, 29, 22);
      p.setPen(QPen(QColor(0, 0, 200), 3));
      p.drawLine(16, 3, 16, 15);
      p.drawLine(10, 9, 22, 9);
      break;
    case 3:  // delete: a piece of track crossed out
      p.setPen(QPen(Qt::black, 3));
      p.drawLine(3, 16, 29, 16);
      p.setPen(QPen(QColor(200, 0, 0), 3));
      p.drawLine(8, 6, 24, 26);
      p.drawLine(24, 6, 8, 26);
      break;
    default: {  // help on editing
      QFont font(QStringLiteral("Liberation Sans"));
      font.setPixelSize(26);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  return image;
}

void ToolsPalette::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  for (int i = 1; i <= ToolsPaletteModel::kButtons; ++i) {
    // Outline and picture do not overlap: for button 1 the outline runs along x = 5 and x = 38,
    // and the 32-pixel picture fills 6 to 37.
    const platform::Rect r = ToolsPaletteModel::ButtonRect(i);
    painter.setPen(Qt::black);
    painter.drawPolyline(QPolygon({QPoint(r.left, r.top), QPoint(r.right, r.top), QPoint(r.right, r.bottom),
                                   QPoint(r.left, r.bottom), QPoint(r.left, r.top)}));
    QImage picture = ButtonPicture(i);
    // The picture is made anew for each paint, so inverting it does not carry over to the next
    // one.
    if (i == model_.Tool()) picture.invertPixels();
    const platform::Point at = ToolsPaletteModel::PictureAt(i);
    painter.drawImage(at.x, at.y, picture);
  }
}

void ToolsPalette::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  // Without a frameTool function the model gets 0, which is below the assignment's tools, so the
  // click counts as an ordinary one.
  model_.Click({p.x(), p.y()}, frameTool_ ? frameTool_() : 0);
}

// The event is refused and the request sent from the event loop, so the receiver may hide or
// delete the palette without doing so inside its own close event. With this as the timer's
// context, nothing is sent if the palette is gone by then.
void ToolsPalette::closeEvent(QCloseEvent* event) {
  event->ignore();
  QTimer::singleShot(0, this, [this] { emit CloseRequested(); });
}

}  // namespace taviro::palettes
