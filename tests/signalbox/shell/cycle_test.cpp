// The signal box's cycle: what runs on a tick and when idle, what stops it, and
// how the panel numbers are drawn.
#include <functional>

#include <gtest/gtest.h>

#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "signalbox/shell/panel_layout.h"
#include "signalbox/shell/signal_box_cycle.h"
#include "tests/support/fake_serial.h"
#include "tests/support/recording_dc.h"

namespace taviro {
namespace {

// Drives SignalBoxCycle by hand, with OnTimer and OnIdle called in place of a timer and an event
// loop. The cycle asks FakeParts for the queue, the feedback and the automation, and paints its
// numbers through FakePanel; both count the calls they get, and the tests read these counts. A
// real InterfaceLink on a fake driver supplies the stop, programming and busy states that hold the
// cycle back. Time comes from a manual clock, so a second passes only when a test advances it.
struct FakeParts : CycleParticipants {
  bool suspended = false;
  int processed = 0;
  int queueLength = 0;
  // Good for one poll: PollFeedback reports the change once and takes the flag back, so a test
  // sets it again for each change it wants.
  bool changeOnNextPoll = false;
  int polls = 0;
  bool lastSwitched = false;
  int cleared = 0;
  int automationRuns = 0;

  bool SwitchQueueSuspended() const override { return suspended; }
  void ProcessSwitchQueue() override { ++processed; }
  int SwitchQueueLength() const override { return queueLength; }
  bool PollFeedback(uint16_t& count) override {
    ++polls;
    // The count belongs to the cycle, which shows it as polls per second; the fake has to raise it
    // as a real read would.
    ++count;
    const bool changed = changeOnNextPoll;
    changeOnNextPoll = false;
    return changed;
  }
  bool LastSwitched() const override { return lastSwitched; }
  void ClearLastSwitched() override {
    ++cleared;
    lastSwitched = false;
  }
  void RunAutomation() override {
    ++automationRuns;
    // The hook runs after the counter has gone up, so a cycle started from inside it already sees
    // this run counted.
    if (duringAutomation) duringAutomation();
  }
  std::function<void()> duringAutomation;
};

// Paints into a recording device context, so a test can read back the texts, their positions and
// their drawing modes. The count of paints also shows whether the cycle asked for a paint at all.
struct FakePanel : PanelSurface {
  platform::RecordingDC dc;
  int paints = 0;
  void PaintPanel(const std::function<void(platform::DeviceContext&)>& paint) override {
    ++paints;
    paint(dc);
  }
  PanelLayout Layout() const override { return PanelLayout::ForClient(640, 480); }

