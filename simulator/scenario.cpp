/*
 * Parses the scenario language, one command per line, into steps for the code that runs them.
 * ParseScenarioLine splits a line into words, chooses the branch by the first word and checks the
 * arguments; the helpers fill in the step or leave a German message in error. ParseScenario
 * applies it to a whole text and gathers steps and errors side by side, so one bad line does not
 * hide later ones. A step is meant for use only when the result is LineResult::Step.
 */
#include "simulator/scenario.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "simulator/protocol_decoder.h"

namespace sim {

namespace {

// The words are views into text, so they are valid only as long as its buffer is. Carriage returns
// count as blanks, which lets files with CRLF line ends parse the same way. A line of blanks gives
// an empty vector.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
      ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
      ++i;
    // After trailing blanks start is already at the end, and without this test an empty word would
    // be added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The whole text has to be consumed: "12x" is refused, although value already holds 12 by then. A
// leading minus is accepted, so callers check the range themselves. A number too large for int
// fails too and leaves value as it was.
bool ToInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Quoted(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

// Splits at the first dot: "3.12" is module 3, contact 12, and "3.1.2" fails because "1.2" is no
// integer. The step is written only after both numbers passed their ranges, so a failure leaves it
// unchanged.
bool ParseContact(std::string_view word, std::string_view command, ScenarioStep& step, std::string& error) {
  const size_t dot = word.find('.');
  int module = 0;
  int contact = 0;
  if (dot == std::string_view::npos || !ToInt(word.substr(0, dot), module) ||
      !ToInt(word.substr(dot + 1), contact)) {
    error = Quoted(command) + " erwartet Modul.Kontakt, etwa 3.12, nicht " + Quoted(word);
    return false;
  }
  if (module < 1 || module > kModuleCount) {
    error = "Modul " + std::to_string(module) + " außerhalb 1..31";
    return false;
  }
  if (contact < 1 || contact > kContactsPerModule) {
    error = "Kontakt " + std::to_string(contact) + " außerhalb 1..16";
    return false;
  }
  step.module = module;
  step.contact = contact;
  return true;
}

bool ParseSwitch(std::string_view word, std::string_view command, bool& on, std::string& error) {
  if (word == "on") {
    on = true;
  } else if (word == "off") {
    on = false;
  } else {
    error = Quoted(command) + " erwartet on oder off, nicht " + Quoted(word);
    return false;
  }
  return true;
}

bool ToDouble(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

LineResult ParseTrain(const std::vector<std::string_view>& words, ScenarioStep& step, std::string& error) {
  step.kind = ScenarioStep::Kind::Train;
  const char* usage =
      "\"train\" erwartet: train ADRESSE at ORT RICHTUNG [length N] [top ZELLEN], train ADRESSE speed "
      "STUFE oder train ADRESSE remove";
  // The count is tested first, which makes reading words[1] here and words[2] below valid.
  if (words.size() < 3 || !ToInt(words[1], step.address)) {
    error = usage;
    return LineResult::Error;
  }
  if (step.address < 1 || step.address > kLocoAddressMax) {
    error = "Lokadresse " + std::to_string(step.address) + " außerhalb 1..80";
    return LineResult::Error;
  }
  const std::string_view action = words[2];
  if (action == "remove" && words.size() == 3) {
    step.train = ScenarioStep::TrainAction::Remove;
    return LineResult::Step;
  }
  if (action == "speed" && words.size() == 4) {
    step.train = ScenarioStep::TrainAction::Speed;
    if (!ToInt(words[3], step.speed) || step.speed < 0 || step.speed > 14) {
      error = "Fahrstufe " + Quoted(words[3]) + " außerhalb 0..14";
      return LineResult::Error;
    }
    return LineResult::Step;
  }
  // The short form has five words, "train 7 at PLACE up", and each option adds a name and a value,
  // so valid counts are odd. An even count means an option lacks its value. A remove or speed line
  // with the wrong number of words also ends up here and gets the usage text.
  if (action != "at" || words.size() < 5 || words.size() % 2 == 0) {
    error = usage;
    return LineResult::Error;
  }
  step.train = ScenarioStep::TrainAction::Place;
  step.place = std::string(words[3]);
  static const std::string_view kDirections[4] = {"up", "right", "down", "left"};
  const auto* d = std::find(std::begin(kDirections), std::end(kDirections), words[4]);
  if (d == std::end(kDirections)) {
    error = "Richtung " + Quoted(words[4]) + ": up, right, down oder left";
    return LineResult::Error;
  }
  // The direction is stored as the position in the table: up 0, right 1, down 2, left 3.
  // Reordering the names changes what a step means.
  step.direction = static_cast<int>(d - std::begin(kDirections));
  // Options may come in either order, and a repeated one overwrites the earlier value.
  for (size_t i = 5; i + 1 < words.size(); i += 2) {
    if (words[i] == "length") {
      if (!ToInt(words[i + 1], step.length) || step.length < 1 || step.length > 1000) {
        error = "Zuglänge " + Quoted(words[i + 1]) + " außerhalb 1..1000 Zellen";
        return LineResult::Error;
      }
    } else if (words[i] == "top") {
      // from_chars also reads "nan", for which every comparison is false. Testing the negated
      // valid range therefore rejects it, while testing for too small or too large would let it
      // through.
      if (!ToDouble(words[i + 1], step.topSpeed) || !(step.topSpeed > 0 && step.topSpeed <= 1000)) {
        error = "Höchstgeschwindigkeit " + Quoted(words[i + 1]) + " außerhalb 0..1000 Zellen je Sekunde";
        return LineResult::Error;
      }
    } else {
      error = usage;
      return LineResult::Error;
    }
  }
  return LineResult::Step;
}

}  // namespace

LineResult ParseScenarioLine(std::string_view text, ScenarioStep& step, std::string& error) {
  const std::vector<std::string_view> words = Words(text);
  // Words returns no empty word, so front().front() always has a character. Only a # that begins
  // the first word makes a comment; further along the line it is an ordinary argument. The step is
  // left untouched for such lines.
  if (words.empty() || words.front().front() == '#') return LineResult::Empty;
  const std::string_view command = words.front();
  const size_t args = words.size() - 1;
  auto wantArgs = [&](size_t n, const char* what) {
    if (args == n) return true;
    error = Quoted(command) + " erwartet " + what;
    return false;
  };

  // Clears what an earlier line left behind when the caller reuses the same step. The kind is set
  // before the arguments are checked, so after an error the step may be half filled.
  step = ScenarioStep{};
  if (command == "set" || command == "clear") {
    step.kind = command == "set" ? ScenarioStep::Kind::Set : ScenarioStep::Kind::Clear;
    if (!wantArgs(1, "genau eine Angabe Modul.Kontakt, etwa 3.12")) return LineResult::Error;
    return ParseContact(words[1], command, step, error) ? LineResult::Step : LineResult::Error;
  }
  if (command == "wait") {
    step.kind = ScenarioStep::Kind::Wait;
    if (!wantArgs(1, "eine Wartezeit in Millisekunden")) return LineResult::Error;
    if (!ToInt(words[1], step.waitMs) || step.waitMs < 0) {
      error = "Wartezeit " + Quoted(words[1]) + " ist keine Zahl von Millisekunden";
      return LineResult::Error;
    }
    return LineResult::Step;
  }
  if (command == "power" || command == "silent") {
    step.kind = command == "power" ? ScenarioStep::Kind::Power : ScenarioStep::Kind::Silent;
    if (!wantArgs(1, "on oder off")) return LineResult::Error;
    return ParseSwitch(words[1], command, step.on, error) ? LineResult::Step : LineResult::Error;
  }
  if (command == "answer") {
    step.kind = ScenarioStep::Kind::Answer;
    // Without an argument the default answer stays in place, and the line is still refused: by the
    // count check of the matching branch or by the error at the end.
    if (args >= 1) step.answer = std::string(words[1]);
    const bool counted = step.answer == "short" || step.answer == "cut";
    if (counted) {
      if (!wantArgs(2, "nach short oder cut eine Anzahl Bytes")) return LineResult::Error;
      if (!ToInt(words[2], step.bytes) || step.bytes < 0) {
        error = "Anzahl " + Quoted(words[2]) + " ist keine Zahl von Bytes";
        return LineResult::Error;
      }
      return LineResult::Step;
    }
    if (step.answer == "normal" || step.answer == "garbage") {
      return wantArgs(1, "normal, short N, cut N oder garbage") ? LineResult::Step : LineResult::Error;
    }
    error = Quoted(command) + " erwartet normal, short N, cut N oder garbage";
    return LineResult::Error;
  }
  if (command == "turntable") {
    step.kind = ScenarioStep::Kind::Turntable;
    // Either the keyboard alone or the keyboard with all three lamp contacts; a partial set of
    // lamps is refused.
    if (args != 1 && args != 4) {
      error = Quoted(command) +
              " erwartet das Keyboard (14, 15 oder 0) und dazu die Kontakte der Lampen rot, grün, gelb";
      return LineResult::Error;
    }
    if (!ToInt(words[1], step.keyboard) ||
        (step.keyboard != 0 && step.keyboard != 14 && step.keyboard != 15)) {
      error = "Keyboard " + Quoted(words[1]) + " ist nicht 14, 15 oder 0";
      return LineResult::Error;
    }
    // With one argument the condition 0 + 2 <= 1 fails at once and no lamp is read. With four, i
    // runs from 0 to 2 and takes words 2 to 4.
    for (size_t i = 0; i + 2 <= args && i < 3; ++i) {
      // A scratch step receives the parsed contact, so the module and contact fields of the real
      // step stay at their defaults.
      ScenarioStep contact;
      if (!ParseContact(words[2 + i], command, contact, error)) return LineResult::Error;
      step.lamps[i] = {contact.module, contact.contact};
    }
    return LineResult::Step;
  }
  if (command == "unplug" || command == "plug") {
    step.kind = command == "unplug" ? ScenarioStep::Kind::Unplug : ScenarioStep::Kind::Plug;
    return wantArgs(0, "keine Angaben") ? LineResult::Step : LineResult::Error;
  }
  if (command == "state") {
    step.kind = ScenarioStep::Kind::State;
    if (!wantArgs(0, "keine Angaben")) return LineResult::Error;
    return LineResult::Step;
  }
  if (command == "train") return ParseTrain(words, step, error);
  error = "unbekannter Befehl " + Quoted(command) +
          " (bekannt: set, clear, wait, power, silent, answer, unplug, plug, state, train, turntable)";
  return LineResult::Error;
}

Scenario ParseScenario(std::string_view text) {
  Scenario scenario;
  int number = 0;
  size_t pos = 0;
  // The comparison includes the end, so an empty text and the empty rest after a final newline
  // each pass through once and count as Empty. The break below ends the loop after that last
  // piece.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // Blank and comment lines are counted too, so the numbers match those an editor shows.
    ++number;
    ScenarioStep step;
    std::string error;
    switch (ParseScenarioLine(text.substr(pos, end - pos), step, error)) {
      case LineResult::Step:
        // Set only after parsing, because ParseScenarioLine resets the whole step.
        step.line = number;
        scenario.steps.push_back(step);
        break;
      case LineResult::Error:
        scenario.errors.push_back({number, error});
        break;
      case LineResult::Empty:
        break;
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  return scenario;
}

}  // namespace sim
