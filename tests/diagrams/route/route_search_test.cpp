// The route search on small pages of tracks and turnouts: which way it tries first,
// what it shows, what a set route switches and locks, why it fails, and what it
// leaves behind.
#include <gtest/gtest.h>

#include <set>

#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "platform/ui.h"
#include "tests/diagrams/route/route_layouts.h"

namespace routepage {
namespace {

using taviro::DoubleSlipTwoDrives;
using taviro::Element;
using taviro::RouteAnswer;
using taviro::RouteSearch;
using taviro::TwoWayTurnout;

const QString kNoWay = QStringLiteral("Keinen Weg gefunden!\n\r");
const QString kNoOtherWay = QStringLiteral("Keinen anderen Weg gefunden!\n\r");

class RouteSearchTest : public ::testing::Test {
 protected:
  RouteSearchTest() : ui_(ui) {}

  taviro::RouteOutcome Search(Cell from, Cell to, ScriptedAnswerer& answerer) {
    RouteSearch search(page.list);
    return search.Run(&page.At(from.col, from.row), &page.At(to.col, to.row), answerer);
  }
  taviro::RouteOutcome Search(Cell from, Cell to, std::vector<RouteAnswer> answers) {
    ScriptedAnswerer answerer(std::move(answers));
    return Search(from, to, answerer);
  }

  // No element keeps a trial position or a search flag.
  void ExpectClean() const {
    for (const auto& e : page.list.Elements()) {
      SCOPED_TRACE(testing::Message() << "cell " << CellOf(*e).col << "," << CellOf(*e).row);
      EXPECT_EQ(e->OnSearchPath, 0);
      EXPECT_EQ(e->TrialPath, 1);
      EXPECT_EQ(e->TriedExits, (std::array<uint8_t, 4>{}));
      if (auto* a = dynamic_cast<const taviro::SolenoidArticle*>(e.get())) {
        EXPECT_EQ(a->setPosition, a->sentPosition);
      }
      if (auto* s = dynamic_cast<const taviro::DoubleSlipTwoDrives*>(e.get())) {
        EXPECT_EQ(s->driveBSetPosition, s->driveBSentPosition);
      }
    }
  }
  std::vector<Cell> Locked() const {
    std::vector<Cell> cells;
    for (const auto& e : page.list.Elements())
      if (e->State == taviro::kStateLocked) cells.push_back(CellOf(*e));
    std::sort(cells.begin(), cells.end());
    return cells;
  }
  static std::vector<Cell> RowCells(int row, int from, int to) {
    std::vector<Cell> cells;
    for (int c = from; c <= to; ++c)
      cells.push_back({c, row});
    return cells;
  }

  // An oval of 24 tracks: rows 0 and 4, columns 0 and 8.
  void Oval() {
    page.Piece(0, 0, taviro::kTrackDiagonalBottomRight);
    page.Row(0, 1, 7);
    page.Piece(8, 0, taviro::kTrackDiagonalLeftBottom);
    page.Column(0, 1, 3);
    page.Column(8, 1, 3);
    page.Piece(0, 4, taviro::kTrackDiagonalTopRight);
    page.Row(4, 1, 7);
    page.Piece(8, 4, taviro::kTrackDiagonalLeftTop);
  }
  // A station: the main track on row 2 and a passing track on row 1 between a
  // left-hand turnout at column 3 (address 1) and a right-hand one at column 9 (address 2).
  void Station() {
    page.Row(2, 0, 2);
    page.Put<TwoWayTurnout>(3, 2, 0).decoderAddress = 1;
    page.Row(2, 4, 8);
    page.Put<TwoWayTurnout>(9, 2, 2).decoderAddress = 2;
    page.Row(2, 10, 12);
    page.Piece(3, 1, taviro::kTrackDiagonalBottomRight);
    page.Row(1, 4, 8);
    page.Piece(9, 1, taviro::kTrackDiagonalLeftBottom);
    for (int c : {3, 9})
      page.As<TwoWayTurnout>(c, 2).RegisterContacts();
  }

