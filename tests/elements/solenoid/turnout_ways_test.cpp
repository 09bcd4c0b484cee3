// Which ends each turnout joins in each position, written out as the tables of
// the turnouts' documentation (what route search and route display rely on), and
// the questions built on them: points, branch, drives, track ends, paths.
#include <algorithm>

#include "turnout_fixture.h"

namespace turnouts {
namespace {

using taviro::DoubleSlip;
using taviro::DoubleSlipTwoDrives;
using taviro::ThreeWayTurnout;
using taviro::TwoWayTurnout;

// --- the documented tables, entry by entry; anything not listed goes straight on ---

int TwoWayTable(int d, int kind, int pos) {
  // `d` is the direction of travel, 0 up, 1 right, 2 down, 3 left, and the result is the direction
  // in which the train leaves. Each kind appears twice: once where the position decides, which is
  // the entry at the points, and once for the way in from the branch, which ignores it. For kind
  // 0, d 1 gives 0 in position 0 and 1 in position 1, while d 2 gives 3 in both.
  switch (d) {
    case 0:
      if (kind == 1) return 3;
      if (kind == 3) return 1;
      if (kind == 4) return pos == 0 ? 3 : 0;
      if (kind == 5) return pos == 1 ? 1 : 0;
      break;
    case 1:
      if (kind == 0) return pos == 0 ? 0 : 1;
      if (kind == 1) return pos == 1 ? 2 : 1;
      if (kind == 4) return 2;
      if (kind == 6) return 0;
      break;
    case 2:
      if (kind == 0) return 3;
      if (kind == 2) return 1;
      if (kind == 6) return pos == 1 ? 3 : 2;
      if (kind == 7) return pos == 0 ? 1 : 2;
      break;
    case 3:
      if (kind == 2) return pos == 1 ? 0 : 3;
      if (kind == 3) return pos == 0 ? 2 : 3;
      if (kind == 5) return 2;
      if (kind == 7) return 0;
      break;
  }
  return d;
}

int ThreeWayTable(int d, int kind, int pos) {
  // Indexed by direction, then by position. The last column equals the direction itself, because
  // position 2 is the straight way: for d 0 the three exits are 3 (left), 1 (right) and 0
  // (straight on).
  const int byPos[3][3] = {{3, 1, 0}, {0, 2, 1}, {1, 3, 2}};  // d 0, 1, 2
  switch (d) {
    case 0:
      if (kind == 0) return 3;
      if (kind == 1) return 1;
      if (kind == 2) return byPos[0][pos];
      break;
    case 1:
      if (kind == 0) return byPos[1][pos];
      if (kind == 2) return 2;
      if (kind == 3) return 0;
      break;
    case 2:
      if (kind == 0) return 3;
      if (kind == 1) return 1;
      if (kind == 3) return byPos[2][pos];
      break;
    case 3: {
      // Direction 3 has its own row: travelling left, position 0 turns down and position 1 turns
      // up.
      const int d3[3] = {2, 0, 3};
      if (kind == 1) return d3[pos];
      if (kind == 2) return 2;
      if (kind == 3) return 0;
      break;
    }
  }
  return d;
}

int SlipTable(int d, int kind, int pos) {
  // Position 1 is the crossing, where both tracks run straight through whatever the kind.
  if (pos == 1) return d;
  // In the diverging position the ends are joined in pairs. Kinds 1 and 2 pair directions 0 with 1
  // and 2 with 3, kinds 0 and 3 pair 0 with 3 and 1 with 2. Each pair works both ways: for kind 1,
  // 0 leads to 1 and 1 leads to 0.
  const int kinds12[4] = {1, 0, 3, 2};
  const int kinds03[4] = {3, 2, 1, 0};
  return (kind == 1 || kind == 2) ? kinds12[d] : kinds03[d];
}

int TwoDrivesTable(int d, int kind, int a, int b) {
  if (kind == 0 || kind == 3) {
    // `turns` says for each direction whether the way bends, and `to` where it then leads. Each
    // entry asks only one drive. Kind 0 with a = 0 and b = 0 turns d 0 to 3 and d 2 to 1, while d
    // 1 and d 3 run straight on.
    const bool turns[4] = {b == 0, a == 1, a == 0, b == 1};
    const int to[4] = {3, 2, 1, 0};
    return turns[d] ? to[d] : d;
  }
  if (kind == 1) {
    const bool turns[4] = {a == 1, a == 0, b == 1, b == 0};
    const int to[4] = {1, 0, 3, 2};
    return turns[d] ? to[d] : d;
  }
  // This last case is kind 2. Other numbers would land here as well, but the test passes only
  // kinds 0 to 3.
  const bool turns[4] = {b == 1, b == 0, a == 1, a == 0};
  const int to[4] = {1, 0, 3, 2};
  return turns[d] ? to[d] : d;
}

TEST(TurnoutWays, TwoWayTurnoutFollowsTheTableInEveryKindPositionAndDirection) {
  for (uint8_t kind = 0; kind < 8; ++kind) {
    for (uint8_t hand = 0; hand <= 1; ++hand) {
      TwoWayTurnout t(nullptr, 0, 0, 20, kind);
      t.rightHand = hand;  // the hand decides the commands, never the ways
      for (int8_t pos = 0; pos < 2; ++pos) {
        // The ways follow the set position, the one field changed here; the shown and sent
        // positions keep their starting values and have no say.
        t.setPosition = pos;
        for (int16_t d = 0; d < 4; ++d)
          EXPECT_EQ(t.ExitDirection(d), TwoWayTable(d, kind, pos))
              << "kind " << int(kind) << " hand " << int(hand) << " pos " << int(pos) << " d " << d;
      }
    }
  }
}

TEST(TurnoutWays, ThreeWayTurnoutFollowsTheTable) {
  for (uint8_t kind = 0; kind < 4; ++kind) {
    ThreeWayTurnout t(nullptr, 0, 0, 20, kind);
    for (int8_t pos = 0; pos < 3; ++pos) {
      t.setPosition = pos;
      for (int16_t d = 0; d < 4; ++d)
        EXPECT_EQ(t.ExitDirection(d), ThreeWayTable(d, kind, pos))
            << "kind " << int(kind) << " pos " << int(pos) << " d " << d;
    }
  }
}

TEST(TurnoutWays, DoubleSlipFollowsTheTable) {
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlip s(nullptr, 0, 0, 20, kind);
    for (int8_t pos = 0; pos < 2; ++pos) {
      s.setPosition = pos;
      for (int16_t d = 0; d < 4; ++d)
        EXPECT_EQ(s.ExitDirection(d), SlipTable(d, kind, pos))
            << "kind " << int(kind) << " pos " << int(pos) << " d " << d;
    }
  }
}

TEST(TurnoutWays, DoubleSlipWithTwoDrivesFollowsTheTableForEveryPairOfDrivePositions) {
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlipTwoDrives s(nullptr, 0, 0, 20, kind);
    // The two drives move independently, so all four combinations are tried, not just those in
    // which both agree.
    for (int8_t a = 0; a < 2; ++a) {
      for (int8_t b = 0; b < 2; ++b) {
        s.setPosition = a;
        s.driveBSetPosition = b;
        for (int16_t d = 0; d < 4; ++d) {
          EXPECT_EQ(s.ExitDirection(d), TwoDrivesTable(d, kind, a, b))
              << "kind " << int(kind) << " a " << int(a) << " b " << int(b) << " d " << d;
          // The slow-aspect search asks whether the way turns.
          EXPECT_EQ(s.IsTrackEnd(d), TwoDrivesTable(d, kind, a, b) != d);
        }
      }
    }
  }
}

