/*
 * Draws the strip into an off-screen image and answers the mouse on its two buttons. Repaint
 * rebuilds the image from the frame's layout, PaintOnPanel and RedrawButton change parts of it,
 * and paintEvent copies it to the screen. The button group gets mouse positions in the frame's
 * coordinates; its commands leave as the Pressed signal, which the frame turns into a stop or go
 * broadcast.
 */
#include "signalbox/frame/control_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "libs/utility/haldo.h"
#include "platform/image_dc.h"
#include "platform/ui.h"
#include "signalbox/frame/signal_box_frame.h"

namespace taviro {

ControlPanel::ControlPanel(SignalBoxFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(frame), group_(QStringLiteral("taviro")) {
  setObjectName("ControlPanel");
  // The stop and go buttons answer even while a route dialog holds the frame's input.
  setProperty("emergencyControls", true);
  setFixedWidth(PanelLayout::kWidth);
  // This holds because the image is rebuilt to the widget's size on a resize, so paintEvent covers
  // the whole strip.
  setAttribute(Qt::WA_OpaquePaintEvent);
  using dialogs::PanelButton;
  // These positions last only until Repaint moves the buttons. Nothing is drawn here because the
  // frame creates its cycle, which Repaint uses, after this panel.
  group_.Add(std::make_unique<PanelButton>(this, kStopButton, 1, 0, 32, 32, 1210, PanelButton::kNormal, 0));
  group_.Add(std::make_unique<PanelButton>(this, kGoButton, 1, 32, 32, 32, 1211, PanelButton::kInactive, 0));
}

ControlPanel::~ControlPanel() = default;

int ControlPanel::Left() const {
  return frame_.Layout().panel.left;
}

// With the panel's left edge at 600, a local (5, 40) becomes (605, 40).
platform::Point ControlPanel::ToClient(const QPointF& local) const {
  return {Left() + int(local.x()), int(local.y())};
}

void ControlPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Repaint();
}

void ControlPanel::Repaint() {
  const PanelLayout layout = frame_.Layout();
  picture_ = std::make_unique<platform::ImageDC>(std::max(1, width()), std::max(1, height()),
                                                 platform::RGB(192, 192, 192));
  // Maps the panel's left edge to image column 0, so the drawing below can use frame coordinates.
  picture_->SetWindowOrg(layout.panel.left, 0);
  group_.Find(kStopButton)->Move(layout.stopButton.x, layout.stopButton.y);
  group_.Find(kGoButton)->Move(layout.goButton.x, layout.goButton.y);
  group_.SetBottomLimit(layout.buttonLimit);
  picture_->SelectPen({platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
  picture_->MoveTo(layout.panel.left, layout.panel.top);
  picture_->LineTo(layout.panel.left, layout.panel.bottom);
  group_.DrawButtons(*picture_);
  DRAWBITMAP("taviro", picture_.get(), kStatusBitmap, layout.statusBitmap.x, layout.statusBitmap.y, 32, 94,
             platform::SRCCOPY);
  frame_.Link().DrawLinkLamps(*picture_, layout.lamps.x, layout.lamps.y);
  // The numbers come back with the next panel update.
  frame_.Cycle().ForgetDrawnNumbers();
  // picture_ is already set, so a PaintOnPanel call made from here does not start another Repaint.
  frame_.Cycle().UpdatePanel();
  update();
}

void ControlPanel::PaintOnPanel(const std::function<void(platform::DeviceContext&)>& paint) {
  if (!picture_) Repaint();
  paint(*picture_);
  update();
}

const QImage& ControlPanel::Picture() {
  if (!picture_) Repaint();
  return picture_->Image();
}

void ControlPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void ControlPanel::SetStopped(bool stopped) {
  group_.Find(kStopButton)->SetActive(!stopped);
  group_.Find(kGoButton)->SetActive(stopped);
}

void ControlPanel::RedrawButton(const dialogs::PanelButton& button) {
  // Without a picture there is nothing to correct: the first Repaint draws the whole group.
  if (!picture_) return;
  group_.DrawButton(*picture_, button);
  update();
}

void ControlPanel::CaptureMouse(bool) {
  // Qt already keeps sending the mouse to the widget a press began on until the
  // button is released, which is the capture the buttons need.
}

void ControlPanel::ShowButtonHelp(uint32_t context) {
  platform::CurrentUi().ShowHelp(SignalBoxFrame::HelpFile(), context);
}

void ControlPanel::mousePressEvent(QMouseEvent* event) {
  // The left-button test comes first, so the group does not see presses of other buttons.
  if (event->button() != Qt::LeftButton || !group_.MouseDown(ToClient(event->position()), false))
    QWidget::mousePressEvent(event);
}

void ControlPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!group_.MouseMove(ToClient(event->position()))) QWidget::mouseMoveEvent(event);
}

void ControlPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !group_.MouseUp()) QWidget::mouseReleaseEvent(event);
}

}  // namespace taviro