  // A two-drive double slip at columns 4 and 5 of row 2 (drive a address 5, drive b
  // address 6): its diagonal leads up to a buffer stop at (4, 1) and down to one at (5, 3).
  DoubleSlipTwoDrives& Slip() {
    page.Row(2, 0, 3);
    auto& slip = page.Put<DoubleSlipTwoDrives>(4, 2, 0);
    slip.decoderAddress = 5;
    slip.driveBAddress = 6;
    page.Row(2, 6, 8);
    page.Piece(4, 1, taviro::kBufferFromBottom);
    page.Piece(5, 3, taviro::kBufferFromTop);
    return slip;
  }

  Page page;
  platform::ScriptedUi ui;

 private:
  platform::ScopedUi ui_;
};

// --- the first way ---

struct FirstWayCase {
  Cell from, to;
  std::vector<Cell> shortWay;
};

TEST_F(RouteSearchTest, TriesTheDirectionTowardTheEndFirstAndTheOtherWayNext) {
  const FirstWayCase cases[] = {
      {{2, 4}, {6, 4}, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
      {{6, 4}, {2, 4}, {{5, 4}, {4, 4}, {3, 4}, {2, 4}}},
      {{0, 2}, {0, 0}, {{0, 1}, {0, 0}}},
      {{8, 1}, {8, 3}, {{8, 2}, {8, 3}}},
  };
  Oval();
  for (const FirstWayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.col << "," << c.from.row);
    ui.Clear();
    ScriptedAnswerer answerer({{taviro::kRouteOtherWay}, {taviro::kRouteOtherWay}});
    const auto outcome = Search(c.from, c.to, answerer);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0], c.shortWay);
    // The long way round: every other track of the oval, the end last.
    EXPECT_EQ(answerer.shown[1].size(), 24u - 1u - (c.shortWay.size() - 1u));
    EXPECT_EQ(answerer.shown[1].back(), c.to);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, kNoOtherWay);
    EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Fahrstraße suchen"));
    EXPECT_EQ(ui.Boxes()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_TRUE(outcome.otherWayAsked);
    ExpectClean();
  }
}

TEST_F(RouteSearchTest, AShownRouteIsGreenAndItsEndIsTheTarget) {
  Oval();
  ScriptedAnswerer answerer;
  Search({2, 4}, {4, 4}, answerer);
  EXPECT_EQ(answerer.states, (std::vector<uint8_t>{taviro::kStateLocked, taviro::kStateLocked}));
  EXPECT_TRUE(Locked().empty());
}

TEST_F(RouteSearchTest, ASignalOrLabelBesideATrackStandsForTheTrack) {
  page.Row(0, 0, 4);
  // An element with only a diagonal link: what a signal beside a track is.
  auto beside = std::make_unique<taviro::Track>(&page.owner, 60, 20, kGrid, taviro::kBufferFromLeft);
  Element& track = page.At(3, 0);
  beside->Links[-1] = &track;
  EXPECT_EQ(RouteSearch::OntoTrack(beside.get()), &track);
  EXPECT_EQ(RouteSearch::OntoTrack(&track), &track);
  // Two elements beside each other only: the walk ends instead of going round.
  auto other = std::make_unique<taviro::Track>(&page.owner, 80, 20, kGrid, taviro::kBufferFromLeft);
  auto loop = std::make_unique<taviro::Track>(&page.owner, 100, 20, kGrid, taviro::kBufferFromLeft);
  other->Links[-2] = loop.get();
  loop->Links[-2] = other.get();
  EXPECT_NE(RouteSearch::OntoTrack(other.get()), nullptr);
  other->Links[-2] = nullptr;
  loop->Links[-2] = nullptr;
}

// --- through turnouts ---

