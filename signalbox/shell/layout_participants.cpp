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
  return feedback_.PollFeedback(pollCount);
}

bool LayoutParticipants::LastSwitched() const {
  return CurrentAddressDirectory().LastSwitched() != nullptr;
}

void LayoutParticipants::ClearLastSwitched() {
  CurrentAddressDirectory().ClearLastSwitched();
}

void LayoutParticipants::RunAutomation() {
  if (automation_) automation_();
}

}  // namespace taviro
