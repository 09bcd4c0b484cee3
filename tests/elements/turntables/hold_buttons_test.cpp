// The hold buttons of the 7186 turntable (both ways of sending the direction) and of
// the transfer table: what reaches the line, in which order, also when a release
// overtakes the commands of its press.
#include <gtest/gtest.h>

#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"
#include "tests/elements/turntables/turntable_fixture.h"

namespace turntables {
namespace {

using taviro::TransferTable;
using taviro::Turntable7186;

// Address 10 is the catch magnet, where a press sends 34 and a release 33. Address 11 is the
// direction: 33 for button 241, 34 for button 242.
class Turntable7186Buttons : public TurntableTest {
 protected:
  // The constructor body runs after the member initialiser of t, so the addresses can be set here
  // although t is declared below.
  Turntable7186Buttons() {
    t.catchMagnetAddress = 10;
    t.directionAddress = 11;
  }
  Turntable7186 t{&page, 0, 0, 20, 0};
};

TEST_F(Turntable7186Buttons, TheFirstPressSendsTheDirectionBeforeTheCatchMagnetAndOnlyOnce) {
  auto& control = t.Control();
  control.Press(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 11}, {34, 10}}));
  RunOut();
  control.Release(241);
  RunOut();
  // The direction is remembered from the first press, so only {34, 10} is queued. The release is
  // put in front of it before the queue runs, which is why the sent list ends with {33, 10}, {34,
  // 10}. Button 242 then needs the other direction and sends it again.
  control.Press(241);
  control.Release(241);
  RunOut();
  // The second press on the same button sends no direction; the release overtook it.
  EXPECT_EQ(output.Commands(), (Pairs{{33, 11}, {34, 10}, {33, 10}, {33, 10}, {34, 10}}));
  output.sent.clear();
  control.Press(242);
  EXPECT_EQ(Queued(), (Pairs{{34, 11}, {34, 10}}));
}

TEST_F(Turntable7186Buttons, APressThatLeftTheQueueIsFollowedByItsReleaseAtTheInterfacesPace) {
  auto& control = t.Control();
  control.Press(242);
  RunOut();
  control.Release(242);
  RunOut();
  EXPECT_EQ(output.Commands(), (Pairs{{34, 11}, {34, 10}, {33, 10}}));
  // Entries with command 0x20 are left out, so the gaps are measured between the remaining
  // commands. Each must be strictly greater than the minimum gap.
  std::vector<uint32_t> ticks;
  for (const Sent& s : output.sent)
    if (s.command != 0x20) ticks.push_back(s.tick);
  for (size_t i = 1; i < ticks.size(); ++i)
    EXPECT_GT(ticks[i] - ticks[i - 1], taviro::SwitchQueue::kMinimumGap);
}

TEST_F(Turntable7186Buttons, AReleaseWhileThePressWaitsGoesAheadOfIt) {
  queue.Append(taviro::TurntableCommand(34, 99));  // another element's command waits
  auto& control = t.Control();
  // The press puts its two commands ahead of {34, 99} and the release goes ahead of those, so the
  // newest action comes first while the press keeps its inner order.
  control.Press(241);
  control.Release(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 10}, {33, 11}, {34, 10}, {34, 99}}));
}

TEST_F(Turntable7186Buttons, HeldDirectlyTheDirectionStaysEnergisedAndTheQueueWaits) {
  // With this setting the direction goes straight to the output, without a tick and without a
  // catch magnet command. The queue is suspended for as long as the button is held, so {34, 99}
  // must wait through all ten ticks and goes out only after the release.
  taviro::SetTurntableSettings({.lrDauerkontakt = true});
  queue.Append(taviro::TurntableCommand(34, 99));
  auto& control = t.Control();
  control.Press(242);
  EXPECT_EQ(output.Commands(), (Pairs{{34, 11}}));
  EXPECT_TRUE(queue.Suspended());
  for (int i = 0; i < 10; ++i)
    Tick();
  EXPECT_EQ(output.sent.size(), 1u);
  control.Release(242);
  EXPECT_FALSE(queue.Suspended());
  EXPECT_EQ(output.Energised(), 0);
  RunOut();
  EXPECT_EQ(output.Commands(), (Pairs{{34, 11}, {34, 99}}));
}

TEST_F(Turntable7186Buttons, HeldDirectlyAPressDuringAStopOrABusyLineDoesNothing) {
  taviro::SetTurntableSettings({.lrDauerkontakt = true});
  auto& control = t.Control();
  // The first pass has a stop and a free line, the second a busy line and no stop. Since the press
  // did not take hold, its release must send nothing either, and the queue must not be left
  // suspended.
  for (bool stop : {true, false}) {
    output.stop = stop;
    output.busy = !stop;
    control.Press(241);
    control.Release(241);
  }
  EXPECT_TRUE(output.sent.empty());
  EXPECT_FALSE(queue.Suspended());
}

