// The switch queue's pacing and order on the wire, through the interface link and
// the fake serial port on a manual clock.
#include <functional>
#include <utility>

#include "switching_fixture.h"

namespace switching {
namespace {

using taviro::kCommandGreen;
using taviro::kCommandRed;
constexpr uint8_t kOff = comlink::protocol::kSwitchOff;

TEST_F(SwitchingTest, TwoClicksInOneTickGoOutMoreThan50msApartAndTheSecondPositionWins) {
  TestTurnout& t = Place(5);
  t.Operate(0);
  t.Operate(0);
  EXPECT_EQ(doubles.queue.Length(), 2);
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_EQ(t.shownPosition, 0);
  const uint32_t start = Now();

  Tick(0);  // the first command of the run goes out at once
  EXPECT_EQ(t.sentPosition, 1);
  Tick(50);  // exactly 50 ms later is still too close
  EXPECT_EQ(port.Writes().size(), 1u);
  Tick(1);
  EXPECT_EQ(t.sentPosition, 0);
  Tick(50);
  Tick(1);  // the queue ran empty: the output is released once
  Tick(110);
  Tick(110);

  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kCommandRed, 5}, {kOff}}));
  EXPECT_EQ(WireTicks(), (std::vector<uint32_t>{start, start + 51, start + 102}));
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_EQ(link.Energised(), 0);
}

TEST_F(SwitchingTest, ThreeImpulsesAreThreeIdenticalCommandsEachAfterASwitchOffAndOnlyTheFirstRedraws) {
  TestTurnout& t = Place(5, &page, 3);
  t.basicPosition = 1;
  t.SyncPosition();
  ASSERT_EQ(doubles.queue.Length(), 3);
  std::vector<int> modes;
  for (const auto& c : doubles.queue.Commands())
    modes.push_back(c.redrawMode);
  EXPECT_EQ(modes, (std::vector<int>{taviro::kRedrawElement, taviro::kRedrawNone, taviro::kRedrawNone}));
  page.repaints.clear();
  const uint64_t waitedBefore = doubles.clock.Waited();

  RunOut();

  EXPECT_EQ(Wire(),
            (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandGreen, 5}, {kOff}, {kCommandGreen, 5}, {kOff}}));
  // Each repeated byte waits a hundredth of a second after its switch-off.
  EXPECT_EQ(doubles.clock.Waited() - waitedBefore, 20u);
  const auto ticks = WireTicks();
  EXPECT_GT(ticks[2] - ticks[0], 50u);
  EXPECT_GT(ticks[4] - ticks[2], 50u);
  // One confirmation: the old picture in white, then the new one.
  ASSERT_EQ(page.repaints.size(), 2u);
  EXPECT_EQ(page.repaints[0].state, taviro::kStateFlash);
  EXPECT_EQ(page.repaints[0].shown, 0);
  EXPECT_EQ(page.repaints[1].state, taviro::kStateNormal);
  EXPECT_EQ(page.repaints[1].shown, 1);
  EXPECT_EQ(page.repaints[1].flags, taviro::kInvalidateUpdateNow);
}

TEST_F(SwitchingTest, ARepeatedByteIsSwitchedOffEvenBeforeItsCommandIsDueAndTheOtherByteIsNot) {
  TestTurnout& a = Place(5);
  TestTurnout& b = Place(6);
  a.SetPosition(5, 1, 0, true);
  Tick(0);
  ASSERT_EQ(link.Energised(), kCommandGreen);

  const uint32_t due = Now() + 1000;
  b.SetPosition(6, 1, due, true);
  Tick(110);
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}}));
  EXPECT_EQ(link.Energised(), 0);
  EXPECT_EQ(doubles.queue.Length(), 1);
  Tick(110);  // nothing energised and nothing due: silence
  EXPECT_EQ(port.Writes().size(), 2u);

  doubles.clock.Set(due + 1);
  doubles.queue.ProcessSwitchQueue();
  a.SetPosition(5, 0, 0, true);
  Tick(110);  // the other byte follows without a switch-off
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandGreen, 6}, {kCommandRed, 5}}));
  EXPECT_EQ(b.sentPosition, 1);
  EXPECT_EQ(a.sentPosition, 0);
}

