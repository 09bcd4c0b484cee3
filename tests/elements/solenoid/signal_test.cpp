// The signals and the relay: what a route does to each class, the slow-aspect
// search, the commands, keywords and clicks, the geometry and attachment beside a
// track, the labels and the records. The tables are written from the rules of the
// signals, not from the code.
#include <functional>
#include <memory>
#include <vector>

#include "elements/element_types.h"
#include "elements/solenoid/signals.h"
#include "elements/tracks/track.h"
#include "tests/support/recording_dc.h"
#include "turnout_fixture.h"

namespace turnouts {
namespace {

using taviro::BlockingSignal;
using taviro::Element;
using taviro::Relay;
using taviro::Signal;
using taviro::SlowSignal;
using taviro::ThreeAspectSignal;
using taviro::Track;
using taviro::TwoAspectSignal;
using taviro::TwoWayTurnout;

constexpr int16_t kTrain = taviro::kTrainRoute;
constexpr int16_t kShunting = taviro::kShuntingRoute;

// The numeric order is relied on: Name uses a value as an index into its strings, and the record
// test does the same with its type numbers. A class added here needs its place in both tables, in
// kClasses and in Make.
enum class Class { Plain, TwoAspect, Slow, Blocking, ThreeAspect, Relay };
const Class kClasses[] = {Class::Plain,    Class::TwoAspect,   Class::Slow,
                          Class::Blocking, Class::ThreeAspect, Class::Relay};

// The grid is fixed at 20. An owner is passed in but does not receive the object; the caller holds
// it through the returned pointer. The null at the end is reached only by a value outside the
// enum.
std::unique_ptr<Signal> Make(Class c, taviro::ElementOwner* owner, int16_t x = 0, int16_t y = 0,
                             uint8_t kind = 0, uint8_t style = 0) {
  switch (c) {
    case Class::Plain:
      return std::make_unique<Signal>(owner, x, y, 20, kind, style);
    case Class::TwoAspect:
      return std::make_unique<TwoAspectSignal>(owner, x, y, 20, kind, style);
    case Class::Slow:
      return std::make_unique<SlowSignal>(owner, x, y, 20, kind, style);
    case Class::Blocking:
      return std::make_unique<BlockingSignal>(owner, x, y, 20, kind, style);
    case Class::ThreeAspect:
      return std::make_unique<ThreeAspectSignal>(owner, x, y, 20, kind, style);
    case Class::Relay:
      return std::make_unique<Relay>(owner, x, y, 20, kind, style);
  }
  return nullptr;
}

const char* Name(Class c) {
  static const char* kNames[] = {"Signal", "TwoAspect", "Slow", "Blocking", "ThreeAspect", "Relay"};
  return kNames[static_cast<int>(c)];
}

// Settings changed by a test go back to the program's defaults afterwards.
struct ScopedSignalSettings {
  explicit ScopedSignalSettings(taviro::SignalSettings s) { taviro::SetSignalSettings(s); }
  // Sets the default settings rather than those found on entry, so a scope nested in another one
  // would end the outer one's settings early.
  ~ScopedSignalSettings() { taviro::SetSignalSettings({}); }
};

class SignalTest : public TurnoutTest {
 protected:
  // A line of pieces linked as a page links them; elements live as long as the test.
  template <class T, class... Args>
  T& Put(Args&&... args) {
    // The piece is stored first and linked afterwards, so the list handed to ConnectToNeighbours
    // contains the piece itself too. The returned reference stays valid when `pieces` grows, since
    // the vector moves the pointers and not the elements. Earlier pieces are the possible
    // neighbours, which makes the order of Put calls part of a test's layout.
    auto element = std::make_unique<T>(&page, std::forward<Args>(args)...);
    T& ref = *element;
    pieces.push_back(std::move(element));
    std::vector<Element*> others;
    for (auto& e : pieces)
      others.push_back(e.get());
    taviro::ConnectToNeighbours(ref, others);
    return ref;
  }
  // Signals die before the pieces they are linked to are unlinked from them.
  ~SignalTest() override {
    // Detaching runs over the whole line before a single piece is destroyed, so no element goes
    // away while another still links to it. Reverse order takes off the signals first, as the
    // tests here mostly put them after their tracks.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
      (*it)->DetachAll();
    pieces.clear();
  }
  std::vector<std::unique_ptr<Element>> pieces;
};

// --- routes ---

TEST_F(SignalTest, ARouteSetsEachClassByDirectionModeAndTrainControl) {
  // p for a route (train or shunting) in or against the governed direction, with and
  // without trainControl; the three-aspect signal sees no diverging way ahead here.
  struct Row {
    Class c;
    bool trainControl;
    bool facing;
    int16_t mode;
    int expected;
  };
  // Without trainControl the direction and the mode decide; with it, the result no longer depends
  // on either. A two-aspect signal thus stays at 0 for a shunting route in its own direction, but
  // goes to 1 for one against it once trainControl is set.
  const Row rows[] = {
      // Two-aspect: a train route in its direction, or trainControl.
      {Class::TwoAspect, false, true, kTrain, 1},
      {Class::TwoAspect, false, true, kShunting, 0},
      {Class::TwoAspect, false, false, kTrain, 0},
      {Class::TwoAspect, false, false, kShunting, 0},
      {Class::TwoAspect, true, true, kTrain, 1},
      {Class::TwoAspect, true, true, kShunting, 1},
      {Class::TwoAspect, true, false, kTrain, 1},
      {Class::TwoAspect, true, false, kShunting, 1},
      // Slow: the same condition, the slow aspect.
      {Class::Slow, false, true, kTrain, 2},
      {Class::Slow, false, true, kShunting, 0},
      {Class::Slow, false, false, kTrain, 0},
      {Class::Slow, false, false, kShunting, 0},
      {Class::Slow, true, true, kShunting, 2},
      {Class::Slow, true, false, kTrain, 2},
      // Blocking: any route in its direction.
      {Class::Blocking, false, true, kTrain, 1},
      {Class::Blocking, false, true, kShunting, 1},
      {Class::Blocking, false, false, kTrain, 0},
      {Class::Blocking, false, false, kShunting, 0},
      {Class::Blocking, true, false, kShunting, 1},
      {Class::Blocking, true, false, kTrain, 1},
      // Three-aspect: proceed under the two-aspect condition.
      {Class::ThreeAspect, false, true, kTrain, 1},
      {Class::ThreeAspect, false, true, kShunting, 0},
      {Class::ThreeAspect, false, false, kTrain, 0},
      {Class::ThreeAspect, false, false, kShunting, 0},
      {Class::ThreeAspect, true, false, kShunting, 1},
      {Class::ThreeAspect, true, true, kTrain, 1},
      // A plain signal and a relay keep their set position.
      {Class::Plain, true, true, kTrain, 0},
      {Class::Plain, false, true, kTrain, 0},
      {Class::Relay, true, true, kTrain, 0},
      {Class::Relay, false, false, kShunting, 0},
  };
  // The governed direction of each kind: right, left, up, down.
  const int16_t governed[4] = {1, 3, 0, 2};
  for (const Row& row : rows) {
    for (uint8_t kind = 0; kind < 4; ++kind) {
      // The relay is tried in two kinds only, so the two vertical ones are left out for it.
      if (row.c == Class::Relay && kind > 1) continue;
      // Commands left by the row before would make the checks on an empty queue and on its first
      // and last entry meaningless.
      queue.Reset();
      auto s = Make(row.c, &page, 0, 0, kind);
      s->decoderAddress = 7;
      s->trainControl = row.trainControl ? 1 : 0;
      // Directions run from 0 to 3, and two steps further is the opposite one. For kind 1 the
      // governed direction is 3, so a route against it enters at (3 + 2) % 4 = 1.
      const int16_t entry = row.facing ? governed[kind] : static_cast<int16_t>((governed[kind] + 2) % 4);
      // Route locking calls first with mode 0, then with the dialog's mode.
      s->SetRoutePosition(entry, 0);
      s->SetRoutePosition(entry, row.mode);
      SCOPED_TRACE(::testing::Message() << Name(row.c) << " kind " << int(kind) << " tc " << row.trainControl
                                        << " facing " << row.facing << " mode " << row.mode);
      EXPECT_EQ(s->setPosition, row.expected);
      EXPECT_EQ(s->RouteEntry, entry);
      // A signal that starts at stop and is to stay there needs no command. Even the first call
      // with mode 0 may not leave one behind.
      if (row.expected == 0) {
        EXPECT_TRUE(queue.Empty());
      } else {
        // The change is switched with a redraw of the element.
        ASSERT_FALSE(queue.Empty());
        // The wanted position is read from the last command and the redraw from the first, because
        // with several impulses the redraw mode travels with the first one.
        EXPECT_EQ(queue.Commands().back().position, row.expected);
        EXPECT_EQ(queue.Commands().front().redrawMode, taviro::kRedrawElement);
      }
    }
  }
}

TEST_F(SignalTest, AStopRouteResetsAClearedSignalAndAPlainSignalSendsAnUnsentPosition) {
  TwoAspectSignal s(&page, 0, 0, 20, 0);
  // With trainControl on, the route against the signal's direction would clear it as well, and the
  // return to stop could not be seen.
  s.trainControl = 0;
  s.SetRoutePosition(1, kTrain);
  ASSERT_EQ(s.setPosition, 1);
  queue.Reset();
  s.SetRoutePosition(3, kTrain);  // against its direction
  EXPECT_EQ(s.setPosition, 0);
  // The four values are command byte, address, position and redraw mode. The address is 0 since
  // none was given, and the single entry shows one impulse as the default of this class.
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 0, 0, 1}}));

  Signal plain(&page, 0, 0, 20, 0);
  plain.decoderAddress = 9;
  // Writing the field directly leaves the position unsent. The route does not alter it, yet must
  // still queue it: the signal on the layout may show something other than what is wanted here.
  plain.setPosition = 1;  // wanted, not yet sent
  plain.SetRoutePosition(1, kTrain);
  EXPECT_EQ(plain.setPosition, 1);
  EXPECT_EQ(QueuedCommands().back(), (Queued{33, 9, 1, 0}));
}

