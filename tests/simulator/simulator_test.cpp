/*
 * Byte sequences go into a Simulator whose clock moves only when a test sets now_, and the tests
 * compare the answer bytes, the layout state and the JSON log. Every log line is parsed by an
 * observer into records_, which Records and Warnings filter. Time-based checks run on Tick or on a
 * Send, so a test first moves now_ and then calls one of them. Derived fixtures change the limits,
 * and a parameterised suite compares whole warning lists.
 */
#include "simulator/simulator.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

// A simulator on a hand-moved clock whose log lines are kept in memory.
class SimulatorTest : public ::testing::Test {
 protected:
  // The clock lambda reads now_ at each call, so a plain assignment in a test changes the time the
  // log reports.
  explicit SimulatorTest(SimulatorSettings settings = {})
      : log_([this] { return now_; }, nullptr), sim_(log_, settings) {
    log_.SetObserver([this](const std::string& line) {
      records_.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    });
  }

  Bytes Send(const Bytes& bytes) { return sim_.Receive(bytes); }

  // Returns copies in log order, so a result taken earlier stays as it was when later sends add
  // records.
  std::vector<QJsonObject> Records(const QString& kind) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : records_) {
      if (r["kind"].toString() == kind) out.push_back(r);
    }
    return out;
  }
  std::vector<QJsonObject> Warnings(const QString& which) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : Records("warning")) {
      if (r["warning"].toString() == which) out.push_back(r);
    }
    return out;
  }

  // Members are constructed in this order: sim_ is built from log_, so log_ has to come before it,
  // and now_ and records_ exist before the lambdas that use them can run.
  int64_t now_ = 0;
  std::vector<QJsonObject> records_;
  EventLog log_;
  Simulator sim_;
};

TEST_F(SimulatorTest, AnswersAFeedbackRequestWithTwoBytesPerModuleHighByteFirst) {
  sim_.SetContact(1, 1, true);   // highest bit of module 1
  sim_.SetContact(1, 16, true);  // lowest bit of module 1
  sim_.SetContact(3, 15, true);
  sim_.SetContact(4, 1, true);  // beyond the request: not answered
  // 0x83 is 0x80 + 3 and asks for modules 1 to 3, hence six bytes. Contact 1 is the top bit of a
  // module's first byte (0x80), contact 16 the lowest bit of its second (0x01), and contact 15 the
  // bit above that (0x02). Below, 0xC4 is 0xC0 + 4 and reads module 4 alone.
  EXPECT_EQ(Send({0x83}), (Bytes{0x80, 0x01, 0x00, 0x00, 0x00, 0x02}));

  const auto feedback = Records("feedback");
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0]["modules"].toInt(), 3);
  EXPECT_EQ(feedback[0]["answer"].toString(), "800100000002");

  // A single-module request answers just that module.
  EXPECT_EQ(Send({0xC4}), (Bytes{0x80, 0x00}));
}

TEST_F(SimulatorTest, ModulesLatchAContactUntilItWasReadInResetMode) {
  // A train passes between two polls: set and cleared again before the read.
  sim_.SetContact(2, 4, true);
  sim_.SetContact(2, 4, false);
  // Contact 4 is the fourth bit from the top, 0x10 in the first byte of module 2. Module 1 comes
  // first in the answer with two zero bytes.
  EXPECT_EQ(Send({0x82}), (Bytes{0, 0, 0x10, 0x00}));
  EXPECT_EQ(Send({0x82}), (Bytes{0, 0, 0, 0})) << "the latch is cleared by the read";

  // Without reset mode the module keeps what it saw.
  Send({0x80});
  // The 0x80 just sent has ended reset mode, so a read no longer clears the latch and both reads
  // below give 0x10.
  sim_.SetContact(2, 4, true);
  sim_.SetContact(2, 4, false);
  EXPECT_EQ(Send({0x82}), (Bytes{0, 0, 0x10, 0x00}));
  EXPECT_EQ(Send({0x82}), (Bytes{0, 0, 0x10, 0x00}));
}

TEST_F(SimulatorTest, KeepsSolenoidLocoAndPowerState) {
  // In order: red on 12, switch off, green on address byte 0, which stands for 256, speed 7 for
  // loco 5, a direction change that leaves the speed at 7, functions 69 = 64 + 5 (bits 0 and 2),
  // and stop. No switch-off follows the second switching command, so 256 stays energised.
  Send({34, 12, 0x20, 33, 0, 7, 5, 15, 5, 69, 5, 0x61});
  const LayoutState& s = sim_.State();
  EXPECT_EQ(s.Solenoid(12).output, kSwitchRed);
  EXPECT_FALSE(s.Solenoid(12).energised);
  EXPECT_EQ(s.Solenoid(256).output, kSwitchGreen);
  EXPECT_TRUE(s.Solenoid(256).energised);
  EXPECT_EQ(s.energisedAddress, 256);
  EXPECT_EQ(s.Loco(5).speed, 7);
  EXPECT_TRUE(s.Loco(5).reversed);
  EXPECT_TRUE(s.Loco(5).functions[0]);
  EXPECT_FALSE(s.Loco(5).functions[1]);
  EXPECT_TRUE(s.Loco(5).functions[2]);
  EXPECT_TRUE(s.stopped);
  Send({0x60});
  EXPECT_FALSE(sim_.State().stopped);

  const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(sim_.StateJson())).object();
  ASSERT_FALSE(state.isEmpty()) << sim_.StateJson();
  EXPECT_EQ(state["energisedAddress"].toInt(), 256);
  EXPECT_EQ(state["solenoids"].toArray().size(), 2);
  EXPECT_EQ(state["locos"].toArray()[0].toObject()["direction"].toString(), "reverse");
}

