#include "signalbox/shell/turntable_line.h"

#include <algorithm>
#include <array>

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
  if (!link_.ProbeInterface(withGo)) return false;
  // A line without modem lines (a pseudo-terminal, a serial server on the network)
  // reports no error when the interface loses its power, and takes the Go byte as
  // well; an interface without power answers no feedback request, on any line.
  const int modules = std::max<int>(1, feedback_.ModuleCount());
  std::array<uint16_t, kHighestModule> words{};
  if (!link_.RequestFeedback(static_cast<uint8_t>(modules), words.data())) return false;
  ++polls_;
  // The answer is a poll like any other: the contacts it changed are told now, and
  // the programming's next poll reports them.
  if (feedback_.Decode(words.data(), modules)) {
    feedback_.Notify();
    changeUnreported_ = true;
  }
  return true;
}

void TurntableLine::FlushInput() {
  link_.FlushInput();
}

bool TurntableLine::PollFeedback() {
  const bool changed = feedback_.PollFeedback(polls_) || changeUnreported_;
  changeUnreported_ = false;
  return changed;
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