// --- the slow-aspect search ---

// A three-aspect signal (kind 0, travel to the right) beside the first of a row of
// horizontal tracks; a two-way turnout entered at its points stands at `turnoutAt`.
class SlowAspectTest : public SignalTest {
 protected:
  // Lays `length` cells of 20 to the right from x = 0 and puts the turnout in cell `turnoutAt`, so
  // Build(6, 4, true) has it at x = 80. The signal comes last because it needs the track of cell 0
  // to attach to. Its two addresses differ, so commands for them can be told apart.
  ThreeAspectSignal& Build(int length, int turnoutAt, bool diverging) {
    for (int i = 0; i < length; ++i) {
      const auto x = static_cast<int16_t>(20 * i);
      if (i == turnoutAt) {
        auto& t = Put<TwoWayTurnout>(x, int16_t{0}, int16_t{20}, uint8_t{0});
        t.setPosition = diverging ? taviro::kTurnoutLeft : taviro::kTurnoutRight;
        turnout = &t;
      } else {
        track.push_back(&Put<Track>(x, int16_t{0}, int16_t{20}, uint8_t{0}));
      }
    }
    auto& s = Put<ThreeAspectSignal>(int16_t{0}, int16_t{0}, int16_t{20}, uint8_t{0}, uint8_t{0});
    s.decoderAddress = 5;
    s.slowAddress = 6;
    return s;
  }
  // Both members point into `pieces`, which owns the elements. The turnout gets no entry here, so
  // an index equals the cell number only for cells before it.
  std::vector<Track*> track;
  TwoWayTurnout* turnout = nullptr;
};

