#pragma once
// The switching of solenoid articles in element tests: a manual clock, the switch
// queue in front of an output that records what it transmits, and the address
// directory, the current ones while the services live.
#include <cstdint>
#include <utility>
#include <vector>

#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/switch_queue.h"
#include "platform/clock.h"

namespace taviro::test {

// Records the command byte and address of every switching command the queue
// transmits, and which output is energised until the switch-off.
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

class SwitchingServices {
 public:
  SwitchingServices() {
    platform::SetCurrentClock(&clock);
    SetCurrentSwitchQueue(&queue);
    SetCurrentAddressDirectory(&directory);
    queue.SetOutput(&output);
  }
  ~SwitchingServices() {
    SetCurrentAddressDirectory(nullptr);
    SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentClock(nullptr);
  }
  SwitchingServices(const SwitchingServices&) = delete;
  SwitchingServices& operator=(const SwitchingServices&) = delete;

  // Sends everything queued, one command per timer tick.
  void RunOut() {
    for (int i = 0; i < 2000 && !queue.Empty(); ++i) {
      clock.Advance(110);
      queue.ProcessSwitchQueue();
    }
  }

  platform::ManualClock clock{10000};
  SwitchQueue queue;
  AddressDirectory directory;
  RecordingSwitchOutput output;
};

}  // namespace taviro::test