TEST_F(SwitchingTest, AnOutputIsReleasedWhileTheNextCommandWaitsForItsTick) {
  // A command file's pause: the turnout goes at once, the signal three seconds later with
  // the other byte. The turnout's output is not left energised for those three seconds.
  TestTurnout& turnout = Place(5);
  TestTurnout& signal = Place(6);
  signal.SetPosition(6, 1, 0, true);  // so that the pause below takes it back to 0
  RunOut();
  port.ClearWrites();
  turnout.SetPosition(5, 1, 0, true);
  const uint32_t due = Now() + 3000;
  signal.SetPosition(6, 0, due, true);
  Tick(110);
  ASSERT_EQ(link.Energised(), kCommandGreen);
  Tick(40);  // not before the interface's 50 ms
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}}));
  Tick(70);
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}}));
  EXPECT_EQ(link.Energised(), 0);
  EXPECT_EQ(doubles.queue.Length(), 1);
  Tick(110);
  EXPECT_EQ(port.Writes().size(), 2u);
  doubles.clock.Set(due + 1);
  doubles.queue.ProcessSwitchQueue();
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandRed, 6}}));
  Tick(110);  // the queue ran empty
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandRed, 6}, {kOff}}));
}

TEST_F(SwitchingTest, ACommandIsDueOnlyAfterItsTickAlsoAcrossTheCounterWrap) {
  struct Case {
    uint32_t start;
    uint32_t delay;
  };
  for (const Case c : {Case{10000, 100}, Case{0xFFFFFF00u, 0x200}}) {
    SCOPED_TRACE(c.start);
    doubles.queue.Reset();
    link.SendSwitchOff();
    port.ClearWrites();
    doubles.clock.Set(c.start);
    TestTurnout& t = Place(9);
    t.SetPosition(9, t.setPosition == 0 ? 1 : 0, c.start + c.delay, true);
    Tick(c.delay);
    EXPECT_TRUE(port.Writes().empty());
    Tick(1);
    EXPECT_EQ(port.Writes().size(), 1u);
    Remove(t);
  }
}

TEST_F(SwitchingTest, DeletingAnElementRemovesExactlyItsCommands) {
  TestTurnout& a = Place(5);
  TestTurnout& b = Place(6);
  TestTurnout& c = Place(7);
  a.Operate(0);
  b.Operate(0);
  c.Operate(0);
  a.Operate(0);
  b.Operate(0);
  ASSERT_EQ(doubles.queue.Length(), 5);

  Remove(b);
  EXPECT_EQ(doubles.queue.Length(), 3);
  RunOut();

  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandGreen, 7}, {kCommandRed, 5}, {kOff}}));
  EXPECT_EQ(a.sentPosition, 0);
  EXPECT_EQ(c.sentPosition, 1);
}

// The pause before a repeated byte lets the windows go on: the user may delete an
// article meanwhile.
class PausingClock : public platform::Clock {
 public:
  explicit PausingClock(platform::ManualClock& inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  void Wait(uint32_t ms) override {
    inner_.Wait(ms);
    if (during) std::exchange(during, nullptr)();
  }
  std::function<void()> during;

 private:
  platform::ManualClock& inner_;
};

TEST_F(SwitchingTest, AnElementDeletedDuringTheSwitchOffPauseLosesItsCommandAndTheNextOneFollows) {
  TestTurnout& a = Place(5);
  TestTurnout& b = Place(6);
  TestTurnout& c = Place(7);
  for (TestTurnout* t : {&a, &b, &c})
    t->SetPosition(t->decoderAddress, 1, 0, true);
  Tick(0);
  ASSERT_EQ(Wire(), (Bytes{{kCommandGreen, 5}}));

  PausingClock pausing(doubles.clock);
  platform::SetCurrentClock(&pausing);
  pausing.during = [&] { Remove(b); };
  Tick(110);
  platform::SetCurrentClock(&doubles.clock);
  ASSERT_EQ(doubles.queue.Length(), 1);
  EXPECT_EQ(doubles.queue.Commands()[0].element, &c);

  RunOut();
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 5}, {kOff}, {kCommandGreen, 7}, {kOff}}));
  EXPECT_EQ(c.sentPosition, 1);
}

TEST_F(SwitchingTest, TwoPagesWithOneAddressBothRedrawAtTheClickAndOneCommandIsQueued) {
  TestTurnout& a = Place(7, &page);
  TestTurnout& b = Place(7, &secondPage);
  a.Operate(0);

  ASSERT_EQ(doubles.queue.Length(), 1);
  for (TestTurnout* t : {&a, &b}) {
    EXPECT_EQ(t->setPosition, 1);
    EXPECT_EQ(t->shownPosition, 1);
    EXPECT_EQ(t->sentPosition, 1);  // no command of its own will set it
  }
  ASSERT_EQ(secondPage.repaints.size(), 2u);
  EXPECT_EQ(secondPage.repaints[0].element, &b);
  EXPECT_EQ(secondPage.repaints[0].state, taviro::kStateFlash);
  EXPECT_EQ(page.repaints.size(), 2u);

  RunOut();
  EXPECT_EQ(Wire(), (Bytes{{kCommandGreen, 7}, {kOff}}));
}

