#pragma once
// The line behind the switch queue in element tests: records the command byte and
// address of every switching command the queue transmits, and which output is
// energised until the switch-off.
#include <cstdint>
#include <utility>
#include <vector>

#include "elements/solenoid/switch_queue.h"

namespace taviro::test {

class RecordingSwitchOutput : public SwitchOutput {
 public:
  void SendSwitchCommand(uint8_t command, uint16_t address) override {
    sent.emplace_back(command, address);
    energised_ = command;
  }
  void SendSwitchOff() override { energised_ = 0; }
  uint8_t Energised() const override { return energised_; }
  std::vector<std::pair<int, int>> sent;

 private:
  uint8_t energised_ = 0;
};

}  // namespace taviro::test
