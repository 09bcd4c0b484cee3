/*
 * Checks the scenario language on two levels. ParseScenarioLine turns one line into a ScenarioStep
 * or an error text, and ParseScenario collects the steps and errors of a whole text. The tables
 * pair an input with the fields or the message expected, and the last test checks that line
 * numbers stay true across comments, empty lines and errors.
 */
#include "simulator/scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using Kind = ScenarioStep::Kind;

// One accepted line and the complete step it must give. Fields the command does not use are
// expected as 0 or false, so a stray value is noticed too.
struct GoodLine {
  const char* text;
  Kind kind;
  int module, contact, waitMs;
  bool on;
};

TEST(Scenario, ParsesEveryCommandOfTheLanguage) {
  const GoodLine cases[] = {
      {"set 1.1", Kind::Set, 1, 1, 0, false},
      {"clear 31.16", Kind::Clear, 31, 16, 0, false},
      {"  set\t3.12  \r", Kind::Set, 3, 12, 0, false},  // blanks, tabs and a DOS line end
      {"wait 0", Kind::Wait, 0, 0, 0, false},
      {"wait 1500", Kind::Wait, 0, 0, 1500, false},
      {"power off", Kind::Power, 0, 0, 0, false},
      {"power on", Kind::Power, 0, 0, 0, true},
      {"silent on", Kind::Silent, 0, 0, 0, true},
      {"silent off", Kind::Silent, 0, 0, 0, false},
      {"state", Kind::State, 0, 0, 0, false},
      {"unplug", Kind::Unplug, 0, 0, 0, false},
      {"plug", Kind::Plug, 0, 0, 0, false},
  };
  for (const GoodLine& c : cases) {
    // A fresh step for each line, so that nothing left from the case before can make a comparison
    // pass.
    ScenarioStep step;
    std::string error;
    ASSERT_EQ(ParseScenarioLine(c.text, step, error), LineResult::Step) << c.text << ": " << error;
    EXPECT_EQ(step.kind, c.kind) << c.text;
    EXPECT_EQ(step.module, c.module) << c.text;
    EXPECT_EQ(step.contact, c.contact) << c.text;
    EXPECT_EQ(step.waitMs, c.waitMs) << c.text;
    EXPECT_EQ(step.on, c.on) << c.text;
  }
}

TEST(Scenario, RejectsBadLinesWithAClearMessage) {
  // The second text need only occur somewhere in the error, so a case may give just the beginning
  // of its message.
  const std::pair<const char*, const char*> cases[] = {
      {"sett 1.1", "unbekannter Befehl \"sett\""},
      {"set 1", "\"set\" erwartet Modul.Kontakt, etwa 3.12, nicht \"1\""},
      {"set a.b", "\"set\" erwartet Modul.Kontakt"},
      {"set", "\"set\" erwartet genau eine Angabe"},
      {"clear 1.2 1.3", "\"clear\" erwartet genau eine Angabe"},
      {"set 0.1", "Modul 0 außerhalb 1..31"},
      {"set 32.1", "Modul 32 außerhalb 1..31"},
      {"clear 1.17", "Kontakt 17 außerhalb 1..16"},
      {"set 1.0", "Kontakt 0 außerhalb 1..16"},
      {"wait", "\"wait\" erwartet eine Wartezeit"},
      {"wait -5", "Wartezeit \"-5\" ist keine Zahl"},
      {"wait 10ms", "Wartezeit \"10ms\" ist keine Zahl"},
      {"power", "\"power\" erwartet on oder off"},
      {"power maybe", "\"power\" erwartet on oder off, nicht \"maybe\""},
      {"silent 1", "\"silent\" erwartet on oder off"},
      {"state now", "\"state\" erwartet keine Angaben"},
      {"unplug 1", "\"unplug\" erwartet keine Angaben"},
      {"plug in", "\"plug\" erwartet keine Angaben"},
  };
  for (const auto& [text, message] : cases) {
    ScenarioStep step;
    std::string error;
    EXPECT_EQ(ParseScenarioLine(text, step, error), LineResult::Error) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
  }
}

TEST(Scenario, AFileKeepsGoodStepsAndNamesTheLineOfEveryBadOne) {
  const Scenario s = ParseScenario(
      "# train enters the station\n"
      "set 1.3\n"
      "\n"
      "wait 200\n"
      "set 1.99\n"
      "clear 1.3\n"
      "explode\n"
      "state");  // the last line needs no newline
  ASSERT_EQ(s.steps.size(), 4u);
  EXPECT_EQ(s.steps[0].line, 2);
  EXPECT_EQ(s.steps[1].kind, Kind::Wait);
  EXPECT_EQ(s.steps[1].line, 4);
  EXPECT_EQ(s.steps[2].kind, Kind::Clear);
  EXPECT_EQ(s.steps[3].kind, Kind::State);
  EXPECT_EQ(s.steps[3].line, 8);
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].Text(), "Zeile 5: Kontakt 99 außerhalb 1..16");
  EXPECT_EQ(s.errors[1].line, 7);
  EXPECT_FALSE(s.Ok());
  // A text without a single step is still valid.
  EXPECT_TRUE(ParseScenario("# nothing\n\n").Ok());
}

}  // namespace
}  // namespace sim
