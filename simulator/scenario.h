#pragma once
// The scenario language, shared by scenario files and the control socket.
// One command a line; blank lines and lines starting with '#' are skipped:
//   set M.C      contact C (1..16) of feedback module M (1..31) becomes occupied
//   clear M.C    ... becomes free
//   wait MS      the next line runs MS milliseconds later
//   power off|on the interface loses or regains its power
//   silent on|off the interface stops (or resumes) answering
//   answer normal|short N|cut N|garbage  how feedback answers go wrong: each one
//                cut to N bytes; the next one cut to N bytes and then silence (as
//                "silent on"); noise of the right length and one byte more
//   unplug       the line's plug is pulled: the pseudo-terminal closes under the
//                program (it sees a hang-up) and the link to it goes
//   plug         plugged in again: a new pseudo-terminal behind the same link
//   state        prints the whole state as one JSON object
//   train A at PLACE DIR [length N] [top CELLS]   places the train of loco address A
//   train A speed S | train A remove               drives or removes it (needs --layout)
//   turntable K [R G Y]  a turntable decoder on keyboard K, its lamps on contacts R, G, Y
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

struct ScenarioStep {
  enum class Kind { Set, Clear, Wait, Power, Silent, Answer, Unplug, Plug, State, Train, Turntable };
  enum class TrainAction { Place, Remove, Speed };
  Kind kind = Kind::State;
  int module = 0;
  int contact = 0;
  int waitMs = 0;
  bool on = false;     // Power, Silent
  std::string answer;  // Answer: normal, short, cut or garbage
  int bytes = 0;       // Answer: N of short and cut
  // Train: the loco address, where its head stands ("COL,ROW", "PAGE:COL,ROW" or
  // "M.C"), its direction of travel (0 up .. 3 left), length in cells, the cells per
  // second at speed step 14, and the speed step for TrainAction::Speed.
  TrainAction train = TrainAction::Place;
  int address = 0;
  std::string place;
  int direction = 0;
  int length = 3;
  double topSpeed = 4.0;
  int speed = 0;
  int keyboard = 0;                            // Turntable: 14 or 15, 0 none
  std::array<std::pair<int, int>, 3> lamps{};  // Turntable: module and contact of red, green, yellow
  int line = 0;                                // line number in its file, from 1
};

enum class LineResult { Step, Empty, Error };

// Parses one line. On Error, error holds a German message without the line number.
LineResult ParseScenarioLine(std::string_view text, ScenarioStep& step, std::string& error);

struct ScenarioError {
  int line = 0;
  std::string message;
  std::string Text() const { return "Zeile " + std::to_string(line) + ": " + message; }
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  std::vector<ScenarioError> errors;
  bool Ok() const { return errors.empty(); }
};

// Parses a whole text; every bad line is reported, good ones are kept.
Scenario ParseScenario(std::string_view text);

}  // namespace sim