TEST_F(SimulatorTest, WarnsOnceWhenAnOutputStaysEnergisedTooLong) {
  Send({34, 12});
  now_ = 5000;
  sim_.Tick();
  EXPECT_TRUE(Warnings("energised").empty()) << "exactly the limit is still allowed";
  // The limit itself passes and one millisecond more warns. The second Tick at the same time shows
  // that one impulse is reported a single time.
  now_ = 5001;
  sim_.Tick();
  sim_.Tick();
  const auto warnings = Warnings("energised");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0]["address"].toInt(), 12);
  EXPECT_EQ(warnings[0]["output"].toString(), "red");
  EXPECT_EQ(warnings[0]["ms"].toInt(), 5001);
}

TEST_F(SimulatorTest, ASwitchOffOrTheNextCommandEndsTheEnergising) {
  Send({34, 12});
  now_ = 4000;
  Send({0x20});
  now_ = 9000;
  Send({33, 13});  // a new energising starts its own time
  // Address 13 has been on for 4000 ms by now, while 13000 ms have passed since the first command.
  // A timer that was not restarted would warn here.
  now_ = 13000;
  sim_.Tick();
  EXPECT_TRUE(Warnings("energised").empty());
  const auto off = Records("switch_off");
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0]["address"].toInt(), 12);
  EXPECT_EQ(off[0]["ms"].toInt(), 4000);
  // 14001 - 9000 = 5001 ms, one past the limit for address 13.
  now_ = 14001;
  Send({});  // the check also runs on every read
  ASSERT_EQ(Warnings("energised").size(), 1u);
  EXPECT_EQ(Warnings("energised")[0]["address"].toInt(), 13);
}

TEST_F(SimulatorTest, WarnsAboutSwitchingCommandsTooCloseOrRepeatedWithoutSwitchOff) {
  Send({34, 1});
  now_ = 49;
  Send({33, 2});  // 49 ms after the first: too close
  now_ = 120;
  Send({33, 3});  // far enough, but the same byte as the one energised
  now_ = 200;
  Send({0x20, 33, 4});  // switched off first: fine
  // The gaps between switching commands are 49, 71 and 80 ms, so only the first is too short. The
  // warnings are filtered by name because the 33 sent in the same instant as 0x20 draws a
  // different one, which this test does not count.
  const auto gaps = Warnings("min_gap");
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0]["gap"].toInt(), 49);
  EXPECT_EQ(gaps[0]["address"].toInt(), 2);
  const auto repeats = Warnings("repeat_without_off");
  ASSERT_EQ(repeats.size(), 1u);
  EXPECT_EQ(repeats[0]["address"].toInt(), 3);
}

TEST_F(SimulatorTest, WithoutPowerCommandsAreLostAndNothingIsAnswered) {
  sim_.SetContact(1, 1, true);
  Send({34});  // half a command when the power goes
  sim_.SetPowered(false);
  // All three bytes end up in one ignored record, in hex: 0x81, 33 and 9 become 812109. The 34
  // from before the cut is reported separately and does not take 0x81 as its address.
  EXPECT_TRUE(Send({0x81, 33, 9}).empty());
  EXPECT_EQ(sim_.State().Solenoid(9).switchCount, 0);
  ASSERT_EQ(Records("ignored").size(), 1u);
  EXPECT_EQ(Records("ignored")[0]["bytes"].toString(), "812109");
  EXPECT_EQ(Records("broken").size(), 1u) << "the cut command is reported";

  sim_.SetPowered(true);
  EXPECT_EQ(Send({0x81}), (Bytes{0x80, 0x00}));
}

TEST_F(SimulatorTest, SilentInterfaceTakesCommandsButAnswersNothing) {
  sim_.SetContact(1, 2, true);
  sim_.SetSilent(true);
  // Unlike a simulator without power, a silent one still decodes: the request gets no answer, yet
  // the command after it counts as a switch of address 6.
  EXPECT_TRUE(Send({0x81, 34, 6}).empty());
  EXPECT_EQ(sim_.State().Solenoid(6).switchCount, 1);
  sim_.SetSilent(false);
  EXPECT_EQ(Send({0x81}), (Bytes{0x40, 0x00})) << "what was latched meanwhile is still reported";
}