TEST(TurnoutWays, KindZeroTurnoutAsTravelledFromEachEnd) {
  TwoWayTurnout t(nullptr, 0, 0, 20, 0);
  t.setPosition = taviro::kTurnoutLeft;
  EXPECT_EQ(t.ExitDirection(1), 0);  // at the points: up the branch
  t.setPosition = taviro::kTurnoutRight;
  EXPECT_EQ(t.ExitDirection(1), 1);  // straight on
  // Coming from either leg the train leaves at the points in both positions: the position matters
  // only to a train that enters there.
  for (int8_t pos : {0, 1}) {
    t.setPosition = pos;
    EXPECT_EQ(t.ExitDirection(2), 3);  // down from the branch: out at the points
    EXPECT_EQ(t.ExitDirection(3), 3);  // from the straight leg: out at the points
  }
}

TEST(TurnoutWays, UnknownDirectionsAndKindsGoStraightOn) {
  // Kinds run from 0 to 7, so 9 matches no entry. The direction must then come back unchanged, and
  // no end counts as the points.
  TwoWayTurnout t(nullptr, 0, 0, 20, 9);  // a kind from a damaged file
  EXPECT_EQ(t.ExitDirection(1), 1);
  EXPECT_FALSE(t.EntersAtPoints(1));
  TwoWayTurnout k0(nullptr, 0, 0, 20, 0);
  // Directions outside 0 to 3 are handed back as they came and must not be used as an index.
  EXPECT_EQ(k0.ExitDirection(255), 255);
  EXPECT_EQ(k0.ExitDirection(-1), -1);
  // The slip knows only kinds 0 to 3, so a kind valid for a two-way turnout is unknown here.
  DoubleSlipTwoDrives s(nullptr, 0, 0, 20, 7);
  EXPECT_EQ(s.ExitDirection(2), 2);
}

