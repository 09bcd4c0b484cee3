#pragma once
// The switching pieces of one program run on test doubles: a manual clock, the
// interface link over the fake serial port, a scripted user, a fresh switch queue
// and address directory, and page windows that record what the articles repaint.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/solenoid_article.h"
#include "elements/solenoid/switch_queue.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"
#include "tests/support/recording_dc.h"

namespace switching {

// A page window: records every repaint request with the state and shown position
// the element had at that moment (a white flash paints the old picture).
class RecordingPage : public taviro::ElementOwner {
 public:
  struct Repaint {
    const taviro::Element* element;
    unsigned flags;
    uint8_t state;
    int8_t shown;
  };
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override {
    ++drawings;
    return std::make_unique<platform::RecordingDC>();
  }
  void InvalidateElement(const taviro::Element& element, unsigned flags) override {
    const auto* article = dynamic_cast<const taviro::SolenoidArticle*>(&element);
    repaints.push_back({&element, flags, element.State, article ? article->shownPosition : int8_t{-1}});
  }
  platform::Point ScrollOrigin() const override { return {}; }
  platform::Point ScreenOrigin() const override { return {}; }
  void RegisterContact(taviro::Element&, uint8_t, uint8_t) override { ++contactsRegistered; }
  void UnregisterContact(taviro::Element&, uint8_t, uint8_t) override { ++contactsUnregistered; }
  void InvertRememberedContact(uint8_t, uint8_t) override {}
  void OpenContactTrackDialog(taviro::Element&) override {}

  int drawings = 0;
  int contactsRegistered = 0;
  int contactsUnregistered = 0;
  std::vector<Repaint> repaints;
};

// A two-way turnout with its branching end on the left: entered travelling right it
// leaves straight on (position 0) or up the branch (position 1); from the right or
// from the branch it always leaves to the left. Position 0 sends 34, position 1 sends 33.
class TestTurnout : public taviro::SolenoidArticle {
 public:
  using SolenoidArticle::SolenoidArticle;
  int16_t PositionCount() const override { return 2; }
  int16_t PathCount(int16_t entry) const override { return entry == 1 ? 2 : 1; }
  int16_t ExitDirection(int16_t entry) const override {
    switch (entry) {
      case 1:
        return setPosition == 0 ? 1 : 0;
      case 2:
      case 3:
        return 3;
      default:
        return taviro::kNoDirection;
    }
  }
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override {
    const int8_t p = Resolve(position);
    QueueCommands(dueTick, p, p == 0 ? taviro::kCommandRed : taviro::kCommandGreen, decoderAddress,
                  redrawMode);
  }
};

// Installs the doubles before the link exists and removes them after it.
struct Doubles {
  platform::ManualClock clock{10000};
  platform::ScriptedUi ui;
  platform::LocalBus bus;
  taviro::SwitchQueue queue;
  taviro::AddressDirectory directory;
  Doubles() {
    platform::SetCurrentClock(&clock);
    platform::SetCurrentUi(&ui);
    platform::SetCurrentBus(&bus);
    taviro::SetCurrentSwitchQueue(&queue);
    taviro::SetCurrentAddressDirectory(&directory);
  }
  ~Doubles() {
    taviro::SetCurrentAddressDirectory(nullptr);
    taviro::SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetCurrentClock(nullptr);
  }
};

class SwitchingTest : public ::testing::Test {
 protected:
  Doubles doubles;
  platform::FakeCommDriver port;
  comlink::InterfaceLink link{port, QStringLiteral("Gleisbildstellwerk")};
  RecordingPage page;
  RecordingPage secondPage;
  // Declared last: the articles die before the queue and directory they are in.
  std::vector<std::unique_ptr<TestTurnout>> articles;

  void SetUp() override {
    // No pause before each write, so every byte carries the tick it was sent at.
    link.SetLinkDelays(0, 0, QString(), 0);
    int p = 2;
    ASSERT_EQ(link.OpenLink(p), 2);
    port.ClearWrites();
    doubles.ui.Clear();
    doubles.queue.SetOutput(&link);
  }
  void TearDown() override { articles.clear(); }

  // A turnout placed on a page and entered in the directory.
  TestTurnout& Place(uint16_t address, RecordingPage* on = nullptr, uint8_t impulses = 1) {
    articles.push_back(std::make_unique<TestTurnout>(on ? on : &page, 0, 0, 20, 0));
    TestTurnout& t = *articles.back();
    t.decoderAddress = address;
    t.impulseCount = impulses;
    t.RegisterContacts();
    return t;
  }
  void Remove(const TestTurnout& t) {
    std::erase_if(articles, [&t](const auto& p) { return p.get() == &t; });
  }

  uint32_t Now() { return doubles.clock.TickCount(); }
  // One timer tick `ms` after the last one.
  void Tick(uint32_t ms) {
    doubles.clock.Advance(ms);
    doubles.queue.ProcessSwitchQueue();
  }
  // Ticks at the timer's default period until the queue is empty and switched off.
  void RunOut(int maxTicks = 100) {
    for (int i = 0; i < maxTicks && (!doubles.queue.Empty() || link.Energised() != 0); ++i)
      Tick(110);
  }
  std::vector<std::vector<uint8_t>> Wire() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& w : port.Writes())
      out.push_back(w.bytes);
    return out;
  }
  std::vector<uint32_t> WireTicks() const {
    std::vector<uint32_t> out;
    for (const auto& w : port.Writes())
      out.push_back(w.tick);
    return out;
  }
};

using Bytes = std::vector<std::vector<uint8_t>>;

}  // namespace switching
