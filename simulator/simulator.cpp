/*
 * Models the interface on the line: received bytes go through the decoder, and each command it
 * completes changes the state and writes log records, while only a feedback request produces
 * answer bytes. Scenario calls change the same state from the other side, with contacts, power,
 * silence and answer faults. The timing warnings compare the log's clock with times remembered
 * from earlier commands. Nothing here locks or runs by itself, so calls must not overlap, and
 * Tick() has to be called regularly if an output held too long is to be noticed without traffic.
 */
#include "simulator/simulator.h"

#include <algorithm>
#include <cstdio>

#include "simulator/virtual_layout.h"

namespace sim {

// Two lower-case digits a byte with nothing between them: 0x05 and 0xff give "05ff".
std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string out;
  char buf[4];
  for (const uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

Simulator::Simulator(EventLog& log, SimulatorSettings settings) : log_(log), settings_(settings) {}

// The closing brace is taken off, the optional parts are appended and the brace is put back. Each
// part starts with a comma, so the state's own object must already hold a member.
std::string Simulator::StateJson() const {
  std::string json = state_.ToJson(log_.Now());
  if (json.empty() || json.back() != '}') return json;
  json.pop_back();
  if (layout_ != nullptr) json += ",\"trains\":" + layout_->TrainsJson();
  if (turntable_.Keyboard() != 0) json += ",\"turntable\":" + turntable_.ToJson();
  if (plug_ != nullptr) json += std::string(",\"plugged\":") + (plug_->Plugged() ? "true" : "false");
  return json + "}";
}

std::vector<uint8_t> Simulator::Receive(std::span<const uint8_t> bytes) {
  // Runs first so that an output held too long is reported before these bytes, perhaps its
  // switch-off, change the state.
  Tick();
  std::vector<uint8_t> answer;
  if (!state_.powered) {
    // Without power the interface reads nothing; the bytes are lost.
    if (!bytes.empty()) {
      log_.Write(log_.Begin("ignored").Add("bytes", HexBytes(bytes)).Add("reason", "Interface ohne Strom"));
    }
    return answer;
  }
  for (const uint8_t b : bytes) {
    // Sees the raw byte before the decoder does, so the check does not depend on the byte
    // completing a command.
    CheckByteAfterOff(b);
    if (auto command = decoder_.Feed(b)) Apply(*command, answer);
  }
  // A silent interface still carries out its commands; only the answer is dropped.
  if (state_.silent) answer.clear();
  return answer;
}

void Simulator::Tick() {
  turntable_.Tick();
  const int address = state_.energisedAddress;
  // Address 0 means that no output is energised. The turntable has been ticked by then, whether or
  // not there is a solenoid to check.
  if (address == 0 || settings_.maxEnergisedMs <= 0) return;
  SolenoidState& s = state_.Solenoid(address);
  const int64_t held = log_.Now() - s.since;
  // warned limits this to one warning per switching, and ApplySwitch() clears it. The limit itself
  // is allowed: with 5000 ms, 5000 passes and 5001 warns.
  if (!s.warned && held > settings_.maxEnergisedMs) {
    s.warned = true;
    log_.Write(log_.Begin("warning")
                   .Add("warning", "energised")
                   .Add("address", address)
                   .Add("output", OutputName(s.output))
                   .Add("ms", held)
                   .Add("message", "Magnetartikel " + std::to_string(address) + " seit " +
                                       std::to_string(held) + " ms eingeschaltet (kein Ausschaltbefehl)"));
  }
}

void Simulator::CheckByteAfterOff(uint8_t byte) {
  // A negative offAt_ means that no switch-off is waiting for its next byte. It is cleared before
  // the checks below, so only the first byte after a switch-off is judged, whatever the outcome.
  if (offAt_ < 0) return;
  const int64_t gap = log_.Now() - offAt_;
  offAt_ = -1;
  // A feedback request right after a switch-off is what a signal box's cycle sends.
  const bool feedback = byte >= kFeedbackBase && byte <= kFeedbackSingle + kModuleCount;
  // A gap equal to offGapMs passes, and a setting of 0 or less turns the warning off.
  if (settings_.offGapMs <= 0 || gap >= settings_.offGapMs || feedback) return;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02x", byte);
  log_.Write(log_.Begin("warning")
                 .Add("warning", "after_switch_off")
                 .Add("byte", byte)
                 .Add("gap", gap)
                 .Add("min", settings_.offGapMs)
                 .Add("message", std::string("Byte 0x") + hex + " " + std::to_string(gap) +
                                     " ms nach dem Ausschaltbefehl wird als nächster Befehl genommen "
                                     "(der Ausschaltbefehl ist das eine Byte 32)"));
}

// Called when an output has lost its current, through a switch-off or because another switching
// command took over. address is the solenoid that was released, not the new one. With a minimum of
// 100 ms, 99 warns and 100 passes.
void Simulator::CheckEnergisedTime(int address, int64_t held) {
  if (settings_.minEnergisedMs <= 0 || held >= settings_.minEnergisedMs) return;
  const SolenoidState& s = state_.Solenoid(address);
  log_.Write(log_.Begin("warning")
                 .Add("warning", "short_energised")
                 .Add("address", address)
                 .Add("output", OutputName(s.output))
                 .Add("ms", held)
                 .Add("min", settings_.minEnergisedMs)
                 .Add("message", "Magnetartikel " + std::to_string(address) + " nur " + std::to_string(held) +
                                     " ms eingeschaltet: zu kurz, um eine Weiche umzustellen"));
}

void Simulator::LineReset() {
  // A command the decoder hands back here is only logged, never applied.
  if (auto command = decoder_.Flush()) LogBroken(*command);
}

void Simulator::SetContact(int module, int contact, bool occupied) {
  state_.SetContact(module, contact, occupied);
  log_.Write(log_.Begin("contact").Add("module", module).Add("contact", contact).Add("occupied", occupied));
}

void Simulator::SetPowered(bool on) {
  state_.powered = on;
  // A command cut in half by the power loss is gone.
  if (!on) LineReset();
  log_.Write(log_.Begin("power").Add("on", on));
  turntable_.PowerChanged(on);
}

void Simulator::SetSilent(bool on) {
  state_.silent = on;
  log_.Write(log_.Begin("silent").Add("on", on));
}

// The mode stays in force until the next call, except that "cut" falls back to "normal" once used.
// It is compared as text when an answer is built, and a mode other than short, cut or garbage
// leaves the answer whole.
void Simulator::SetAnswerFault(const std::string& mode, int bytes) {
  answerFault_ = mode;
  answerBytes_ = bytes;
  log_.Write(log_.Begin("answer").Add("mode", mode).Add("bytes", bytes));
}

// Changes the speed as a drive command does but leaves light and direction alone. The "source"
// field tells its record from one caused by bytes on the line.
void Simulator::DriveLoco(int address, int speed) {
  LocoState& loco = state_.Loco(address);
  loco.seen = true;
  loco.speed = speed;
  log_.Write(log_.Begin("drive")
                 .Add("address", address)
                 .Add("speed", speed)
                 .Add("light", loco.light)
                 .Add("stopped", state_.stopped)
                 .Add("source", "scenario"));
}

void Simulator::SetTurntable(int keyboard, std::array<LampContact, 3> lamps) {
  turntable_.Configure(keyboard, lamps);
}

void Simulator::LogBroken(const Command& command) {
  log_.Write(log_.Begin("broken").Add("bytes", HexBytes(command.raw)).Add("reason", command.reason));
}

void Simulator::Apply(const Command& command, std::vector<uint8_t>& answer) {
  switch (command.kind) {
    case CommandKind::Switch:
      ApplySwitch(command);
      return;
    case CommandKind::SwitchOff:
      ApplySwitchOff();
      return;
    case CommandKind::Drive:
    case CommandKind::Function:
      ApplyLoco(command);
      return;
    case CommandKind::Go:
    case CommandKind::Stop:
      // A stop only sets this flag. Loco speeds keep their values, and later drive records carry
      // the flag as "stopped".
      state_.stopped = command.kind == CommandKind::Stop;
      log_.Write(log_.Begin(KindName(command.kind)));
      return;
    case CommandKind::ResetMode:
      state_.resetMode = command.resetOn;
      log_.Write(log_.Begin("reset_mode").Add("on", command.resetOn));
      return;
    case CommandKind::FeedbackRequest: {
      JsonLine line = log_.Begin("feedback");
      if (command.singleModule) {
        line.Add("module", command.firstModule);
      } else {
        line.Add("modules", command.moduleCount);
      }
      if (state_.silent) {
        // Nothing goes back, and the modules keep what they latched for a later read.
        log_.Write(line.Add("answer", "").Add("silent", true));
        return;
      }
      // Must come before the read, so that contacts the turntable changes are already in this
      // answer.
      turntable_.Tick(true);
      std::vector<uint8_t> words = state_.ReadModules(command.firstModule, command.moduleCount);
      if (answerFault_ == "short" || answerFault_ == "cut") {
        // The smaller length is taken because resize would otherwise pad with zeros: 2 bytes with
        // N = 5 stay 2 bytes.
        words.resize(std::min<size_t>(words.size(), static_cast<size_t>(answerBytes_)));
      } else if (answerFault_ == "garbage") {
        // The added zero only makes room; the loop overwrites it along with the real bytes. The
        // noise is a xorshift sequence, so the same starting value gives the same bytes again, and
        // noise_ must not start at 0, where it would stay.
        words.push_back(0);
        for (uint8_t& b : words) {
          noise_ ^= noise_ << 13;
          noise_ ^= noise_ >> 17;
          noise_ ^= noise_ << 5;
          b = static_cast<uint8_t>(noise_);
        }
      }
      // Logs the bytes after the fault has been applied, and before a cut resets the mode, so the
      // record names the fault that shaped them.
      log_.Write(line.Add("answer", HexBytes(words)).Add("fault", answerFault_));
      if (answerFault_ == "cut") {
        // The interface stops in the middle of the answer and says nothing more.
        answerFault_ = "normal";
        SetSilent(true);
      }
      answer.insert(answer.end(), words.begin(), words.end());
      return;
    }
    case CommandKind::Broken:
      LogBroken(command);
      return;
  }
}

void Simulator::ApplySwitch(const Command& command) {
  const int64_t now = log_.Now();
  JsonLine line = log_.Begin("switch");
  line.Add("address", command.address).Add("output", OutputName(command.value)).Add("byte", command.value);
  log_.Write(line);

  // lastSwitchAt_ means nothing until anySwitch_ is set, so the first command is not compared.
  // With a minimum of 50 ms, a gap of 49 warns and 50 does not. The switch record is already
  // written, so the warning follows it in the log.
  if (anySwitch_ && settings_.minGapMs > 0 && now - lastSwitchAt_ < settings_.minGapMs) {
    log_.Write(
        log_.Begin("warning")
            .Add("warning", "min_gap")
            .Add("address", command.address)
            .Add("gap", now - lastSwitchAt_)
            .Add("min", settings_.minGapMs)
            .Add("message", "Stellbefehle nur " + std::to_string(now - lastSwitchAt_) + " ms auseinander"));
  }
  anySwitch_ = true;
  lastSwitchAt_ = now;

  const int previous = state_.energisedAddress;
  if (previous != 0) {
    SolenoidState& old = state_.Solenoid(previous);
    // Compares the command byte alone, not the address: two different solenoids switched with the
    // same byte and no switch-off between them warn as well.
    if (old.output == command.value) {
      // The interface takes a repeated command byte only after a switch-off.
      log_.Write(log_.Begin("warning")
                     .Add("warning", "repeat_without_off")
                     .Add("address", command.address)
                     .Add("byte", command.value)
                     .Add("message", "Stellbefehl " + std::to_string(command.value) +
                                         " wiederholt ohne Ausschaltbefehl dazwischen"));
    }
    // The interface drives one output at a time; the new command takes over.
    old.energised = false;
    // Has to run before since is set below: when the same address is switched again, old and s are
    // one entry and the old start time would be lost.
    CheckEnergisedTime(previous, now - old.since);
  }
  SolenoidState& s = state_.Solenoid(command.address);
  s.output = command.value;
  s.energised = true;
  s.since = now;
  s.warned = false;
  ++s.switchCount;
  state_.energisedAddress = command.address;
  ++state_.switches;
  // FollowArticles() is passed no arguments, so the new output must be in the state before this
  // call.
  if (layout_ != nullptr) layout_->FollowArticles();
  turntable_.Switch(command.address, command.value);
}

void Simulator::ApplySwitchOff() {
  JsonLine line = log_.Begin("switch_off");
  // With nothing energised the switch-off is still logged, without address, and still starts the
  // gap check for the next byte.
  const int address = state_.energisedAddress;
  if (address != 0) {
    SolenoidState& s = state_.Solenoid(address);
    s.energised = false;
    // How long the output was energised: an uncoupler held by hand, a turntable's hold button.
    line.Add("address", address).Add("output", OutputName(s.output)).Add("ms", log_.Now() - s.since);
    state_.energisedAddress = 0;
  }
  log_.Write(line);
  // Comes after the switch_off record so that the warning follows it. since still holds the time
  // of switching on, as a switch-off leaves it unchanged.
  if (address != 0) CheckEnergisedTime(address, log_.Now() - state_.Solenoid(address).since);
  // Arms CheckByteAfterOff() for the next byte; the switch-off's own byte went through that check
  // before it was applied.
  offAt_ = log_.Now();
}

void Simulator::ApplyLoco(const Command& command) {
  LocoState& loco = state_.Loco(command.address);
  loco.seen = true;
  // A function command replaces all four functions and leaves speed, light and direction alone.
  // First and third on is logged as [true,false,true,false].
  if (command.kind == CommandKind::Function) {
    std::string f = "[";
    for (int i = 0; i < 4; ++i) {
      loco.functions[i] = command.functions[i];
      f += std::string(i ? "," : "") + (command.functions[i] ? "true" : "false");
    }
    log_.Write(log_.Begin("function")
                   .Add("address", command.address)
                   .Add("value", command.value)
                   .AddRaw("functions", f + "]"));
    return;
  }
  loco.light = command.light;
  // The command names no direction, it only flips the stored one, so two in a row restore the
  // first. The speed is left as it was, while the light has been taken over above.
  if (command.directionChange) {
    loco.reversed = !loco.reversed;
    log_.Write(log_.Begin("direction")
                   .Add("address", command.address)
                   .Add("light", command.light)
                   .Add("direction", loco.reversed ? "reverse" : "forward")
                   .Add("speed", loco.speed));
    return;
  }
  loco.speed = command.speed;
  log_.Write(log_.Begin("drive")
                 .Add("address", command.address)
                 .Add("speed", command.speed)
                 .Add("light", command.light)
                 .Add("stopped", state_.stopped));
}

}  // namespace sim