TEST(TurnoutWays, PointsAndPathCountsOfTheTwoAndThreeWayTurnouts) {
  // Direction of travel that enters at the points, per kind.
  const int twoWay[8] = {1, 1, 3, 3, 0, 0, 2, 2};
  for (uint8_t kind = 0; kind < 8; ++kind) {
    TwoWayTurnout t(nullptr, 0, 0, 20, kind);
    for (int16_t d = 0; d < 4; ++d) {
      EXPECT_EQ(t.EntersAtPoints(d), d == twoWay[kind]) << int(kind) << " " << d;
      // The path count tells how many ways lead on from an entry: two at the points of this
      // turnout, three at those of the three-way turnout, and one from a leg, where there is
      // nothing to choose.
      EXPECT_EQ(t.PathCount(d), d == twoWay[kind] ? 2 : 1);
    }
  }
  const int threeWay[4] = {1, 3, 0, 2};
  for (uint8_t kind = 0; kind < 4; ++kind) {
    ThreeWayTurnout t(nullptr, 0, 0, 20, kind);
    for (int16_t d = 0; d < 4; ++d) {
      EXPECT_EQ(t.EntersAtPoints(d), d == threeWay[kind]);
      EXPECT_EQ(t.PathCount(d), d == threeWay[kind] ? 3 : 1);
      // The side legs are the two sides across the straight way.
      EXPECT_EQ(t.EntersAtBranch(d), (kind < 2) == (d % 2 == 0));
    }
  }
  // A slip offers a choice at each of its four ends, straight across or diverging, so the count is
  // 2 in every direction.
  DoubleSlip s(nullptr, 0, 0, 20, 2);
  for (int16_t d = 0; d < 4; ++d)
    EXPECT_EQ(s.PathCount(d), 2);
}

TEST(TurnoutWays, TheBranchOfATwoWayTurnoutDependsOnKindAndHand) {
  struct Row {
    std::vector<uint8_t> kinds;
    int rightHandDirection;
    int leftHandDirection;
  };
  // Changing the hand swaps which leg counts as the branch. The symbol of kind 1 is right-hand
  // with its branch pointing down, so a train from the branch travels up, direction 0. Set to
  // left-hand, the same symbol names the other leg, entered in direction 3.
  const Row rows[] = {{{1, 7}, 0, 3}, {{2, 4}, 2, 1}, {{3, 6}, 1, 0}, {{0, 5}, 3, 2}};
  for (const Row& row : rows) {
    for (uint8_t kind : row.kinds) {
      TwoWayTurnout t(nullptr, 0, 0, 20, kind);
      for (uint8_t hand = 0; hand <= 1; ++hand) {
        t.rightHand = hand;
        const int expected = hand ? row.rightHandDirection : row.leftHandDirection;
        for (int16_t d = 0; d < 4; ++d)
          EXPECT_EQ(t.EntersAtBranch(d), d == expected) << int(kind) << " hand " << int(hand) << " d " << d;
      }
    }
  }
}