TEST_F(RouteSearchTest, AnotherWayFindsTheSecondWayThenReportsThereIsNoOther) {
  Station();
  ScriptedAnswerer answerer({{taviro::kRouteOtherWay}, {taviro::kRouteOtherWay}});
  Search({1, 2}, {11, 2}, answerer);
  ASSERT_EQ(answerer.shown.size(), 2u);
  // The turnouts lie straight: the main track first, then the passing track.
  EXPECT_EQ(answerer.shown[0], RowCells(2, 2, 11));
  std::vector<Cell> passing{{2, 2}, {3, 2}, {3, 1}};
  for (Cell c : RowCells(1, 4, 8))
    passing.push_back(c);
  for (Cell c : std::vector<Cell>{{9, 1}, {9, 2}, {10, 2}, {11, 2}})
    passing.push_back(c);
  EXPECT_EQ(answerer.shown[1], passing);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kNoOtherWay);
  // Nothing was set: no command, no lock, no position changed.
  EXPECT_TRUE(page.queue.Empty());
  EXPECT_TRUE(Locked().empty());
  EXPECT_EQ(page.As<TwoWayTurnout>(3, 2).shownPosition, taviro::kTurnoutRight);
  EXPECT_EQ(page.As<TwoWayTurnout>(9, 2).shownPosition, taviro::kTurnoutLeft);
  ExpectClean();
}

TEST_F(RouteSearchTest, ASetRouteSwitchesItsTurnoutsAndLocksItsElements) {
  Station();
  const auto outcome = Search({1, 2}, {11, 2}, {{taviro::kRouteOtherWay}, {taviro::kRouteTrain}});
  EXPECT_EQ(outcome.result, taviro::kRouteTrain);
  EXPECT_TRUE(ui.Boxes().empty());
  auto& left = page.As<TwoWayTurnout>(3, 2);
  auto& right = page.As<TwoWayTurnout>(9, 2);
  // Both turnouts diverge: the left-hand one to "LINKS", the right-hand one, entered
  // from its branch, turned to the way that joins the branch to its points.
  EXPECT_EQ(left.shownPosition, taviro::kTurnoutLeft);
  EXPECT_EQ(right.shownPosition, taviro::kTurnoutRight);
  page.RunOut();
  EXPECT_EQ(page.output.sent, (std::vector<std::pair<int, int>>{{34, 1}, {34, 2}}));
  EXPECT_EQ(left.sentPosition, taviro::kTurnoutLeft);
  EXPECT_EQ(right.sentPosition, taviro::kTurnoutRight);
  // Every element of the route is locked and knows the direction it was entered by.
  EXPECT_EQ(Locked().size(), outcome.route.size());
  for (Element* e : outcome.route) {
    EXPECT_EQ(e->State, taviro::kStateLocked);
    EXPECT_NE(static_cast<taviro::TrackElement*>(e)->RouteEntry, taviro::kNoDirection);
  }
  EXPECT_EQ(page.As<taviro::Track>(5, 1).RouteEntry, 1);
  EXPECT_EQ(page.As<taviro::Track>(3, 1).RouteEntry, 0);
  ExpectClean();
}

TEST_F(RouteSearchTest, ALockedTurnoutRefusesManualSwitchingUntilReleased) {
  Station();
  Search({1, 2}, {11, 2}, {{taviro::kRouteShunting}});
  page.RunOut();
  auto& left = page.As<TwoWayTurnout>(3, 2);
  ASSERT_EQ(left.State, taviro::kStateLocked);
  ui.Answer(platform::IDNO);
  left.Operate(0);
  EXPECT_EQ(ui.Boxes().back().text,
            QStringLiteral("Baustein ist durch Fahrstraße verriegelt. Verriegelung lösen?"));
  EXPECT_EQ(left.State, taviro::kStateLocked);
  EXPECT_TRUE(page.queue.Empty());
  ui.Answer(platform::IDYES);
  left.Operate(0);
  EXPECT_EQ(left.State, taviro::kStateNormal);
  EXPECT_EQ(left.setPosition, taviro::kTurnoutLeft);
  EXPECT_FALSE(page.queue.Empty());
}

