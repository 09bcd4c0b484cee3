// Tracks: the 14 shapes, their connection points and ways through, hit testing,
// connecting, occupancy, route release, block borders and the records.
#include "elements/tracks/track.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "elements/element_types.h"
#include "tests/elements/fake_owner.h"

namespace taviro {
namespace {

using platform::Point;

// Covers tracks from the geometry of each shape to walks along linked tracks and the stored
// record. Directions are numbers throughout: 0 up, 1 right, 2 down, 3 left, with 255 for none.
// Shapes 0 to 5 have two open ends, 6 to 13 are buffer stops with one. The later tests run on
// chains built by Line, Blocks and DeadEnd, in which contact changes and operations spread from
// track to track through links, so linking has to come before any of them.
struct ShapeCase {
  uint8_t kind;
  Point16 start, end;
};

TEST(TrackShape, LineEndsOfEveryShapeAtGrid20) {
  // h = 10, q = 5, W = H = 20.
  const ShapeCase cases[] = {
      {0, {0, 10}, {20, 10}}, {1, {10, 0}, {10, 20}},  {2, {11, 19}, {20, 10}},  {3, {0, 10}, {10, 0}},
      {4, {10, 0}, {20, 10}}, {5, {0, 10}, {10, 20}},  {6, {0, 10}, {10, 10}},   {7, {10, 10}, {20, 10}},
      {8, {10, 0}, {10, 10}}, {9, {10, 10}, {10, 20}}, {10, {11, 19}, {16, 14}}, {11, {5, 5}, {10, 0}},
      {12, {10, 0}, {15, 5}}, {13, {5, 15}, {10, 20}},
  };
  for (const auto& c : cases) {
    Track t(nullptr, 40, 60, 20, c.kind);
    // The cell lies at (40, 60), yet the expected ends start from 0: they are stored relative to
    // the cell.
    EXPECT_EQ(t.LineStart, c.start) << int(c.kind);
    EXPECT_EQ(t.LineEnd, c.end) << int(c.kind);
  }
}

TEST(TrackShape, NamesEndsAndOrder) {
  for (uint8_t kind = 0; kind < kTrackShapeCount; ++kind) {
    Track t(nullptr, 0, 0, 20, kind);
    EXPECT_EQ(t.DisplayName(), kind > 5 ? " Prellbock" : " Gleis") << int(kind);
    // A kind above 5 is a buffer stop and ends the track, whichever position is asked for; 0 is
    // tried here.
    EXPECT_EQ(t.IsTrackEnd(0), kind > 5);
  }
  Track t;
  EXPECT_EQ(t.DrawOrder(), 1);
  EXPECT_EQ(t.LabelGroup(), 4);
  EXPECT_EQ(t.LabelShown, 4);
  EXPECT_EQ(t.Operable, 1);
  EXPECT_TRUE(t.IsConnectable());
}

TEST(TrackShape, EndDirectionsAndTheirNames) {
  // {kind, end 0, end 1}
  const std::array<uint8_t, 3> cases[] = {
      {0, 3, 1},   {1, 2, 0},   {2, 2, 1},   {3, 3, 0},    {4, 0, 1},    {5, 3, 2},    {6, 3, 255},
      {7, 255, 1}, {8, 255, 0}, {9, 2, 255}, {10, 2, 255}, {11, 255, 0}, {12, 0, 255}, {13, 255, 2},
  };
  // The ends are not numbered like the line's points: kind 1 has its line start at the top, but
  // end 0 points down. A buffer stop answers 255 for its closed end, which is end 1 for kind 6 and
  // end 0 for kind 7.
  for (const auto& [kind, e0, e1] : cases) {
    Track t(nullptr, 0, 0, 20, kind);
    EXPECT_EQ(t.EndDirection(0), e0) << int(kind);
    EXPECT_EQ(t.EndDirection(1), e1) << int(kind);
  }
  Track h(nullptr, 0, 0, 20, 0);
  EXPECT_EQ(h.EndDirectionName(0), "nach links");
  EXPECT_EQ(h.EndDirectionName(1), "nach rechts");
  Track v(nullptr, 0, 0, 20, 1);
  EXPECT_EQ(v.EndDirectionName(0), "nach unten");
  EXPECT_EQ(v.EndDirectionName(1), "nach oben");
  Track stop(nullptr, 0, 0, 20, 6);
  EXPECT_EQ(stop.EndDirectionName(1), "ungültig");
}

// Turns a count and an array into a value that may be absent, so an expected "no point" can be
// compared directly. EXPECT is used because a fatal assertion cannot stand in a function that
// returns a value.
std::optional<Point> PointOf(const Track& t, int d) {
  ConnectionPoints p{};
  const int n = t.GetConnectionPoints(d, p);
  EXPECT_LE(n, 1);
  if (n == 0) return std::nullopt;
  return p[0];
}

TEST(TrackConnection, PointsPerShapeAndDirection) {
  // Cell at (40, 60), grid 20: edge middles (50, 60) (60, 70) (50, 80) (40, 70).
  const Point up{50, 60}, right{60, 70}, down{50, 80}, left{40, 70};
  // The last member is the point shared by directions -1 to -3, the middle between the two ends.
  // For kind 2 these are (60, 70) and (50, 80), giving (55, 75). Buffer stops have none.
  struct Case {
    uint8_t kind;
    std::optional<Point> d0, d1, d2, d3, diag;
  };
  const std::nullopt_t no = std::nullopt;
  const Case cases[] = {
      {0, no, right, no, left, Point{50, 70}},
      {1, up, no, down, no, Point{50, 70}},
      {2, no, right, down, no, Point{55, 75}},
      {3, up, no, no, left, Point{45, 65}},
      {4, up, right, no, no, Point{55, 65}},
      {5, no, no, down, left, Point{45, 75}},
      {6, no, no, no, left, no},
      {7, no, right, no, no, no},
      {8, up, no, no, no, no},
      {9, no, no, down, no, no},
      {10, no, no, down, no, no},
      {11, up, no, no, no, no},
      {12, up, no, no, no, no},
      {13, no, no, down, no, no},
  };
  for (const auto& c : cases) {
    Track t(nullptr, 40, 60, 20, c.kind);
    // Two tracks can meet in a direction only if both offer a point there, so these values decide
    // what may be linked.
    EXPECT_EQ(PointOf(t, 0), c.d0) << int(c.kind);
    EXPECT_EQ(PointOf(t, 1), c.d1) << int(c.kind);
    EXPECT_EQ(PointOf(t, 2), c.d2) << int(c.kind);
    EXPECT_EQ(PointOf(t, 3), c.d3) << int(c.kind);
    for (int d : {-1, -2, -3})
      EXPECT_EQ(PointOf(t, d), c.diag) << int(c.kind) << " d=" << d;
    // Direction -4 is the one text fields search in; a track offers nothing there.
    EXPECT_EQ(PointOf(t, -4), std::nullopt) << int(c.kind);
  }
}

// Entry and exit are directions of travel, not sides: moving right (1) into kind 5 turns down (2).
// Straight shapes are in the list too, because one entered across its line is turned onto it: kind
// 0 entered upwards leaves to the left, entered downwards to the right.
TEST(TrackConnection, WaysThrough) {
  // {kind, entry, exit}: the turns; every other case goes straight on.
  const std::array<int, 3> turns[] = {
      {0, 0, 3}, {5, 0, 3}, {2, 0, 1}, {1, 1, 0}, {3, 1, 0}, {5, 1, 2},
      {0, 2, 1}, {4, 2, 1}, {3, 2, 3}, {1, 3, 2}, {2, 3, 2}, {4, 3, 0},
  };
  for (uint8_t kind = 0; kind < kTrackShapeCount; ++kind) {
    Track t(nullptr, 0, 0, 20, kind);
    for (int e = 0; e <= 3; ++e) {
      // Going straight on is the default, so entries that a shape has no rule for are checked as
      // well.
      int expected = e;
      for (const auto& [k, entry, exit] : turns) {
        if (k == kind && entry == e) expected = exit;
      }
      EXPECT_EQ(t.ExitDirection(e), expected) << int(kind) << " entry " << e;
    }
  }
}

// Straight lines take points up to 5 pixels away, a quarter of the grid: with the line at y = 10,
// rows 5 to 15 hit and 4 and 16 do not. Diagonals take their own half of the cell including its
// diagonal, so for kind 2 (10, 10) hits and (9, 10) misses.
TEST(TrackHitTest, OnlyNearTheLineOnAPage) {
  // Cell (0, 0) grid 20.
  struct Case {
    uint8_t kind;
    Point p;
    bool hit;
  };
  const Case cases[] = {
      {0, {10, 4}, false},  {0, {10, 5}, true},   {0, {10, 15}, true},  {0, {10, 16}, false},
      {6, {2, 3}, false},   {7, {18, 12}, true},  {1, {4, 10}, false},  {1, {5, 10}, true},
      {1, {15, 0}, true},   {1, {16, 10}, false}, {8, {16, 2}, false},  {9, {6, 19}, true},
      {2, {10, 10}, true},  {2, {9, 10}, false},  {10, {19, 19}, true}, {3, {10, 10}, true},
      {3, {11, 10}, false}, {11, {0, 0}, true},   {4, {10, 10}, true},  {4, {9, 10}, false},
      {12, {19, 0}, true},  {5, {10, 10}, true},  {5, {10, 9}, false},  {13, {0, 19}, true},
      {0, {20, 10}, false},  // the base rule still holds: the right edge is outside
  };
  for (const auto& c : cases) {
    Track t(nullptr, 0, 0, 20, c.kind);
    EXPECT_EQ(t.HitTest(c.p), c.hit) << int(c.kind) << " at " << c.p.x << "," << c.p.y;
  }
}

// A selected track can be grabbed anywhere in its cell, and a palette sample likewise. The point
// (10, 1) is 9 pixels from the line and misses until the mark is set.
TEST(TrackHitTest, MarkedStraightTracksAndPaletteSamplesTakeTheWholeCell) {
  Track h(nullptr, 0, 0, 20, 0);
  EXPECT_FALSE(h.HitTest({10, 1}));
  h.Mark = kMarkSelected;
  EXPECT_TRUE(h.HitTest({10, 1}));
  Track d(nullptr, 0, 0, 20, 2);
  d.InPalette = 1;
  EXPECT_TRUE(d.HitTest({1, 1}));
}

TEST(TrackConnecting, StraightNeighboursJoinButACrossingDoesNot) {
  Track a(nullptr, 0, 0, 20, 0), b(nullptr, 20, 0, 20, 0);
  // One call sets both sides: b finds a at its left edge (20, 10) and enters itself at a's right.
  ConnectToNeighbours(b, {&a});
  EXPECT_EQ(b.Link(3), &a);
  EXPECT_EQ(a.Link(1), &b);

  // A vertical track drawn over a horizontal one in the same cell shares its centre.
  Track h(nullptr, 40, 0, 20, 0), v(nullptr, 40, 0, 20, 1);
  ConnectToNeighbours(v, {&h});
  // Runs over the negative links too, since a shared centre could only show up there.
  for (int i = -4; i <= 3; ++i) {
    EXPECT_EQ(v.Link(i), nullptr) << i;
    EXPECT_EQ(h.Link(i), nullptr) << i;
  }
}

TEST(TrackConnecting, BufferStopJoinsOnlyOnItsTrackSide) {
  Track stop(nullptr, 20, 0, 20, 6);
  Track left(nullptr, 0, 0, 20, 0), right(nullptr, 40, 0, 20, 0);
  ConnectToNeighbours(stop, {&left, &right});
  EXPECT_EQ(stop.Link(3), &left);
  // The stop's closed side offers no point, so the track to the right stays unlinked on its side
  // as well.
  EXPECT_EQ(stop.Link(1), nullptr);
  EXPECT_EQ(right.Link(3), nullptr);
}

TEST(TrackConnecting, DiagonalsJoinAtTheCellEdges) {
  // A curve from the left up to the top (kind 3) under a vertical track above it.
  Track curve(nullptr, 0, 20, 20, 3), above(nullptr, 0, 0, 20, 1), left(nullptr, -20, 20, 20, 0);
  // The curve's top point is (10, 20), exactly the bottom point of the track above. The left
  // neighbour lies at x = -20, so the positions may be negative.
  ConnectToNeighbours(curve, {&left, &above});
  EXPECT_EQ(curve.Link(0), &above);
  EXPECT_EQ(curve.Link(3), &left);
  EXPECT_EQ(above.Link(2), &curve);
}

TEST(TrackConnecting, AJunctionKeepsAnExistingLinkOfAnotherPair) {
  // The horizontal left neighbour is already linked to a buffer stop on its right;
  // a diagonal (another pair) does not take that link over.
  Track left(nullptr, 0, 0, 20, 0), stop(nullptr, 20, 0, 20, 6);
  // The stop has to be linked first: it takes the left track's end 1, which the diagonal then
  // finds occupied at the same point (20, 10).
  ConnectToNeighbours(stop, {&left});
  ASSERT_EQ(left.Link(1), &stop);
  Track diagonal(nullptr, 20, 0, 20, 5);
  ConnectToNeighbours(diagonal, {&left});
  EXPECT_EQ(left.Link(1), &stop);
  // No half link remains either: the diagonal must not point to a track that does not point back.
  EXPECT_EQ(diagonal.Link(3), nullptr);
}

// A straight line of horizontal tracks, linked left to right.
struct Line {
  // Joins end 3 of each track to end 1 of the one before. Direction 1 therefore leads to higher
  // indexes and 3 to lower ones, which the tests below rely on.
  explicit Line(int n, test::FakeOwner* owner = nullptr) {
    for (int i = 0; i < n; ++i)
      tracks.push_back(std::make_unique<Track>(owner, 20 * i, 0, 20, 0));
    for (int i = 1; i < n; ++i) {
      int left = 1;
      tracks[i]->ConnectTo(*tracks[i - 1], 3, 1, {}, {}, left);
    }
  }
  Track& operator[](int i) { return *tracks[i]; }
  // Links are plain pointers to the tracks, so each one is allocated separately and keeps its
  // address when the vector grows. It also lets a test delete a single track.
  std::vector<std::unique_ptr<Track>> tracks;
};

TEST(TrackOperate, TogglesTheWholeSectionOfTheSameContact) {
  test::FakeOwner owner;
  Line line(5, &owner);
  // Only 1 to 3 share the pair 2/7; the ends 0 and 4 keep other numbers and limit the section.
  for (int i = 1; i <= 3; ++i) {
    line[i].Decoder = 2;
    line[i].Contact = 7;
  }
  // Starts in the middle, so the change has to spread both ways.
  line[2].Operate(0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(line[i].State, (i >= 1 && i <= 3) ? kStateOccupied : kStateNormal) << i;
  // The owner hears of the contact once, however many tracks belong to it.
  EXPECT_EQ(owner.inverted, (std::vector<std::pair<int, int>>{{2, 7}}));
  line[1].Operate(0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(line[i].State, kStateNormal) << i;
  // Switching back is reported too, which makes two entries, as the list was not cleared.
  EXPECT_EQ(owner.inverted.size(), 2u);
}

TEST(TrackOperate, FreesTheWholeGreenStretchAtOnce) {
  test::FakeOwner owner;
  Line line(6, &owner);
  for (int i = 1; i <= 4; ++i) {
    line[i].State = kStateLocked;
    line[i].RouteEntry = 1;
    // Different decoders show that freeing follows the locked state and not the contact, unlike
    // the toggle of a free section.
    line[i].Decoder = static_cast<uint8_t>(i);  // locked stretches span sections
    line[i].Contact = 1;
  }
  line[5].State = kStateOccupied;
  line[3].Operate(0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(line[i].State, kStateNormal) << i;
    EXPECT_EQ(line[i].RouteEntry, kNoDirection) << i;
  }
  // The occupied track ends the stretch and keeps its state.
  EXPECT_EQ(line[5].State, kStateOccupied);
  // Releasing a route is no change of a contact, so nothing is reported to the owner.
  EXPECT_TRUE(owner.inverted.empty());
}

// An element with two ways through, as a turnout has.
class TwoWays : public TrackElement {
 public:
  int16_t PathCount(int16_t) const override { return 2; }
};

// Two things are needed: being on the search path and having more than one way through. The fork
// fails the first until the flag is set; the plain track still fails the second.
TEST(TrackRoute, RestartOnlyOnTheSearchPathOfAnElementWithAChoice) {
  TwoWays fork;
  Track plain;
  EXPECT_FALSE(fork.CanRestartRoute());
  fork.OnSearchPath = plain.OnSearchPath = 1;
  EXPECT_TRUE(fork.CanRestartRoute());
  EXPECT_FALSE(plain.CanRestartRoute());
  plain.SetRoutePosition(2, 401);
  EXPECT_EQ(plain.RouteEntry, 2);
}

// While a search runs over the track, operating it must not change the state the search works
// with.
TEST(TrackOperate, IgnoredOnASearchPath) {
  Track t;
  t.OnSearchPath = 1;
  t.Operate(0);
  EXPECT_EQ(t.State, kStateNormal);
}

TEST(TrackContact, OccupiedTurnsRedFreedReleasesTheRouteBehind) {
  test::FakeOwner owner;
  Line line(5, &owner);
  // A route set left to right over 0..4; the train has reached track 3.
  for (int i = 0; i < 5; ++i) {
    line[i].State = kStateLocked;
    line[i].RouteEntry = 1;
  }
  line[3].Decoder = 1;
  line[3].Contact = 4;
  // The number carries the contact in the high byte and the decoder in the low one, so 0x0401 is
  // decoder 1, contact 4.
  line[3].ContactChanged(0x0401, true, nullptr);
  EXPECT_EQ(line[3].State, kStateOccupied);
  // Occupation alone releases nothing; the route behind is held until the contact becomes free
  // again.
  EXPECT_EQ(line[2].State, kStateLocked);
  line[3].ContactChanged(0x0401, false, nullptr);
  EXPECT_EQ(line[3].State, kStateNormal);
  EXPECT_EQ(line[3].RouteEntry, kNoDirection);
  // The entry direction 1 means the train came from the left, so the release walks from track 3
  // back through 2, 1 and 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(line[i].State, kStateNormal) << i;
    EXPECT_EQ(line[i].RouteEntry, kNoDirection) << i;
  }
  EXPECT_EQ(line[4].State, kStateLocked);  // still ahead of the train
}

TEST(TrackContact, ReleaseStopsAtTheFirstElementNotOnTheRoute) {
  Line line(4);
  line[0].State = kStateLocked;
  line[0].RouteEntry = 1;
  // A locked track without a route entry gives the walk no direction to follow, so it counts as
  // not on the route.
  line[1].State = kStateLocked;  // locked but with no route entry
  line[2].State = kStateLocked;
  line[2].RouteEntry = 1;
  line[3].RouteEntry = 1;
  line[3].ReleaseRouteBehind();
  EXPECT_EQ(line[2].State, kStateNormal);
  EXPECT_EQ(line[1].State, kStateLocked);
  // Track 0 would qualify, but the walk ended at track 1 and never reaches it.
  EXPECT_EQ(line[0].State, kStateLocked);
}

TEST(TrackContact, OnlyTracksWithBothNumbersRegister) {
  test::FakeOwner owner;
  const std::array<uint8_t, 3> cases[] = {{0, 5, 0}, {3, 0, 0}, {3, 5, 1}};
  for (const auto& [decoder, contact, registered] : cases) {
    owner.registered.clear();
    owner.unregistered.clear();
    {
      Track t(&owner);
      t.Decoder = decoder;
      t.Contact = contact;
      t.RegisterContacts();
    }
    EXPECT_EQ(owner.registered.size(), registered);
    // Tracks that never registered must not unregister either, hence the same number for both
    // lists.
    EXPECT_EQ(owner.unregistered.size(), registered) << "the destructor unregisters";
  }
}

// Two block borders with the stretch between them: 0 border, 1..3 block, 4 border.
struct Blocks {
  // Borders 0 and 4 get contacts 1 and 2, the rest contact 3, so each border can be reported by
  // itself.
  Blocks() : line(6, &owner) {
    for (int i : {0, 4}) {
      line[i].BlockBorder = 1;
      line[i].TravelDirection = 1;
    }
    for (int i = 0; i < 6; ++i) {
      line[i].Decoder = 1;
      line[i].Contact = static_cast<uint8_t>(i == 4 ? 2 : (i == 0 ? 1 : 3));
    }
  }
  // Declared before the line so that it is destroyed after it: the tracks call the owner from
  // their destructors.
  test::FakeOwner owner;
  Line line;
};

TEST(TrackBlock, AnOccupiedBorderMarksTheBlockAheadAndTheNextBorderFreesIt) {
  Blocks b;
  // 0x0101 is decoder 1, contact 1, the first border. Its travel direction 1 sends the walk right
  // until it meets the next border at index 4.
  b.line[0].ContactChanged(0x0101, true, nullptr);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(b.line[i].State, kStateOccupied) << i;
  EXPECT_EQ(b.line[4].State, kStateNormal);
  // The partners point at each other: the border behind through BlockPrev, the one ahead through
  // BlockNext.
  EXPECT_EQ(b.line[4].BlockPrev, &b.line[0]);
  EXPECT_EQ(b.line[0].BlockNext, &b.line[4]);
  EXPECT_EQ(b.line[4].BlockDirection, 1);

  // When the train reaches the second border, the block it left becomes free and both pointers are
  // cleared, so no later event frees it again.
  b.line[4].ContactChanged(0x0201, true, nullptr);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(b.line[i].State, kStateNormal) << i;
  EXPECT_EQ(b.line[4].BlockPrev, nullptr);
  EXPECT_EQ(b.line[0].BlockNext, nullptr);
}

TEST(TrackBlock, WalkGivesUpAfterSearchBlockEnd) {
  Blocks b;
  // The next border is four tracks away, so a limit of 2 ends the walk too early.
  b.owner.blockEnd = 2;
  b.line[0].ContactChanged(0x0101, true, nullptr);
  // The walk must find its border before it marks anything; a partly marked block would have no
  // partner to free it.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(b.line[i].State, kStateNormal) << i;
  EXPECT_EQ(b.line[0].BlockNext, nullptr);
}

// An element with no way on from where it is entered, as a turnout set against the train.
class NoWayOn : public TrackElement {
 public:
  using TrackElement::TrackElement;
  // A constant answer whatever the entry, so a walk can get into this element but not past it.
  int16_t ExitDirection(int16_t) const override { return kNoDirection; }
};

// Tracks 0, 1, the element without a way on, and track 3, all of one contact; 0 and 3
// are block borders for trains running right.
struct DeadEnd {
  // Sets the links by hand on both sides, so each neighbour is reachable and only the exit
  // direction can stop a walk. The borders share contact 4, the two elements between them contact
  // 3.
  DeadEnd() : line(2, &owner), blocked(&owner, 40, 0), after(&owner, 60, 0, 20, 0) {
    line[1].SetLink(1, &blocked, {});
    blocked.SetLink(3, &line[1], {});
    blocked.SetLink(1, &after, {});
    after.SetLink(3, &blocked, {});
    for (TrackElement* t : All()) {
      t->Decoder = 1;
      t->Contact = 3;
    }
    line[0].Contact = after.Contact = 4;
    line[0].BlockBorder = after.BlockBorder = 1;
    line[0].TravelDirection = after.TravelDirection = 1;
  }
  // Pointers to the base class, because the row mixes tracks with the blocked element. The order
  // is the one from left to right.
  std::array<TrackElement*, 4> All() { return {&line[0], &line[1], &blocked, &after}; }
  test::FakeOwner owner;
  Line line;
  NoWayOn blocked;
  Track after;
};

TEST(TrackWalks, StopAtAMissingLinkAndWhereNoWayLeadsOn) {
  {
    // The section toggle takes the element without a way on, then stops there.
    DeadEnd s;
    // Gives the last track the section's contact, so nothing but the lack of a way on can keep it
    // out.
    s.after.Contact = 3;
    s.line[1].Operate(0);
    EXPECT_EQ(s.line[1].State, kStateOccupied);
    EXPECT_EQ(s.blocked.State, kStateOccupied);
    EXPECT_EQ(s.after.State, kStateNormal);
  }
  {
    // The route release behind a train on track 3 frees the element, then stops.
    DeadEnd s;
    for (TrackElement* t : s.All()) {
      // Each element is locked with an entry, so by state alone the release could run to the
      // start.
      t->State = kStateLocked;
      t->RouteEntry = 1;
    }
    s.after.ReleaseRouteBehind();
    EXPECT_EQ(s.blocked.State, kStateNormal);
    EXPECT_EQ(s.line[1].State, kStateLocked);
    EXPECT_EQ(s.line[0].State, kStateLocked);
  }
  {
    // A block walk that meets no border marks nothing and finds no partner.
    DeadEnd s;
    // 0x0401 reports the first border. The second lies behind the blocked element and is not
    // found.
    s.line[0].ContactChanged(0x0401, true, nullptr);
    EXPECT_EQ(s.line[1].State, kStateNormal);
    EXPECT_EQ(s.line[0].BlockNext, nullptr);
    EXPECT_EQ(s.after.BlockPrev, nullptr);
  }
  {
    // So does one that runs off the end of the track.
    Blocks b;
    // Without the second border the walk runs through track 5, whose link 1 is empty, and has to
    // end there.
    b.line[4].BlockBorder = 0;
    b.line[0].ContactChanged(0x0101, true, nullptr);
    for (int i = 1; i < 6; ++i)
      EXPECT_EQ(b.line[i].State, kStateNormal) << i;
    EXPECT_EQ(b.line[0].BlockNext, nullptr);
  }
}

TEST(TrackWalks, DirectionsOutOfRangeFromADamagedFileWalkNowhere) {
  Blocks b;
  // Not one of the directions 0 to 3. The track itself still turns occupied; only the walk is
  // dropped, as using 200 to pick a link would read outside the table.
  b.line[0].TravelDirection = 200;
  b.line[0].ContactChanged(0x0101, true, nullptr);
  EXPECT_EQ(b.line[0].State, kStateOccupied);
  EXPECT_EQ(b.line[1].State, kStateNormal);
  EXPECT_EQ(b.line[0].BlockNext, nullptr);

  b.line[2].StoredBlockDirection = 9;
  b.line[2].RestoreBlockLink();
  EXPECT_EQ(b.line[2].BlockNext, nullptr);
  // The stored direction is used up even when it leads nowhere, so it is not tried again.
  EXPECT_EQ(b.line[2].StoredBlockDirection, kNoDirection);

  b.line[3].State = kStateLocked;
  // The release still frees the track it starts from but cannot tell where the train came from, so
  // track 2 stays locked.
  b.line[3].RouteEntry = 7;
  b.line[2].State = kStateLocked;
  b.line[2].RouteEntry = 1;
  b.line[3].ReleaseRouteBehind();
  EXPECT_EQ(b.line[3].State, kStateNormal);
  EXPECT_EQ(b.line[3].RouteEntry, kNoDirection);
  EXPECT_EQ(b.line[2].State, kStateLocked);
}

TEST(TrackBlock, PartnersAreRestoredFromTheStoredDirectionAndSurviveDeletion) {
  Blocks b;
  // A record holds a direction, not a pointer. The partner is found again by walking that way, so
  // the links must exist before this call.
  b.line[0].StoredBlockDirection = 1;
  b.line[0].RestoreBlockLink();
  EXPECT_EQ(b.line[0].StoredBlockDirection, kNoDirection);
  EXPECT_EQ(b.line[0].BlockNext, &b.line[4]);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(b.line[i].State, kStateNormal) << "restoring applies no state";
  platform::OutStream out;
  b.line[0].Write(out);
  // The element's part takes 21 bytes, then come decoder, contact, border and travel direction.
  // The stored copy was already cleared, so the 1 is derived from the partner.
  EXPECT_EQ(static_cast<uint8_t>(out.Data()[21 + 4]), 1) << "the partner's direction is stored";
  // Deleting a border has to clear the pointer in its partner, or the next contact change would
  // follow it into freed memory.
  b.line.tracks[4].reset();
  EXPECT_EQ(b.line[0].BlockNext, nullptr);
}

TEST(TrackTravelDirection, ImportedTracksGetAnEndOfTheirOwn) {
  // Kind, direction before, direction after. One of the track's own ends is kept, as 3 for kind 0.
  // Otherwise end 1 is taken, and end 0 where end 1 is closed: kind 1 gets 0, kind 6 gets 3.
  const std::array<uint8_t, 3> cases[] = {{0, 0, 1}, {0, 3, 3}, {1, 3, 0}, {6, 0, 3}, {9, 1, 2}};
  for (const auto& [kind, before, after] : cases) {
    Track t(nullptr, 0, 0, 20, kind);
    t.TravelDirection = before;
    t.UpdateTravelDirection();
    EXPECT_EQ(t.TravelDirection, after) << int(kind);
  }
}

TEST(TrackRescale, LineAndLabelsFollowTheGrid) {
  Track t(nullptr, 40, 20, 20, 2);
  const int16_t decoderX = t.LabelRecord.offsetX;
  t.Rescale(30);
  // Positions scale with the grid, 40 * 30 / 20 = 60. The line is worked out anew: kind 2 starts
  // at (30 / 2 + 1, 30 - 1) = (16, 29).
  EXPECT_EQ(t.X, 60);
  EXPECT_EQ(t.Y, 30);
  EXPECT_EQ(t.LineStart, (Point16{16, 29}));
  EXPECT_EQ(t.LineEnd, (Point16{30, 15}));
  EXPECT_EQ(t.LabelRecord.offsetX, decoderX * 30 / 20);
  // The position is rounded down to the grid: 47 becomes 40 and 95 becomes 80. The line ends
  // return to those of grid 20.
  t.PlaceAt(47, 95, 20);
  EXPECT_EQ(t.X, 40);
  EXPECT_EQ(t.Y, 80);
  EXPECT_EQ(t.LineStart, (Point16{11, 19}));
  EXPECT_EQ(t.Operable, 1);
}

TEST(TrackProperties, AsksTheMainWindowForTheContactDialog) {
  test::FakeOwner owner;
  Track t(&owner);
  // Preset to true so that the false below can only come from the call.
  bool changed = true;
  t.EditProperties(nullptr, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(owner.contactDialogs, (std::vector<const Element*>{&t}));
}

// The record of a contact track at (40, 60), grid 20, kind 2, occupied, decoder 3,
// contact 9, block border, travelling right, on a route entered upwards.
const char* kTrackRecordHex =
    "1400"
    "2800"
    "3c00"
    "1400"
    "1400"
    "0000"
    "0000"
    "02"
    "04"
    "0c"
    "ffffffff"  // element
    "03"
    "09"
    "01"
    "01"
    "ff"
    "00"
    "ffffffff"  // track element
    "0b00"
    "1300"
    "1400"
    "0a00"
    "ffffffff";  // track

// The 43 bytes are 21 for the element, 10 for the track element and 12 for the track with its two
// line ends. Numbers of 2 bytes have the low byte first, so 40 appears as 2800.
TEST(TrackRecord, WritesByteForByte) {
  Track t(nullptr, 40, 60, 20, 2);
  t.State = kStateOccupied;
  t.Decoder = 3;
  t.Contact = 9;
  t.BlockBorder = 2;  // kept in memory, stored as 1
  t.TravelDirection = 1;
  t.RouteEntry = 0;
  platform::OutStream out;
  t.Write(out);
  EXPECT_EQ(out.Data().toHex(), QByteArray(kTrackRecordHex));
  EXPECT_EQ(out.Size(), 43);
}

TEST(TrackRecord, ReadsTheFixtureAndRoundTrips) {
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  const QByteArray record = QByteArray::fromHex(kTrackRecordHex);
  // The type goes in front, low byte first: 290a is 0x0A29. The registry needs it to choose the
  // class to create.
  platform::InStream in(QByteArray::fromHex("290a") + record, &registry);
  uint16_t type = 0;
  std::unique_ptr<platform::Streamable> object = in.GetObject(&type);
  ASSERT_TRUE(object);
  EXPECT_EQ(type, kTrackStreamType);
  auto* t = dynamic_cast<Track*>(object.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->X, 40);
  EXPECT_EQ(t->Kind, 2);
  EXPECT_EQ(t->State, kStateOccupied);
  EXPECT_EQ(t->Decoder, 3);
  EXPECT_EQ(t->Contact, 9);
  EXPECT_EQ(t->BlockBorder, 1);
  EXPECT_EQ(t->TravelDirection, 1);
  EXPECT_EQ(t->StoredBlockDirection, kNoDirection);
  EXPECT_EQ(t->RouteEntry, 0);
  EXPECT_EQ(t->LineStart, (Point16{11, 19}));
  EXPECT_EQ(t->LineEnd, (Point16{20, 10}));
  EXPECT_EQ(t->Operable, 1);
  platform::OutStream out;
  t->Write(out);
  // Equal only because the border in this record is already 1; another value would be written back
  // as 1.
  EXPECT_EQ(out.Data(), record);
}

TEST(TrackRecord, TrackElementAndDamagedRecords) {
  TrackElement e(nullptr, 20, 0, 20, 0);
  e.Decoder = 4;
  e.BlockBorder = 7;
  platform::OutStream out;
  e.Write(out);
  EXPECT_EQ(out.Size(), 31);
  // Skips the 21 bytes of the element. Then follow decoder 4, contact 0, the border 7 stored as 1,
  // travel direction 0, no block direction, no route entry and 4 reserved bytes.
  EXPECT_EQ(out.Data().mid(21).toHex(), QByteArray("04000100ffffffffffff"));
  TrackElement back;
  platform::InStream in(out.Data());
  ASSERT_TRUE(back.Read(in));
  EXPECT_EQ(back.Decoder, 4);

  Track cut;
  // 30 bytes end one short of the 31 the track element needs, so Read fails before the line ends.
  platform::InStream shortIn(QByteArray::fromHex(kTrackRecordHex).left(30));
  EXPECT_FALSE(cut.Read(shortIn));
}

TEST(TrackClone, CopiesTheStoredFieldsForTheNewOwner) {
  test::FakeOwner owner;
  Track t(nullptr, 40, 60, 20, 5);
  t.Decoder = 2;
  t.Contact = 3;
  t.State = kStateLocked;
  t.Mark = kMarkSelected;
  std::unique_ptr<Element> copy = t.Clone(&owner);
  auto* c = dynamic_cast<Track*>(copy.get());
  ASSERT_NE(c, nullptr);
  // The owner comes from the argument and not from the source, whose owner is null here.
  EXPECT_EQ(c->Owner, &owner);
  EXPECT_EQ(c->X, 40);
  EXPECT_EQ(c->Kind, 5);
  EXPECT_EQ(c->Decoder, 2);
  EXPECT_EQ(c->State, kStateLocked);
  EXPECT_EQ(c->LineEnd, t.LineEnd);
  // The selection belongs to the editing of the source, so the copy starts unmarked although state
  // and numbers are taken over.
  EXPECT_EQ(c->Mark, kMarkNone);
}

}  // namespace
}  // namespace taviro

#include <QFile>

namespace taviro {
namespace {

// Returns an empty array when the file cannot be opened; the caller's size check turns that into a
// failure.
QByteArray ReadFixture(const char* name) {
  QFile f(QStringLiteral(TAVIRO_TEST_DATA "/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TrackRecord, ThreeTrackFixtureReadsAndWritesBackByteForByte) {
  const QByteArray fixture = ReadFixture("three_tracks.bin");
  // Three objects of 45 bytes each, 2 for the type and 43 for the record.
  ASSERT_EQ(fixture.size(), 135);
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  platform::InStream in(fixture, &registry);
  std::vector<std::unique_ptr<platform::Streamable>> objects;
  // Ok is part of the condition because a damaged object need not bring the stream to its end, and
  // the loop would then not finish.
  while (!in.AtEnd() && in.Ok())
    objects.push_back(in.GetObject());
  ASSERT_TRUE(in.Ok());
  ASSERT_EQ(objects.size(), 3u);
  auto* plain = dynamic_cast<Track*>(objects[0].get());
  auto* stop = dynamic_cast<Track*>(objects[1].get());
  auto* contact = dynamic_cast<Track*>(objects[2].get());
  ASSERT_TRUE(plain && stop && contact);

  EXPECT_EQ(plain->Y, 40);
  EXPECT_EQ(plain->LineEnd, (Point16{20, 10}));
  EXPECT_EQ(stop->Kind, kBufferFromLeft);
  EXPECT_EQ(stop->State, kStateNormal) << "a stored highlight is dropped";
  EXPECT_EQ(stop->Reserved, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(stop->Reserved2, (std::array<uint8_t, 4>{5, 6, 7, 8}));
  EXPECT_EQ(stop->Reserved3, (std::array<uint8_t, 4>{9, 10, 11, 12}));
  EXPECT_EQ(contact->Scale, 30);
  EXPECT_EQ(contact->State, kStateLocked);
  EXPECT_EQ(contact->LabelShown, 0);
  EXPECT_EQ(contact->Decoder, 31);
  EXPECT_EQ(contact->Contact, 16);
  // Reading keeps the 2 as it is; only writing reduces it to 1.
  EXPECT_EQ(contact->BlockBorder, 2);
  EXPECT_EQ(contact->StoredBlockDirection, 1);
  EXPECT_EQ(contact->RouteEntry, 2);

  platform::OutStream out;
  for (const auto& o : objects)
    out.PutObject(*o);
  QByteArray expected = fixture;
  // Skips the first object of 45 bytes and the second one's type to reach its state at offset 16.
  // Reading dropped the highlight, so 0 is written.
  expected[2 + 43 + 2 + 16] = 0;  // the highlight of the buffer stop
  // Skips two objects and a type; the border is at 21 + 2 = 23, behind decoder and contact.
  expected[2 * 45 + 2 + 23] = 1;  // the border flag written as 1
  EXPECT_EQ(out.Data().toHex(), expected.toHex());
}

}  // namespace
}  // namespace taviro
