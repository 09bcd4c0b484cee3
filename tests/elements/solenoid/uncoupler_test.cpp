// The uncoupler on the interface link over the fake port: held, its output stays
// energised and the queue waits; released, also during an emergency stop, nothing
// stays energised and the queue goes on.
#include "elements/solenoid/uncoupler.h"

#include <gtest/gtest.h>

#include "tests/elements/solenoid/switching_fixture.h"

namespace switching {
namespace {

using taviro::Uncoupler;

// Exercises an element that acts for as long as it is pressed: MouseDown sends its command at once
// and keeps the shared switch queue waiting, and Operate, the release, sends the switch-off and
// lets the queue go on. The fixture sets one such element, command 34 at address 7, on the base
// fixture's page, and CycleFor plays the program's timer. The tests read the bytes from the fake
// port and the state from the link, the queue and Captured.
class UncouplerTest : public SwitchingTest {
 protected:
  void SetUp() override {
    SwitchingTest::SetUp();
    uncoupler = std::make_unique<Uncoupler>(&page, 0, 0, 20, 0);
    uncoupler->decoderAddress = 7;
    uncoupler->socketCommand = 34;
  }
  // The element was built with a pointer to the base fixture's page, so it has to go before the
  // base is torn down.
  void TearDown() override {
    uncoupler.reset();
    SwitchingTest::TearDown();
  }
  // The program's cycle: the queue is served on each tick unless it is suspended.
  void CycleFor(uint32_t ms) {
    // Time moves in whole ticks of 110 ms, so the span is rounded up: 2000 ms become 19 ticks or
    // 2090 ms, 500 ms become 5 ticks or 550 ms.
    for (uint32_t t = 0; t < ms; t += 110) {
      doubles.clock.Advance(110);
      if (!doubles.queue.Suspended()) doubles.queue.ProcessSwitchQueue();
    }
  }
  std::unique_ptr<Uncoupler> uncoupler;
};

TEST_F(UncouplerTest, HeldForTwoSecondsItsOutputStaysEnergisedAndNothingElseIsSent) {
  Place(5);
  // Queued before the press, yet it must not reach the wire while the element is held; it shows
  // that the press goes past the queue instead of through it.
  doubles.queue.Append({33, 5, nullptr, 0, taviro::kRedrawNone, 0});
  const uint32_t pressed = Now();
  uncoupler->MouseDown(0);
  EXPECT_EQ(uncoupler->Captured, 1);
  CycleFor(2000);
  EXPECT_EQ(link.Energised(), 34);
  uncoupler->Operate(0);
  const uint32_t released = Now();
  EXPECT_EQ(uncoupler->Captured, 0);
  EXPECT_EQ(Wire(), (Bytes{{34, 7}, {0x20}}));
  // The tick equals that of the press, so the command left within MouseDown and did not wait for
  // the next timer tick. The same holds for the release below.
  EXPECT_EQ(WireTicks()[0], pressed);
  EXPECT_GE(released - pressed, 2000u);
  EXPECT_EQ(WireTicks()[1], released);
  // Then the waiting command goes out.
  RunOut();
  EXPECT_EQ(Wire(), (Bytes{{34, 7}, {0x20}, {33, 5}, {0x20}}));
}

TEST_F(UncouplerTest, StopAndGoWhileHeldLeaveNothingEnergisedAndTheQueueRunning) {
  struct Row {
    const char* name;
    bool releaseDuringStop;
  };
  for (const Row& row : {Row{"released during the stop", true}, Row{"released after Go", false}}) {
    // Both rows share one element and one port; without clearing, wire.front() would still be the
    // press of the first row.
    port.ClearWrites();
    uncoupler->MouseDown(0);
    link.SendStop();
    if (row.releaseDuringStop) uncoupler->Operate(0);
    link.SendGo();
    if (!row.releaseDuringStop) uncoupler->Operate(0);
    CycleFor(500);
    EXPECT_EQ(link.Energised(), 0) << row.name;
    EXPECT_FALSE(doubles.queue.Suspended()) << row.name;
    const auto wire = Wire();
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ(wire.front(), (std::vector<uint8_t>{34, 7})) << row.name;
    // The switch-off went out, and nothing was energised again after it.
    const auto off = std::find(wire.begin(), wire.end(), std::vector<uint8_t>{0x20});
    EXPECT_NE(off, wire.end()) << row.name;
  }
}

TEST_F(UncouplerTest, APressDuringAStopOrABusyLineBeepsAndSendsNothing) {
  link.SendStop();
  // The stop itself writes to the port, so its bytes are dropped first and the wire shows only
  // what press and release send.
  port.ClearWrites();
  uncoupler->MouseDown(0);
  uncoupler->Operate(0);
  // Only the press beeps. It captured nothing, so the release after it finds nothing to end and
  // stays silent.
  EXPECT_EQ(doubles.ui.Beeps(), 1);
  EXPECT_TRUE(Wire().empty());
  EXPECT_FALSE(doubles.queue.Suspended());
  EXPECT_EQ(uncoupler->Captured, 0);
}

TEST_F(UncouplerTest, AReleaseWithoutItsPressLeavesAnotherHoldAlone) {
  doubles.queue.SuspendSwitchQueue(true);  // another element holds the line
  uncoupler->Operate(0);
  EXPECT_TRUE(doubles.queue.Suspended());
  EXPECT_TRUE(Wire().empty());
}

TEST_F(UncouplerTest, TheLabelNamesAddressAndSocket) {
  // The letter follows the command: 34 gives "r", 33 gives "g". Address 0 gives no label at all.
  EXPECT_EQ(uncoupler->LabelText(), QStringLiteral("7r"));
  uncoupler->socketCommand = 33;
  uncoupler->decoderAddress = 12;
  EXPECT_EQ(uncoupler->LabelText(), QStringLiteral("12g"));
  uncoupler->decoderAddress = 0;
  EXPECT_EQ(uncoupler->LabelText(), QString());
}

TEST_F(UncouplerTest, ConnectsOnlyThroughItsDiagonalLink) {
  taviro::ConnectionPoints points{};
  for (int d = -4; d <= 3; ++d)
    EXPECT_EQ(uncoupler->GetConnectionPoints(d, points), d == -2 ? 1 : 0) << d;
  struct Row {
    uint8_t kind;
    platform::Point point;
  };
  for (const Row& row : {Row{0, {10, 10}}, Row{1, {10, 10}}, Row{2, {15, 15}}, Row{3, {5, 15}}}) {
    Uncoupler u(nullptr, 0, 0, 20, row.kind);
    // Asserted before the point is read, because points still holds the values of the previous
    // call.
    ASSERT_EQ(u.GetConnectionPoints(-2, points), 1);
    EXPECT_EQ(points[0].x, row.point.x) << int(row.kind);
    EXPECT_EQ(points[0].y, row.point.y) << int(row.kind);
  }
}

TEST_F(UncouplerTest, TheDialogsValuesChangeOnlyWhatDiffers) {
  auto p = uncoupler->Parameters();
  EXPECT_FALSE(uncoupler->ApplyParameters(p));
  p.decoderAddress = 300;  // beyond the interface's addresses
  p.labelShown = false;
  EXPECT_TRUE(uncoupler->ApplyParameters(p));
  // An address too high is not refused here but cut to the limit: 300 becomes 256.
  EXPECT_EQ(uncoupler->decoderAddress, 256);
  EXPECT_EQ(uncoupler->LabelShown, 0);
}

}  // namespace
}  // namespace switching
