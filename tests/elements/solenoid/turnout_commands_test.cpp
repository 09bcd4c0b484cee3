// The commands each turnout queues, how transmitted commands come back to the
// right drive, clicks, the route hooks and the address directory.
#include "turnout_fixture.h"

#include "elements/solenoid/turnout_parameters.h"

namespace turnouts {
namespace {

using taviro::DoubleSlip;
using taviro::DoubleSlipTwoDrives;
using taviro::kCurrentPosition;
using taviro::ThreeWayTurnout;
using taviro::TwoWayTurnout;

TEST_F(TurnoutTest, TwoWayCommandBytesFollowTheHand) {
  struct Row {
    uint8_t hand;
    int8_t position;
    int command;
  };
  // 34 drives the diverging way: "LINKS" of a left-hand turnout, "RECHTS" of a right-hand one.
  const Row rows[] = {{0, 0, 34}, {0, 1, 33}, {1, 0, 33}, {1, 1, 34}};
  for (uint8_t kind = 0; kind < 8; ++kind) {
    for (const Row& row : rows) {
      queue.Reset();
      TwoWayTurnout t(&page, 0, 0, 20, kind);
      t.decoderAddress = 21;
      t.rightHand = row.hand;
      t.Switch(500, row.position, taviro::kRedrawAddress);
      ASSERT_EQ(queue.Length(), 1);
      EXPECT_EQ(QueuedCommands()[0], (Queued{row.command, 21, row.position, taviro::kRedrawAddress}));
      EXPECT_EQ(queue.Commands()[0].dueTick, 500u);
      EXPECT_EQ(queue.Commands()[0].element, &t);
    }
  }
}

TEST_F(TurnoutTest, ChangingTheHandSwapsTheBytesButKeepsTheWays) {
  TwoWayTurnout t(&page, 0, 0, 20, 0);
  t.decoderAddress = 3;
  std::vector<int16_t> ways;
  for (int8_t p : {0, 1}) {
    t.setPosition = p;
    for (int16_t d = 0; d < 4; ++d)
      ways.push_back(t.ExitDirection(d));
  }
  t.Switch(0, 0, 0);
  t.rightHand = 1;
  t.Switch(0, 0, 0);
  EXPECT_EQ(QueuedCommands()[0].command, 34);
  EXPECT_EQ(QueuedCommands()[1].command, 33);
  std::vector<int16_t> after;
  for (int8_t p : {0, 1}) {
    t.setPosition = p;
    for (int16_t d = 0; d < 4; ++d)
      after.push_back(t.ExitDirection(d));
  }
  EXPECT_EQ(after, ways);
}

TEST_F(TurnoutTest, EveryCommandIsRepeatedByTheImpulseCountAndOnlyTheFirstRedraws) {
  TwoWayTurnout t(&page, 0, 0, 20, 1);
  t.decoderAddress = 40;
  t.impulseCount = 3;
  t.setPosition = 1;
  t.Switch(0, kCurrentPosition, taviro::kRedrawElement);  // 255: the set position
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 40, 1, 1}, {34, 40, 1, 0}, {34, 40, 1, 0}}));
}

TEST_F(TurnoutTest, ThreeWayTurnoutSwitchesBothAddressesInOrder) {
  ThreeWayTurnout t(&page, 0, 0, 20, 0);
  t.decoderAddress = 10;
  t.secondAddress = 11;
  t.impulseCount = 2;
  struct Row {
    int8_t position;
    int first;
    int second;
  };
  const Row rows[] = {
      {taviro::kTurnoutMiddle, 33, 33}, {taviro::kTurnoutLeft, 34, 33}, {taviro::kTurnoutRight, 33, 34}};
  for (const Row& row : rows) {
    queue.Reset();
    t.Switch(0, row.position, taviro::kRedrawAddress);
    const int p = row.position;
    EXPECT_EQ(
        QueuedCommands(),
        (std::vector<Queued>{
            {row.first, 10, p, 2}, {row.first, 10, p, 0}, {row.second, 11, p, 2}, {row.second, 11, p, 0}}))
        << int(row.position);
  }
}

TEST_F(TurnoutTest, ClickingAThreeWayTurnoutCyclesLeftRightMiddle) {
  ThreeWayTurnout t(&page, 0, 0, 20, 0);
  t.decoderAddress = 10;
  t.secondAddress = 11;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    t.Operate(0);
    seen.push_back(t.setPosition);
    EXPECT_EQ(t.shownPosition, t.setPosition);  // the picture changes at the click
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(queue.Length(), 8);
}

