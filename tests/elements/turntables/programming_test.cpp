// The programming of the turntable decoder on a fake line that plays the layout's
// power and, when wired, the decoder's check lamps.
#include "elements/turntables/turntable_programming.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/elements/turntables/turntable_fixture.h"

namespace turntables {
namespace {

using taviro::DigitalTurntable;
using taviro::TurntableProgramming;

// The six bytes are three (decoder, contact) pairs: 2/1, 2/2 and 2/3. ContactActive takes pair i
// as lamp i, so 2/2 answers for lamps[1], the green one, and 2/3 for lamps[2], the yellow one.
constexpr std::array<uint8_t, 6> kLampContacts{2, 1, 2, 2, 2, 3};

// The line: power on or off, every command with its tick; with lamps it answers as a
// decoder would: the yellow lamp blinks after programming mode came on, then stays on;
// the green lamp shows the decoder going to position 1 and, for three polls after
// each step, busy.
class FakeLine : public taviro::ProgrammingLine {
 public:
  bool Busy() const override { return busy; }
  // The first 33 on 225 starts the blinking. The later stores send the same pair, but by then
  // blinkPolls has run up to 60 and is not reset, so the lamp does not blink again.
  void SendSwitchCommand(uint8_t command, uint16_t address) override {
    sent.push_back({command, address, platform::GetTickCount()});
    if (command == 34 && address == 227) busyPolls = 3;
    if (command == 33 && address == 225) blinking = true;
  }
  void SendSwitchOff() override { sent.push_back({0x20, 0, platform::GetTickCount()}); }
  bool ProbeInterface(bool withGo) override {
    if (withGo && power) ++gos;
    return power;
  }
  void FlushInput() override { ++flushes; }
  // The branches rank the phases: 60 blinking polls (yellow lit on even counts), 5 approach polls,
  // then the busy polls of a step, otherwise yellow alone. busyPolls does not count down while an
  // earlier phase lasts. The result tells whether a lamp changed, as feedback news would. The poll
  // is counted before the check for wiring, so that a test can count the looks at lamps that never
  // answer.
  bool PollFeedback() override {
    ++polls;
    if (!wired) return false;
    const std::array<bool, 3> before = lamps;
    if (blinking && blinkPolls < 60) {
      lamps = {false, false, blinkPolls % 2 == 0};
      ++blinkPolls;
    } else if (blinking && approachPolls < 5) {
      // Going to position 1 after the blinking.
      lamps = {false, true, true};
      ++approachPolls;
    } else if (busyPolls > 0) {
      lamps = {false, true, true};
      --busyPolls;
    } else {
      lamps = {false, false, true};
    }
    return lamps != before;
  }
  bool ContactActive(uint8_t decoder, uint8_t contact) const override {
    for (int i = 0; i < 3; ++i)
      if (kLampContacts[2 * i] == decoder && kLampContacts[2 * i + 1] == contact) return lamps[i];
    return false;
  }
  void ClearContactMemory(uint8_t, uint8_t) override {}
  bool PortOpen() const override { return true; }
  void SetProgrammingActive(bool active) override { programming = active; }
  bool programming = false;

  // Matches command and address together. A switch-off is stored as (0x20, 0) and so never counts
  // as a pulse on a decoder address.
  int Count(int command, int address) const {
    int n = 0;
    for (const Sent& s : sent)
      n += s.command == command && s.address == address;
    return n;
  }

