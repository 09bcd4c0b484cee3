/*
 * Turns the incoming bytes into commands one byte at a time. Feed holds back a byte that
 * NeedsAddress accepts and joins it with the next one in DecodePair, while other bytes go straight
 * to DecodeSingle. Input that cannot be decoded is returned as a Broken command with its raw bytes
 * and a reason, so the caller can log it. Flush ends a half command in the same way, and the
 * waiting byte is the only state between calls.
 */
#include "simulator/protocol_decoder.h"

namespace sim {

namespace {

bool IsDriveValue(uint8_t b) {
  return b <= 31;
}
bool IsFunctionValue(uint8_t b) {
  return b >= kFunctionBase && b <= kFunctionBase + 15;
}

Command Broken(std::vector<uint8_t> raw, std::string reason) {
  Command c;
  c.kind = CommandKind::Broken;
  // The first byte has to be copied before raw is moved from in the next statement.
  c.value = raw.empty() ? 0 : raw.front();
  c.raw = std::move(raw);
  c.reason = std::move(reason);
  return c;
}

Command DecodePair(uint8_t first, uint8_t second) {
  Command c;
  c.raw = {first, second};
  c.value = first;
  if (first == kSwitchRed || first == kSwitchGreen) {
    c.kind = CommandKind::Switch;
    // The address travels mod 256, so the byte 0 stands for the highest address.
    c.address = second == 0 ? kSolenoidAddressMax : second;
    return c;
  }
  // Unlike for solenoids, 0 is no valid address here. Both bytes are used up, so decoding goes on
  // with a fresh command.
  if (second == 0 || second > kLocoAddressMax) {
    return Broken(c.raw, "Lokadresse " + std::to_string(second) + " außerhalb 1..80");
  }
  c.address = second;
  if (IsDriveValue(first)) {
    c.kind = CommandKind::Drive;
    c.light = (first & kLightBit) != 0;
    // The low four bits are the step and the light bit sits above them: 20 is step 4 with light,
    // 31 is a direction change with light and is reported with speed 0.
    const int step = first & 0x0F;
    c.directionChange = step == kDirectionChange;
    c.speed = c.directionChange ? 0 : step;
    return c;
  }
  // Feed pairs only bytes that passed NeedsAddress, so what remains is a function value. For
  // example 69 - 64 = 5, binary 0101, switches f1 and f3 on.
  c.kind = CommandKind::Function;
  for (int i = 0; i < 4; ++i)
    c.functions[i] = ((first - kFunctionBase) >> i) & 1;
  return c;
}

Command DecodeSingle(uint8_t byte) {
  Command c;
  c.raw = {byte};
  c.value = byte;
  if (byte == kSwitchOff) {
    c.kind = CommandKind::SwitchOff;
  } else if (byte == kGo) {
    c.kind = CommandKind::Go;
  } else if (byte == kStop) {
    c.kind = CommandKind::Stop;
  } else if (byte == kFeedbackBase || byte == kFeedbackSingle) {
    c.kind = CommandKind::ResetMode;
    c.resetOn = byte == kFeedbackSingle;
  } else if (byte > kFeedbackBase && byte <= kFeedbackBase + kModuleCount) {
    // The bare base byte was caught above, so the count is at least 1: 131 asks for modules 1 to
    // 3, while 195 in the next branch asks for module 3 alone.
    c.kind = CommandKind::FeedbackRequest;
    c.firstModule = 1;
    c.moduleCount = byte - kFeedbackBase;
  } else if (byte > kFeedbackSingle && byte <= kFeedbackSingle + kModuleCount) {
    c.kind = CommandKind::FeedbackRequest;
    c.singleModule = true;
    c.firstModule = byte - kFeedbackSingle;
    c.moduleCount = 1;
  } else {
    return Broken(c.raw, "unbekanntes Befehlsbyte " + std::to_string(byte));
  }
  return c;
}

}  // namespace

bool NeedsAddress(uint8_t byte) {
  return IsDriveValue(byte) || IsFunctionValue(byte) || byte == kSwitchRed || byte == kSwitchGreen;
}

std::optional<Command> ProtocolDecoder::Feed(uint8_t byte) {
  // Whatever follows is taken as the address, even if it would be a command by itself: 33 then 96
  // switches solenoid 96 and is not a go.
  if (pending_) {
    const uint8_t first = *pending_;
    pending_.reset();
    return DecodePair(first, byte);
  }
  if (NeedsAddress(byte)) {
    pending_ = byte;
    return std::nullopt;
  }
  return DecodeSingle(byte);
}

std::optional<Command> ProtocolDecoder::Flush() {
  if (!pending_) return std::nullopt;
  const uint8_t first = *pending_;
  pending_.reset();
  return Broken({first}, "Befehl ohne Adressbyte abgebrochen");
}

const char* KindName(CommandKind kind) {
  switch (kind) {
    case CommandKind::Drive:
      return "drive";
    case CommandKind::Function:
      return "function";
    case CommandKind::Switch:
      return "switch";
    case CommandKind::SwitchOff:
      return "switch_off";
    case CommandKind::Go:
      return "go";
    case CommandKind::Stop:
      return "stop";
    case CommandKind::FeedbackRequest:
      return "feedback";
    case CommandKind::ResetMode:
      return "reset_mode";
    case CommandKind::Broken:
      return "broken";
  }
  return "broken";
}

}  // namespace sim
