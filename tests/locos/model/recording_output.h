/*
 * Takes the place of the link in tests: drive commands collect in sent, stop and go in events, and
 * busy and stopActive can be set by hand to hold a sender back.
 */
#pragma once
// A drive output that records every command with the tick it went out at.
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "shared/link/link_outputs.h"

namespace morant::test {

struct Sent {
  uint8_t value;
  uint16_t address;
  uint32_t tick;
  // Leaves out the tick, so expected values can give it as 0.
  bool operator==(const Sent& o) const { return value == o.value && address == o.address; }
};

class RecordingOutput : public DriveOutput {
 public:
  void SendDriveCommand(uint8_t value, uint16_t address) override {
    sent.push_back({value, address, platform::GetTickCount()});
    // Runs after the entry is stored, so the hook may already read it.
    if (onSend) onSend();
  }
  void SendStop() override {
    events.push_back("stop");
    stopActive = true;
  }
  void SendGo() override {
    events.push_back("go");
    // Runs while stopActive is still set.
    if (onGo) onGo();
    stopActive = false;
  }
  bool Busy() const override { return busy; }
  bool StopActive() const override { return stopActive; }

  std::vector<uint8_t> Values() const {
    std::vector<uint8_t> v;
    for (const Sent& s : sent)
      v.push_back(s.value);
    return v;
  }

  std::vector<Sent> sent;
  std::vector<const char*> events;
  bool busy = false;
  bool stopActive = false;
  std::function<void()> onSend;
  std::function<void()> onGo;
};

}  // namespace morant::test