TEST(TurnoutWays, DriveAServesTheEndsInTheFirstCell) {
  // These are the directions whose entry in the table of ways asks drive a, so both must be
  // changed together. For kind 0 those are 1 and 2.
  const std::vector<int> served[4] = {{1, 2}, {0, 1}, {2, 3}, {1, 2}};
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlipTwoDrives s(nullptr, 0, 0, 20, kind);
    for (int16_t d = 0; d < 4; ++d) {
      const bool expected = std::find(served[kind].begin(), served[kind].end(), d) != served[kind].end();
      EXPECT_EQ(s.DriveAServes(d), expected) << int(kind) << " " << d;
    }
  }
}

TEST(TurnoutWays, TrackEndsAreTheDivergingWays) {
  // A right-hand turnout (kind 1) diverges in "RECHTS".
  TwoWayTurnout right(nullptr, 0, 0, 20, 1);
  right.setPosition = taviro::kTurnoutRight;
  EXPECT_TRUE(right.IsTrackEnd(1));   // points, diverging
  EXPECT_FALSE(right.IsTrackEnd(3));  // from the straight leg
  // From the branch the train must turn in both positions, so this answer is repeated after the
  // change to the left position.
  EXPECT_TRUE(right.IsTrackEnd(0));   // from the branch
  right.setPosition = taviro::kTurnoutLeft;
  EXPECT_FALSE(right.IsTrackEnd(1));
  EXPECT_TRUE(right.IsTrackEnd(0));

  ThreeWayTurnout three(nullptr, 0, 0, 20, 0);
  three.setPosition = taviro::kTurnoutMiddle;
  EXPECT_FALSE(three.IsTrackEnd(1));
  EXPECT_FALSE(three.IsTrackEnd(3));
  EXPECT_TRUE(three.IsTrackEnd(2));  // from a side leg
  for (int8_t pos : {0, 1}) {
    // Both side positions turn a train that enters at the points; only the middle lets it run
    // straight.
    three.setPosition = pos;
    EXPECT_TRUE(three.IsTrackEnd(1));
  }

  // A turnout of its symbol's own hand is a track end exactly where the way turns,
  // in every kind, position and direction of travel.
  for (uint8_t kind = 0; kind < 8; ++kind) {
    // The constructor sets the hand that belongs to the kind, and it is left alone here. The
    // equality relies on that, since the hand decides which leg is the branch while the ways do
    // not depend on it.
    TwoWayTurnout t(nullptr, 0, 0, 20, kind);
    for (int8_t pos : {taviro::kTurnoutLeft, taviro::kTurnoutRight}) {
      t.setPosition = pos;
      for (int16_t d = 0; d < 4; ++d)
        EXPECT_EQ(t.IsTrackEnd(d), t.ExitDirection(d) != d) << int(kind) << " " << int(pos) << " " << d;
    }
  }
  for (uint8_t kind = 0; kind < 4; ++kind) {
    ThreeWayTurnout t(nullptr, 0, 0, 20, kind);
    for (int8_t pos : {taviro::kTurnoutLeft, taviro::kTurnoutRight, taviro::kTurnoutMiddle}) {
      t.setPosition = pos;
      for (int16_t d = 0; d < 4; ++d)
        EXPECT_EQ(t.IsTrackEnd(d), t.ExitDirection(d) != d) << int(kind) << " " << int(pos) << " " << d;
    }
  }

  DoubleSlip slip(nullptr, 0, 0, 20, 0);
  for (int d = 0; d < 4; ++d) {
    slip.setPosition = taviro::kSlipCrossing;
    // All four ends of the slip agree: none turns in the crossing and all turn when diverging,
    // unlike the other turnouts, where the end matters.
    EXPECT_FALSE(slip.IsTrackEnd(d));
    EXPECT_EQ(slip.ExitDirection(static_cast<int16_t>(d)), d);
    slip.setPosition = taviro::kSlipDiverging;
    EXPECT_TRUE(slip.IsTrackEnd(d));
  }
}

