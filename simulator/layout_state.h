#pragma once
// What the simulated interface and layout remember: the solenoid decoders, the
// loco and function decoders, the power and the 31 feedback modules.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/protocol_decoder.h"

namespace sim {

struct SolenoidState {
  uint8_t output = 0;      // 0 never switched, else kSwitchRed or kSwitchGreen
  bool energised = false;  // the interface drives this output now
  int64_t since = 0;       // when the output was energised (simulator ms)
  bool warned = false;     // the energised warning was given for this energising
  int switchCount = 0;
};

struct LocoState {
  int speed = 0;  // 0..14
  bool light = false;
  bool reversed = false;  // toggled by every direction change; starts "forward"
  bool functions[4] = {false, false, false, false};
  bool seen = false;  // a command reached this address
};

class LayoutState {
 public:
  LayoutState();

  // Solenoid addresses 1..256, loco addresses 1..80, modules 1..31, contacts 1..16.
  SolenoidState& Solenoid(int address) { return solenoids_[address]; }
  const SolenoidState& Solenoid(int address) const { return solenoids_[address]; }
  LocoState& Loco(int address) { return locos_[address]; }
  const LocoState& Loco(int address) const { return locos_[address]; }

  // The address whose output the interface drives now, 0 for none.
  int energisedAddress = 0;
  bool powered = true;    // the interface has power (scenario "power on/off")
  bool silent = false;    // the interface answers nothing (scenario "silent on/off")
  bool stopped = false;   // the layout got Stop and no Go since
  bool resetMode = true;  // modules forget a contact once it was read
  long switches = 0;      // switching commands taken, so a follower sees that one came

  // Contact c of a module is bit 16 - c of its word: contact 1 is the highest bit.
  static uint16_t ContactBit(int contact) { return static_cast<uint16_t>(1u << (16 - contact)); }
  void SetContact(int module, int contact, bool occupied);
  bool Contact(int module, int contact) const { return (contacts_[module] & ContactBit(contact)) != 0; }
  // The word a module reports: the contacts occupied now and those occupied since the last read.
  uint16_t ModuleWord(int module) const { return contacts_[module] | latched_[module]; }
  // The answer to a feedback request: two bytes per module, high byte first.
  std::vector<uint8_t> ReadModules(int first, int count);

  // The whole state as one JSON object.
  std::string ToJson(int64_t now) const;

 private:
  std::array<SolenoidState, kSolenoidAddressMax + 1> solenoids_{};
  std::array<LocoState, kLocoAddressMax + 1> locos_{};
  std::array<uint16_t, kModuleCount + 1> contacts_{};
  std::array<uint16_t, kModuleCount + 1> latched_{};
};

const char* OutputName(uint8_t output);

}  // namespace sim