TEST_F(TurnoutTest, ANewDoubleSlipQueuesTwoImpulsesPerClick) {
  DoubleSlip s(&page, 0, 0, 20, 0);
  s.decoderAddress = 30;
  s.Operate(0);
  EXPECT_EQ(s.setPosition, taviro::kSlipDiverging);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 30, 0, 0}, {34, 30, 0, 0}}));
  queue.Reset();
  s.Operate(0);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{33, 30, 1, 0}, {33, 30, 1, 0}}));
}

TEST_F(TurnoutTest, ClickingAHalfOfTheTwoDriveSlipTogglesThatDriveAndQueuesBoth) {
  // Kind 0: two cells wide at (40, 60); drive a serves the left cell.
  DoubleSlipTwoDrives s(&page, 40, 60, 20, 0);
  s.decoderAddress = 50;
  s.driveBAddress = 51;
  s.OperateAt(0, {45, 70});
  EXPECT_EQ(s.setPosition, 1);
  EXPECT_EQ(s.driveBSetPosition, 0);
  EXPECT_EQ(QueuedCommands(),
            (std::vector<Queued>{{33, 50, 1, 0}, {33, 50, 1, 0}, {34, 51, 0, 0}, {34, 51, 0, 0}}));
  queue.Reset();
  s.OperateAt(0, {75, 70});
  EXPECT_EQ(s.setPosition, 1);
  EXPECT_EQ(s.driveBSetPosition, 1);
  EXPECT_EQ(QueuedCommands(),
            (std::vector<Queued>{{33, 50, 1, 0}, {33, 50, 1, 0}, {33, 51, 1, 0}, {33, 51, 1, 0}}));
  // A tall slip (kind 2) divides at the cell boundary across.
  DoubleSlipTwoDrives tall(&page, 40, 60, 20, 2);
  tall.PositionForClick(50, 79);
  EXPECT_EQ(tall.setPosition, 1);
  tall.PositionForClick(50, 80);
  EXPECT_EQ(tall.driveBSetPosition, 1);
}

TEST_F(TurnoutTest, TwoDriveSwitchTakesEachDrivesOwnPositionOrOneForBoth) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 50;
  s.driveBAddress = 51;
  s.impulseCount = 1;
  s.setPosition = 0;
  s.driveBSetPosition = 1;
  s.Switch(7, kCurrentPosition, taviro::kRedrawAddress);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 50, 0, 0}, {33, 51, 1, 2}}));
  queue.Reset();
  s.Switch(7, 1, taviro::kRedrawElement);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{33, 50, 1, 0}, {33, 51, 1, 1}}));
}

TEST_F(TurnoutTest, TransmittedCommandsSetTheDriveTheirAddressBelongsTo) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 50;
  s.driveBAddress = 51;
  s.impulseCount = 1;
  s.RegisterContacts();
  s.SetPosition(51, 1, 0, true);  // drive b only, sent at once
  EXPECT_EQ(s.driveBSetPosition, 1);
  EXPECT_EQ(s.setPosition, 0);
  EXPECT_FALSE(s.IsInPosition(51, 1));
  RunOut();
  EXPECT_EQ(output.sent, (std::vector<std::pair<int, int>>{{34, 50}, {33, 51}}));
  EXPECT_TRUE(s.IsInPosition(51, 1));
  EXPECT_TRUE(s.IsInPosition(50, 0));
  EXPECT_FALSE(s.IsInPosition(50, 1));
  EXPECT_EQ(s.driveBSentPosition, 1);
  EXPECT_EQ(s.driveBShownPosition, 1);  // the last command redrew every picture of the address
  EXPECT_EQ(s.sentPosition, 0);
  // Both drives on one address: drive a takes the command.
  s.driveBAddress = 50;
  s.SetStoredPosition('S', 50, 1);
  EXPECT_EQ(s.setPosition, 1);
  EXPECT_EQ(s.driveBSetPosition, 1);
  s.SetStoredPosition('S', 50, 0);
  EXPECT_EQ(s.driveBSetPosition, 1);
  // 255 means that drive's own set position.
  s.driveBAddress = 51;
  s.SetStoredPosition('R', 51, -1);
  EXPECT_EQ(s.driveBSentPosition, s.driveBSetPosition);
  s.UnregisterContacts();
}

