#pragma once
// Turntables under test: a manual clock, a fresh switch queue whose output records
// every byte pair and switch-off with its tick, and a page that records requests.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "elements/solenoid/switch_queue.h"
#include "elements/turntables/turntable_base.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/elements/fake_owner.h"

namespace turntables {

// One transmission: (command, address), or (0x20, 0) for a switch-off.
struct Sent {
  int command;
  int address;
  uint32_t tick;
};

class RecordingOutput : public taviro::SwitchOutput {
 public:
  void SendSwitchCommand(uint8_t command, uint16_t address) override {
    sent.push_back({command, address, platform::GetTickCount()});
    energised_ = command;
  }
  void SendSwitchOff() override {
    sent.push_back({0x20, 0, platform::GetTickCount()});
    energised_ = 0;
  }
  uint8_t Energised() const override { return energised_; }
  bool StopActive() const override { return stop; }
  bool Busy() const override { return busy; }
  // The commands only, switch-offs left out.
  std::vector<std::pair<int, int>> Commands() const {
    std::vector<std::pair<int, int>> out;
    for (const Sent& s : sent)
      if (s.command != 0x20) out.emplace_back(s.command, s.address);
    return out;
  }
  std::vector<Sent> sent;
  bool stop = false;
  bool busy = false;

 private:
  uint8_t energised_ = 0;
};

class TurntableTest : public ::testing::Test {
 protected:
  TurntableTest() {
    platform::SetCurrentClock(&clock);
    platform::SetCurrentUi(&ui);
    taviro::SetCurrentSwitchQueue(&queue);
    queue.SetOutput(&output);
    taviro::SetTurntableSettings({});
  }
  ~TurntableTest() override {
    taviro::SetTurntableSettings({});
    taviro::SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetCurrentClock(nullptr);
  }
  // The queue as (command, address) in sending order.
  std::vector<std::pair<int, int>> Queued() const {
    std::vector<std::pair<int, int>> out;
    for (const taviro::SwitchCommand& c : queue.Commands())
      out.emplace_back(c.command, c.address);
    return out;
  }
  // One timer tick of the cycle: the queue is served unless it is suspended.
  void Tick(uint32_t ms = 110) {
    clock.Advance(ms);
    if (!queue.Suspended()) queue.ProcessSwitchQueue();
  }
  void RunOut() {
    for (int i = 0; i < 200 && (!queue.Empty() || output.Energised() != 0); ++i)
      Tick();
  }

  platform::ManualClock clock{10000};
  platform::ScriptedUi ui;
  taviro::SwitchQueue queue;
  RecordingOutput output;
  taviro::test::FakeOwner page;
};

using Pairs = std::vector<std::pair<int, int>>;

}  // namespace turntables