TEST_F(SlowAspectTest, TheSignalHangsBesideItsTrackAndFindsADivergingTurnoutAhead) {
  ThreeAspectSignal& s = Build(6, 4, true);
  ASSERT_EQ(s.AttachedTrack(), track[0]);
  EXPECT_EQ(track[0]->Link(-2), &s);
  EXPECT_TRUE(s.SlowAspectAhead());
  s.SetRoutePosition(1, kTrain);
  EXPECT_EQ(s.setPosition, taviro::kSignalSlow);

  // The same signal and the same route now give proceed instead of slow. The way ahead is searched
  // anew for the route, and no earlier result is kept.
  turnout->setPosition = taviro::kTurnoutRight;  // straight on
  EXPECT_FALSE(s.SlowAspectAhead());
  s.SetRoutePosition(1, kTrain);
  EXPECT_EQ(s.setPosition, taviro::kSignalProceed);
}

TEST_F(SlowAspectTest, TheSearchLooksNoFurtherThanHp2SearchElements) {
  // The turnout is the fifth element from the signal's track: four steps ahead.
  ThreeAspectSignal& s = Build(8, 4, true);
  // The signal's own track counts as the first element looked at. With the turnout in cell 4, a
  // limit of 5 just reaches it, 4 stops one cell short, and 0 allows no search.
  for (const auto& [limit, found] :
       std::vector<std::pair<int, bool>>{{25, true}, {5, true}, {4, false}, {0, false}}) {
    ScopedSignalSettings settings({limit, true});
    EXPECT_EQ(s.SlowAspectAhead(), found) << "Hp2Search " << limit;
  }
}

TEST_F(SlowAspectTest, TheNextMainSignalEndsTheSearchButOtherSignalsDoNot) {
  // The turnout stands in cell 6, far enough away to leave room for a signal at cell 2, one at
  // cell 3 and the main signal under test at cell 4.
  ThreeAspectSignal& s = Build(8, 6, true);
  // A signal for the other direction and a blocking signal do not end the search.
  Put<TwoAspectSignal>(int16_t{40}, int16_t{0}, int16_t{20}, uint8_t{1}, uint8_t{0});
  Put<BlockingSignal>(int16_t{60}, int16_t{0}, int16_t{20}, uint8_t{0}, uint8_t{0});
  ASSERT_TRUE(s.SlowAspectAhead());
  for (Class main : {Class::TwoAspect, Class::Slow, Class::ThreeAspect}) {
    // Made outside `pieces` so that it can be taken away again within the loop, and therefore
    // linked by hand the way Put does it.
    auto next = Make(main, &page, 80, 0, 0);
    std::vector<Element*> all;
    for (auto& e : pieces)
      all.push_back(e.get());
    taviro::ConnectToNeighbours(*next, all);
    // Makes sure that the new signal really hangs on the track. Without a link the search would
    // pass it by, and the next check would fail for the wrong reason.
    ASSERT_EQ(track[4]->Link(-2), next.get()) << Name(main);
    EXPECT_FALSE(s.SlowAspectAhead()) << Name(main);
    // Clears the track's link before the signal is destroyed at the end of the pass. The search
    // then reaches the turnout again, which shows that the signal alone had ended it.
    next->DetachAll();
    EXPECT_TRUE(s.SlowAspectAhead());
  }
}