TEST_F(TurnoutTest, TwoDriveSlipIsFiledUnderBothAddressesAndLeavesBothWhenDeleted) {
  auto s = std::make_unique<DoubleSlipTwoDrives>(&page, 0, 0, 20, 0);
  s->decoderAddress = 60;
  s->driveBAddress = 61;
  s->RegisterContacts();
  EXPECT_EQ(directory.List(60).size(), 1u);
  EXPECT_EQ(directory.List(61).size(), 1u);
  s->UnregisterContacts();
  EXPECT_TRUE(directory.List(60).empty());
  EXPECT_TRUE(directory.List(61).empty());
  s->RegisterContacts();
  s.reset();
  EXPECT_TRUE(directory.List(60).empty());
  EXPECT_TRUE(directory.List(61).empty());
  // Addresses outside 1..512 are in no list.
  DoubleSlipTwoDrives far(&page, 0, 0, 20, 0);
  far.decoderAddress = 0;
  far.driveBAddress = 600;
  far.RegisterContacts();
  EXPECT_FALSE(directory.Contains(far));
  far.UnregisterContacts();
}

TEST_F(TurnoutTest, ASlipSharingDriveBsAddressIsFoundFromBothAndForgottenCleanly) {
  TwoWayTurnout other(&page, 0, 0, 20, 0);
  other.decoderAddress = 63;
  other.RegisterContacts();
  auto s = std::make_unique<DoubleSlipTwoDrives>(&page, 0, 0, 20, 0);
  s->decoderAddress = 62;
  s->driveBAddress = 63;
  s->impulseCount = 1;
  s->RegisterContacts();
  // Drive a's address finds the slip; drive b's lists both articles, the first entered first.
  EXPECT_EQ(directory.FindByAddress(62), s.get());
  EXPECT_EQ(directory.List(63), (std::vector<taviro::SolenoidArticle*>{&other, s.get()}));
  EXPECT_EQ(directory.FindByAddress(63), &other);

  // A command through drive b makes the slip the one just switched at that address.
  s->SetPosition(63, 1, 0, true);
  RunOut();
  bool switched = false;
  EXPECT_EQ(directory.FindByAddress(63, &switched), s.get());
  EXPECT_TRUE(switched);
  EXPECT_EQ(directory.LastSwitched(), s.get());

  // New addresses from the dialog move both entries; the other article keeps its own.
  taviro::TurnoutParameters values = taviro::TurnoutParametersOf(*s);
  values.address = 64;
  values.secondAddress = 65;
  taviro::ApplyTurnoutParameters(*s, values);
  EXPECT_EQ(directory.List(63), (std::vector<taviro::SolenoidArticle*>{&other}));
  EXPECT_TRUE(directory.List(62).empty());
  EXPECT_EQ(directory.FindByAddress(64), s.get());
  EXPECT_EQ(directory.FindByAddress(65), s.get());
  values.secondAddress = 63;
  taviro::ApplyTurnoutParameters(*s, values);

  // Deleted while still on the page: no list and no reference keeps it.
  s.reset();
  EXPECT_EQ(directory.LastSwitched(), nullptr);
  EXPECT_EQ(directory.List(63), (std::vector<taviro::SolenoidArticle*>{&other}));
  EXPECT_TRUE(directory.List(64).empty());
  EXPECT_EQ(directory.FindByAddress(63, &switched), &other);
  EXPECT_FALSE(switched);
  other.UnregisterContacts();
  EXPECT_TRUE(directory.List(63).empty());
}

TEST_F(TurnoutTest, ASlipWithOneAddressForBothDrivesIsEnteredOnce) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 66;
  s.driveBAddress = 66;
  s.RegisterContacts();
  EXPECT_EQ(directory.List(66), (std::vector<taviro::SolenoidArticle*>{&s}));
  s.UnregisterContacts();
  EXPECT_FALSE(directory.Contains(s));
  // Entries by explicit address: outside 1..512 nothing is entered, and only that list is touched.
  directory.Add(0, s);
  directory.Add(513, s);
  EXPECT_FALSE(directory.Contains(s));
  directory.Add(66, s);
  directory.Add(67, s);
  EXPECT_FALSE(directory.Remove(68, s));
  EXPECT_TRUE(directory.Remove(66, s));
  EXPECT_EQ(directory.List(67), (std::vector<taviro::SolenoidArticle*>{&s}));
  directory.Forget(s);
  EXPECT_FALSE(directory.Contains(s));
}