  std::vector<QString> Texts() const {
    std::vector<QString> texts;
    for (const auto& call : dc.Calls())
      if (call.kind == platform::RecordingDC::Kind::TextOut) texts.push_back(call.text);
    return texts;
  }
};

// Gives each test an open link on port 1 and a clock standing at 5000. The declaration order of
// the members matters: the clock, the user interface and the driver must exist before the objects
// that are built on them, and they are destroyed after them.
class CycleTest : public ::testing::Test {
 protected:
  CycleTest() : clock_(5000), scopedClock_(clock_), ui_(ui), link_(driver_, "Gleisbildstellwerk") {
    platform::SetCurrentBus(&bus_);
    link_.InitLink();
    link_.SetLinkDelays(0, 0, "TAVIRO.HLP", 3010);
    int port = 1;
    link_.OpenLink(port);
    // Drops what opening the link has sent, so that the driver's record starts empty.
    driver_.ClearWrites();
  }
  // Takes the bus out of use before the member bus_ is destroyed; otherwise the global pointer
  // would outlive it.
  ~CycleTest() override { platform::SetCurrentBus(nullptr); }

  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_;
  platform::ScriptedUi ui;
  platform::ScopedUi ui_;
  platform::LocalBus bus_;
  platform::FakeCommDriver driver_;
  comlink::InterfaceLink link_;
  FakeParts parts_;
  FakePanel panel_;
};

TEST_F(CycleTest, TimerRunsQueuePollAndStatisticsIdleOnlyPolls) {
  ASSERT_NE(link_.OpenPort(), 0);
  SignalBoxCycle cycle(link_, parts_, panel_);
  cycle.OnIdle();
  EXPECT_EQ(parts_.processed, 0) << "the switch queue advances only with the timer";
  EXPECT_EQ(parts_.polls, 1);
  cycle.OnTimer();
  EXPECT_EQ(parts_.processed, 1);
  EXPECT_EQ(parts_.polls, 2);
  // The first tick closed the "second" begun at tick 0 (the idle poll before it)
  // and started a new one; the tick's own read counts for the new second.
  EXPECT_EQ(cycle.SecondStart(), 5000u);
  EXPECT_EQ(cycle.PollsShown(), 1);
  EXPECT_EQ(cycle.PollsCounting(), 1);
  cycle.OnIdle();
  cycle.OnIdle();
  clock_.Advance(1000);
  cycle.OnTimer();
  EXPECT_EQ(cycle.PollsShown(), 1) << "exactly 1000 ms is not more than a second";
  clock_.Advance(1);
  cycle.OnTimer();
  // Four reads fell into the closed second: the first tick's, two idle ones and the one of the
  // tick at 6000. The read of this tick, at 6001, already belongs to the next second.
  EXPECT_EQ(cycle.PollsShown(), 4);
  EXPECT_EQ(cycle.PollsCounting(), 1);
}

TEST_F(CycleTest, SuspendedQueueIsNotProcessed) {
  SignalBoxCycle cycle(link_, parts_, panel_);
  parts_.suspended = true;
  cycle.OnTimer();
  EXPECT_EQ(parts_.processed, 0);
  // A suspended queue holds back only the switching; the tick still reads the feedback.
  EXPECT_EQ(parts_.polls, 1);
}

TEST_F(CycleTest, NothingRunsDuringEmergencyStopOrProgrammingAndPollingResumesAfterGo) {
  SignalBoxCycle cycle(link_, parts_, panel_);
  link_.SendStop();
  cycle.OnTimer();
  cycle.OnIdle();
  // Programming begins before the stop is lifted, so one of the two states holds the cycle back
  // the whole time, and the tick after Go proves that programming alone is enough.
  link_.SetProgrammingActive(true);
  link_.SendGo();
  cycle.OnTimer();
  EXPECT_EQ(parts_.polls, 0);
  EXPECT_EQ(parts_.processed, 0);
  link_.SetProgrammingActive(false);
  cycle.OnIdle();
  EXPECT_EQ(parts_.polls, 1);
}

TEST_F(CycleTest, AutomationRunsOnAContactChangeOrASwitchedElement) {
  SignalBoxCycle cycle(link_, parts_, panel_);
  cycle.OnIdle();
  EXPECT_EQ(parts_.automationRuns, 0);
  parts_.changeOnNextPoll = true;
  cycle.OnIdle();
  EXPECT_EQ(parts_.automationRuns, 1);
  parts_.lastSwitched = true;
  cycle.OnIdle();
  EXPECT_EQ(parts_.automationRuns, 2);
  // Three cycles have run by now, so a count of one also shows that the mark is cleared only when
  // it was set.
  EXPECT_EQ(parts_.cleared, 1) << "the switched element is seen for exactly one cycle";
  cycle.OnIdle();
  EXPECT_EQ(parts_.automationRuns, 2);
}

TEST_F(CycleTest, PanelDrawsOnlyWhatChanged) {
  SignalBoxCycle cycle(link_, parts_, panel_);
  cycle.UpdatePanel();
  const PanelLayout layout = panel_.Layout();
  auto texts = panel_.Texts();
  ASSERT_EQ(texts.size(), 2u) << "both numbers are drawn once at first";
  EXPECT_EQ(texts[0], "   0");
  EXPECT_EQ(texts[1], "  0");
  for (const auto& call : panel_.dc.Calls()) {
    if (call.kind != platform::RecordingDC::Kind::TextOut) continue;
    EXPECT_EQ(call.textAlign & platform::TA_RIGHT, platform::TA_RIGHT);
    // With an opaque background the new text paints over the old number, without a separate erase.
    EXPECT_EQ(call.bkMode, platform::OPAQUE);
  }
  // The queue number is drawn first, so the first recorded call must lie at its position.
  EXPECT_EQ(panel_.dc.Calls()[0].points[0], (platform::Point{layout.queueText.x, layout.queueText.y}));

  const int paints = panel_.paints;
  cycle.UpdatePanel();
  EXPECT_EQ(panel_.paints, paints) << "nothing changed, nothing drawn";

  panel_.dc.Clear();
  // Only the queue length changes here. The poll number shown is still 0, so a single text is
  // expected.
  parts_.queueLength = 7;
  cycle.UpdatePanel();
  texts = panel_.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "   7");

  panel_.dc.Clear();
  // The cycle remembers the numbers it drew last and skips equal ones. After the panel has been
  // wiped this memory must be dropped, or unchanged numbers would stay missing.
  cycle.ForgetDrawnNumbers();
  cycle.UpdatePanel();
  EXPECT_EQ(panel_.Texts().size(), 2u) << "after a full repaint the numbers come back";
}

// A clock whose waits run what the event loop would run meanwhile.
class ReentrantClock : public platform::ManualClock {
 public:
  using platform::ManualClock::ManualClock;
  // Returns true once it has done its work and is then removed; while it returns false, it is
  // called again at the next wait.
  std::function<bool()> duringWait;
  void Wait(uint32_t ms) override {
    platform::ManualClock::Wait(ms);
    if (duringWait && duringWait()) duringWait = nullptr;  // until it says it is done
  }
};

// Polls through the real link, so its busy flag is set during the answer's wait.
struct LinkPollingParts : FakeParts {
  comlink::InterfaceLink* link = nullptr;
  bool PollFeedback(uint16_t& count) override {
    uint16_t words[2];
    // Two words make four bytes, the number the test queues as the answer. Only an answered
    // request raises the cycle's count, while polls also counts the failed ones.
    if (link->RequestFeedback(2, words)) ++count;
    ++polls;
    return false;
  }
};

TEST(CycleOwedTick, ATickDuringAFeedbackWaitIsRunByTheNextCycle) {
  ReentrantClock clock(5000);
  platform::ScopedClock scoped(clock);
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);
  platform::LocalBus bus;
  platform::SetCurrentBus(&bus);
  platform::FakeCommDriver driver;
  comlink::InterfaceLink link(driver, "Gleisbildstellwerk");
  link.InitLink();
  link.SetLinkDelays(0, 0, "TAVIRO.HLP", 3010);
  int port = 1;
  link.OpenLink(port);
  LinkPollingParts parts;
  parts.link = &link;
  FakePanel panel;
  SignalBoxCycle cycle(link, parts, panel);

