#pragma once
// Decoder of the byte stream a PC sends to the 6050-type computer interface.
// Pure: bytes in, decoded commands out. A command byte that needs an address
// byte is kept until that byte arrives, so a command may be split across reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The two outputs of a solenoid-decoder address. The signal box sends 34 for
// a signal's stop aspect and for the socket it labels "rot", 33 for "grün".
inline constexpr uint8_t kSwitchRed = 34;
inline constexpr uint8_t kSwitchGreen = 33;
inline constexpr uint8_t kSwitchOff = 32;
inline constexpr uint8_t kGo = 96;
inline constexpr uint8_t kStop = 97;
inline constexpr uint8_t kFeedbackBase = 128;    // + n: modules 1..n
inline constexpr uint8_t kFeedbackSingle = 192;  // + n: module n alone
inline constexpr uint8_t kFunctionBase = 64;
inline constexpr uint8_t kLightBit = 16;
inline constexpr uint8_t kDirectionChange = 15;
inline constexpr int kModuleCount = 31;
inline constexpr int kContactsPerModule = 16;
inline constexpr int kLocoAddressMax = 80;
inline constexpr int kSolenoidAddressMax = 256;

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