TEST_F(TurnoutTest, ConfirmingTheTwoDriveSlipMovesThePicturesOfBothAddresses) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 70;
  s.driveBAddress = 71;
  taviro::test::FakeOwner other;
  TwoWayTurnout sameA(&other, 0, 0, 20, 0);
  sameA.decoderAddress = 70;
  TwoWayTurnout sameB(&other, 0, 0, 20, 0);
  sameB.decoderAddress = 71;
  for (taviro::SolenoidArticle* e : std::initializer_list<taviro::SolenoidArticle*>{&s, &sameA, &sameB})
    e->RegisterContacts();
  s.setPosition = 1;
  s.driveBSetPosition = 0;
  sameA.setPosition = sameA.sentPosition = sameA.shownPosition = 0;
  sameB.setPosition = sameB.sentPosition = sameB.shownPosition = 1;
  s.ConfirmPositionForAddress();
  EXPECT_EQ(sameA.shownPosition, 1);
  EXPECT_EQ(sameA.sentPosition, 1);
  EXPECT_EQ(sameB.shownPosition, 0);
  EXPECT_EQ(s.shownPosition, 1);
  EXPECT_EQ(s.driveBShownPosition, 0);
  EXPECT_TRUE(queue.Empty());  // one physical article, one command: nothing more queued
  for (taviro::SolenoidArticle* e : std::initializer_list<taviro::SolenoidArticle*>{&s, &sameA, &sameB})
    e->UnregisterContacts();
}

TEST_F(TurnoutTest, ClickingTheTwoDriveSlipMovesTheOtherPicturesOfDriveB) {
  DoubleSlipTwoDrives s(&page, 40, 60, 20, 0);
  s.decoderAddress = 72;
  s.driveBAddress = 73;
  taviro::test::FakeOwner other;
  TwoWayTurnout sameB(&other, 0, 0, 20, 0);
  sameB.decoderAddress = 73;
  s.RegisterContacts();
  sameB.RegisterContacts();
  sameB.setPosition = sameB.sentPosition = sameB.shownPosition = 0;
  s.OperateAt(0, {75, 70});  // drive b's half: "LINKS" to "RECHTS"
  EXPECT_EQ(s.driveBShownPosition, 1);
  EXPECT_EQ(sameB.shownPosition, 1);
  EXPECT_EQ(queue.Length(), 4);  // still one set of commands
  s.UnregisterContacts();
  sameB.UnregisterContacts();
}

TEST_F(TurnoutTest, RouteSearchThroughThePointsTriesTheBasicPositionFirst) {
  TwoWayTurnout t(&page, 0, 0, 20, 0);
  t.basicPosition = taviro::kTurnoutLeft;
  t.setPosition = taviro::kTurnoutRight;
  t.BeginTrials(1);  // at the points
  EXPECT_EQ(t.setPosition, taviro::kTurnoutLeft);
  EXPECT_EQ(t.ExitDirection(1), 0);
  t.AdvancePosition(1);
  EXPECT_EQ(t.ExitDirection(1), 1);
  t.setPosition = taviro::kTurnoutRight;
  t.BeginTrials(3);  // from the straight leg: one way only, nothing changes
  EXPECT_EQ(t.setPosition, taviro::kTurnoutRight);
}

TEST_F(TurnoutTest, ARouteEnteredAtALegSetsThePositionThatJoinsItToThePoints) {
  struct Row {
    uint8_t kind;
    int16_t entry;
    int8_t start;
    int8_t expected;
  };
  // Kind 0: points left, branch up. Kind 3: points right, branch down.
  const Row rows[] = {{0, 2, 1, 0}, {0, 3, 0, 1}, {3, 0, 1, 0}, {3, 1, 0, 1}, {0, 2, 0, 0}};
  for (const Row& row : rows) {
    TwoWayTurnout t(&page, 0, 0, 20, row.kind);
    t.setPosition = t.shownPosition = t.sentPosition = row.start;
    t.EntryDirection = row.entry;
    t.ShowState(nullptr, taviro::kStateLocked);
    EXPECT_EQ(t.setPosition, row.expected) << int(row.kind) << " " << row.entry;
    EXPECT_EQ(t.shownPosition, row.expected);
    EXPECT_EQ(t.State, taviro::kStateLocked);
  }
  // The three-way turnout entered from each side leg.
  ThreeWayTurnout three(&page, 0, 0, 20, 0);
  three.EntryDirection = 2;  // down from the upper leg: "LINKS" joins it
  three.ShowState(nullptr, taviro::kStateLocked);
  EXPECT_EQ(three.setPosition, taviro::kTurnoutLeft);
  three.EntryDirection = 0;  // up from the lower leg: "RECHTS"
  three.ShowState(nullptr, taviro::kStateLocked);
  EXPECT_EQ(three.setPosition, taviro::kTurnoutRight);
}

