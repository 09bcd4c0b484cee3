// The simulator's turntable decoder: programming mode only right after power-on,
// the positions it stores, its lamps on feedback contacts, and the scenario line.
#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include "simulator/scenario.h"
#include "simulator/simulator.h"

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

class TurntableDecoderTest : public ::testing::Test {
 protected:
  // The observer is set before SetTurntable, so the "configured" event is caught and heads events_
  // in every test.
  TurntableDecoderTest() : log_([this] { return now_; }, nullptr), sim_(log_) {
    log_.SetObserver([this](const std::string& line) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (o["kind"].toString() == "turntable") events_.push_back(o["event"].toString().toStdString());
    });
    // Keyboard 15 (A0 = 224), lamps on module 2, contacts 1 to 3.
    sim_.SetTurntable(15, {LampContact{2, 1}, LampContact{2, 2}, LampContact{2, 3}});
  }
  // Sends one complete impulse and leaves the clock 50 ms later, which adds up over several calls.
  // The byte matters as much as the address: 33 and 34 on 225 turn programming on and off.
  void Pulse(uint8_t byte, int address) {
    sim_.Receive(Bytes{byte, static_cast<uint8_t>(address)});
    now_ += 50;
    sim_.Receive(Bytes{0x20});
  }
  // Looks at the state without a feedback request, since a request makes the blinking lamp change.
  bool Lamp(int contact) const { return sim_.State().Contact(2, contact); }

  int64_t now_ = 1000;
  EventLog log_;
  Simulator sim_;
  std::vector<std::string> events_;
};

TEST_F(TurntableDecoderTest, TakesProgrammingModeOnlyRightAfterPowerOn) {
  now_ += 20000;
  Pulse(33, 225);
  EXPECT_EQ(events_.back(), "programming_refused");
  // The window counts from the latest power-on, so the command refused 20 seconds after the start
  // is accepted right after a power cycle.
  sim_.SetPowered(false);
  sim_.SetPowered(true);
  Pulse(33, 225);
  EXPECT_EQ(events_.back(), "programming_on");
  EXPECT_TRUE(sim_.Turntable().ProgrammingMode());
}

TEST_F(TurntableDecoderTest, StoresThePositionsItIsToldAndShowsItsLamps) {
  Pulse(33, 225);  // programming mode on
  // The yellow lamp blinks: each read finds it the other way round.
  bool before = Lamp(3);
  // The clock stands still in this loop, so the reads alone make the lamp change.
  for (int i = 0; i < 4; ++i) {
    sim_.Receive(Bytes{0xC0 + 2});
    EXPECT_NE(Lamp(3), before);
    before = Lamp(3);
  }
  now_ += sim::TurntableDecoder::kBlinkMs + 500;
  sim_.Tick();
  EXPECT_TRUE(Lamp(2));  // at position 1
  EXPECT_TRUE(Lamp(3));
  // No switch-off is sent, so the output is still on when the step command arrives 50 ms later.
  sim_.Receive(Bytes{34, 226});  // store position 1, held
  now_ += 50;
  Pulse(34, 227);  // step on
  EXPECT_FALSE(Lamp(2));
  EXPECT_TRUE(Lamp(1));  // turning
  // With the 50 ms from Pulse, 750 ms have passed since the step command, and the turn is over.
  now_ += 700;
  sim_.Tick();
  EXPECT_FALSE(Lamp(1));
  // The same command that turned programming on stores the current position once the mode is
  // active.
  Pulse(33, 225);  // store position 1 (bridge position 1)
  Pulse(34, 225);  // programming off
  EXPECT_EQ(events_, (std::vector<std::string>{"configured", "programming_on", "store_position_1", "step",
                                               "store", "programming_off"}));
  // Index 0 was filled by "store_position_1", index 1 by "store" after one step.
  EXPECT_TRUE(sim_.Turntable().Stored()[0]);
  EXPECT_TRUE(sim_.Turntable().Stored()[1]);
  EXPECT_FALSE(Lamp(3));
  // This is a text search, so it also fixes the order of the keys and the absence of spaces.
  EXPECT_NE(sim_.StateJson().find("\"turntable\":{\"keyboard\":15,\"bridge\":1,\"programming\":false"),
            std::string::npos);
}

TEST_F(TurntableDecoderTest, CommandsOfOtherAddressesAreNotItsOwn) {
  // 208 and 241 lie below and above the decoder's addresses, so only the fixture's own event is
  // there.
  Pulse(33, 208);  // keyboard 14's last address
  Pulse(34, 241);
  EXPECT_EQ(events_, (std::vector<std::string>{"configured"}));
  Pulse(34, 231);  // track 5
  EXPECT_EQ(events_.back(), "goto");
}

TEST(TurntableScenario, TheTurntableLineTakesAKeyboardAndThreeContacts) {
  struct Row {
    const char* line;
    bool ok;
    int keyboard;
  };
  // Keyboards 0, 14 and 15 are accepted and 13 is not. Contacts come as all three or none, and
  // module 40 is refused.
  for (const Row& row : {Row{"turntable 15 2.1 2.2 2.3", true, 15}, Row{"turntable 14", true, 14},
                         Row{"turntable 0", true, 0}, Row{"turntable 13", false, 0},
                         Row{"turntable 15 2.1", false, 0}, Row{"turntable 15 2.1 2.2 40.3", false, 0}}) {
    // Fresh for each row, so a value or error text left by an earlier row cannot satisfy the
    // checks.
    ScenarioStep step;
    std::string error;
    const LineResult result = ParseScenarioLine(row.line, step, error);
    EXPECT_EQ(result == LineResult::Step, row.ok) << row.line << " " << error;
    if (row.ok) {
      EXPECT_EQ(step.kind, ScenarioStep::Kind::Turntable);
      EXPECT_EQ(step.keyboard, row.keyboard);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace sim
