#include "signalbox/shell/layout_participants.h"

#include "elements/solenoid/address_directory.h"
#include "shared/link/interface_link.h"

namespace taviro {

LayoutParticipants::LayoutParticipants(comlink::InterfaceLink& link) : link_(link), feedback_(&link) {
  CurrentSwitchQueue().SetOutput(&link_);
}

LayoutParticipants::~LayoutParticipants() {
  // The queue outlives this object (it belongs to the run); it must not send
  // through a link that is going away.
  if (CurrentSwitchQueue().Output() == &link_) CurrentSwitchQueue().SetOutput(nullptr);
}

bool LayoutParticipants::SwitchQueueSuspended() const {
  return CurrentSwitchQueue().Suspended();
}

void LayoutParticipants::ProcessSwitchQueue() {
  CurrentSwitchQueue().ProcessSwitchQueue();
}

int LayoutParticipants::SwitchQueueLength() const {
  return CurrentSwitchQueue().Length();
}

bool LayoutParticipants::PollFeedback(uint16_t& pollCount) {
  pollChanged_ = feedback_.PollFeedback(pollCount);
  return pollChanged_;
}

bool LayoutParticipants::LastSwitched() const {
  return CurrentAddressDirectory().LastSwitched() != nullptr;
}

void LayoutParticipants::ClearLastSwitched() {
  CurrentAddressDirectory().ClearLastSwitched();
}

void LayoutParticipants::RunAutomation() {
  // The registry keeps its changed flags until it reads again: after a poll that
  // read nothing they are old news and must not fire a command a second time.
  if (automation_) automation_(pollChanged_);
}

}  // namespace taviro