TEST_F(RouteSearchTest, ARightClickedTurnoutRestartsTheSearchWithItsNextWay) {
  Station();
  Element& left = page.At(3, 2);
  ScriptedAnswerer answerer({{taviro::kRouteRestart, &left}, {taviro::kRouteCancel}});
  Search({1, 2}, {11, 2}, answerer);
  ASSERT_EQ(answerer.shown.size(), 2u);
  EXPECT_EQ(answerer.shown[0], RowCells(2, 2, 11));
  EXPECT_EQ(answerer.shown[1][2], (Cell{3, 1}));
  EXPECT_TRUE(ui.Boxes().empty());
  ExpectClean();
}

// --- what blocks a route ---

TEST_F(RouteSearchTest, ARouteThatWouldCrossALockedOneIsRefused) {
  page.Row(0, 0, 10);
  ASSERT_EQ(Search({1, 0}, {5, 0}, {{taviro::kRouteTrain}}).result, taviro::kRouteTrain);
  EXPECT_EQ(Locked(), RowCells(0, 2, 5));
  const auto outcome = Search({8, 0}, {3, 0}, {});
  EXPECT_EQ(outcome.result, 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kNoWay + QStringLiteral("\n\rAndere Fahrstraße müßte gekreuzt werden"));
  EXPECT_EQ(Locked(), RowCells(0, 2, 5));
  ExpectClean();
}

struct OccupiedCase {
  const char* name;
  std::vector<int> occupied;  // columns of row 0
  bool found;
};

TEST_F(RouteSearchTest, TwoOccupiedElementsInARowBlockOneAfterAFreeOneDoesNot) {
  const OccupiedCase cases[] = {
      {"all free", {}, true},
      {"one in the middle", {4}, true},
      {"two apart", {3, 5}, true},
      {"the start, where the train waits", {1}, true},
      {"the end", {7}, true},
      {"two in the middle", {4, 5}, false},
      {"the start and the next", {1, 2}, false},
      {"the last two", {6, 7}, false},
  };
  page.Row(0, 0, 8);
  for (const OccupiedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.Clear();
    for (const auto& e : page.list.Elements())
      e->State = taviro::kStateNormal;
    for (int col : c.occupied)
      page.At(col, 0).State = taviro::kStateOccupied;
    ScriptedAnswerer answerer;
    Search({1, 0}, {7, 0}, answerer);
    EXPECT_EQ(answerer.shown.size(), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, kNoWay + QStringLiteral("\n\rGleis(e) besetzt"));
    }
    // Cancelled: every element shows its occupancy as before.
    for (const auto& e : page.list.Elements()) {
      const int col = CellOf(*e).col;
      const bool occupied = std::find(c.occupied.begin(), c.occupied.end(), col) != c.occupied.end();
      EXPECT_EQ(e->State, occupied ? taviro::kStateOccupied : taviro::kStateNormal) << "column " << col;
    }
    ExpectClean();
  }
}

TEST_F(RouteSearchTest, ARouteNeverUsesAnElementTwice) {
  // A reversing loop behind a left-hand turnout: the end lies behind the start, and
  // every way to it would pass the turnout twice.
  page.Row(2, 0, 2);
  page.Put<TwoWayTurnout>(3, 2, 0);
  page.Row(2, 4, 8);
  page.Piece(9, 2, taviro::kTrackDiagonalLeftTop);
  page.Piece(9, 1, taviro::kTrackVertical);
  page.Piece(9, 0, taviro::kTrackDiagonalLeftBottom);
  page.Row(0, 4, 8);
  page.Piece(3, 0, taviro::kTrackDiagonalBottomRight);
  page.Piece(3, 1, taviro::kTrackVertical);
  ScriptedAnswerer answerer({{taviro::kRouteOtherWay}});
  Search({1, 2}, {0, 2}, answerer);
  ASSERT_EQ(answerer.shown.size(), 1u);
  EXPECT_EQ(answerer.shown[0], (std::vector<Cell>{{0, 2}}));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kNoOtherWay + QStringLiteral("\n\rFahrstraße müßte sich selbst kreuzen"));
  ExpectClean();
}

