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
#include "tests/elements/switching_services.h"

namespace turnouts {

// A queued command as (command byte, address, position, redraw mode).
struct Queued {
  int command;
  int address;
  int position;
  int redraw;
  friend bool operator==(const Queued&, const Queued&) = default;
};

class TurnoutTest : public ::testing::Test, public taviro::test::SwitchingServices {
 protected:
  std::vector<Queued> QueuedCommands() const {
    std::vector<Queued> out;
    for (const taviro::SwitchCommand& c : queue.Commands())
      out.push_back({c.command, c.address, c.position, c.redrawMode});
    return out;
  }
  taviro::test::FakeOwner page;
};

}  // namespace turnouts