TEST_F(Turntable7186Buttons, HeldDirectlyAReleaseDuringAStopSwitchesOffAndResumes) {
  taviro::SetTurntableSettings({.lrDauerkontakt = true});
  auto& control = t.Control();
  control.Press(241);
  // The stop comes after the press took hold. The release must still act then, or the direction
  // would stay energised and the queue suspended.
  output.stop = true;
  control.Release(241);
  EXPECT_EQ(output.Energised(), 0);
  EXPECT_FALSE(queue.Suspended());
}

// The catch magnet's release command is added at the end, behind commands already waiting.
TEST_F(Turntable7186Buttons, OpeningTheInterfaceHoldsTheBridge) {
  queue.Append(taviro::TurntableCommand(34, 99));
  t.OnInterfaceOpened();
  EXPECT_EQ(Queued(), (Pairs{{34, 99}, {33, 10}}));
}

class TransferTableButtons : public TurntableTest {
 protected:
  std::unique_ptr<TransferTable> Make(uint8_t kind) {
    auto table = std::make_unique<TransferTable>(&page, 0, 0, 20, kind);
    table->stepAddress = 20;
    table->polarityAddress1 = 21;
    table->polarityAddress2 = 22;
    return table;
  }
  // Keeps each table alive until the test ends. Holding pointers means references to the tables
  // stay valid when the vector grows.
  std::vector<std::unique_ptr<TransferTable>> tables;
};

TEST_F(TransferTableButtons, TheFirstPressSendsBothPolaritiesThenTheStep) {
  auto& table = *tables.emplace_back(Make(0));
  // Starting at 4 keeps clear of both ends: button 241 counts down twice to 2 and button 242 up
  // once to 3. The polarities are sent again only when the direction changes, so the second press
  // of 241 queues just the step. Here the release follows its press in the queue.
  table.platformPosition = 4;
  auto& control = table.Control();
  control.Press(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 22}, {33, 21}, {33, 20}}));
  control.Release(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 22}, {33, 21}, {33, 20}, {34, 20}}));
  queue.Reset();
  control.Press(241);
  control.Release(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 20}, {34, 20}}));
  queue.Reset();
  control.Press(242);
  EXPECT_EQ(Queued(), (Pairs{{34, 22}, {34, 21}, {33, 20}}));
  EXPECT_EQ(table.platformPosition, 3);
}

TEST_F(TransferTableButtons, ThePlatformCountsWithTheKindAndStaysWithinItsEnds) {
  struct Row {
    uint8_t kind;
    int button;
    int presses;
    int16_t position;
  };
  // For kinds 0 and 2 button 241 counts down and 242 up; for kinds 1 and 3 it is the reverse.
  // Positions run from 0 to 8, so twelve presses of 242 on kind 0 stop at 8, while three of 241 on
  // kind 1 give 3.
  const Row rows[] = {{0, 241, 12, 0}, {0, 242, 12, 8}, {1, 241, 3, 3}, {2, 241, 2, 0}, {3, 242, 1, 0}};
  for (const Row& row : rows) {
    auto& table = *tables.emplace_back(Make(row.kind));
    auto& control = table.Control();
    for (int i = 0; i < row.presses; ++i) {
      control.Press(row.button);
      control.Release(row.button);
    }
    EXPECT_EQ(table.platformPosition, row.position) << "kind " << int(row.kind);
  }
  // Further presses at an end still send their commands.
  queue.Reset();
  // A new table has sent no direction yet, so this press queues both polarities and the step even
  // though its position cannot go below 0.
  auto& last = *tables.emplace_back(Make(0));
  last.Control().Press(241);
  EXPECT_EQ(queue.Length(), 3);
}

TEST_F(TransferTableButtons, AReleaseWhileFiveCommandsWaitIsSentAfterTheFirstThree) {
  auto& table = *tables.emplace_back(Make(0));
  for (int a = 1; a <= 5; ++a)
    queue.Append(taviro::TurntableCommand(33, static_cast<uint16_t>(a)));
  // Setting held directly stands in for a press without queueing its commands, so exactly five
  // wait. The release goes in after three, as many as a first press queues; with fewer waiting it
  // simply goes last.
  table.Control().held = 241;
  table.Control().Release(241);
  EXPECT_EQ(Queued(), (Pairs{{33, 1}, {33, 2}, {33, 3}, {34, 20}, {33, 4}, {33, 5}}));
}

// The step address gets 34, the same command that a button's release sends.
TEST_F(TransferTableButtons, OpeningTheInterfaceReleasesTheStep) {
  auto& table = *tables.emplace_back(Make(2));
  table.OnInterfaceOpened();
  EXPECT_EQ(Queued(), (Pairs{{34, 20}}));
}

}  // namespace
}  // namespace turntables