TEST_F(SwitchingTest, AddressesTheLinkDoesNotSendAreProcessedAndTheirPositionsFollow) {
  for (uint16_t address : {0, 257, 512, 600}) {
    SCOPED_TRACE(address);
    TestTurnout& t = Place(address);
    t.Operate(0);
    Tick(110);
    EXPECT_TRUE(doubles.queue.Empty());
    EXPECT_EQ(t.sentPosition, 1);
    EXPECT_EQ(t.justSwitched, 1);
    Remove(t);
  }
  EXPECT_TRUE(port.Writes().empty());
}

// Stands for a send-error box, in whose message loop the user deletes the element.
class DeletingOutput : public taviro::SwitchOutput {
 public:
  std::function<void()> onSend;
  void SendSwitchCommand(uint8_t, uint16_t) override {
    if (onSend) onSend();
    ++sent;
  }
  void SendSwitchOff() override {}
  uint8_t Energised() const override { return 0; }
  int sent = 0;
};

TEST_F(SwitchingTest, AnElementDeletedWhileItsCommandIsOnTheWireIsNotTouchedAfterwards) {
  DeletingOutput deleting;
  doubles.queue.SetOutput(&deleting);
  TestTurnout& a = Place(5);
  TestTurnout& b = Place(6);
  a.SetPosition(5, 1, 0, true);
  b.SetPosition(6, 1, 0, true);
  deleting.onSend = [&] { Remove(a); };

  Tick(110);

  EXPECT_EQ(deleting.sent, 1);
  EXPECT_EQ(doubles.directory.LastSwitched(), nullptr);
  ASSERT_EQ(doubles.queue.Length(), 1);
  EXPECT_EQ(doubles.queue.Commands()[0].element, &b);
  deleting.onSend = nullptr;
  Tick(110);
  EXPECT_EQ(b.sentPosition, 1);
  doubles.queue.SetOutput(&link);
}

TEST_F(SwitchingTest, ACommandWhoseSendFailedCountsAsTransmittedWhateverTheUserAnswers) {
  struct Case {
    int answer;
    Bytes wire;  // a's command fails twice (the link's own second try included)
    bool stillOpen;
  };
  const Case cases[] = {
      // Sent again: a's byte is energised, so b's equal byte needs a switch-off first.
      {platform::IDRETRY,
       {{kCommandGreen, 5}, {kCommandGreen, 5}, {kCommandGreen, 5}, {kOff}, {kCommandGreen, 6}, {kOff}},
       true},
      // Ignored: nothing was energised, b follows without a switch-off.
      {platform::IDIGNORE, {{kCommandGreen, 5}, {kCommandGreen, 5}, {kCommandGreen, 6}, {kOff}}, true},
      // Port closed: nothing more reaches the wire, yet the queue still runs empty.
      {platform::IDABORT, {{kCommandGreen, 5}, {kCommandGreen, 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestTurnout& a = Place(5);
    TestTurnout& b = Place(6);
    a.Operate(0);
    b.Operate(0);
    port.FailNextWrites({0, 0});
    doubles.ui.Answer(c.answer);
    RunOut();
    EXPECT_TRUE(doubles.queue.Empty());
    EXPECT_EQ(a.sentPosition, 1);
    EXPECT_EQ(b.sentPosition, 1);
    EXPECT_EQ(Wire(), c.wire);
    EXPECT_EQ(link.OpenPort() > 0, c.stillOpen);
    ASSERT_FALSE(doubles.ui.Boxes().empty());
    EXPECT_EQ(doubles.ui.Boxes()[0].style & platform::MB_TYPEMASK, platform::MB_ABORTRETRYIGNORE);
    Remove(a);
    Remove(b);
    port.ClearWrites();
    doubles.ui.Clear();
  }
}

TEST_F(SwitchingTest, WithoutAnOpenPortTheQueueWorksAsUsual) {
  link.CloseLink();
  port.ClearWrites();
  TestTurnout& t = Place(5, &page, 2);
  t.Operate(0);
  RunOut();
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_TRUE(doubles.queue.Empty());
  EXPECT_EQ(t.sentPosition, 1);
}

}  // namespace
}  // namespace switching