TEST_F(SlowAspectTest, AClickChoosesTheSlowAspectOnlyWithADivergingWayAhead) {
  ThreeAspectSignal& s = Build(6, 3, true);
  // From stop, a click looks at the way ahead and picks slow or proceed; from either of those it
  // returns to stop. Setting the turnout straight between two clicks is enough to change what the
  // next one picks.
  s.PositionForClick(0, 0);
  EXPECT_EQ(s.setPosition, taviro::kSignalSlow);
  s.PositionForClick(0, 0);
  EXPECT_EQ(s.setPosition, taviro::kSignalStop);
  turnout->setPosition = taviro::kTurnoutRight;
  s.PositionForClick(0, 0);
  EXPECT_EQ(s.setPosition, taviro::kSignalProceed);
  s.PositionForClick(0, 0);
  EXPECT_EQ(s.setPosition, taviro::kSignalStop);
}

TEST_F(SignalTest, AThreeAspectSignalWithoutATrackFindsNothing) {
  ThreeAspectSignal s(&page, 0, 0, 20, 2);
  EXPECT_FALSE(s.SlowAspectAhead());
  // Having no track is no error: the search finds nothing, and the click falls back to plain
  // proceed.
  s.PositionForClick(0, 0);
  EXPECT_EQ(s.setPosition, taviro::kSignalProceed);
}

// --- commands ---

TEST_F(SignalTest, EachClassSendsItsBytesForEachPosition) {
  struct Row {
    Class c;
    int8_t position;
    int command;
  };
  // The byte 34 means stop and 33 any cleared aspect. A slow signal sends 33 for position 1 and
  // for position 2 alike, so just the position stored with the command tells them apart.
  const Row rows[] = {{Class::Plain, 0, 34},     {Class::Plain, 1, 33},    {Class::TwoAspect, 0, 34},
                      {Class::TwoAspect, 1, 33}, {Class::Blocking, 0, 34}, {Class::Blocking, 1, 33},
                      {Class::Relay, 0, 34},     {Class::Relay, 1, 33},    {Class::Slow, 0, 34},
                      {Class::Slow, 1, 33},      {Class::Slow, 2, 33}};
  for (const Row& row : rows) {
    queue.Reset();
    auto s = Make(row.c, &page);
    s->decoderAddress = 12;
    s->impulseCount = 2;
    // With two impulses the command is queued twice. The first entry carries the redraw mode, here
    // 2 for the whole address, and the repeat carries 0, so the picture is redrawn once per
    // change.
    s->Switch(300, row.position, taviro::kRedrawAddress);
    EXPECT_EQ(QueuedCommands(),
              (std::vector<Queued>{{row.command, 12, row.position, 2}, {row.command, 12, row.position, 0}}))
        << Name(row.c) << " " << int(row.position);
  }
}

TEST_F(SignalTest, TheThreeAspectSignalSendsBothAddressesOncePerImpulse) {
  ThreeAspectSignal s(&page);
  EXPECT_EQ(s.impulseCount, 2);
  EXPECT_EQ(s.slowCommand, 33);
  s.decoderAddress = 20;
  s.slowAddress = 21;
  // The two addresses alternate within an impulse, 20, 21, 20, 21, instead of sending one address
  // twice before the other. Both entries of the first impulse ask for the redraw.
  s.Switch(0, 2, taviro::kRedrawElement);
  EXPECT_EQ(QueuedCommands(),
            (std::vector<Queued>{{33, 20, 2, 1}, {33, 21, 2, 1}, {33, 20, 2, 0}, {33, 21, 2, 0}}));

  queue.Reset();
  // The socket concerns the slow address alone: 21 now gets 34, while the main address 20 still
  // gets the 33 of a cleared signal.
  s.slowCommand = 34;  // the socket "rot"
  s.Switch(0, 2, taviro::kRedrawNone);
  EXPECT_EQ(QueuedCommands(),
            (std::vector<Queued>{{33, 20, 2, 0}, {34, 21, 2, 0}, {33, 20, 2, 0}, {34, 21, 2, 0}}));

  queue.Reset();
  // Stop and proceed use the main address only, two impulses each, and leave the slow address as
  // it is.
  s.Switch(0, 0, taviro::kRedrawElement);
  s.Switch(0, 1, taviro::kRedrawNone);
  EXPECT_EQ(QueuedCommands(),
            (std::vector<Queued>{{34, 20, 0, 1}, {34, 20, 0, 0}, {33, 20, 1, 0}, {33, 20, 1, 0}}));
}

TEST_F(SignalTest, WithoutHp2Hp1KombiTheSlowAspectSendsOnlyTheSlowAddress) {
  // The first setting is the search limit, the second turns the combined sending of both addresses
  // on or off.
  ScopedSignalSettings settings({25, false});
  ThreeAspectSignal s(&page);
  s.decoderAddress = 20;
  s.slowAddress = 21;
  s.impulseCount = 1;
  s.Switch(0, 2, taviro::kRedrawNone);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{33, 21, 2, 0}}));
  // Queueing alone sends nothing. After the queue has run out, the line has seen one command to
  // 21, and position 2 counts as sent although the main address was never used.
  RunOut();
  EXPECT_EQ(output.sent, (std::vector<std::pair<int, int>>{{33, 21}}));
  EXPECT_EQ(s.sentPosition, 2);
}

