#pragma once
// Automation under test: a fresh address directory, switch queue and manual clock,
// two-way turnouts at chosen addresses, and a scripted user interface.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "automation/model/automation_commands.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace automation_tests {

class AutomationFixture : public ::testing::Test {
 protected:
  AutomationFixture() : scopedUi(ui) {
    platform::SetCurrentClock(&clock);
    taviro::SetCurrentSwitchQueue(&queue);
    taviro::SetCurrentAddressDirectory(&directory);
  }
  ~AutomationFixture() override {
    turnouts.clear();
    others.clear();
    taviro::SetCurrentAddressDirectory(nullptr);
    taviro::SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentClock(nullptr);
  }

  // Any other article (signals, relays) at an address.
  template <class T>
  T& AddArticle(uint16_t address) {
    auto article = std::make_unique<T>();
    article->decoderAddress = address;
    T& placed = *article;
    directory.Add(placed);
    others.push_back(std::move(article));
    return placed;
  }

  taviro::TwoWayTurnout& AddTurnout(uint16_t address) {
    auto turnout = std::make_unique<taviro::TwoWayTurnout>();
    turnout->decoderAddress = address;
    // Every turnout starts at "LINKS", as the layout was told.
    turnout->setPosition = turnout->sentPosition = turnout->shownPosition = taviro::kTurnoutLeft;
    directory.Add(*turnout);
    turnouts.push_back(std::move(turnout));
    return *turnouts.back();
  }

  platform::ManualClock clock{1000};
  taviro::SwitchQueue queue;
  taviro::AddressDirectory directory;
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi;
  std::vector<std::unique_ptr<taviro::TwoWayTurnout>> turnouts;
  std::vector<std::unique_ptr<taviro::SolenoidArticle>> others;
};

}  // namespace automation_tests
