#pragma once
// Turnouts under test: a fresh switch queue and address directory, a manual clock,
// an output that records what the queue sends, and a page window that records
// what the turnouts ask of it.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "platform/clock.h"
#include "tests/elements/fake_owner.h"

namespace turnouts {

// Records the commands the queue transmits.
class RecordingOutput : public taviro::SwitchOutput {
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

// A queued command as (command byte, address, position, redraw mode).
struct Queued {
  int command;
  int address;
  int position;
  int redraw;
  friend bool operator==(const Queued&, const Queued&) = default;
};

class TurnoutTest : public ::testing::Test {
 protected:
  TurnoutTest() {
    platform::SetCurrentClock(&clock);
    taviro::SetCurrentSwitchQueue(&queue);
    taviro::SetCurrentAddressDirectory(&directory);
    queue.SetOutput(&output);
  }
  ~TurnoutTest() override {
    taviro::SetCurrentAddressDirectory(nullptr);
    taviro::SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentClock(nullptr);
  }

  std::vector<Queued> QueuedCommands() const {
    std::vector<Queued> out;
    for (const taviro::SwitchCommand& c : queue.Commands())
      out.push_back({c.command, c.address, c.position, c.redrawMode});
    return out;
  }
  // Sends everything queued, one command per timer tick.
  void RunOut() {
    for (int i = 0; i < 200 && !queue.Empty(); ++i) {
      clock.Advance(110);
      queue.ProcessSwitchQueue();
    }
  }

  platform::ManualClock clock{10000};
  taviro::SwitchQueue queue;
  taviro::AddressDirectory directory;
  RecordingOutput output;
  taviro::test::FakeOwner page;
};

}  // namespace turnouts