TEST_F(SignalTest, ADamagedSocketByteNeverReachesTheInterface) {
  ThreeAspectSignal s(&page);
  s.decoderAddress = 20;
  s.slowAddress = 21;
  s.impulseCount = 1;
  s.slowCommand = 0x61;  // the Stop byte, from a damaged file
  // A socket byte other than 33 or 34 is not passed on. It is replaced by 33 when the command is
  // queued, so what the file held cannot reach the line as a different command.
  s.Switch(0, 2, taviro::kRedrawNone);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{33, 20, 2, 0}, {33, 21, 2, 0}}));
}

// --- keywords and clicks ---

TEST_F(SignalTest, KeywordsByClassAndTheMessageForAnyOther) {
  struct Row {
    Class c;
    const char* keyword;
    int position;
  };
  // A result of -1 means that the class does not know the word. GELB shows the differences best:
  // position 1 for a slow signal, 2 for a three-aspect signal, and an error for the others. Both
  // spellings of the words with an umlaut or a sharp s are listed because both are accepted.
  const Row rows[] = {
      {Class::Plain, "ROT", 0},        {Class::Plain, "GRUEN", 1},      {Class::Plain, "GRÜN", 1},
      {Class::Plain, "GELB", -1},      {Class::TwoAspect, "ROT", 0},    {Class::TwoAspect, "GRÜN", 1},
      {Class::TwoAspect, "GELB", -1},  {Class::TwoAspect, "WEISS", -1}, {Class::Slow, "ROT", 0},
      {Class::Slow, "GRUEN", 1},       {Class::Slow, "GELB", 1},        {Class::Slow, "LINKS", -1},
      {Class::Blocking, "ROT", 0},     {Class::Blocking, "GRUEN", 1},   {Class::Blocking, "WEISS", 1},
      {Class::Blocking, "WEIß", 1},    {Class::Blocking, "GELB", -1},   {Class::ThreeAspect, "ROT", 0},
      {Class::ThreeAspect, "GRÜN", 1}, {Class::ThreeAspect, "GELB", 2}, {Class::ThreeAspect, "WEISS", -1},
      {Class::Relay, "ROT", 0},        {Class::Relay, "GRUEN", 1},      {Class::Relay, "GELB", -1},
  };
  for (const Row& row : rows) {
    auto s = Make(row.c, &page);
    s->decoderAddress = 17;
    QString error;
    const QString keyword = QString::fromUtf8(row.keyword);
    EXPECT_EQ(s->PositionFromKeyword(keyword, error), row.position) << Name(row.c) << " " << row.keyword;
    if (row.position >= 0) {
      EXPECT_TRUE(error.isEmpty());
    } else {
      // The message names the article by its kind and address and repeats the word as it was
      // typed, so the user can find the faulty line of a program.
      const QString head = row.c == Class::Relay ? QStringLiteral("\n\rUngültige Stellung bei Relais 17 ")
                                                 : QStringLiteral("\n\rUngültige Stellung bei Signal 17 ");
      EXPECT_EQ(error, head + QStringLiteral(" (") + keyword + QStringLiteral("?) !"));
    }
  }
}

TEST_F(SignalTest, ASlowSignalSetYellowByKeywordIsInPositionOneNotTwo) {
  SlowSignal s(&page);
  s.decoderAddress = 4;
  QString error;
  const int p = s.PositionFromKeyword(QStringLiteral("GELB"), error);
  s.SetPosition(4, p, 0, true);
  // Checking after the queue has run out makes sure that sending does not turn position 1 into 2,
  // although the signal's clicks and routes use 2. A program that sets GELB and then asks for it
  // has to find it.
  RunOut();
  EXPECT_TRUE(s.IsInPosition(4, 1));
  EXPECT_FALSE(s.IsInPosition(4, 2));
  EXPECT_EQ(output.sent, (std::vector<std::pair<int, int>>{{33, 4}}));
}

TEST_F(SignalTest, ClicksStepThroughEachClassesAspects) {
  struct Row {
    Class c;
    std::vector<int> sequence;  // positions after successive clicks from stop
  };
  // Starting at stop, three clicks show a full round and the start of the next one. The
  // three-aspect signal behaves like a two-aspect one here because it has no track and so no
  // diverging way ahead.
  const Row rows[] = {{Class::Plain, {1, 0, 1}},    {Class::TwoAspect, {1, 0, 1}},
                      {Class::Blocking, {1, 0, 1}}, {Class::Relay, {1, 0, 1}},
                      {Class::Slow, {2, 0, 2}},     {Class::ThreeAspect, {1, 0, 1}}};
  for (const Row& row : rows) {
    auto s = Make(row.c, &page);
    std::vector<int> seen;
    for (size_t i = 0; i < row.sequence.size(); ++i) {
      s->PositionForClick(0, 0);
      seen.push_back(s->setPosition);
    }
    EXPECT_EQ(seen, row.sequence) << Name(row.c);
  }
  // A slow signal moved to proceed by keyword goes to stop with the next click.
  SlowSignal slow(&page);
  // Position 1 is no part of a slow signal's own click sequence, so the click has to treat
  // everything but stop as cleared.
  slow.setPosition = 1;
  slow.PositionForClick(0, 0);
  EXPECT_EQ(slow.setPosition, 0);
}

// --- what each class answers, its geometry and attachment ---

