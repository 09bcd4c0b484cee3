// The solenoid-article base: its record, the position operations, operating by mouse
// and the hooks of the route search.
#include "switching_fixture.h"
#include "tests/support/recording_dc.h"

namespace switching {
namespace {

using taviro::kCommandGreen;
using taviro::kCommandRed;

// Writes the complete record into a byte array. Comparing it with TrackPart, which every record
// starts with, isolates the bytes the solenoid article adds itself.
QByteArray Record(const taviro::SolenoidArticle& a) {
  platform::OutStream out;
  a.Write(out);
  return out.Data();
}

// The qualified call bypasses the override, so only the track element's share of the record is
// written. The tests use it as the expected prefix, or its size as the offset of the article's own
// bytes.
QByteArray TrackPart(const taviro::SolenoidArticle& a) {
  platform::OutStream out;
  a.TrackElement::Write(out);
  return out.Data();
}

TEST_F(SwitchingTest, ANewArticleHasNoAddressOneImpulseAndReservedBytes255) {
  TestTurnout t(&page);
  EXPECT_EQ(t.decoderAddress, 0);
  EXPECT_EQ(t.impulseCount, 1);
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_EQ(t.basicPosition, 0);
  // After the track part come nine bytes: address (two), impulse count, set position, basic
  // position and four reserved bytes.
  EXPECT_EQ(Record(t), TrackPart(t) + QByteArray::fromHex("0000"
                                                          "01"
                                                          "00"
                                                          "00"
                                                          "ffffffff"));
  EXPECT_EQ(t.StreamType(), 2611);
}

TEST_F(SwitchingTest, TheRecordIsWrittenByteForByteAndReadBackAsTheLayoutsPosition) {
  TestTurnout t(&page, 40, 60, 20, 0);
  t.decoderAddress = 0x0105;
  t.impulseCount = 3;
  t.setPosition = 1;
  // Differs from setPosition on purpose. The record has no byte for the sent position, so reading
  // brings it back as 1, not 0.
  t.sentPosition = 0;
  t.basicPosition = -1;  // stored as a byte
  t.ArticleReserved = {1, 2, 3, 4};
  const QByteArray record = Record(t);
  // The address goes out low byte first, so 0x0105 becomes 05 01, and a basic position of -1
  // becomes ff.
  EXPECT_EQ(record.mid(TrackPart(t).size()), QByteArray::fromHex("0501"
                                                                 "03"
                                                                 "01"
                                                                 "ff"
                                                                 "01020304"));

  TestTurnout read(nullptr);
  // Preset to a nonzero value so that the check after reading shows that Read clears it.
  read.justSwitched = 1;
  platform::InStream in(record);
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read.decoderAddress, 0x0105);
  EXPECT_EQ(read.impulseCount, 3);
  EXPECT_EQ(read.basicPosition, -1);
  for (int8_t p : {read.setPosition, read.shownPosition, read.sentPosition})
    EXPECT_EQ(p, 1);
  EXPECT_EQ(read.justSwitched, 0);
  EXPECT_EQ(Record(read), record);     // the reserved bytes are written back as read
  EXPECT_TRUE(doubles.queue.Empty());  // reading sends nothing

