#include "signalbox/shell/signal_box_cycle.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "shared/link/interface_link.h"

namespace taviro {

SignalBoxCycle::SignalBoxCycle(comlink::InterfaceLink& link, CycleParticipants& parts, PanelSurface& panel)
    : link_(link), parts_(parts), panel_(panel) {}

bool SignalBoxCycle::Idle() const {
  // A send error box or a feedback wait runs a nested event loop; the cycle must
  // not start again inside it, nor while the turntable is programmed or the
  // emergency stop holds the layout.
  return link_.Busy() || link_.ProgrammingActive() || link_.StopActive();
}

void SignalBoxCycle::Run(bool timer) {
  // A cycle never starts inside another: the switch queue's pause between a
  // switch-off and the next impulse runs the event loop with the link free.
  if (running_ || Idle()) {
    // A tick that falls into a feedback wait is owed to the next run: with polls
    // back to back most ticks land in a wait, and the switch queue would stall
    // with a solenoid left energised.
    if (timer && (running_ || link_.Busy())) tickOwed_ = true;
    return;
  }
  running_ = true;
  if (timer || tickOwed_) {
    tickOwed_ = false;
    const uint32_t now = platform::GetTickCount();
    if (now - secondStart_ > 1000) {  // unsigned difference: correct across the wrap
      pollsShown_ = pollsCounting_;
      pollsCounting_ = 0;
      secondStart_ = now;
    }
    if (!parts_.SwitchQueueSuspended()) parts_.ProcessSwitchQueue();
  }
  // An emergency stop can begin inside the cycle (the other program's broadcast
  // arrives during a wait on the line): from then on the cycle leaves the layout alone.
  const bool changed = !link_.StopActive() && parts_.PollFeedback(pollsCounting_);
  UpdatePanel();
  if (!link_.StopActive() && (changed || parts_.LastSwitched())) {
    // A message of the automation stays open while the layout goes on: the cycles its
    // box lets through may run, and the pass is made to be entered again.
    running_ = false;
    parts_.RunAutomation();
    running_ = true;
  }
  if (parts_.LastSwitched()) parts_.ClearLastSwitched();
  running_ = false;
}

QString SignalBoxCycle::QueueText(int length) {
  return QStringLiteral("%1").arg(length, 4);
}

QString SignalBoxCycle::PollText(int polls) {
  return (polls < 10 ? QStringLiteral("  ") : QString()) + QString::number(polls);
}

void SignalBoxCycle::ForgetDrawnNumbers() {
  numbersValid_ = false;
}

void SignalBoxCycle::UpdatePanel() {
  const int queue = parts_.SwitchQueueLength();
  const bool lamps[2] = {link_.LinkLamp(), link_.FeedbackLamp()};
  const bool queueChanged = !numbersValid_ || queue != queueDrawn_;
  const bool pollsChanged = !numbersValid_ || pollsShown_ != pollsDrawn_;
  const bool lampsChanged = lamps[0] != lampsDrawn_[0] || lamps[1] != lampsDrawn_[1];
  if (!queueChanged && !pollsChanged && !lampsChanged) return;
  const PanelLayout layout = panel_.Layout();
  panel_.PaintPanel([&](platform::DeviceContext& dc) {
    dc.SetBkColor(platform::RGB(192, 192, 192));
    dc.SetBkMode(platform::OPAQUE);
    dc.SetTextColor(platform::RGB(0, 0, 0));
    const unsigned oldAlign = dc.SetTextAlign(platform::TA_RIGHT | platform::TA_TOP);
    if (queueChanged) {
      dc.TextOut(layout.queueText.x, layout.queueText.y, QueueText(queue));
      queueDrawn_ = queue;
    }
    if (pollsChanged) {
      dc.TextOut(layout.pollText.x, layout.pollText.y, PollText(pollsShown_));
      pollsDrawn_ = pollsShown_;
    }
    dc.SetTextAlign(oldAlign);
    if (lampsChanged) {
      link_.DrawLinkLamps(dc, layout.lamps.x, layout.lamps.y);
      lampsDrawn_[0] = lamps[0];
      lampsDrawn_[1] = lamps[1];
    }
  });
  numbersValid_ = true;
}

}  // namespace taviro
