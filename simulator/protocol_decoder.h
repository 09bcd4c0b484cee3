#pragma once
// Decoder of the byte stream a PC sends to the 6050-type computer interface.
// Pure: bytes in, decoded commands out. A command byte that needs an address
// byte is kept until that byte arrives, so a command may be split across reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/link/protocol.h"

namespace sim {

enum class CommandKind {
  Drive,            // value 0..31 (speed 0..14 or 15 = direction change, +16 light), loco 1..80
  Function,         // value 64..79 (64 + f1 + 2 f2 + 4 f3 + 8 f4), decoder 1..80
  Switch,           // 33 or 34, solenoid address 1..256 (address byte 0 = 256)
  SwitchOff,        // 32: releases the output energised last
  Go,               // 96
  Stop,             // 97
  FeedbackRequest,  // 128 + n: modules 1..n; 192 + n: module n alone
  ResetMode,        // 128 alone: modules keep their memory; 192 alone: cleared after each read
  Broken,           // anything the interface cannot take
};

// The interface's bytes, as the programs send them.
using comlink::protocol::kDirectionChange;
using comlink::protocol::kFeedbackBase;
using comlink::protocol::kFeedbackSingle;
using comlink::protocol::kFunctionBase;
using comlink::protocol::kGo;
using comlink::protocol::kLightBit;
using comlink::protocol::kLocoAddressMax;
using comlink::protocol::kSolenoidAddressMax;
using comlink::protocol::kStop;
using comlink::protocol::kSwitchGreen;
using comlink::protocol::kSwitchOff;
using comlink::protocol::kSwitchRed;
inline constexpr int kModuleCount = comlink::protocol::kMaxModules;
inline constexpr int kContactsPerModule = comlink::protocol::kContactsPerModule;

struct Command {
  CommandKind kind = CommandKind::Broken;
  std::vector<uint8_t> raw;  // the bytes as they came from the line
  uint8_t value = 0;         // the first byte
  int address = 0;           // loco, function or solenoid address
  // Drive: speed step 0..14, light (auxiliary function) bit, direction change (value 15).
  int speed = 0;
  bool light = false;
  bool directionChange = false;
  // Function: f1..f4.
  bool functions[4] = {false, false, false, false};
  // FeedbackRequest: modules firstModule .. firstModule + moduleCount - 1.
  int firstModule = 0;
  int moduleCount = 0;
  bool singleModule = false;
  // ResetMode: the new reset mode.
  bool resetOn = false;
  // Broken: why (German, for the log).
  std::string reason;
};

class ProtocolDecoder {
 public:
  // Takes one byte; returns a command when this byte completes one.
  std::optional<Command> Feed(uint8_t byte);
  // The client went away or the line was reset: a command byte still waiting
  // for its address comes back as a broken command.
  std::optional<Command> Flush();
  bool Pending() const { return pending_.has_value(); }

 private:
  std::optional<uint8_t> pending_;
};

// True when the byte starts a command that needs an address byte after it.
bool NeedsAddress(uint8_t byte);

// Short name of a kind for the log ("switch", "drive", ...).
const char* KindName(CommandKind kind);

}  // namespace sim
