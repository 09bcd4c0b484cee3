/*
 * Draws the column of picture buttons with the link's status picture and turns mouse events into
 * button actions. Everything is first drawn into an off-screen picture, which paintEvent merely
 * copies; a state change therefore shows only after Redraw or RedrawButton. Redraw also notes the
 * lamp states it drew, and LampsChanged compares them with the link to tell whether another Redraw
 * is due. The link is held by reference and must outlive the column.
 */
#include "locos/shell/side_column.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/image_dc.h"
#include "shared/link/interface_link.h"

namespace morant {

SideColumn::SideColumn(comlink::InterfaceLink& link, QWidget* parent)
    : QWidget(parent), link_(link), group_(QStringLiteral("morant")) {
  setObjectName("SideColumn");
  setFixedWidth(kWidth);
  // Qt no longer clears the background, so the picture must cover the whole widget; resizeEvent
  // sees to that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  using dialogs::PanelButton;
  struct Spec {
    int id, bitmap, state;
    uint32_t help;
  };
  // The column's line is at x = 0; the buttons stand right of it.
  const Spec specs[] = {{kStopButton, 1210, PanelButton::kNormal, 3020},
                        {kContinueButton, 1211, PanelButton::kInactive, 3021},
                        {kChoiceButton, 1203, PanelButton::kNormal, 250},
                        {kExitButton, 1204, PanelButton::kNormal, 120}};
  // The buttons stack without gaps at y = 0, 32, 64 and 96.
  int y = 0;
  for (const Spec& s : specs) {
    group_.Add(std::make_unique<PanelButton>(this, s.id, 1, y, 32, 32, s.bitmap, s.state, s.help));
    y += 32;
  }
}

SideColumn::~SideColumn() = default;

void SideColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Redraw();
}

bool SideColumn::LampsChanged() const {
  return link_.LinkLamp() != drawnLinkLamp_ || link_.FeedbackLamp() != drawnFeedbackLamp_;
}

void SideColumn::Redraw() {
  // At least 1 by 1, as a widget without size would give an empty image.
  picture_ = std::make_unique<platform::ImageDC>(std::max(1, width()), std::max(1, height()),
                                                 platform::RGB(192, 192, 192));
  picture_->SelectPen({platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
  picture_->MoveTo(0, 0);
  picture_->LineTo(0, height());
  // On a low window the buttons give way to the status picture.
  group_.SetBottomLimit(StatusTop() + 1);
  // The limit has to be set before this call. With StatusTop() at 100 it is 101, and the exit
  // button, at y 96 to 127, crosses it.
  group_.DrawButtons(*picture_);
  link_.DrawLinkLamps(*picture_, 1, StatusTop());
  drawnLinkLamp_ = link_.LinkLamp();
  drawnFeedbackLamp_ = link_.FeedbackLamp();
  update();
}

const QImage& SideColumn::Picture() {
  // When this first happens inside paintEvent, the update() in Redraw asks for a further paint,
  // which then finds the picture ready.
  if (!picture_) Redraw();
  return picture_->Image();
}

void SideColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

// Exactly one of the two buttons is active at a time, matching the start states in the
// constructor.
void SideColumn::SetStopped(bool stopped) {
  group_.Find(kStopButton)->SetActive(!stopped);
  group_.Find(kContinueButton)->SetActive(stopped);
}

void SideColumn::SetChoiceEnabled(bool enabled) {
  group_.Find(kChoiceButton)->SetActive(enabled);
}

void SideColumn::SetChoicePressed(bool pressed) {
  dialogs::PanelButton* button = group_.Find(kChoiceButton);
  // An inactive button is left alone, since writing kNormal would make it active.
  if (button == nullptr || button->state == dialogs::PanelButton::kInactive) return;
  button->state = pressed ? dialogs::PanelButton::kPressed : dialogs::PanelButton::kNormal;
  RedrawButton(*button);
}

void SideColumn::RedrawButton(const dialogs::PanelButton& button) {
  // Without a picture nothing is lost: the first Redraw draws the buttons in their current state.
  if (!picture_) return;
  group_.DrawButton(*picture_, button);
  update();
}

void SideColumn::CaptureMouse(bool capture) {
  if (capture) {
    grabMouse();
  } else {
    releaseMouse();
  }
}

void SideColumn::mousePressEvent(QMouseEvent* event) {
  const platform::Point p{int(event->position().x()), int(event->position().y())};
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (group_.MouseDown(p, helpMode_)) return;
  const int top = StatusTop();
  // Checked only after the buttons have declined the click. The area is 32 by 64 pixels; with top
  // at 200 it takes y 200 to 263.
  if (helpMode_ && p.x >= 1 && p.x < 33 && p.y >= top && p.y < top + 64) {
    emit HelpRequested(kStatusHelpContext);
    return;
  }
  QWidget::mousePressEvent(event);
}

void SideColumn::mouseMoveEvent(QMouseEvent* event) {
  if (!group_.MouseMove({int(event->position().x()), int(event->position().y())}))
    QWidget::mouseMoveEvent(event);
}

void SideColumn::mouseReleaseEvent(QMouseEvent* event) {
  // MouseUp runs for the left button only, so releasing another one does not end a press in
  // progress.
  if (event->button() != Qt::LeftButton || !group_.MouseUp()) QWidget::mouseReleaseEvent(event);
}

}  // namespace morant