TEST(TurnoutWays, ConnectionPointsLieOnTheLegsOfTheSymbol) {
  using P = platform::Point;
  // Cell (40, 60), grid 20: the side midpoints.
  const P mid[4] = {{50, 60}, {60, 70}, {50, 80}, {40, 70}};
  // The side of the cell without a leg, per kind. Kind 0 has legs at sides 0, 1 and 3, so side 2
  // gives no point.
  const int noLeg[8] = {2, 0, 2, 0, 1, 3, 1, 3};
  // One buffer serves all calls, so a point left over from an earlier call may still be in it. The
  // returned count has to be checked before the point is read.
  taviro::ConnectionPoints points{};
  for (uint8_t kind = 0; kind < 8; ++kind) {
    TwoWayTurnout t(nullptr, 40, 60, 20, kind);
    // Starting at -4 covers negative sides, which have to give a count of 0. `leg` also guards the
    // lookup in `mid`, where a negative index would read outside the array.
    for (int d = -4; d < 4; ++d) {
      const int n = t.GetConnectionPoints(d, points);
      const bool leg = d >= 0 && d != noLeg[kind];
      ASSERT_EQ(n, leg ? 1 : 0) << int(kind) << " " << d;
      if (leg) {
        EXPECT_EQ(points[0], mid[d]);
      }
    }
  }
  ThreeWayTurnout three(nullptr, 40, 60, 20, 2);
  for (int d = 0; d < 4; ++d) {
    ASSERT_EQ(three.GetConnectionPoints(d, points), 1);
    EXPECT_EQ(points[0], mid[d]);
  }
  // The slips' diagonal ends sit a quarter of the long side in.
  const P slipEnds[4][4] = {
      {{50, 60}, {80, 70}, {70, 80}, {40, 70}},
      {{70, 60}, {80, 70}, {50, 80}, {40, 70}},
      {{50, 60}, {60, 70}, {50, 100}, {40, 90}},
      {{50, 60}, {60, 90}, {50, 100}, {40, 70}},
  };
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlip s(nullptr, 40, 60, 20, kind);
    EXPECT_EQ(s.Width, kind < 2 ? 40 : 20);
    EXPECT_EQ(s.Height, kind < 2 ? 20 : 40);
    for (int d = 0; d < 4; ++d) {
      // Kind 0 is 40 wide and starts at x = 40, so its upper end lies at 40 + 40 / 4 = 50 and its
      // lower end at 80 - 10 = 70. The two ends on the short sides stay at the midpoints, at y =
      // 70.
      ASSERT_EQ(s.GetConnectionPoints(d, points), 1);
      EXPECT_EQ(points[0], slipEnds[kind][d]) << int(kind) << " " << d;
    }
    EXPECT_EQ(s.GetConnectionPoints(-1, points), 0);
  }
}

TEST(TurnoutWays, TurnoutsLinkToTheTracksAtTheirLegs) {
  TwoWayTurnout t(nullptr, 40, 60, 20, 0);
  // The turnout covers x from 40 to 60 and the slip begins at 60, so the turnout's right end and
  // the slip's left end share the point (60, 70). Moving either of them would part the two.
  DoubleSlip slip(nullptr, 60, 60, 20, 0);
  taviro::ConnectToNeighbours(t, {&slip});
  // The turnout's straight leg meets the slip's left end.
  EXPECT_EQ(t.Link(1), &slip);
  EXPECT_EQ(slip.Link(3), &t);
  EXPECT_TRUE(t.IsConnectable());
  EXPECT_TRUE(slip.IsConnectable());
}

