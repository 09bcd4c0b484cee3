/*
 * Shows the palette model in a floating window and feeds mouse, scroll bar and arrow keys back
 * into it. PaletteClient paints the samples and passes unscrolled window points to the model,
 * which adds the scroll position itself. ElementPalette owns the model, and the callbacks it
 * installs there repaint the window, move the scroll bar and publish the chosen sample for the
 * insert tools. The model must be laid out before the client is built, because the bar's range and
 * the window's height come from it.
 */
#include "diagrams/palettes/element_palette.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "diagrams/model/page_editor.h"
#include "diagrams/model/tools/insert_tool.h"
#include "elements/line_routines.h"
#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "platform/painter_dc.h"

namespace taviro::palettes {
namespace {

// Text is measured for the layout with the fonts the sample area paints with.
std::unique_ptr<platform::DeviceContext> MeasuringContext() {
  // One pixel is enough, as nothing is drawn on it; it lives just until the model's constructor
  // has returned.
  return std::make_unique<platform::ImageDC>(1, 1);
}

}  // namespace

Qt::WindowFlags PaletteWindowFlags() {
  // CustomizeWindowHint switches off the default caption buttons, so just the hints listed here
  // apply.
  return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

PaletteClient::PaletteClient(ElementPaletteModel& model, QWidget* parent)
    : QWidget(parent), model_(model), bar_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("Client"));
  // Qt no longer clears the background, so paintEvent has to fill the whole sample area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A click on the bar must not take the keyboard focus, or the arrow keys would stop reaching the
  // palette's choice.
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->setRange(0, model_.ScrollRange());
  bar_->setSingleStep(ElementPaletteModel::kScrollLine);
  bar_->setPageStep(ElementPaletteModel::kScrollPage);
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { model_.ScrollTo(value); });
}

QRect PaletteClient::SampleRect() const {
  return {0, 0, width(), height() - bar_->sizeHint().height()};
}

void PaletteClient::resizeEvent(QResizeEvent*) {
  const int h = bar_->sizeHint().height();
  bar_->setGeometry(0, height() - h, width(), h);
}

void PaletteClient::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = SampleRect();
  painter.fillRect(area, Qt::white);
  painter.setClipRect(area);
  platform::PainterDC dc(painter);
  const int scroll = model_.ScrollPosition();
  // Samples draw at their own layout coordinates; with scroll 75, a sample at X 200 appears at
  // 125.
  dc.SetWindowOrg(scroll, 0);
  const platform::Rect visible{scroll, 0, scroll + area.width(), area.height()};
  for (Element* sample : model_.Samples()) {
    platform::Rect frame;
    sample->GetFrameRect(frame);
    if (frame.right < visible.left || frame.left > visible.right) continue;
    sample->Draw(dc, false);
    // A sample that draws beyond its cell (the speed field's box) is framed round
    // all of it, so that the frame does not cut through its text.
    const platform::Rect drawn = ElementPaletteModel::Extent(*sample);
    if (drawn.right > sample->X + sample->Width || drawn.bottom > sample->Y + sample->Height ||
        drawn.left < sample->X + sample->InsetX || drawn.top < sample->Y + sample->InsetY) {
      Lines().DrawElementFrame(dc, static_cast<int16_t>(drawn.left - 1), static_cast<int16_t>(drawn.right),
                               static_cast<int16_t>(drawn.top - 1), static_cast<int16_t>(drawn.bottom));
    } else {
      sample->DrawFrame(dc);
    }
  }
  // Drawn after all samples, so that no neighbour paints over the frame of the chosen one.
  if (Element* chosen = model_.Current()) chosen->DrawDragFrame(dc);
}

void PaletteClient::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) model_.LeftDown({p.x(), p.y()});
  if (event->button() == Qt::RightButton) model_.RightDown({p.x(), p.y()});
}

void PaletteClient::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no button of its own, so the held buttons are tested.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint p = event->position().toPoint();
  // Qt keeps sending moves to the pressed widget when the pointer leaves it, so points over the
  // bar or outside are dropped here.
  if (SampleRect().contains(p)) model_.DragTo({p.x(), p.y()});
}