struct Snapshot {
  uint8_t state;
  int16_t mark;
  int set, shown, sent;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

TEST_F(RouteSearchTest, CancelLeavesEveryElementAsItWas) {
  Station();
  // The train waits on the start; the first turnout is occupied too, behind a free track.
  page.At(1, 2).State = taviro::kStateOccupied;
  page.At(3, 2).State = taviro::kStateOccupied;
  page.At(6, 1).State = taviro::kStateLocked;  // another route's element, off this way
  auto snapshot = [this] {
    std::vector<Snapshot> all;
    for (const auto& e : page.list.Elements()) {
      Snapshot s{e->State, e->Mark, 0, 0, 0};
      if (auto* a = dynamic_cast<const taviro::SolenoidArticle*>(e.get()))
        s = {e->State, e->Mark, a->setPosition, a->shownPosition, a->sentPosition};
      all.push_back(s);
    }
    return all;
  };
  const auto before = snapshot();
  ScriptedAnswerer answerer({{taviro::kRouteCancel}});
  Search({1, 2}, {11, 2}, answerer);
  ASSERT_EQ(answerer.shown.size(), 1u);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(page.queue.Empty());
  EXPECT_TRUE(ui.Boxes().empty());
  ExpectClean();
}

TEST_F(RouteSearchTest, EveryWayShownOnALadderOfLoopsUsesEachElementOnce) {
  const Ladder ladder = BuildLadder(page, 3);
  // The end on track 3 behind the ladder: many ways lead there, some round a loop.
  const Cell end{ladder.end.col - 4, 3};
  std::vector<RouteAnswer> others(500, RouteAnswer{taviro::kRouteOtherWay, nullptr});
  ScriptedAnswerer answerer(others);
  Search(ladder.start, end, answerer);
  ASSERT_GT(answerer.shown.size(), 4u);
  ASSERT_LT(answerer.shown.size(), 500u);
  std::set<std::vector<Cell>> distinct;
  for (const auto& route : answerer.shown) {
    std::set<Cell> cells(route.begin(), route.end());
    EXPECT_EQ(cells.size(), route.size()) << "an element used twice";
    EXPECT_EQ(route.back(), end);
    distinct.insert(route);
  }
  EXPECT_EQ(distinct.size(), answerer.shown.size()) << "a way shown twice";
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_TRUE(ui.Boxes()[0].text.startsWith(kNoOtherWay));
  ExpectClean();
}

TEST_F(RouteSearchTest, ASearchThatGrowsBeyondItsBoundEndsAsTooComplex) {
  const Ladder ladder = BuildLadder(page, 12);
  RouteSearch search(page.list);
  search.SetStepLimit(5000);
  ScriptedAnswerer answerer;
  const auto outcome = search.Run(&page.At(ladder.start.col, ladder.start.row),
                                  &page.At(ladder.end.col, ladder.end.row), answerer);
  EXPECT_EQ(outcome.steps, 5000);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            kNoWay + QStringLiteral("\n\rFahrstraße müßte sich selbst kreuzen\n\rGleisbild zu komplex"));
  ExpectClean();
}

// --- signals beside the route ---

enum class SignalClass { kTwoAspect, kSlow, kBlocking, kThreeAspect };

struct SignalCase {
  const char* name;
  SignalClass cls;
  Cell at;
  uint8_t kind;  // 0 governs travel to the right, 1 to the left
  uint8_t trainControl;
  Cell from, to;
  std::vector<RouteAnswer> answers;
  int expected;
};

