// The digital turntable: its track numbers from the home position, the decoder
// addresses of the keyboard, the shorter way round, and what the control dialog's
// buttons and picture queue.
#include "elements/turntables/digital_turntable.h"

#include <gtest/gtest.h>

#include "elements/feedback/feedback_registry.h"

#include "tests/elements/turntables/turntable_fixture.h"

namespace turntables {
namespace {

using taviro::DigitalTurntable;

// A new turntable already has five tracks, so the array is cleared before the wanted ones are set.
// RecomputeTrackNumbers comes last because the numbers depend on both the connected tracks and the
// home position.
std::unique_ptr<DigitalTurntable> WithTracks(std::initializer_list<int> connected, int home) {
  auto t = std::make_unique<DigitalTurntable>();
  t->trackConnected.fill(0);
  for (int i : connected)
    t->trackConnected[i] = 1;
  t->homePosition = static_cast<int16_t>(home);
  t->RecomputeTrackNumbers();
  return t;
}

TEST(DigitalTurntableNumbers, TracksAreNumberedUpwardFromTheHomePosition) {
  struct Row {
    std::initializer_list<int> connected;
    int home;
    std::vector<std::pair<int, int>> numbers;  // (bridge position, number)
  };
  // Counting starts with 1 at the home position and wraps: with home 12 the order is 12, 22, then
  // 0. Positions 0 and 24 are two ends of one bridge position, so connecting both gives a single
  // number, and 12 still gets 2. A lone track at 30 numbers position 6, as 30 - 24 = 6. Positions
  // without a track hold 0.
  const Row rows[] = {
      {{0, 12, 22}, 0, {{0, 1}, {12, 2}, {22, 3}, {5, 0}}},
      {{0, 12, 22}, 12, {{12, 1}, {22, 2}, {0, 3}}},
      // A track at the far end (45 = 21 + 24) numbers its bridge position too.
      {{0, 12, 20, 22, 24, 45}, 0, {{0, 1}, {12, 2}, {20, 3}, {21, 4}, {22, 5}, {23, 0}}},
      {{30}, 6, {{6, 1}, {0, 0}}},
  };
  for (const Row& row : rows) {
    const auto t = WithTracks(row.connected, row.home);
    for (auto [p, n] : row.numbers)
      EXPECT_EQ(t->trackNumber[p], n) << "home " << row.home << " position " << p;
  }
}

TEST(DigitalTurntableNumbers, ANewTurntableHasFiveTracksOnKeyboardFifteen) {
  DigitalTurntable t;
  EXPECT_EQ(t.keyboardNumber, 15);
  int tracks = 0;
  for (int16_t n : t.trackNumber)
    tracks += n != 0;
  EXPECT_EQ(tracks, 5);
  EXPECT_EQ(t.trackNumber[0], 1);
}

TEST(DigitalTurntableAddresses, GoToTrackUsesTheKeyboardsAddresses) {
  struct Row {
    int keyboard, track, command, address;
  };
  // Two tracks share an address: odd tracks use command 34, even ones 33, at A0 + 5 + (track - 1)
  // / 2 in whole numbers. A0 is 224 for keyboard 15 and 208 for keyboard 14. Track 24 on keyboard
  // 15 thus gives 224 + 5 + 11 = 240 with 33.
  const Row rows[] = {
      {15, 5, 34, 231}, {15, 24, 33, 240}, {15, 1, 34, 229},
      {15, 2, 33, 229}, {14, 1, 34, 213},  {14, 16, 33, 220},
  };
  for (const Row& row : rows) {
    DigitalTurntable t;
    t.keyboardNumber = static_cast<uint16_t>(row.keyboard);
    const auto [command, address] = t.GoToTrack(row.track);
    EXPECT_EQ(command, row.command) << "track " << row.track;
    EXPECT_EQ(address, row.address) << "track " << row.track;
  }
}

TEST(DigitalTurntableRotation, TheShorterWayIsChosenBothWaysAndAcrossTheWrap) {
  struct Row {
    int from, to;
    bool increasing;
  };
  // The distances are taken round 24 positions. From 2 to 20 it is 18 up but 6 down, so the way is
  // decreasing; from 22 to 1 it is 3 up across the wrap against 21 down, so it is increasing.
  const Row rows[] = {
      {2, 20, false}, {20, 2, true}, {2, 5, true},   {5, 2, false},  {22, 1, true},
      {1, 22, false}, {23, 0, true}, {0, 23, false}, {0, 12, false},  // half way round: the decreasing way
  };
  for (const Row& row : rows)
    EXPECT_EQ(DigitalTurntable::ShorterIsIncreasing(row.from, row.to), row.increasing)
        << row.from << " -> " << row.to;
}

class DigitalControl : public TurntableTest {
 protected:
  // As a member of the derived class the turntable is built after the fixture base and destroyed
  // before it.
  DigitalTurntable t{&page, 0, 0, 20, 0};
};

TEST_F(DigitalControl, GoingFromTwoToTwentyByMouseSendsTheDecreasingDirectionThenTheTrack) {
  t.trackConnected.fill(0);
  for (int i : {2, 5, 20})
    t.trackConnected[i] = 1;
  // With home 2 the tracks at 2, 5 and 20 get the numbers 1, 2 and 3. The target is also set to 2
  // because the direction is worked out from there: 6 positions down against 18 up.
  t.homePosition = 2;
  t.RecomputeTrackNumbers();
  t.targetPosition = 2;
  queue.Append(taviro::TurntableCommand(33, 7));  // a command of another element waits
  auto& control = t.EnsureControl();
  control.PicturePress(19);
  EXPECT_TRUE(control.arrowShown);
  EXPECT_FALSE(control.increasing);
  control.PictureMove(21);
  control.PictureRelease(21);  // nearest numbered: 20
  EXPECT_EQ(t.targetPosition, 20);
  // The pair with address 228 (A0 + 4) carries the direction, 33 for decreasing. Both new commands
  // stand before the waiting {33, 7}, yet keep their own order.
  EXPECT_EQ(t.shownBridgePosition, 20);
  // Track 3 (position 20): A0 + 5 + 1 with 34; the direction first.
  EXPECT_EQ(Queued(), (Pairs{{33, 228}, {34, 230}, {33, 7}}));
}

// Position 1 has no track among the default ones, so the release snaps to 0, which is already the
// target; the arrow goes and the queue stays empty.
TEST_F(DigitalControl, ReleasingOnTheTargetSendsNothing) {
  auto& control = t.EnsureControl();
  control.PicturePress(1);
  control.PictureRelease(1);  // nearest numbered is 0, the target
  EXPECT_FALSE(control.arrowShown);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(DigitalControl, ButtonsQueueTheirCommandsInFrontAndStepToTheNeighbouringTracks) {
  // Tracks at 0, 12, 20, 21, 22; A0 = 224.
  auto& control = t.EnsureControl();
  control.Button(241);
  EXPECT_EQ(t.targetPosition, 22);  // down across the wrap
  // The target steps from 22 across the wrap to 0, then to 12. Each press goes to the front, so
  // the list below reads newest first: two 34s from button 242, then the 33 from button 241.
  control.Button(242);
  control.Button(242);
  EXPECT_EQ(t.targetPosition, 12);
  EXPECT_EQ(Queued(), (Pairs{{34, 227}, {34, 227}, {33, 227}}));
  queue.Reset();
  // A turn button queues two commands, the direction at 228 and then {33, 226}; 245 and 244 differ
  // only in the direction.
  control.Button(245);
  EXPECT_EQ(Queued(), (Pairs{{34, 228}, {33, 226}}));
  queue.Reset();
  control.Button(244);
  EXPECT_EQ(Queued(), (Pairs{{33, 228}, {33, 226}}));
}

TEST_F(DigitalControl, InPauseTheStepAndTurnButtonsSendOnlyTheDirection) {
  auto& control = t.EnsureControl();
  control.Button(246);
  EXPECT_TRUE(control.paused);
  EXPECT_FALSE(control.pauseEnabled);
  EXPECT_TRUE(control.continueEnabled);
  EXPECT_EQ(Queued(), (Pairs{{34, 225}}));
  queue.Reset();
  // While paused the step buttons must leave the target alone, since no track command goes out.
  // The expected list is again newest first, so its last pair belongs to button 241 and its first
  // to 245.
  const int16_t before = t.targetPosition;
  for (int id : {241, 242, 244, 245})
    control.Button(id);
  EXPECT_EQ(t.targetPosition, before);
  EXPECT_EQ(Queued(), (Pairs{{34, 228}, {33, 228}, {34, 228}, {33, 228}}));
  queue.Reset();
  control.Button(247);
  EXPECT_FALSE(control.paused);
  EXPECT_EQ(Queued(), (Pairs{{34, 226}}));
}

TEST_F(DigitalControl, TheRedLampEnablesPause) {
  auto& control = t.EnsureControl();
  EXPECT_TRUE(control.pauseEnabled);
  // The six values are three pairs of decoder and contact, one per lamp. Contact 1 of decoder 3
  // switches the pause button on and off; contact 3 lights the yellow lamp.
  t.lampContacts = {3, 1, 3, 2, 3, 3};
  t.ContactChanged(taviro::MakeDecoderContact(3, 1), false, nullptr);
  EXPECT_FALSE(control.pauseEnabled);
  t.ContactChanged(taviro::MakeDecoderContact(3, 1), true, nullptr);
  EXPECT_TRUE(control.pauseEnabled);
  t.ContactChanged(taviro::MakeDecoderContact(3, 3), true, nullptr);
  EXPECT_TRUE(control.lamps[taviro::kLampYellow]);
}

TEST_F(DigitalControl, OpeningTheInterfaceSendsTheTargetTrackThreeTimesAtTheEnd) {
  queue.Append(taviro::TurntableCommand(33, 7));
  // Home is position 0 with track 1, hence {34, 229} from 224 + 5 + 0. Unlike the button commands,
  // these are placed behind what already waits.
  t.targetPosition = 5;  // no track there: back to the home position
  t.OnInterfaceOpened();
  EXPECT_EQ(t.targetPosition, 0);
  EXPECT_EQ(Queued(), (Pairs{{33, 7}, {34, 229}, {34, 229}, {34, 229}}));
}

TEST_F(DigitalControl, TheBridgeContactShowsTheBridgeOccupied) {
  t.Decoder = 2;
  t.Contact = 9;
  t.ContactChanged(taviro::MakeDecoderContact(2, 9), true, nullptr);
  EXPECT_EQ(t.State, taviro::kStateOccupied);
  t.ContactChanged(taviro::MakeDecoderContact(2, 9), false, nullptr);
  EXPECT_EQ(t.State, taviro::kStateNormal);
}

// The control dialog is gone after a change, so a reference from EnsureControl must be fetched
// again. Three registrations remain, one per lamp pair. Applying the same values a second time
// returns false, as nothing differs.
TEST_F(DigitalControl, ChangedParametersRenumberReregisterAndDropTheControlDialog) {
  t.EnsureControl();
  auto p = t.Parameters();
  p.lampContacts = {1, 1, 1, 2, 1, 3};
  p.homePosition = 12;
  EXPECT_TRUE(t.ApplyParameters(p));
  EXPECT_EQ(t.trackNumber[12], 1);
  EXPECT_EQ(t.Control(), nullptr);
  EXPECT_EQ(page.registered.size(), 3u);
  EXPECT_FALSE(t.ApplyParameters(p));
}

}  // namespace
}  // namespace turntables
