/*
 * Shows 16 colours in a square and lets the user pick one by mouse. The constructor starts
 * selected_ at the basic colour nearest to the one passed in, the mouse handlers change it through
 * SelectAt and Select, and paintEvent draws the mark from it. Painting and hit testing both derive
 * their layout from the window height, so a click meets the cell that is seen.
 */
#include "libs/utility/basic_colour_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "libs/utility/basic_colours.h"
#include "platform/ui.h"

namespace haldo {
namespace {

constexpr int kClientHeight = 158;
constexpr int kClientWidth = 250;

QColor ToQColor(platform::COLORREF c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

QRect ToQRect(const platform::Rect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// A frame of the given thickness lying inside the rectangle.
void FrameRect(QPainter& painter, const platform::Rect& r, int thickness, const QColor& colour) {
  const QRect q = ToQRect(r);
  painter.fillRect(QRect(q.left(), q.top(), q.width(), thickness), colour);
  // QRect's bottom and right are the last pixels inside, hence the + 1: with bottom 152 and
  // thickness 3 the bar covers rows 150 to 152.
  painter.fillRect(QRect(q.left(), q.bottom() - thickness + 1, q.width(), thickness), colour);
  painter.fillRect(QRect(q.left(), q.top(), thickness, q.height()), colour);
  painter.fillRect(QRect(q.right() - thickness + 1, q.top(), thickness, q.height()), colour);
}

}  // namespace

BasicColourDialog::BasicColourDialog(QWidget* parent, platform::COLORREF colour, const QString& helpFile,
                                     uint32_t helpContext)
    : QDialog(parent), selected_(NearestBasicColour(colour)), helpFile_(helpFile), helpContext_(helpContext) {
  setObjectName(QStringLiteral("FARBE_DIALOG"));
  setWindowTitle(QStringLiteral("Farbe wählen"));
  setFixedSize(kClientWidth, kClientHeight);

  const BasicColourLayout layout(kClientHeight);
  // The buttons stand to the right of the square. Height 158 gives margin 5 and side 148, so x is
  // 166 and w is 76, with 8 pixels left at the right edge.
  const int x = layout.margin * 2 + layout.side + 8;
  const int w = kClientWidth - x - 8;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  ok->setGeometry(x, layout.margin, w, 28);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  cancel->setGeometry(x, layout.margin + 36, w, 28);
  auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
  help->setObjectName(QStringLiteral("id998"));
  help->setGeometry(x, layout.margin + 72, w, 28);
  help->setVisible(!helpFile_.isEmpty() && helpContext_ != 0);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { platform::CurrentUi().ShowHelp(helpFile_, helpContext_); });
}

void BasicColourDialog::Select(int index) {
  // Refusing other indexes keeps the table access in SelectedColour within bounds, and dragging
  // inside one cell causes no repaint.
  if (index < 0 || index > 15 || index == selected_) return;
  selected_ = index;
  update();
}

platform::COLORREF BasicColourDialog::SelectedColour() const {
  return kBasicColours[selected_];
}

void BasicColourDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const BasicColourLayout layout(height());
  const QRect square = ToQRect(layout.Square());
  // The white ground is also what an old selection mark is erased with.
  painter.fillRect(square, Qt::white);
  FrameRect(painter, layout.Square(), 1, Qt::black);
  for (int i = 0; i < 16; ++i)
    painter.fillRect(ToQRect(layout.Cell(i)), ToQColor(kBasicColours[i]));
  // Drawn after the cells because it overlaps them: cell 0 spans columns 9 to 40, and the bars of
  // its mark cover 7 to 9 and 39 to 41.
  FrameRect(painter, layout.Mark(selected_), 3, QColor(0, 0, 255));
}

// True means that the point lies in the square, even when its cell was already selected.
bool BasicColourDialog::SelectAt(QPoint point) {
  const int cell = BasicColourLayout(height()).CellAt({point.x(), point.y()});
  if (cell < 0) return false;
  Select(cell);
  return true;
}

void BasicColourDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && SelectAt(event->position().toPoint())) return;
  QDialog::mousePressEvent(event);
}

void BasicColourDialog::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no button of its own, so the held buttons are asked.
  if (event->buttons() & Qt::LeftButton) SelectAt(event->position().toPoint());
}

void BasicColourDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && SelectAt(event->position().toPoint())) accept();
}

}  // namespace haldo