  bool busyDuringTick = false;
  // Set only after the link is open, so the waits of the opening do not trigger it. The Busy check
  // lets other waits pass until one happens during a request.
  clock.duringWait = [&] {
    if (!link.Busy()) return false;
    busyDuringTick = true;
    cycle.OnTimer();                  // the timer fires inside the wait for the answer
    driver.QueueInput({0, 0, 0, 0});  // then the answer comes
    return true;
  };
  cycle.OnIdle();
  ASSERT_TRUE(busyDuringTick) << "the test must deliver its tick inside a link wait";
  EXPECT_EQ(parts.processed, 0) << "nothing runs inside the wait";
  cycle.OnIdle();
  EXPECT_EQ(parts.processed, 1) << "the owed tick advances the switch queue in the next cycle";
  cycle.OnIdle();
  EXPECT_EQ(parts.processed, 1) << "and only once";
  platform::SetCurrentBus(nullptr);
}

// The queue number is filled with blanks to four places. The poll number gets two blanks before a
// single digit and none from 10 on. Longer numbers such as 12345 are not cut.
TEST(CycleTexts, NumbersAreFormattedForTheirFields) {
  struct Case {
    int value;
    const char* queue;
    const char* polls;
  } cases[] = {{0, "   0", "  0"},
               {9, "   9", "  9"},
               {10, "  10", "10"},
               {123, " 123", "123"},
               {12345, "12345", "12345"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SignalBoxCycle::QueueText(c.value), c.queue) << c.value;
    EXPECT_EQ(SignalBoxCycle::PollText(c.value), c.polls) << c.value;
  }
}

// At a height of 400 the status picture begins at 241, which is 159 above the bottom. The buttons
// are 32 apart, and one fits when its lower edge stays above the picture: at 192 the picture
// begins at 33, below the stop button's edge at 32, while at 191 the two meet and it no longer
// fits. The go button ends at 64 and so needs 224.
TEST(PanelLayoutTest, ButtonsFitOnlyAboveTheStatusPicture) {
  struct Case {
    int height;
    bool stop;
    bool go;
  } cases[] = {{150, false, false}, {191, false, false}, {192, true, false},
               {223, true, false},  {224, true, true},   {600, true, true}};
  for (const Case& c : cases) {
    const PanelLayout layout = PanelLayout::ForClient(500, c.height);
    EXPECT_EQ(layout.ButtonFits(layout.stopButton.y), c.stop) << c.height;
    EXPECT_EQ(layout.ButtonFits(layout.goButton.y), c.go) << c.height;
  }
  const PanelLayout layout = PanelLayout::ForClient(500, 400);
  EXPECT_EQ(layout.panel.left, 467);
  EXPECT_EQ(layout.mdiClient.right, 467);
  EXPECT_EQ(layout.stopButton, (platform::Point{468, 0}));
  EXPECT_EQ(layout.goButton, (platform::Point{468, 32}));
  EXPECT_EQ(layout.statusBitmap, (platform::Point{468, 241}));
  EXPECT_EQ(layout.queueText, (platform::Point{498, 314}));
  EXPECT_EQ(layout.pollText, (platform::Point{490, 266}));
  EXPECT_EQ(layout.lamps, (platform::Point{468, 335}));
}

TEST_F(CycleTest, CyclesGoOnWhileTheAutomationShowsAMessage) {
  SignalBoxCycle cycle(link_, parts_, panel_);
  parts_.changeOnNextPoll = true;
  int nested = 0;
  // The message box of a command runs its own loop, in which the timer keeps ticking.
  parts_.duringAutomation = [&] {
    // The automation started by the nested tick calls this hook again; without the return, the
    // nesting would not end.
    if (nested++ > 0) return;
    parts_.changeOnNextPoll = true;
    cycle.OnTimer();
    cycle.OnIdle();
  };
  cycle.OnTimer();
  EXPECT_EQ(parts_.processed, 2) << "the switch queue advanced inside the box";
  // One read by the outer tick, one by the nested tick and one by the nested idle cycle. The first
  // two report a change, which gives the two automation runs.
  EXPECT_EQ(parts_.polls, 3);
  EXPECT_EQ(parts_.automationRuns, 2);
}

}  // namespace
}  // namespace taviro