  TestTurnout cut(nullptr);
  // Two bytes short, the stream ends inside the four reserved bytes. Read must report this as a
  // failure.
  platform::InStream shortIn(record.left(record.size() - 2));
  EXPECT_FALSE(cut.Read(shortIn));
}

TEST_F(SwitchingTest, SetPositionQueuesOnlyARealChangeAndOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    int8_t set, sent;
    int position;
    bool sendNow;
    int queued;
    int8_t setAfter;
  };
  // A command is needed when the requested position differs from the set one or the set one has
  // not been sent. In the third case 1 is requested and already set, but sent is still 0, so one
  // command is queued. Without sendNow the position changes and the queue stays empty.
  const Case cases[] = {
      {"already set and sent", 1, 1, 1, true, 0, 1},
      {"255 is the set position, already sent", 1, 1, 255, true, 0, 1},
      {"set but not yet sent", 1, 0, 1, true, 1, 1},
      {"a new position", 0, 0, 1, true, 1, 1},
      {"a new position, not sent", 0, 0, 1, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doubles.queue.Reset();
    TestTurnout& t = Place(12);
    // Both fields are written directly, so preparing a case queues nothing and the counts below
    // come from SetPosition alone.
    t.setPosition = c.set;
    t.sentPosition = c.sent;
    t.SetPosition(12, c.position, 777, c.sendNow);
    EXPECT_EQ(t.setPosition, c.setAfter);
    ASSERT_EQ(doubles.queue.Length(), c.queued);
    if (c.queued) {
      const auto& command = doubles.queue.Commands()[0];
      EXPECT_EQ(command.dueTick, 777u);
      EXPECT_EQ(command.redrawMode, taviro::kRedrawAddress);
      EXPECT_EQ(command.command, kCommandGreen);
      EXPECT_EQ(command.address, 12);
      EXPECT_EQ(command.element, &t);
    }
    // Destroys the article, so t must not be used after this. It also keeps the next case from
    // sharing address 12 with a leftover article.
    Remove(t);
  }
}

TEST_F(SwitchingTest, SyncPositionReturnsToTheBasicPositionAndQueuesNothingWhenThere) {
  TestTurnout& t = Place(3);
  t.SyncPosition();
  EXPECT_TRUE(doubles.queue.Empty());
  t.setPosition = 1;
  // The set position 1 differs from the basic position 0, so the article goes back and queues the
  // command for 0, which the test turnout maps to red.
  t.SyncPosition();
  EXPECT_EQ(t.setPosition, 0);
  ASSERT_EQ(doubles.queue.Length(), 1);
  EXPECT_EQ(doubles.queue.Commands()[0].command, kCommandRed);
  EXPECT_EQ(doubles.queue.Commands()[0].redrawMode, taviro::kRedrawElement);
}

TEST_F(SwitchingTest, OpeningTheInterfaceQueuesTheStoredPositionWithoutRedraw) {
  TestTurnout& t = Place(3);
  t.setPosition = 1;
  t.OnInterfaceOpened();
  ASSERT_EQ(doubles.queue.Length(), 1);
  EXPECT_EQ(doubles.queue.Commands()[0].command, kCommandGreen);
  EXPECT_EQ(doubles.queue.Commands()[0].redrawMode, taviro::kRedrawNone);
}

TEST_F(SwitchingTest, ARouteLockedArticleAsksBeforeItSwitches) {
  const QString question = QStringLiteral("Baustein ist durch Fahrstraße verriegelt. Verriegelung lösen?");
  TestTurnout& t = Place(4);
  t.State = taviro::kStateLocked;

  // The answer has to be scripted before Operate, which asks its question during the call. On No
  // neither the position nor the queue may change.
  doubles.ui.Answer(platform::IDNO);
  t.Operate(0);
  ASSERT_EQ(doubles.ui.Boxes().size(), 1u);
  EXPECT_EQ(doubles.ui.Boxes()[0].text, question);
  EXPECT_EQ(doubles.ui.Boxes()[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_TRUE(doubles.queue.Empty());

  doubles.ui.Answer(platform::IDYES);
  // Yes first releases the lock and then carries on with the same operation, so one call both
  // returns the state to normal and queues the command.
  t.Operate(0);
  EXPECT_EQ(t.State, taviro::kStateNormal);
  EXPECT_EQ(t.setPosition, 1);
  EXPECT_EQ(doubles.queue.Length(), 1);

  // On the search path the element is not locked: no question.
  doubles.ui.Clear();
  t.State = taviro::kStateLocked;
  t.OnSearchPath = 1;
  EXPECT_FALSE(t.IsRouteLocked());
  t.Operate(0);
  EXPECT_TRUE(doubles.ui.Boxes().empty());
}

// Chooses the position by the half of the cell that was clicked.
class ClickTurnout : public TestTurnout {
 public:
  using TestTurnout::TestTurnout;
  // For a cell 20 wide at X = 100 the split is at 110: 101 gives 0 and 115 gives 1. The comparison
  // is strict, so the centre itself counts as the right half.
  void PositionForClick(int x, int /*y*/) override { setPosition = x < X + Width / 2 ? 0 : 1; }
};

TEST_F(SwitchingTest, TheClickPointReachesThePositionChoice) {
  ClickTurnout t(&page, 100, 100, 20, 0);
  t.decoderAddress = 2;
  t.OperateAt(0, {115, 105});
  EXPECT_EQ(t.setPosition, 1);
  t.OperateAt(0, {101, 105});
  EXPECT_EQ(t.setPosition, 0);
  t.Operate(0);  // no point given: the centre, not the last click
  // Reusing the last click at 101 would have given 0 again. The centre gives 1, which is also a
  // change and therefore queues the third command.
  EXPECT_EQ(t.setPosition, 1);
  EXPECT_EQ(doubles.queue.Length(), 3);
}

TEST_F(SwitchingTest, StoredPositionLettersAnd255) {
  TestTurnout t(&page);
  t.setPosition = 1;
  // A value of -1 takes over the set position, here 1, into the shown position. This has to run
  // before 'S' below sets that position to 0.
  t.SetStoredPosition('A', 0, -1);
  t.SetStoredPosition('R', 0, 0);
  EXPECT_EQ(t.shownPosition, 1);
  EXPECT_EQ(t.sentPosition, 0);
  t.SetStoredPosition('S', 0, 0);
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_TRUE(t.IsInPosition(0, 0));
  EXPECT_FALSE(t.IsInPosition(0, 1));
}

TEST_F(SwitchingTest, TheBaseAcceptsNoKeyword) {
  TestTurnout t(&page);
  t.decoderAddress = 17;
  QString error;
  // The result -1 means that no position belongs to the keyword. The reason is returned through
  // the error argument and names the article by its address.
  EXPECT_EQ(t.PositionFromKeyword(QStringLiteral("LINKS"), error), -1);
  EXPECT_EQ(error, QStringLiteral("\n\rMagnetartikel 17 kann nicht automatisch gestellt werden!"));
  EXPECT_FALSE(t.IsConnectable());
}

TEST_F(SwitchingTest, TheAddressLabelIsDrawnOnlyWhenShownAndSet) {
  TestTurnout t(&page);
  struct Case {
    uint8_t shown;
    uint16_t address;
    int texts;
  };
  // The cases are label hidden, label shown with address 0, and label shown with address 5. Only
  // the last may draw text.
  for (const Case c : {Case{0, 5, 0}, Case{1, 0, 0}, Case{1, 5, 1}}) {
    t.LabelShown = c.shown;
    t.decoderAddress = c.address;
    platform::RecordingDC dc;
    t.DrawLabels(dc);
    int texts = 0;
    for (const auto& call : dc.Calls()) {
      if (call.kind == platform::RecordingDC::Kind::TextOut) {
        ++texts;
        EXPECT_EQ(call.text, QStringLiteral("5"));
      }
    }
    EXPECT_EQ(texts, c.texts) << int(c.shown) << " " << c.address;
  }
}

// --- the route search hooks ---

TEST_F(SwitchingTest, TrialsAtTheBranchingEndStartFromTheBasicPositionAndUndoGoesBackToTheSentOne) {
  TestTurnout t(&page);
  t.basicPosition = 1;
  // PathCount(3) is 1, so there is nothing to choose and the trial starts at 0 although the basic
  // position is 1. Entry 1 has two ways and starts from the basic position.
  t.BeginTrials(3);  // one way through from the right
  EXPECT_EQ(t.setPosition, 0);
  EXPECT_EQ(t.TrialPath, 0);
  t.BeginTrials(1);
  EXPECT_EQ(t.setPosition, 1);
  // The sent position was never changed from 0, so undoing returns there and not to the basic
  // position 1.
  t.UndoTrialPosition();
  EXPECT_EQ(t.setPosition, 0);
}

TEST_F(SwitchingTest, AllPathsTriedWhenEveryWayEndsAtAMarkedNeighbourAndThePositionIsKept) {
  TestTurnout t(&page);
  taviro::TrackElement straight(&page);
  taviro::TrackElement branch(&page);
  // Links is indexed by exit direction. Entered with 1, the turnout leaves by 1 in position 0 and
  // by 0 in position 1, so these two neighbours cover both ways.
  t.Links[1] = &straight;
  t.Links[0] = &branch;
  t.EntryDirection = 1;
  // The exit depends on setPosition, so checking both ways involves the other position too.
  // Starting from 1 lets the last position check show that the original value survives.
  t.setPosition = 1;

  EXPECT_FALSE(t.AllPathsTried());
  straight.TriedExits[1] = 1;
  EXPECT_FALSE(t.AllPathsTried());
  branch.TriedExits[0] = 1;
  EXPECT_TRUE(t.AllPathsTried());
  EXPECT_EQ(t.setPosition, 1);
  // A way without a neighbour does not count as tried, even though the other way is still marked.
  t.Links[0] = nullptr;
  EXPECT_FALSE(t.AllPathsTried());
  // The neighbours are declared after t and so are destroyed before it. The links are dropped
  // while they still point to living elements.
  t.ClearLinks();
}

TEST_F(SwitchingTest, ASetRouteJoinsTheEndsItWasEnteredAndLeftBy) {
  struct Case {
    const char* name;
    int16_t entry;
    int8_t before;
    int8_t after;
  };
  // Entry 3 needs position 0 and entry 2 needs position 1, whatever was set before. Entry 1 can
  // leave by either way, so the position found by the search is kept.
  const Case cases[] = {
      {"from the straight end, set to the branch", 3, 1, 0},
      {"from the straight end, already straight", 3, 0, 0},
      {"from the branch end, set straight", 2, 0, 1},
      {"at the branching end the found way stays", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTurnout t(&page);
    t.setPosition = t.shownPosition = t.sentPosition = c.before;
    t.EntryDirection = c.entry;
    t.Mark = taviro::kMarkRouteStart;
    const int drawingsBefore = page.drawings;
    t.ShowState(nullptr, taviro::kStateLocked);
    EXPECT_EQ(t.setPosition, c.after);
    EXPECT_EQ(t.shownPosition, c.after);
    EXPECT_EQ(t.State, taviro::kStateLocked);
    EXPECT_EQ(t.Mark, taviro::kMarkNone);
    // A changed picture is first erased in white.
    EXPECT_EQ(page.drawings - drawingsBefore, c.before == c.after ? 1 : 2);

    // ShowState changed the set and shown positions but sent nothing. A command is therefore due
    // exactly where the new position differs from the one last sent.
    t.SetRoutePosition(c.entry, 401);
    EXPECT_EQ(t.RouteEntry, c.entry);
    EXPECT_EQ(doubles.queue.Length(), c.before == c.after ? 0 : 1);
    doubles.queue.Reset();
  }
}

TEST_F(SwitchingTest, ADroppedRouteShowsTheSentPositionAndTheStateFromBefore) {
  TestTurnout t(&page);
  t.sentPosition = 0;
  t.setPosition = t.shownPosition = 1;
  t.State = taviro::kStateOccupied;
  t.ShowState(nullptr, taviro::kStateLocked);
  EXPECT_EQ(t.State, taviro::kStateLocked);
  // Normal after a lock means going back to what was there before: the state returns to occupied,
  // and the picture to the sent position 0.
  t.ShowState(nullptr, taviro::kStateNormal);
  EXPECT_EQ(t.shownPosition, 0);
  EXPECT_EQ(t.State, taviro::kStateOccupied);
  t.State = taviro::kStateNormal;
  // The remembered state is taken anew at each lock. Locked from normal this time, the article
  // returns to normal and not to the earlier occupied.
  t.ShowState(nullptr, taviro::kStateLocked);
  t.ShowState(nullptr, taviro::kStateNormal);
  EXPECT_EQ(t.State, taviro::kStateNormal);
  t.ShowState(nullptr, taviro::kStateHighlighted);
  EXPECT_EQ(t.State, taviro::kStateHighlighted);
  t.State = taviro::kStateLocked;
  EXPECT_TRUE(t.IsRouteLocked());
}

TEST_F(SwitchingTest, TheDialogPictureShowsTheBasicPositionAndAClickChoosesAnother) {
  TestTurnout t(&page);
  t.basicPosition = 1;
  t.Mark = taviro::kMarkSelected;
  t.LabelShown = 1;
  t.PrepareAsPicture();
  EXPECT_EQ(t.Mark, taviro::kMarkNone);
  EXPECT_EQ(t.LabelShown, 0);
  EXPECT_EQ(t.InPalette, 1);
  EXPECT_EQ(t.shownPosition, 1);
  // The click moves the picture on from position 1 to 0. It only chooses a value for the dialog,
  // so no command may reach the queue.
  t.PictureClicked({5, 5});
  EXPECT_EQ(t.PicturePosition(), 0);
  EXPECT_TRUE(doubles.queue.Empty());
  EXPECT_EQ(t.DialogAnchor(), (platform::Point{0, -40}));
}

}  // namespace
}  // namespace switching