  std::vector<Sent> sent;
  bool power = true;
  bool busy = false;
  bool wired = false;
  bool blinking = false;
  int approachPolls = 0;
  int blinkPolls = 0;
  int busyPolls = 0;
  int polls = 0;
  int gos = 0;
  int flushes = 0;
  std::array<bool, 3> lamps{};
};

class Programming : public TurntableTest {
 protected:
  Programming() { turntable.keyboardNumber = 15; }  // A0 = 224
  // The one flag both wires the fake's lamps and tells the machine that it has them. A test that
  // wants the two to disagree changes line.wired after this call.
  std::unique_ptr<TurntableProgramming> Start(bool lamps) {
    line.wired = lamps;
    return std::make_unique<TurntableProgramming>(turntable, line, lamps, kLampContacts);
  }
  // Ticks at the machine's own timer period, switching the power off and on as the
  // user would when asked; `until` stops the run early.
  void Run(TurntableProgramming& p, const std::function<bool()>& until = {}) {
    // The bound of 5000 rounds lets a machine that never finishes fail the test's checks instead
    // of hanging it.
    for (int i = 0; i < 5000 && p.Outcome() == TurntableProgramming::Result::Running; ++i) {
      // The condition is tested before the power or the Continue button is touched, so a run
      // stopped at step 12 still waits for the user there.
      if (until && until()) return;
      if (p.State() == 1) line.power = false;
      if (p.State() == 5) line.power = true;
      if (p.State() == 12) {
        p.Continue();
        // Continue moves the machine from step 12 to step 13 at once, without a tick. Without this
        // second test the tick below would run step 13 before a caller waiting for it could stop.
        if (until && until()) return;
      }
      const int interval = p.TimerInterval();
      // The manual clock moves only when told to. A machine that gives no interval still gets 110
      // ms a round, so that its waits can expire.
      clock.Advance(interval > 0 ? interval : 110);
      p.Tick();
    }
  }
  DigitalTurntable turntable{&page, 0, 0, 20, 0};  // five tracks
  FakeLine line;
};

TEST_F(Programming, AFiveTrackTurntableGetsFourStorePulsesAndTwentyFourStepsWithAndWithoutLamps) {
  for (bool lamps : {false, true}) {
    // A new line clears the pulses, the counters and the blinking of the previous pass. It has to
    // come before Start, which sets wired on it.
    line = FakeLine{};
    // The target starts away from its resting value, so that the comparison with homePosition at
    // the end shows the run setting it.
    turntable.targetPosition = 7;
    auto p = Start(lamps);
    Run(*p);
    EXPECT_EQ(p->Outcome(), TurntableProgramming::Result::Finished) << lamps;
    EXPECT_EQ(p->UsesLamps(), lamps);
    // Programming mode on (step 6) and the four stores of step 14.
    EXPECT_EQ(line.Count(33, 225), 1 + 4) << lamps;
    EXPECT_EQ(line.Count(34, 226), 1) << lamps;  // position 1 stored in step 13
    EXPECT_EQ(line.Count(34, 227), 24) << lamps;
    // The size is unsigned: with fewer than two entries, size() - 2 would wrap round and index far
    // outside the vector.
    ASSERT_GE(line.sent.size(), 2u);
    // The last pulse ends programming mode, and is switched off.
    const Sent last = line.sent[line.sent.size() - 2];
    EXPECT_EQ(std::make_pair(last.command, last.address), std::make_pair(34, 225)) << lamps;
    EXPECT_EQ(line.sent.back().command, 0x20);
    EXPECT_EQ(turntable.targetPosition, turntable.homePosition);
    EXPECT_EQ(p->TimerInterval(), 0);
  }
}

TEST_F(Programming, EveryPulseIsSwitchedOffAfterFiveHundredthsExceptTheStoreOfPositionOne) {
  auto p = Start(false);
  Run(*p);
  // The last entry has no successor and is left out. Ticks come from the manual clock, so the 50
  // ms between a pulse and its successor can be compared exactly. After 34 on 226 that successor
  // is the step on 227, not a switch-off.
  for (size_t i = 0; i + 1 < line.sent.size(); ++i) {
    const Sent& s = line.sent[i];
    if (s.command == 0x20) continue;
    const Sent& next = line.sent[i + 1];
    EXPECT_EQ(next.tick - s.tick, 50u) << i;
    if (s.command == 34 && s.address == 226) {
      EXPECT_EQ(std::make_pair(next.command, next.address), std::make_pair(34, 227));
    } else {
      EXPECT_EQ(next.command, 0x20) << i;
    }
  }
}

TEST_F(Programming, TheStoreMessageNamesTheTrackNumber) {
  auto p = Start(false);
  // Step 15 comes after the last store. The text must give track 5 and not the bridge position
  // stored for it, which is a different number.
  Run(*p, [&] { return p->State() == 15; });
  EXPECT_EQ(p->LowerText(), QStringLiteral("Position 5 gespeichert"));
}

TEST_F(Programming, CancelAtEveryStepEndsProgrammingModeOnTheLine) {
  for (int step = 0; step <= 15; ++step) {
    line = FakeLine{};
    // Steps 9 and 10 belong to the run with lamps; a run that has dropped them goes on at step 11.
    // Those two steps are therefore the only ones started with lamps here.
    auto p = Start(step >= 9 && step <= 10);
    Run(*p, [&] { return p->State() == step; });
    ASSERT_EQ(p->State(), step);
    const size_t before = line.sent.size();
    p->Cancel();
    EXPECT_EQ(p->Outcome(), TurntableProgramming::Result::Cancelled) << step;
    EXPECT_EQ(p->TimerInterval(), 0) << step;
    // Exactly two entries are added at each step, even at step 0, before programming mode was ever
    // switched on. The check also guards the two indexed reads below.
    ASSERT_EQ(line.sent.size(), before + 2) << step;
    EXPECT_EQ(std::make_pair(line.sent[before].command, line.sent[before].address), std::make_pair(34, 225))
        << step;
    EXPECT_EQ(line.sent[before + 1].command, 0x20) << step;
    // Nothing more once closed.
    p->Tick();
    p->Cancel();
    EXPECT_EQ(line.sent.size(), before + 2) << step;
  }
}

TEST_F(Programming, StepThreeEndsOnTheSecondTickAndStepFourShowsOnTheThird) {
  auto p = Start(false);
  line.power = true;
  p->Tick();  // step 0
  p->Tick();  // step 1, power still on: dots
  EXPECT_EQ(p->MiddleText(), QStringLiteral("Warten auf Abschalten  ."));
  line.power = false;
  p->Tick();  // step 1: power off
  EXPECT_EQ(p->LowerText(), QStringLiteral("Strom abgeschaltet."));
  // Step 2 starts the wait. It is still running 2000 ms later and over at 4000 ms, when the state
  // becomes 4. The text of step 4 appears only when that step has its own tick, at 6000 ms.
  p->Tick();  // step 2 at t = 0
  EXPECT_EQ(p->UpperText(), QStringLiteral("bitte warten (ca. 5 Sekunden)"));
  clock.Advance(2000);
  p->Tick();
  EXPECT_EQ(p->State(), 3);
  clock.Advance(2000);
  p->Tick();
  EXPECT_EQ(p->State(), 4);
  EXPECT_EQ(p->UpperText(), QStringLiteral("bitte warten (ca. 5 Sekunden)"));
  clock.Advance(2000);
  p->Tick();
  EXPECT_EQ(p->UpperText(),
            QStringLiteral("Schalten Sie nun die Stromversorgung der Modellbahn wieder ein!"));
}

TEST_F(Programming, TheWaitingDotsStartAgainWhenTheTextGrowsLong) {
  auto p = Start(false);
  p->Tick();
  // With one dot the text has 24 characters. Growing by even one character a tick it would pass 36
  // long before the fortieth tick, so the bound holds only if the dots start over. The power stays
  // on throughout, which keeps the machine in step 1.
  for (int i = 0; i < 40; ++i) {
    p->Tick();
    EXPECT_LE(p->MiddleText().size(), 36);
  }
  EXPECT_EQ(p->State(), 1);
}

TEST_F(Programming, ABusyLineSkipsTheTick) {
  auto p = Start(false);
  line.busy = true;
  // On a free line this tick would lead to step 1.
  p->Tick();
  EXPECT_EQ(p->State(), 0);
}

TEST_F(Programming, TheDirectionKeysStepOnlyWhilePositionOneIsChosen) {
  auto p = Start(false);
  p->DirectionKey(241);
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_TRUE(line.sent.empty());
  Run(*p, [&] { return p->State() == 12; });
  EXPECT_TRUE(p->ContinueEnabled());
  // Counted afresh, so that the beep of the refused key and any from the run up to step 12 do not
  // matter; clearing the sent pulses does the same for the two counts below.
  const int beeps = ui.Beeps();
  line.sent.clear();
  p->DirectionKey(241);
  p->DirectionKey(242);
  EXPECT_EQ(ui.Beeps(), beeps);
  EXPECT_EQ(line.Count(33, 227), 1);
  EXPECT_EQ(line.Count(34, 227), 1);
  p->Continue();
  EXPECT_EQ(p->State(), 13);
  EXPECT_FALSE(p->ContinueEnabled());
}

TEST_F(Programming, WithoutTheYellowLampBlinkingTheLampsAreDropped) {
  auto p = Start(true);
  line.wired = false;  // the contacts are entered but not the decoder's
  Run(*p, [&] { return p->State() >= 9; });
  EXPECT_FALSE(p->UsesLamps());
  EXPECT_EQ(p->State(), 11);
  // The machine looks 51 times before it gives the lamps up. The fake's 60 blinking polls outlast
  // that.
  EXPECT_EQ(line.polls, 51);
}

TEST(ProgrammingStart, TheQuestionsDecideWhetherAndHowItStarts) {
  struct Row {
    const char* name;
    bool portOpen;
    int keyboard;
    std::array<uint8_t, 6> lamps;
    // The replies to the boxes in the order they appear. A row may have fewer replies than boxes:
    // the refusals for a closed port or a bad keyboard show one box and take none.
    std::vector<int> answers;
    bool starts;
    // Expected even where the start is refused: in the last row the lamps are settled before the
    // power question is cancelled. The value therefore says nothing about whether programming
    // starts.
    bool useLamps;
    int boxes;
  };
  const std::array<uint8_t, 6> none{};
  const int Y = platform::IDYES, N = platform::IDNO, C = platform::IDCANCEL;
  const Row rows[] = {
      {"no port", false, 15, kLampContacts, {}, false, false, 1},
      {"bad keyboard", true, 13, kLampContacts, {}, false, false, 1},
      {"lamps wired", true, 15, kLampContacts, {Y, Y, Y, Y}, true, true, 4},
      {"no lamps, No goes on", true, 14, none, {Y, Y, N, Y, Y}, true, false, 5},
      {"no lamps, Yes goes back", true, 15, none, {Y, Y, Y}, false, false, 3},
      {"no lamps, Cancel goes back", true, 15, none, {Y, Y, C}, false, false, 3},
      {"first question No", true, 15, kLampContacts, {N}, false, false, 1},
      {"power question Cancel", true, 15, kLampContacts, {Y, Y, Y, C}, false, true, 4},
  };
  for (const Row& row : rows) {
    // Each row has its own scripted user, so that unused answers and counted boxes do not carry
    // over to the next row.
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    for (int a : row.answers)
      ui.Answer(a);
    bool useLamps = false;
    EXPECT_EQ(taviro::ConfirmProgrammingStart(row.portOpen, row.keyboard, row.lamps, useLamps), row.starts)
        << row.name;
    EXPECT_EQ(useLamps, row.useLamps) << row.name;
    EXPECT_EQ(static_cast<int>(ui.Boxes().size()), row.boxes) << row.name;
    for (const auto& box : ui.Boxes())
      EXPECT_EQ(box.caption, QStringLiteral("Digitale Drehscheibe")) << row.name;
  }
}

}  // namespace
}  // namespace turntables
