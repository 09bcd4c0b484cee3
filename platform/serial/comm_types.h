#pragma once
// The codes and records of the communications calls: what OpenComm answers,
// the error bits of GetCommError, the device control block and the queue state.
#include <cstdint>

namespace platform {

// OpenComm error codes.
inline constexpr int IE_BADID = -1;      // invalid or unsupported device
inline constexpr int IE_OPEN = -2;       // already open (by another program of the suite)
inline constexpr int IE_NOPEN = -3;      // device not open / not ready
inline constexpr int IE_MEMORY = -4;     // cannot allocate the queues
inline constexpr int IE_DEFAULT = -5;    // error in default parameters
inline constexpr int IE_HARDWARE = -10;  // hardware not present (locked by another device)
inline constexpr int IE_BYTESIZE = -11;  // invalid byte size
inline constexpr int IE_BAUDRATE = -12;  // unsupported baud rate

// GetCommError bits.
inline constexpr int CE_RXOVER = 0x0001;
inline constexpr int CE_OVERRUN = 0x0002;
inline constexpr int CE_RXPARITY = 0x0004;
inline constexpr int CE_FRAME = 0x0008;
inline constexpr int CE_CTSTO = 0x0020;
inline constexpr int CE_DSRTO = 0x0040;
inline constexpr int CE_TXFULL = 0x0100;
inline constexpr int CE_MODE = 0x8000;  // the handle is not open

// The device control block: the fields the suite sets.
struct DCB {
  int id = -1;  // port index (0 = COM1), filled by BuildCommDCB
  uint32_t baudRate = 0;
  uint8_t byteSize = 8;
  char parity = 'n';        // 'n', 'e', 'o', 'm', 's'
  uint8_t stopBits = 1;     // 1 or 2
  uint16_t rlsTimeout = 0;  // receive-line-signal time-out, ms
  uint16_t ctsTimeout = 0;  // ms a write waits for CTS before CE_CTSTO
  uint16_t dsrTimeout = 0;  // ms a write waits for DSR before CE_DSRTO
  bool binary = true;
  bool outxCtsFlow = false;
  bool outxDsrFlow = false;
  bool outX = false;  // XON/XOFF on output
  bool inX = false;   // XON/XOFF on input
  bool parityCheck = false;
  bool dtrDisable = false;
  bool rtsDisable = false;
  bool dtrFlow = false;
  bool rtsFlow = false;
};

struct ComStat {
  uint16_t inQueue = 0;   // bytes waiting to be read
  uint16_t outQueue = 0;  // bytes waiting to be sent
};

}  // namespace platform