TEST(TurnoutWays, HitTestOnAPageLeavesOutTheQuarterAwayFromTheBranch) {
  struct Row {
    uint8_t kind;
    platform::Point outside;  // in the excluded quarter
    platform::Point inside;
  };
  // Cell (40, 60), grid 20.
  const Row rows[] = {
      {0, {50, 76}, {50, 74}}, {2, {50, 79}, {50, 70}}, {1, {50, 63}, {50, 65}}, {3, {50, 60}, {50, 70}},
      {4, {56, 70}, {54, 70}}, {6, {59, 70}, {50, 70}}, {5, {44, 70}, {45, 70}}, {7, {40, 70}, {50, 70}},
  };
  // The excluded quarter lies on the side without a leg. With a cell of 20 it is 5 deep: for kind
  // 0 the lower edge is 80, so y = 76 misses and 74 hits; for kind 5 the left edge is 40, so x =
  // 44 misses and 45 hits.
  for (const Row& row : rows) {
    TwoWayTurnout t(nullptr, 40, 60, 20, row.kind);
    // A new turnout shows its label, and a shown label makes the whole cell count, so it has to be
    // switched off before the quarter can be seen to be left out.
    t.LabelShown = 0;
    EXPECT_FALSE(t.HitTest(row.outside)) << int(row.kind);
    EXPECT_TRUE(t.HitTest(row.inside)) << int(row.kind);
    t.Mark = taviro::kMarkSelected;  // a marked turnout takes the whole cell
    EXPECT_TRUE(t.HitTest(row.outside));
    // Mark, label and palette each widen the area to the whole cell. Each is reset before the next
    // is set, so that it is tested alone.
    t.Mark = taviro::kMarkNone;
    t.LabelShown = 1;
    EXPECT_TRUE(t.HitTest(row.outside));
    t.LabelShown = 0;
    t.InPalette = 1;
    EXPECT_TRUE(t.HitTest(row.outside));
    // Even with the whole cell counting, the right edge at x = 40 + 20 = 60 does not belong to it;
    // it belongs to the neighbouring cell.
    EXPECT_FALSE(t.HitTest({60, 70}));  // the right edge is outside
  }
}

TEST(TurnoutWays, NamesCountsAndDrawingOrder) {
  TwoWayTurnout two;
  ThreeWayTurnout three;
  DoubleSlip slip;
  DoubleSlipTwoDrives drives;
  const std::pair<const taviro::SolenoidArticle*, QString> names[] = {
      {&two, " Weiche"}, {&three, " Dreiwegweiche"}, {&slip, " DKW"}, {&drives, " DKW (2 Antriebe)"}};
  for (const auto& [e, name] : names) {
    EXPECT_EQ(e->DisplayName(), name);
    EXPECT_EQ(e->LabelGroup(), 1);
    EXPECT_EQ(e->LabelShown, 1);  // a new turnout shows its address
    EXPECT_EQ(e->DrawOrder(), 2);
  }
  EXPECT_EQ(two.PositionCount(), 2);
  EXPECT_EQ(three.PositionCount(), 3);
  EXPECT_EQ(slip.PositionCount(), 2);
  // The count is that of a single drive, not of the four combinations the two drives can form.
  EXPECT_EQ(drives.PositionCount(), 2);
}