TEST_F(TurnoutTest, TwoDriveRouteHooksWorkOnTheServingDrive) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 80;
  s.driveBAddress = 81;
  s.impulseCount = 1;
  s.basicPosition = 1;
  s.driveBBasicPosition = 1;
  // Entered from the right (travelling left): drive b serves; both go to their basic positions.
  s.BeginTrials(3);
  EXPECT_EQ(s.setPosition, 1);
  EXPECT_EQ(s.driveBSetPosition, 1);
  s.AdvancePosition(3);
  EXPECT_EQ(s.driveBSetPosition, 0);
  EXPECT_EQ(s.setPosition, 1);
  s.AdvancePosition(1);  // from the left: drive a
  EXPECT_EQ(s.setPosition, 0);
  s.UndoTrialPosition();
  EXPECT_EQ(s.setPosition, 0);
  EXPECT_EQ(s.driveBSetPosition, 0);

  // Entered from the left, drive b keeps its position.
  s.driveBSetPosition = 0;
  s.BeginTrials(1);
  EXPECT_EQ(s.setPosition, 1);
  EXPECT_EQ(s.driveBSetPosition, 0);

  // Applying the route queues each time one of the drives is off its sent position.
  s.setPosition = 1;
  s.driveBSetPosition = 1;
  s.SetRoutePosition(1, 401);
  EXPECT_EQ(s.RouteEntry, 1);
  EXPECT_EQ(queue.Length(), 4);
  queue.Reset();
  s.sentPosition = 1;
  s.driveBSentPosition = 1;
  s.SetRoutePosition(1, 401);
  EXPECT_TRUE(queue.Empty());

  // Dropped: the picture shows what was sent; the trial position stays for the
  // search, which goes on from it to the next way.
  s.setPosition = 0;
  s.shownPosition = 0;
  s.ShowState(nullptr, taviro::kStateNormal);
  EXPECT_EQ(s.setPosition, 0);
  EXPECT_EQ(s.shownPosition, 1);
  EXPECT_EQ(s.driveBShownPosition, 1);
  EXPECT_EQ(s.State, taviro::kStateNormal);
  EXPECT_EQ(s.Mark, taviro::kMarkNone);
}

TEST_F(TurnoutTest, TryingAllWaysOfTheTwoDriveSlipPutsBothDrivesBack) {
  DoubleSlipTwoDrives s(nullptr, 0, 0, 20, 0);
  taviro::Element straightOn(nullptr);
  taviro::Element upward(nullptr);
  s.Links[3] = &straightOn;
  s.Links[0] = &upward;
  s.EntryDirection = 3;  // from the right: drive b serves, its two ways lead left and up
  s.driveBSetPosition = 0;
  EXPECT_FALSE(s.AllPathsTried());
  straightOn.TriedExits[3] = 1;
  EXPECT_FALSE(s.AllPathsTried());  // the first way was tried and stepped past
  EXPECT_EQ(s.driveBSetPosition, 0);
  upward.TriedExits[0] = 1;
  EXPECT_TRUE(s.AllPathsTried());
  EXPECT_EQ(s.driveBSetPosition, 0);
  EXPECT_EQ(s.setPosition, 0);
  s.Links[3] = s.Links[0] = nullptr;
}

TEST_F(TurnoutTest, SyncAndPositionRequestsOfTheTwoDriveSlip) {
  DoubleSlipTwoDrives s(&page, 0, 0, 20, 0);
  s.decoderAddress = 90;
  s.driveBAddress = 91;
  s.impulseCount = 1;
  s.SyncPosition();  // both in their basic positions: nothing
  EXPECT_TRUE(queue.Empty());
  s.driveBSetPosition = 1;
  s.SyncPosition();
  EXPECT_EQ(s.driveBSetPosition, 0);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 90, 0, 0}, {34, 91, 0, 1}}));
  queue.Reset();
  // Without sendNow only the set position changes; the same position is not tested first.
  s.SetPosition(90, 0, 0, false);
  EXPECT_TRUE(queue.Empty());
  s.SetPosition(90, 0, 0, true);
  EXPECT_EQ(queue.Length(), 2);
}

TEST_F(TurnoutTest, DeletingATurnoutTakesItsQueuedCommandsAlong) {
  auto a = std::make_unique<ThreeWayTurnout>(&page, 0, 0, 20, 0);
  a->decoderAddress = 1;
  a->secondAddress = 2;
  DoubleSlip b(&page, 0, 0, 20, 0);
  b.decoderAddress = 3;
  a->Switch(0, 0, 0);
  b.Switch(0, 0, 0);
  a.reset();
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 3, 0, 0}, {34, 3, 0, 0}}));
}

}  // namespace
}  // namespace turnouts