TEST_F(SignalTest, NamesHelpAndTheAnswersOfTheElementBase) {
  struct Row {
    Class c;
    const char* name;
    int help;
  };
  const Row rows[] = {{Class::TwoAspect, " Hauptsignal\n\r ( Hp0 / Hp1 )", 2118},
                      {Class::Slow, " Hauptsignal\n\r ( Hp0 / Hp2 )", 2119},
                      {Class::ThreeAspect, " Hauptsignal\n\r ( Hp0 / Hp1 / Hp2 )", 2120},
                      {Class::Blocking, " Sperrsignal", 2121},
                      {Class::Relay, " Relais oder\n\r  k84-Umschalter", 0},
                      {Class::Plain, " Signal", 0}};
  for (const Row& row : rows) {
    auto s = Make(row.c, &page);
    EXPECT_EQ(s->DisplayName(), QString::fromUtf8(row.name));
    EXPECT_EQ(s->HelpContext(), row.help);
    // Two also holds for the three-aspect signal, so the value must not be used as the number of
    // its aspects.
    EXPECT_EQ(s->PositionCount(), 2);
    EXPECT_EQ(s->DrawOrder(), 3);
    EXPECT_EQ(s->LabelGroup(), 2);
    EXPECT_EQ(s->LabelShown, 2);
    EXPECT_FALSE(s->IsConnectable());
    EXPECT_EQ(s->setPosition, 0);
    // The relay differs from its sister classes in its starting values: trainControl is off and
    // its reserved bytes are 0 instead of 255. Both end up in the record, so a change here would
    // alter newly saved files.
    EXPECT_EQ(s->trainControl, row.c == Class::Relay ? 0 : 1) << Name(row.c);
    const std::array<uint8_t, 4> reserved = row.c == Class::Relay
                                                ? std::array<uint8_t, 4>{0, 0, 0, 0}
                                                : std::array<uint8_t, 4>{255, 255, 255, 255};
    EXPECT_EQ(s->SignalReserved, reserved);
  }
}

TEST_F(SignalTest, ASignalTakesHalfOfItsCellAndHalfOfTheNext) {
  struct Row {
    uint8_t kind;
    platform::Rect frame;  // the frame rectangle of a signal at (100, 100) on a grid of 20
  };
  // Kind 0 from the middle down, 1 from half a cell above to the middle, 2 from the
  // middle to the right, 3 from half a cell to the left to the middle.
  const Row rows[] = {
      {0, {99, 109, 121, 131}}, {1, {99, 89, 121, 111}}, {2, {109, 99, 131, 121}}, {3, {89, 99, 111, 121}}};
  // The frame lies one pixel outside the element. For kind 0 at y = 100 the picture runs from the
  // middle, 110, to 130, which gives 109 and 131.
  for (const Row& row : rows) {
    TwoAspectSignal s(&page, 100, 100, 20, row.kind);
    platform::Rect frame;
    s.GetFrameRect(frame);
    EXPECT_EQ(frame, row.frame) << int(row.kind);
    // Rescaling keeps the shape.
    s.Rescale(40);
    s.GetFrameRect(frame);
    // The margin of one pixel on either side does not grow with the grid. A frame 22 wide at grid
    // 20 is 20 + 2; at grid 40 it is 40 + 2, which equals 2 * 22 - 2.
    EXPECT_EQ(frame.right - frame.left, 2 * (row.frame.right - row.frame.left) - 2) << int(row.kind);
  }
  // Unlike the signals, a relay fills exactly its own cell, without reaching into a neighbour.
  Relay r(&page, 100, 100, 20, 1);
  platform::Rect frame;
  r.GetFrameRect(frame);
  EXPECT_EQ(frame, (platform::Rect{99, 99, 121, 121}));
}

TEST_F(SignalTest, SignalsAttachToTheTrackBesideThemNeverToEachOther) {
  Track& horizontal = Put<Track>(int16_t{0}, int16_t{0}, int16_t{20}, uint8_t{0});
  Track& vertical = Put<Track>(int16_t{100}, int16_t{0}, int16_t{20}, uint8_t{1});
  // Two signals share the cell of one track, one on either side of it. Kinds 0 and 2 use their
  // link -1 and take the track's -2, kinds 1 and 3 the reverse, so the two do not compete for the
  // same slot.
  auto& right = Put<TwoAspectSignal>(int16_t{0}, int16_t{0}, int16_t{20}, uint8_t{0}, uint8_t{0});
  auto& left = Put<SlowSignal>(int16_t{0}, int16_t{0}, int16_t{20}, uint8_t{1}, uint8_t{1});
  auto& up = Put<BlockingSignal>(int16_t{100}, int16_t{0}, int16_t{20}, uint8_t{2}, uint8_t{0});
  auto& down = Put<ThreeAspectSignal>(int16_t{100}, int16_t{0}, int16_t{20}, uint8_t{3}, uint8_t{0});
  EXPECT_EQ(right.Link(-1), &horizontal);
  EXPECT_EQ(horizontal.Link(-2), &right);
  EXPECT_EQ(left.Link(-2), &horizontal);
  EXPECT_EQ(horizontal.Link(-1), &left);
  EXPECT_EQ(up.Link(-1), &vertical);
  EXPECT_EQ(vertical.Link(-2), &up);
  EXPECT_EQ(down.Link(-2), &vertical);
  EXPECT_EQ(vertical.Link(-1), &down);
  // The links 0 to 3 are the track's connections in the four directions. Signals leave them empty,
  // so a route cannot run through a signal as if it were a piece of track.
  for (const Signal* s : {static_cast<Signal*>(&right), static_cast<Signal*>(&left)}) {
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(s->Link(d), nullptr);
  }
  // A track laid after the signal finds it too; a relay hangs on link -1.
  auto& relay = Put<Relay>(int16_t{200}, int16_t{0}, int16_t{20}, uint8_t{0}, uint8_t{0});
  // Linking works from either end: here the track is the newcomer and has to find a relay already
  // in place.
  Track& later = Put<Track>(int16_t{200}, int16_t{0}, int16_t{20}, uint8_t{0});
  EXPECT_EQ(relay.Link(-1), &later);
  EXPECT_EQ(later.Link(-2), &relay);
  // Taken away, a signal leaves no link behind.
  right.DetachAll();
  EXPECT_EQ(horizontal.Link(-2), nullptr);
  EXPECT_EQ(horizontal.Link(-1), &left);
}