TEST(TurnoutWays, NewTurnoutsLieStraight) {
  for (uint8_t kind = 0; kind < 8; ++kind) {
    TwoWayTurnout t(nullptr, 0, 0, 20, kind);
    // Kinds 1, 2, 5 and 6 are right-hand. Straight is the position opposite to the hand: 0 for a
    // right-hand turnout, 1 for a left-hand one.
    const bool right = kind == 1 || kind == 2 || kind == 5 || kind == 6;
    EXPECT_EQ(t.rightHand, right ? 1 : 0);
    for (int8_t p : {t.setPosition, t.basicPosition, t.shownPosition, t.sentPosition})
      EXPECT_EQ(p, right ? 0 : 1);
    // Straight: entered at the points it leaves opposite.
    const int16_t atPoints = static_cast<int16_t>((t.PointsSide() + 2) % 4);
    EXPECT_EQ(t.ExitDirection(atPoints), atPoints);
    EXPECT_EQ(t.TurnoutReserved, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  }
  ThreeWayTurnout three;
  EXPECT_EQ(three.setPosition, taviro::kTurnoutMiddle);
  EXPECT_EQ(three.basicPosition, taviro::kTurnoutMiddle);
  EXPECT_EQ(three.secondAddress, 0);
  DoubleSlip slip;
  EXPECT_EQ(slip.setPosition, taviro::kSlipCrossing);
  EXPECT_EQ(slip.impulseCount, 2);
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlipTwoDrives d(nullptr, 0, 0, 20, kind);
    // Which drive position means straight changes with the kind: even kinds start at 0, odd kinds
    // at 1, and both drives start alike.
    const int8_t start = kind % 2;
    for (int8_t p : {d.setPosition, d.basicPosition, d.shownPosition, d.sentPosition, d.driveBSetPosition,
                     d.driveBBasicPosition, d.driveBShownPosition, d.driveBSentPosition})
      EXPECT_EQ(p, start);
    EXPECT_EQ(d.impulseCount, 2);
    // The straight line runs through in the new slip.
    const int16_t along = kind < 2 ? 1 : 2;
    EXPECT_EQ(d.ExitDirection(along), along);
    EXPECT_EQ(d.ExitDirection(static_cast<int16_t>((along + 2) % 4)), (along + 2) % 4);
  }
}

TEST(TurnoutWays, KeywordsAndTheirMessages) {
  TwoWayTurnout two;
  two.decoderAddress = 12;
  ThreeWayTurnout three;
  three.decoderAddress = 5;
  three.secondAddress = 6;
  DoubleSlip slip;
  slip.decoderAddress = 7;
  DoubleSlipTwoDrives drives;
  drives.decoderAddress = 8;
  drives.driveBAddress = 9;
  struct Row {
    const taviro::SolenoidArticle* element;
    QString keyword;
    int position;
  };
  // -1 marks a word the class does not know. Words are compared with their case, so "links" fails
  // where "LINKS" gives 0, and each class accepts only its own: "MITTE" belongs to the three-way
  // turnout and "KREUZEN" to the slip with one drive.
  const Row rows[] = {
      {&two, "LINKS", 0},     {&two, "RECHTS", 1},      {&two, "MITTE", -1},  {&two, "links", -1},
      {&three, "LINKS", 0},   {&three, "RECHTS", 1},    {&three, "MITTE", 2}, {&three, "ABZWEIG", -1},
      {&slip, "ABZWEIG", 0},  {&slip, "KREUZEN", 1},    {&slip, "LINKS", -1}, {&drives, "LINKS", 0},
      {&drives, "RECHTS", 1}, {&drives, "KREUZEN", -1},
  };
  for (const Row& row : rows) {
    // The text is filled beforehand to show that a known keyword leaves the caller's message as it
    // was; callers therefore have to judge by the returned position.
    QString error = "untouched";
    EXPECT_EQ(row.element->PositionFromKeyword(row.keyword, error), row.position)
        << row.keyword.toStdString();
    if (row.position >= 0) {
      EXPECT_EQ(error, "untouched");
    }
  }
  QString error;
  two.PositionFromKeyword("GERADE", error);
  // The message names the turnout by type and address and repeats the rejected word. Classes with
  // a second address give both, as in 5/6 for the three-way turnout, while the slip with two
  // drives appears simply as DKW, without the addition in its display name.
  EXPECT_EQ(error, QString::fromUtf8("\n\rUngültige Stellung bei Weiche 12  (GERADE?) !"));
  three.PositionFromKeyword("X", error);
  EXPECT_EQ(error, QString::fromUtf8("\n\rUngültige Stellung bei Dreiwegweiche 5/6  (X?) !"));
  slip.PositionFromKeyword("X", error);
  EXPECT_EQ(error, QString::fromUtf8("\n\rUngültige Stellung bei DKW 7  (X?) !"));
  drives.PositionFromKeyword("X", error);
  EXPECT_EQ(error, QString::fromUtf8("\n\rUngültige Stellung bei DKW 8/9  (X?) !"));
}

}  // namespace
}  // namespace turnouts
