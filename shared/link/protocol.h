#pragma once
// The bytes the Märklin interface takes and the pauses it needs between them. The
// link, the switch queue, the vehicles and the simulator all speak through these.
#include <cstdint>

namespace comlink::protocol {

// A solenoid command is the byte, then the decoder address (256 is sent as 0).
// 34 drives a signal's stop aspect and the socket labelled "rot", 33 "grün".
inline constexpr uint8_t kSwitchGreen = 33;
inline constexpr uint8_t kSwitchRed = 34;
// Releases the output energised last.
inline constexpr uint8_t kSwitchOff = 32;
inline constexpr uint8_t kGo = 96;
inline constexpr uint8_t kStop = 97;
// + n: the words of modules 1..n; 128 alone keeps the modules' memory.
inline constexpr uint8_t kFeedbackBase = 128;
// + n: module n alone; 192 alone clears the modules after each read.
inline constexpr uint8_t kFeedbackSingle = 192;
// A function command is 64 + f1..f4 bits, then the loco address.
inline constexpr uint8_t kFunctionBase = 64;
// In a drive command: the auxiliary function (light) and the change of direction.
inline constexpr uint8_t kLightBit = 16;
inline constexpr uint8_t kDirectionChange = 15;

inline constexpr int kMaxModules = 31;
inline constexpr int kContactsPerModule = 16;
inline constexpr int kLocoAddressMax = 80;
inline constexpr int kSolenoidAddressMax = 256;

// Never two switching commands less than this apart (milliseconds).
inline constexpr uint32_t kSwitchGapMs = 50;
// After a switch-off, before the same command byte goes out again (milliseconds).
inline constexpr uint32_t kSwitchOffPauseMs = 10;
// The link's retries after a byte did not go out, in hundredths of a second.
inline constexpr int kByteRetryPauses[] = {5, 10, 30};
inline constexpr int kPairRetryPause = 10;
// After the user chose to repeat a failed send, in hundredths of a second.
inline constexpr int kRetryAfterErrorPause = 50;
// A command sent to a decoder directly, not through the switch queue, is a pulse:
// the command, this long, then the switch-off (milliseconds).
inline constexpr uint32_t kPulseMs = 50;
// A decoder with an acceleration delay of its own is stopped at once by two changes
// of direction sent this long after its speed 0, in hundredths of a second.
inline constexpr int kDelayedDecoderStopPause = 50;

}  // namespace comlink::protocol