// --- labels ---

TEST_F(SignalTest, LabelAnchorsByClassAndKind) {
  struct Row {
    Class c;
    uint8_t kind;
    int x, y;  // relative to X, Y, from the element's width w and height h
    unsigned align;
    int dx, dy;
  };
  using namespace platform;
  // Dividing the long side by three gives the middle of the cell: h3 / 3 is 10, half of the grid
  // of 20.
  const int w = 20, h3 = 30, h1 = 10, w3 = 30, w1 = 10;  // the half-cell rectangles at grid 20
  // A blocking signal has its label on the opposite side from the main signals of the same kind.
  // For kind 0 a two-aspect label starts at x = 20 and runs to the right, while a blocking one
  // ends at x = 0.
  const Row rows[] = {
      {Class::TwoAspect, 0, w, h3 / 3, TA_LEFT | TA_TOP, -3, 0},
      {Class::Slow, 1, 0, h1, TA_RIGHT | TA_BOTTOM, 3, 0},
      {Class::ThreeAspect, 2, w3 / 3, 0, TA_LEFT | TA_BASELINE, 3, 0},
      {Class::TwoAspect, 3, w1, 20 - 20 / 5, TA_RIGHT | TA_TOP, -1, 0},
      {Class::Blocking, 0, 0, h3 / 3, TA_RIGHT | TA_TOP, 0, 0},
      {Class::Blocking, 1, w, h1, TA_LEFT | TA_BOTTOM, 0, 0},
      {Class::Blocking, 2, w3 / 3, 20, TA_LEFT | TA_TOP, 3, 0},
      {Class::Blocking, 3, w1, 0, TA_RIGHT | TA_BASELINE, -1, 0},
      {Class::Relay, 0, 0, 10, TA_RIGHT | TA_TOP, 0, 0},
      {Class::Relay, 1, 10, 20, TA_LEFT | TA_TOP, 3, -1},
  };
  for (const Row& row : rows) {
    auto s = Make(row.c, &page, 0, 0, row.kind);
    const taviro::LabelLayout& l = s->LabelRecord;
    EXPECT_EQ((std::vector<int>{l.offsetX, l.offsetY, l.align, l.extraX, l.extraY}),
              (std::vector<int>{row.x, row.y, static_cast<int>(row.align), row.dx, row.dy}))
        << Name(row.c) << " kind " << int(row.kind);
  }
}

TEST_F(SignalTest, TheLabelTextReplacesTheAddress) {
  TwoAspectSignal s(&page, 100, 100, 20, 0);
  s.decoderAddress = 33;
  // Draws afresh at every call and keeps just the texts, so the frame or lines of a label do not
  // matter to the checks.
  auto texts = [&s] {
    platform::RecordingDC dc;
    s.DrawLabels(dc);
    std::vector<QString> out;
    for (const auto& call : dc.Calls()) {
      if (call.kind == platform::RecordingDC::Kind::TextOut) out.push_back(call.text);
    }
    return out;
  };
  EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("33")});
  s.SetLabelText(QStringLiteral("Asig12"));  // five characters at most
  EXPECT_EQ(s.LabelText(), QStringLiteral("Asig1"));
  EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Asig1")});
  // The width is worked out while drawing, so it can be checked only after the label has been
  // drawn.
  EXPECT_GT(s.LabelRecord.width, 0);
  s.LabelShown = 0;
  EXPECT_TRUE(texts().empty());
}

// --- records ---

QByteArray Record(const Element& e) {
  platform::OutStream out;
  e.Write(out);
  return out.Data();
}