TEST_F(RouteSearchTest, SignalsBesideTheRouteShowTheAspectForTheRouteKind) {
  const RouteAnswer train{taviro::kRouteTrain, nullptr};
  const RouteAnswer shunt{taviro::kRouteShunting, nullptr};
  const RouteAnswer other{taviro::kRouteOtherWay, nullptr};
  const Cell west{1, 2}, east{11, 2};
  const SignalCase cases[] = {
      {"train route in its direction", SignalClass::kTwoAspect, {5, 2}, 0, 0, west, east, {train}, 1},
      {"shunting route in its direction", SignalClass::kTwoAspect, {5, 2}, 0, 0, west, east, {shunt}, 0},
      {"train route against it", SignalClass::kTwoAspect, {5, 2}, 0, 0, east, west, {train}, 0},
      {"train route toward it from the east", SignalClass::kTwoAspect, {5, 2}, 1, 0, east, west, {train}, 1},
      {"train control clears it for shunting", SignalClass::kTwoAspect, {5, 2}, 0, 1, west, east, {shunt}, 1},
      {"a blocking signal clears for shunting", SignalClass::kBlocking, {5, 2}, 0, 0, west, east, {shunt}, 1},
      {"a blocking signal against the route", SignalClass::kBlocking, {5, 2}, 0, 0, east, west, {shunt}, 0},
      {"a slow signal shows the slow aspect", SignalClass::kSlow, {5, 2}, 0, 0, west, east, {train}, 2},
      {"the start's signal is passed and clears",
       SignalClass::kTwoAspect,
       west,
       0,
       0,
       west,
       east,
       {train},
       1},
      {"the end's signal guards what lies beyond",
       SignalClass::kTwoAspect,
       east,
       0,
       1,
       west,
       east,
       {train},
       0},
      {"three aspects, the way straight on", SignalClass::kThreeAspect, west, 0, 0, west, east, {train}, 1},
      {"three aspects, the way through the branch",
       SignalClass::kThreeAspect,
       west,
       0,
       0,
       west,
       east,
       {other, train},
       2},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    page.Clear();
    Station();
    taviro::Signal* signal = nullptr;
    switch (c.cls) {
      case SignalClass::kTwoAspect:
        signal = &page.Put<taviro::TwoAspectSignal>(c.at.col, c.at.row, c.kind);
        break;
      case SignalClass::kSlow:
        signal = &page.Put<taviro::SlowSignal>(c.at.col, c.at.row, c.kind);
        break;
      case SignalClass::kBlocking:
        signal = &page.Put<taviro::BlockingSignal>(c.at.col, c.at.row, c.kind);
        break;
      case SignalClass::kThreeAspect:
        signal = &page.Put<taviro::ThreeAspectSignal>(c.at.col, c.at.row, c.kind);
        break;
    }
    ASSERT_EQ(signal->AttachedTrack(), &page.At(c.at.col, c.at.row));
    signal->decoderAddress = 10;
    signal->trainControl = c.trainControl;
    ASSERT_NE(Search(c.from, c.to, c.answers).result, 0);
    page.RunOut();
    EXPECT_EQ(signal->sentPosition, c.expected);
    EXPECT_EQ(signal->shownPosition, c.expected);
    // A signal is no element of the route: it is never locked by it.
    EXPECT_EQ(signal->State, taviro::kStateNormal);
    ExpectClean();
  }
}

// --- the two-drive double slip ---

TEST_F(RouteSearchTest, ATwoDriveSlipEnteredAtDriveBTriesBothItsWaysAndSwitchesDriveB) {
  auto& slip = Slip();
  ScriptedAnswerer answerer({{taviro::kRouteTrain}});
  // Travelling left the slip is entered at drive b's end: straight on leads to a
  // dead end, the diagonal up to the buffer stop.
  const auto outcome = Search({7, 2}, {4, 1}, answerer);
  ASSERT_EQ(outcome.result, taviro::kRouteTrain);
  EXPECT_EQ(answerer.shown[0], (std::vector<Cell>{{6, 2}, {4, 2}, {4, 1}}));
  page.RunOut();
  EXPECT_EQ(slip.driveBSentPosition, taviro::kTurnoutRight);
  EXPECT_EQ(slip.sentPosition, taviro::kTurnoutLeft);
  EXPECT_NE(std::find(page.output.sent.begin(), page.output.sent.end(), std::pair<int, int>{33, 6}),
            page.output.sent.end());
  ExpectClean();
}

