#include "signalbox/shell/turntable_line.h"

#include "shared/link/interface_link.h"

namespace taviro {

bool TurntableLine::Busy() const {
  return link_.Busy();
}

void TurntableLine::SendSwitchCommand(uint8_t command, uint16_t address) {
  link_.SendSwitchCommand(command, address);
}

void TurntableLine::SendSwitchOff() {
  link_.SendSwitchOff();
}

bool TurntableLine::ProbeInterface(bool withGo) {
  return link_.ProbeInterface(withGo);
}

void TurntableLine::FlushInput() {
  link_.FlushInput();
}

bool TurntableLine::PollFeedback() {
  return feedback_.PollFeedback(polls_);
}

bool TurntableLine::ContactActive(uint8_t decoder, uint8_t contact) const {
  return feedback_.Current(decoder, contact);
}

void TurntableLine::ClearContactMemory(uint8_t decoder, uint8_t contact) {
  feedback_.SetRemembered(decoder, contact, false);
}

bool TurntableLine::PortOpen() const {
  return link_.OpenPort() > 0;
}

void TurntableLine::SetProgrammingActive(bool active) {
  link_.SetProgrammingActive(active);
}

}  // namespace taviro