TEST_F(SignalTest, TheSignalFieldsFollowTheArticleFieldsByteForByte) {
  TwoAspectSignal s(&page, 40, 60, 20, 1, 1);
  s.decoderAddress = 0x0102;
  s.trainControl = 0;
  s.SetLabelText(QStringLiteral("Ä3"));
  s.SignalReserved = {1, 2, 3, 4};
  taviro::SolenoidArticle plain(&page, 40, 60, 20, 1);
  // Measuring a bare article gives the place where the signal's own fields begin, so the test does
  // not depend on how long the article part is.
  const int articleSize = static_cast<int>(Record(plain).size());
  const QByteArray record = Record(s);
  // Twelve bytes follow the article: two single ones, six of label text and four reserved. The
  // label takes one byte per character, c4 for the umlaut and 33 for the digit, and is filled up
  // with zeros.
  EXPECT_EQ(record.mid(articleSize).toHex(), QByteArray("00"            // trainControl
                                                        "01"            // pictureStyle
                                                        "c43300000000"  // labelText
                                                        "01020304"));
  ThreeAspectSignal three(&page, 0, 0, 20, 0);
  three.slowAddress = 0x0203;
  three.slowCommand = 34;
  // The low byte comes first, so 0x0203 is stored as 03 02, followed by the command 34, which is
  // 22 in hex. These three bytes are all that a three-aspect record adds to a two-aspect one.
  EXPECT_EQ(Record(three).right(3).toHex(), QByteArray("030222"));
  EXPECT_EQ(Record(three).size(), Record(TwoAspectSignal(&page)).size() + 3);
}

TEST_F(SignalTest, EveryRecordSurvivesALoadAndASaveByteForByte) {
  platform::TypeRegistry registry;
  taviro::RegisterElementTypes(registry);
  const uint16_t types[] = {2620, 2621, 2624, 2622, 2623, 2640};  // in the order of kClasses
  for (Class c : kClasses) {
    for (uint8_t kind = 0; kind < 4; ++kind) {
      auto s = Make(c, &page, 60, 80, kind, kind % 2);
      s->decoderAddress = static_cast<uint16_t>(100 + kind);
      s->impulseCount = 3;
      // The slow signal is given 2 because that is its cleared position for routes and clicks;
      // loading must accept it there and not treat it as damaged.
      s->setPosition = s->basicPosition = c == Class::Slow ? 2 : 1;
      s->trainControl = kind % 2;
      s->SetLabelText(kind == 2 ? QStringLiteral("N12") : QString());
      s->labelText[5] = 0x7F;  // whatever stands behind the terminator is kept
      s->SignalReserved = {9, 8, 7, kind};
      // The two extra fields exist in this class alone. 300 does not fit into one byte, so a slow
      // address cut short while saving or loading would show up.
      if (auto* three = dynamic_cast<ThreeAspectSignal*>(s.get())) {
        three->slowAddress = 300;
        three->slowCommand = 34;
      }
      platform::OutStream out;
      out.PutObject(*s);
      platform::InStream in(out.Data(), &registry);
      uint16_t type = 0;
      std::unique_ptr<platform::Streamable> read = in.GetObject(&type);
      ASSERT_TRUE(in.Ok()) << Name(c);
      EXPECT_EQ(type, types[static_cast<int>(c)]);
      auto* back = dynamic_cast<Signal*>(read.get());
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->StreamType(), s->StreamType());
      EXPECT_EQ(Record(*back), Record(*s)) << Name(c) << " kind " << int(kind);
      // A loaded signal is drawn in its stored position at once, but loading must not queue a
      // command, or opening a file would start switching the layout.
      EXPECT_EQ(back->shownPosition, s->setPosition);
      EXPECT_TRUE(queue.Empty());
    }
  }
}

TEST_F(SignalTest, APlainSignalReadFromAFileSwitchesAndADamagedPositionBecomesStop) {
  platform::TypeRegistry registry;
  taviro::RegisterElementTypes(registry);
  Signal written(&page, 20, 20, 20, 0);
  written.decoderAddress = 8;
  written.setPosition = 7;  // no position of a signal
  platform::OutStream out;
  out.PutObject(written);
  platform::InStream in(out.Data(), &registry);
  auto read = in.GetObject();
  auto* s = dynamic_cast<Signal*>(read.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->setPosition, 0);
  // Opening the interface queues the loaded position, which is the corrected stop. The click then
  // changes the wanted position to 1, and Switch sends it because kCurrentPosition stands for
  // whatever is set at that moment.
  s->OnInterfaceOpened();
  s->PositionForClick(0, 0);
  s->Switch(0, taviro::kCurrentPosition, taviro::kRedrawNone);
  EXPECT_EQ(QueuedCommands(), (std::vector<Queued>{{34, 8, 0, 0}, {33, 8, 1, 0}}));

  // A record cut short is reported.
  Signal cut;
  // Two bytes short, the record ends inside the four reserved bytes. Read must return false even
  // though the fields that matter for switching were complete.
  platform::InStream shortIn(Record(written).left(Record(written).size() - 2));
  EXPECT_FALSE(cut.Read(shortIn));
}

TEST_F(SignalTest, ACloneIsTheSameSignal) {
  for (Class c : kClasses) {
    auto s = Make(c, &page, 40, 40, 1, 1);
    s->decoderAddress = 44;
    s->SetLabelText(QStringLiteral("B"));
    std::unique_ptr<Element> copy = s->Clone(&page);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StreamType(), s->StreamType());
    // Comparing the records covers every saved field at once, including the position, the style
    // and the label, and the type check before it catches a copy made as the base class.
    EXPECT_EQ(Record(*copy), Record(*s)) << Name(c);
  }
}

}  // namespace
}  // namespace turnouts
