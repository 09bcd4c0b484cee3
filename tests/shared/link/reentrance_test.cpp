// What arrives through a nested event loop while the link waits on the line: the
// other program's Stop or Go, a timer's command. Nothing cuts into an exchange;
// the emergency bytes follow it at once, ahead of everything else.
#include <functional>

#include "link_fixture.h"

namespace linktest {
namespace {

// Runs `during` from inside the link's n-th wait from now (1 = the next), as a
// nested event loop would deliver an event while the link waits.
class InterruptingClock : public platform::ManualClock {
 public:
  using platform::ManualClock::ManualClock;
  void At(int wait, std::function<void()> during) {
    waits_ = 0;
    target_ = wait;
    during_ = std::move(during);
  }
  void Wait(uint32_t ms) override {
    platform::ManualClock::Wait(ms);
    if (++waits_ == target_ && during_) during_();
  }

 private:
  int waits_ = 0;
  int target_ = 0;
  std::function<void()> during_;
};

class ReentranceTest : public LinkTest {
 protected:
  InterruptingClock clock{5000};
  platform::ScopedClock scoped{clock};
};

struct EmergencyCase {
  const char* name;
  std::function<void(comlink::InterfaceLink&)> operation;  // what the link is doing
  int wait;                                                // the wait the event falls into
  std::function<void(comlink::InterfaceLink&)> during;     // what arrives meanwhile
  std::vector<uint8_t> bytes;                              // the line afterwards
  bool stopped;                                            // the stop state at the end
};

TEST_F(ReentranceTest, AStopOrGoAskedForDuringAnExchangeFollowsItBeforeAnythingElse) {
  const std::vector<EmergencyCase> cases = {
      {"stop during the pause before a feedback request",
       [](auto& l) {
         uint16_t words[2];
         EXPECT_TRUE(l.RequestFeedback(2, words));
       },
       1,
       [](auto& l) { l.SendStop(); },
       {0x82, 0x61},
       true},
      {"stop during the pause before a switching command",
       [](auto& l) { l.SendSwitchCommand(33, 5); },
       1,
       [](auto& l) { l.SendStop(); },
       {33, 5, 0x61},
       true},
      {"stop during the Go delay stands",
       [](auto& l) { l.SendGo(); },
       2,
       [](auto& l) { l.SendStop(); },
       {0x60, 0x61},
       true},
      {"stop and go in the order asked",
       [](auto& l) {
         uint16_t words[2];
         l.RequestFeedback(2, words);
       },
       1,
       [](auto& l) {
         l.SendStop();
         l.SendGo();
       },
       {0x82, 0x61, 0x60},
       false},
      {"a command from a timer waits behind the stop",
       [](auto& l) { l.SendDriveCommand(5, 12); },
       1,
       [](auto& l) {
         l.SendSwitchCommand(34, 3);
         l.SendStop();
       },
       {5, 12, 0x61, 34, 3},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    comlink::InterfaceLink line{fake, QStringLiteral("Gleisbildstellwerk")};
    int port = 2;
    ASSERT_EQ(line.OpenLink(port), 2);
    line.SetModuleCount(2);
    fake.SetAutoAnswer({0x00, 0x00, 0x00, 0x00});
    fake.ClearWrites();
    clock.At(c.wait, [&] { c.during(line); });
    c.operation(line);
    clock.At(0, nullptr);
    EXPECT_EQ(Sent(), c.bytes);
    EXPECT_EQ(line.StopActive(), c.stopped);
    EXPECT_FALSE(line.Busy());
    EXPECT_FALSE(line.InExchange());
    line.CloseLink();
  }
  EXPECT_TRUE(env.ui.Boxes().empty());
}

TEST_F(ReentranceTest, AStopHoldsForTheProgramAtOnceWhileItsByteWaits) {
  Open();
  link.SetModuleCount(1);
  fake.SetAutoAnswer({0x00, 0x00});
  bool stoppedInside = false;
  size_t writesInside = 0;
  clock.At(1, [&] {
    link.SendStop();
    stoppedInside = link.StopActive();
    writesInside = fake.Writes().size();
  });
  uint16_t words[1];
  link.RequestFeedback(1, words);
  EXPECT_TRUE(stoppedInside);  // the cycles stop before the byte is out
  EXPECT_EQ(writesInside, 0u);
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x81, 0x61}));
}

TEST_F(ReentranceTest, ClosingTheLinkSwitchesAnEnergisedOutputOffAfterTheLeastImpulse) {
  Open();
  link.SendSwitchCommand(34, 9);
  const uint64_t before = clock.Waited();
  link.CloseLink();
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{34, 9, 0x20}));
  ASSERT_EQ(fake.Writes().size(), 2u);
  EXPECT_GE(fake.Writes()[1].tick - fake.Writes()[0].tick, comlink::protocol::kSwitchGapMs);
  EXPECT_GT(clock.Waited(), before);
  EXPECT_EQ(link.Energised(), 0);
  EXPECT_EQ(link.OpenPort(), 0);

  // Nothing energised: nothing more on the line.
  Open();
  link.SendSwitchCommand(33, 4);
  link.SendSwitchOff();
  fake.ClearWrites();
  link.CloseLink();
  EXPECT_TRUE(fake.Writes().empty());
  EXPECT_TRUE(env.ui.Boxes().empty());
}

TEST_F(ReentranceTest, AbortInTheSendErrorBoxClosesWithoutWritingAgain) {
  Open();
  link.SendSwitchCommand(33, 4);
  fake.ClearWrites();
  fake.SetSilent(true);
  env.ui.Answer({platform::IDABORT, platform::IDOK});
  link.SendSwitchCommand(34, 4);
  const size_t attempts = fake.Writes().size();
  EXPECT_EQ(link.OpenPort(), 0);
  for (const auto& write : fake.Writes())
    EXPECT_EQ(write.bytes, (std::vector<uint8_t>{34, 4}));  // no switch-off tried on a dead line
  EXPECT_EQ(attempts, 2u);
}

}  // namespace
}  // namespace linktest
