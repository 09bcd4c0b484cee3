// End to end: the decoder programming runs over the real serial driver against the
// simulator, which plays a turntable decoder with its check lamps on feedback
// contacts; its log shows what the decoder was told. The power the user switches
// off and on is the simulator's: the program sees it only through the line.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/turntable_programming.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "shared/link/interface_link.h"
#include "signalbox/shell/turntable_line.h"
#include "simulator/sim_harness.h"
#include "tests/elements/feedback/feedback_fixture.h"

namespace taviro::test {
namespace {

class ProgrammingOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    platform::SetWindowsDirectory(dir.path());
    qputenv("TAVIRO_LOCK_DIR", dir.path().toLocal8Bit());
    ASSERT_TRUE(sim.Start()) << sim.ErrorText();
    ASSERT_TRUE(platform::WriteProfileString("ports", "COM1:", QString::fromStdString(sim.SlavePath())));
    ASSERT_EQ(sim.Command("turntable 15 2.1 2.2 2.3"), "ok");
    platform::SetCurrentBus(&bus);
    link.InitLink();
    link.SetLinkDelays(0, 0, QStringLiteral("TAVIRO.HLP"), 0);
    int port = 1;
    ASSERT_EQ(link.OpenLink(port), 1);
    page.SetFeedbackRegistry(&registry);
    turntable.lampContacts = {2, 1, 2, 2, 2, 3};
    turntable.RegisterContacts();
    SetTurntableSettings({.stepTime = 300, .timerInterval = 110});
  }
  void TearDown() override {
    turntable.UnregisterContacts();
    link.CloseLink();
    SetTurntableSettings({});
    platform::SetCurrentBus(nullptr);
  }
  // Runs the dialog's timer as the window would, switching the power when asked.
  void Run(TurntableProgramming& p, int untilState = -1) {
    for (int i = 0; i < 2000 && p.Outcome() == TurntableProgramming::Result::Running; ++i) {
      if (p.State() == untilState) return;
      if (p.State() == 1 && !powerSwitchedOff) {
        sim.Command("power off");
        powerSwitchedOff = true;
      }
      if (p.State() == 5 && !powerSwitchedOn) {
        sim.Command("power on");
        powerSwitchedOn = true;
      }
      if (p.State() == 12 && untilState != 12) p.Continue();
      // The timer's period, shortened while the machine only waits for the user; in
      // full from programming mode on (step 6) to the look at the yellow lamp (step 8),
      // which must still find it blinking.
      const int interval = p.TimerInterval() > 0 ? p.TimerInterval() : 110;
      const bool inFull = p.State() == 7 || p.State() == 8;
      platform::CurrentClock().Wait(inFull ? interval : std::min(interval, 250));
      p.Tick();
    }
  }
  std::vector<std::string> TurntableEvents() const {
    std::vector<std::string> out;
    for (const QJsonObject& o : sim.Records("turntable"))
      out.push_back(o.value("event").toString().toStdString());
    return out;
  }
  int Count(const std::string& event) const {
    const auto events = TurntableEvents();
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }

  // The pulses to the decoder follow each other 50 ms apart by this process's clock;
  // the simulator times each command when its own process gets to read it, which on
  // a loaded machine may come a few milliseconds late for one command and not for the
  // next. Its gap warning sits that margin below 50 ms, so that commands sent without
  // the pause between them still warn and the reading's delay does not.
  static sim::SimHarness::Options SimOptions() {
    sim::SimHarness::Options options;
    options.minGapMs = 40;
    return options;
  }

  QTemporaryDir dir;
  sim::SimHarness sim{SimOptions()};
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
  platform::LocalBus bus;
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  comlink::InterfaceLink link{*driver, QStringLiteral("Gleisbildstellwerk")};
  FeedbackRegistry registry{&link};
  PageOwner page;
  DigitalTurntable turntable{&page, 0, 0, 20, 0};  // five tracks, keyboard 15
  TurntableLine line{link, registry};
  bool powerSwitchedOff = false;
  bool powerSwitchedOn = false;
};

TEST_F(ProgrammingOnSimulator, ThePowerShowsThroughTheLineAlone) {
  // A pseudo-terminal reports no error and takes the Go byte without power: only an
  // answered feedback request tells that the interface is powered.
  EXPECT_TRUE(line.ProbeInterface(false));
  ASSERT_EQ(sim.Command("power off"), "ok");
  EXPECT_FALSE(line.ProbeInterface(false));
  EXPECT_FALSE(line.ProbeInterface(true));
  ASSERT_EQ(sim.Command("power on"), "ok");
  EXPECT_TRUE(line.ProbeInterface(true));
  EXPECT_TRUE(line.ProbeInterface(false));
}

TEST_F(ProgrammingOnSimulator, CancelWhilePositionOneIsChosenEndsProgrammingModeOnTheDecoder) {
  TurntableProgramming p(turntable, line, true, turntable.lampContacts);
  Run(p, 12);
  ASSERT_EQ(p.State(), 12);
  EXPECT_TRUE(p.UsesLamps());
  ASSERT_TRUE(sim.WaitForLog("turntable", 2));
  EXPECT_EQ(Count("programming_on"), 1);
  p.Cancel();
  ASSERT_TRUE(sim.WaitForLog("turntable", 3));
  EXPECT_EQ(TurntableEvents().back(), "programming_off");
  EXPECT_NE(sim.StateJson().find("\"programming\":false"), std::string::npos);
  // The pulse was switched off: nothing stays energised.
  EXPECT_NE(sim.StateJson().find("\"energisedAddress\":0"), std::string::npos);
}

TEST_F(ProgrammingOnSimulator, AFiveTrackTurntableStoresItsFivePositionsFollowingTheLamps) {
  TurntableProgramming p(turntable, line, true, turntable.lampContacts);
  Run(p);
  ASSERT_EQ(p.Outcome(), TurntableProgramming::Result::Finished);
  EXPECT_TRUE(p.UsesLamps());
  ASSERT_TRUE(sim.WaitForLog("turntable", 2 + 1 + 24 + 4 + 1));
  EXPECT_EQ(Count("store_position_1"), 1);
  EXPECT_EQ(Count("store"), 4);
  EXPECT_EQ(Count("step"), 24);
  EXPECT_EQ(TurntableEvents().back(), "programming_off");
  // The decoder learnt the five bridge positions with a track: 0, 12, 20, 21, 22.
  EXPECT_NE(sim.StateJson().find("\"stored\":[0,12,20,21,22]"), std::string::npos) << sim.StateJson();
  // Position 1 is stored with A0 + 2 still held when the step on A0 + 3 comes, as the
  // decoder is told: the one command byte twice without a switch-off between, the
  // only warning of the whole run. The step's switch-off then releases both.
  const std::vector<QJsonObject> warnings = sim.Records("warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].value("warning").toString(), QStringLiteral("repeat_without_off"));
  EXPECT_EQ(warnings[0].value("address").toInt(), 227);
  EXPECT_NE(sim.StateJson().find("\"energisedAddress\":0"), std::string::npos);
}

}  // namespace
}  // namespace taviro::test