TEST_F(RouteSearchTest, AnotherWayThroughATwoDriveSlipNeverShowsTheSameWayAgain) {
  auto& slip = Slip();
  // Drive b was sent to the diagonal; the search tries its basic position first.
  slip.driveBSetPosition = slip.driveBShownPosition = slip.driveBSentPosition = taviro::kTurnoutRight;
  ScriptedAnswerer answerer({{taviro::kRouteOtherWay}});
  Search({7, 2}, {0, 2}, answerer);
  ASSERT_EQ(answerer.shown.size(), 1u);
  EXPECT_EQ(answerer.shown[0].back(), (Cell{0, 2}));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kNoOtherWay);
  // Both drives show and keep what was sent.
  EXPECT_EQ(slip.driveBShownPosition, taviro::kTurnoutRight);
  EXPECT_EQ(slip.driveBSetPosition, taviro::kTurnoutRight);
  EXPECT_EQ(slip.shownPosition, slip.sentPosition);
  EXPECT_TRUE(page.queue.Empty());
  ExpectClean();
}

TEST_F(RouteSearchTest, AFailedSearchThroughATwoDriveSlipPutsBothDrivesBack) {
  auto& slip = Slip();
  slip.setPosition = slip.shownPosition = slip.sentPosition = taviro::kTurnoutRight;
  page.Piece(10, 6, taviro::kTrackHorizontal);  // on no way at all
  Search({1, 2}, {10, 6}, {});
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kNoWay);
  EXPECT_EQ(slip.setPosition, taviro::kTurnoutRight);
  EXPECT_EQ(slip.driveBSetPosition, taviro::kTurnoutLeft);
  ExpectClean();
}

// --- the release behind the train ---

TEST_F(RouteSearchTest, FreedContactsReleaseTheRouteBehindTheTrainSectionBySection) {
  Station();
  const std::pair<Cell, int> contacts[] = {{{2, 2}, 1}, {{6, 2}, 2}, {{11, 2}, 3}};
  for (const auto& [cell, contact] : contacts) {
    auto& t = page.As<taviro::Track>(cell.col, cell.row);
    t.Decoder = 1;
    t.Contact = static_cast<uint8_t>(contact);
  }
  ASSERT_EQ(Search({1, 2}, {12, 2}, {{taviro::kRouteTrain}}).result, taviro::kRouteTrain);
  page.RunOut();
  EXPECT_EQ(Locked(), RowCells(2, 2, 12));
  struct Event {
    int contact;
    std::vector<Cell> lockedAfter;
  };
  const Event events[] = {
      {1, RowCells(2, 3, 12)},
      {2, RowCells(2, 7, 12)},
      {3, RowCells(2, 12, 12)},
  };
  for (const Event& ev : events) {
    SCOPED_TRACE(testing::Message() << "contact " << ev.contact);
    const Cell cell = contacts[ev.contact - 1].first;
    Element& track = page.At(cell.col, cell.row);
    const uint16_t decoderContact = static_cast<uint16_t>(1 | (ev.contact << 8));
    track.ContactChanged(decoderContact, true, nullptr);
    EXPECT_EQ(track.State, taviro::kStateOccupied);
    track.ContactChanged(decoderContact, false, nullptr);
    EXPECT_EQ(track.State, taviro::kStateNormal);
    EXPECT_EQ(Locked(), ev.lockedAfter);
  }
  // The end has no contact: the user frees it by hand.
  page.At(12, 2).Operate(0);
  EXPECT_TRUE(Locked().empty());
  // Released turnouts can be switched again without a question.
  page.As<TwoWayTurnout>(3, 2).Operate(0);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_FALSE(page.queue.Empty());
}

}  // namespace
}  // namespace routepage
