#pragma once
// What the signal box's cycle drives on a real layout: the switch queue (on its
// ticks), the feedback registry (on every cycle) and the element switched last.
#include <memory>

#include "elements/feedback/feedback_registry.h"
#include "elements/solenoid/switch_queue.h"
#include "signalbox/shell/signal_box_cycle.h"

namespace comlink {
class InterfaceLink;
}

namespace taviro {

class LayoutParticipants : public CycleParticipants {
 public:
  // Connects the program's switch queue to the link; the feedback registry polls
  // through it.
  explicit LayoutParticipants(comlink::InterfaceLink& link);
  ~LayoutParticipants() override;
  LayoutParticipants(const LayoutParticipants&) = delete;
  LayoutParticipants& operator=(const LayoutParticipants&) = delete;

  FeedbackRegistry& Feedback() { return feedback_; }
  // The automation pass over the command files, told whether the poll before it
  // changed a contact; without one nothing runs.
  void SetAutomation(std::function<void(bool contactsChanged)> run) { automation_ = std::move(run); }

  bool SwitchQueueSuspended() const override;
  void ProcessSwitchQueue() override;
  int SwitchQueueLength() const override;
  bool PollFeedback(uint16_t& pollCount) override;
  bool LastSwitched() const override;
  void ClearLastSwitched() override;
  void RunAutomation() override;

 private:
  comlink::InterfaceLink& link_;
  FeedbackRegistry feedback_;
  std::function<void(bool)> automation_;
  bool pollChanged_ = false;  // the last poll changed a contact
};

}  // namespace taviro