void PaletteClient::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The left button needs no release, since the choice is made on the press.
  if (event->button() == Qt::RightButton) model_.RightUp({p.x(), p.y()});
}

ElementPalette::ElementPalette(QWidget* frame, std::vector<PaletteGroupSpec> groups)
    : QWidget(frame, PaletteWindowFlags()),
      model_(std::move(groups), nullptr, MeasuringContext().get()),
      client_(nullptr) {
  setObjectName(QStringLiteral("ElementPalette"));
  setWindowTitle(QStringLiteral("Bausteine"));
  setFocusPolicy(Qt::StrongFocus);
  client_ = new PaletteClient(model_, this);
  // Tall enough for the longest column above the scroll bar: nothing is cut off.
  const int samples = model_.ContentHeight() + ElementPaletteModel::kMargin;
  // A content height of 300 with a bar of 16 gives 300 + 5 + 16 = 321, and the strip adds 30.
  // Short content still gets 250.
  const int area = std::max(250, samples + client_->ScrollBar().sizeHint().height());
  setFixedSize(kWidth, area + kStripHeight);
  model_.choiceChanged = [this](Element*, Element* now) {
    SetChosenSample(now);
    client_->update();
    repaint(StripRect());
  };
  // Setting the bar calls ScrollTo again through valueChanged; the model sees an unchanged
  // position and returns, which ends the circle.
  model_.scrolled = [this](int position) {
    client_->ScrollBar().setValue(position);
    client_->update();
  };
  model_.sampleChanged = [this](Element&) { client_->update(); };
  // The model starts on its first sample without calling choiceChanged, so that choice is
  // published here.
  SetChosenSample(model_.Current());
}

ElementPalette::~ElementPalette() {
  // The samples die with model_ right after this body, and the shared pointer must not outlive
  // them.
  SetChosenSample(nullptr);
}

void ElementPalette::PlaceBeside(const QWidget& area) {
  // The palette is a top-level window, so move needs screen coordinates. In an area 1000 wide the
  // left edge lies 850 from the area's left.
  const QPoint corner = area.mapToGlobal(QPoint(area.width() - kWidth, 0));
  move(corner);
}

void ElementPalette::resizeEvent(QResizeEvent*) {
  client_->setGeometry(0, 0, width(), height() - kStripHeight);
}

QString ElementPalette::Label() const {
  const Element* chosen = model_.Current();
  if (chosen == nullptr) return {};
  QString text = chosen->DisplayName();
  // The pair is reduced to a bare line feed, so that the split in paintEvent leaves no carriage
  // return in the text.
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  return text;
}

void ElementPalette::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect strip = StripRect();
  painter.fillRect(strip, palette().window());
  painter.setPen(Qt::black);
  // The outline's left, right and bottom lines fall just outside the widget, which leaves the top
  // line as a divider.
  painter.drawRect(strip.adjusted(-1, 0, 0, 0));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(14);
  font.setBold(true);
  font.setStyleHint(QFont::SansSerif);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 255));
  const QStringList lines = Label().split(QLatin1Char('\n'));
  const int lineHeight = painter.fontMetrics().height() - 2;
  // Centres the block of lines: two lines of 14 in the strip of 30 start 1 pixel below its top.
  int y = strip.top() + (strip.height() - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const QString& line : lines) {
    painter.drawText(QRect(2, y, strip.width() - 2, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, line);
    y += lineHeight;
  }
}

void ElementPalette::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      model_.Arrow(VK_LEFT);
      return;
    case Qt::Key_Right:
      model_.Arrow(VK_RIGHT);
      return;
    case Qt::Key_Up:
      model_.Arrow(VK_UP);
      return;
    case Qt::Key_Down:
      model_.Arrow(VK_DOWN);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ElementPalette::closeEvent(QCloseEvent* event) {
  // The frame closes both palettes together; the window goes when it says so.
  event->ignore();
  // The signal goes out from the event loop once the close event is finished; with this as
  // context, it is dropped if the palette is destroyed first.
  QTimer::singleShot(0, this, [this] { emit CloseRequested(); });
}

}  // namespace taviro::palettes
