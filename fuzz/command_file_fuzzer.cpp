// An automation command file (.bef): whatever it holds, the reader ends; an error
// names a line of the file and leaves no command, and every command kept has a
// condition and an action. The commands read then run through one pass.
#include <cstddef>
#include <cstdint>

#include "automation/model/automation_commands.h"
#include "automation/model/command_reader.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "fuzz_support.h"

namespace {

// A turnout at 1 and a three-aspect signal at 2 answer for their keywords.
taviro::AddressDirectory& Directory() {
  static taviro::AddressDirectory directory;
  static taviro::TwoWayTurnout turnout;
  static taviro::ThreeAspectSignal signal;
  static const bool placed = [] {
    turnout.decoderAddress = 1;
    signal.decoderAddress = 2;
    directory.Add(turnout);
    directory.Add(signal);
    return true;
  }();
  (void)placed;
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  taviro::SetCurrentAddressDirectory(&Directory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  auto name = std::make_shared<const QString>(QStringLiteral("fuzz.bef"));
  taviro::ReadResult result = taviro::ReadCommands(bytes, name, Directory(), 256);
  if (result.Failed()) {
    fuzzing::Require(result.commands.empty(), "an error leaves no command");
    fuzzing::Require(result.errorLine >= 1 && result.errorLine <= result.lines + 1, "the error names a line");
    fuzzing::Require(!taviro::ErrorMessage(result).isEmpty(), "an error has its message");
    return 0;
  }
  taviro::CommandList list;
  for (auto& command : result.commands) {
    fuzzing::Require(!command->conditions.empty() && !command->actions.empty(),
                     "a command kept has a condition and an action");
    list.Append(std::move(command));
  }
  // Every contact closed and changed at once, the turnout just switched: each command fires.
  taviro::PassState state;
  state.current.fill(1);
  state.changed.fill(1);
  state.directory = &Directory();
  state.lastSwitched = Directory().FindByAddress(1);
  taviro::AutomationEnvironment environment;
  list.AutomationPass(state, environment);
  taviro::CurrentSwitchQueue().Reset();
  return 0;
}