TEST_F(SimulatorTest, LogsEveryDecodedCommandWithTimeAndKind) {
  now_ = 1234;
  // 23 is 16 + 7, speed 7 with the light on, 31 is 16 + 15, the direction change with the light
  // bit, and 65 is 64 + 1, a function command. The closing 0x23 is logged as broken.
  Send({34, 12, 0x20, 23, 5, 31, 5, 65, 5, 0x61, 0x60, 0x83, 0x23});
  // All at one instant, so the byte after the switch-off and the 0 ms impulse are
  // warned about too; those warnings have tests of their own.
  std::vector<QJsonObject> decoded;
  for (const QJsonObject& r : records_)
    if (r["kind"].toString() != "warning") decoded.push_back(r);
  std::vector<QString> kinds;
  for (const QJsonObject& r : decoded) {
    EXPECT_EQ(r["t"].toInt(), 1234);
    EXPECT_TRUE(r["time"].toString().endsWith('Z')) << r["time"].toString().toStdString();
    kinds.push_back(r["kind"].toString());
  }
  EXPECT_EQ(kinds, (std::vector<QString>{"switch", "switch_off", "drive", "direction", "function", "stop",
                                         "go", "feedback", "broken"}));
  EXPECT_EQ(decoded[0]["address"].toInt(), 12);
  EXPECT_EQ(decoded[0]["output"].toString(), "red");
  EXPECT_EQ(decoded[2]["speed"].toInt(), 7);
  EXPECT_TRUE(decoded[2]["light"].toBool());
  EXPECT_EQ(decoded[8]["bytes"].toString(), "23");
}

class ChecksOffTest : public SimulatorTest {
 protected:
  // A minGapMs of 0 turns the gap check off; limits not named here keep their defaults.
  ChecksOffTest() : SimulatorTest(SimulatorSettings{.maxEnergisedMs = 100, .minGapMs = 0}) {}
};

// Both commands arrive at 0 ms, a gap that would otherwise warn. Address 2 takes over from 1, so
// at 101 ms just one output is past the limit of 100.
TEST_F(ChecksOffTest, GapCheckCanBeTurnedOffAndTheEnergisedLimitSet) {
  Send({34, 1, 33, 2});
  now_ = 101;
  sim_.Tick();
  EXPECT_TRUE(Warnings("min_gap").empty());
  EXPECT_EQ(Warnings("energised").size(), 1u);
}

// Each step: the time it arrives at (ms), and the bytes.
struct TimedBytes {
  int64_t at;
  Bytes bytes;
};
struct NamedWarningCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<TimedBytes> steps;
  std::vector<std::string> warnings;  // the warnings given, in order
};

class NamedWarning : public SimulatorTest, public ::testing::WithParamInterface<NamedWarningCase> {};

TEST_P(NamedWarning, IsGivenForAByteTakenAfterTheSwitchOffOrAnImpulseTooShortToThrowAPoint) {
  for (const TimedBytes& step : GetParam().steps) {
    // Step times are absolute and not added up; each case starts with a new fixture at 0 ms.
    now_ = step.at;
    Send(step.bytes);
  }
  std::vector<std::string> given;
  for (const QJsonObject& r : Records("warning"))
    given.push_back(r["warning"].toString().toStdString());
  // The whole list is compared, so an extra warning or a different order fails as well.
  EXPECT_EQ(given, GetParam().warnings);
}

// In the first case the impulse of 100 ms is long enough, but the 5 comes in the same instant as
// the switch-off. A takeover at 20 ms breaks two limits, and the gap is reported first. In the
// last case a command 10 ms after the switch-off passes, and so does the feedback request 0x81
// directly behind 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedWarning,
    ::testing::Values(
        NamedWarningCase{"switch_off_as_two_bytes", {{0, {34, 5}}, {100, {32, 5}}}, {"after_switch_off"}},
        NamedWarningCase{"switch_off_too_soon", {{0, {34, 5}}, {10, {32}}}, {"short_energised"}},
        NamedWarningCase{"next_command_in_time", {{0, {34, 5}}, {60, {33, 6}}, {200, {32}}}, {}},
        NamedWarningCase{"taken_over_too_soon",
                         {{0, {34, 5}}, {20, {33, 6}}, {200, {32}}},
                         {"min_gap", "short_energised"}},
        NamedWarningCase{
            "signal_box_pace", {{0, {34, 5}}, {100, {32}}, {110, {34, 5}}, {220, {32, 0x81}}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ShortLimitsTest : public SimulatorTest {
 protected:
  ShortLimitsTest()
      : SimulatorTest(
            SimulatorSettings{.maxEnergisedMs = 5000, .minGapMs = 50, .minEnergisedMs = 5, .offGapMs = 0}) {}
};

TEST_F(ShortLimitsTest, TakesTheLimitsSet) {
  Send({34, 5});
  now_ += 10;
  // After the switch-off, 5 and 1 form a drive command. With the default limits a 10 ms impulse is
  // warned about.
  Send({32, 5, 1});  // 10 ms is long enough for a limit of 5; the byte check is off
  EXPECT_TRUE(Warnings("short_energised").empty());
  EXPECT_TRUE(Warnings("after_switch_off").empty());
  now_ += 200;
  Send({33, 7});
  // This impulse lasts 2 ms, below the limit of 5.
  now_ += 2;
  Send({32});
  EXPECT_EQ(Warnings("short_energised").size(), 1u);
}

}  // namespace
}  // namespace sim
