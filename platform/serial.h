#pragma once
// The communications calls of the serial line, in the shape the interface link
// relies on: OpenComm / BuildCommDCB / SetCommState / WriteComm / ReadComm /
// GetCommError / CloseComm.
//
// COM1..COM4 are names; WIN.INI [ports] maps each to a device ("COM1:=/dev/ttyUSB0",
// default /dev/ttyS0../dev/ttyS3) or to "tcp:HOST:PORT". The handle of COMn is
// always n - 1, so a program that gets IE_OPEN (the other program of the suite
// holds the port) can use handle n - 1 and its writes still reach the line.
//
// The owner of a port is named by a UUCP lock file "LCK..<device>" holding its PID
// as ten ASCII characters and a newline, in /var/lock, or in $XDG_RUNTIME_DIR (then
// /tmp) when /var/lock is not writable; TAVIRO_LOCK_DIR names another folder. A lock
// whose process is gone is taken over. The second program of the suite opens the
// device too and gets IE_OPEN; while it keeps the port open it becomes the owner on
// its next OpenComm once the first program has closed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "platform/clock.h"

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

// Fills dcb from "COM2,2400,n,8,2" (also "COM2:2400,n,8,2"). Returns 0 or a negative
// IE_ code when the text does not parse.
int BuildCommDCB(const std::string& settings, DCB& dcb);

// The driver behind the calls. The suite holds one per program.
class CommDriver {
 public:
  virtual ~CommDriver() = default;
  // name "COM1".."COM4": handle (port index) or a negative IE_ code.
  virtual int OpenComm(const std::string& name, uint16_t inQueue, uint16_t outQueue) = 0;
  // 0 on success, negative on failure.
  virtual int SetCommState(int handle, const DCB& dcb) = 0;
  // Bytes taken; less than count (or negative) is a failed write. Waits at most
  // the DSR time-out and the CTS time-out for the line to take the bytes (CE_DSRTO,
  // CE_CTSTO otherwise); more bytes than the output queue holds sets CE_TXFULL.
  // A write outside a transaction is a transaction of its own.
  virtual int WriteComm(int handle, const uint8_t* bytes, int count) = 0;
  // Bytes read, 0 when none is waiting; never blocks.
  virtual int ReadComm(int handle, uint8_t* bytes, int count) = 0;
  // Returns the error bits and clears them; fills stat when given.
  virtual int GetCommError(int handle, ComStat* stat) = 0;
  // 0 on success, negative on failure.
  virtual int CloseComm(int handle) = 0;

  // A transaction (one write, or a request and its answer) holds the device
  // exclusively against the other program of the suite. Nested calls are counted.
  // Waiting for the other program is bounded (a few seconds), so a hung peer
  // slows the line down but never freezes it; keep transactions short and never
  // hold one across a message box.
  virtual void BeginTransaction(int handle) { (void)handle; }
  virtual void EndTransaction(int handle) { (void)handle; }

  // Waits until `bytes` bytes are waiting on the port or timeoutMs have passed. It
  // wakes for the first byte and then sleeps for as long as the line needs to carry
  // the rest, so an answer costs a few wake-ups, not one a byte or a millisecond; the
  // event loop runs meanwhile as in the clock's waits. False when the port cannot be
  // waited on this way (then the caller polls).
  virtual bool WaitForInput(int handle, int timeoutMs, int bytes) {
    (void)handle;
    (void)timeoutMs;
    (void)bytes;
    return false;
  }

  // A German hint for the last failed OpenComm (for example that the user must
  // belong to the group owning the device); empty when there is nothing to add.
  virtual QString LastOpenHint() const { return {}; }
};

// The termios / TCP driver of the real programs.
std::unique_ptr<CommDriver> CreateSystemCommDriver();

// The device a port name is mapped to through WIN.INI [ports] ("COM1" -> "/dev/ttyS0").
std::string DeviceForPort(const std::string& portName);

// One entry of WIN.INI [ports]: "COM1:=/dev/ttyUSB0", or with the line speed for a
// command station that speaks the same protocol faster, "COM1:=/dev/ttyUSB0,19200".
struct PortMapping {
  std::string device;     // a path, or "tcp:HOST:PORT"
  uint32_t baudRate = 0;  // 0: the interface's own 2400
};
// The mapping of COM1..COM4; an entry without a device of its own (empty, or the
// Windows form "9600,n,8,1") gives the default /dev/ttyS0../dev/ttyS3.
PortMapping MappingForPort(const std::string& portName);
// The text of a mapping as it stands in WIN.INI.
std::string MappingText(const PortMapping& mapping);
// Reads a mapping typed by the user: a path below /dev (or any absolute path) or
// "tcp:HOST:PORT", optionally followed by ",BAUD". False for anything else (control
// characters, a second comma, an unknown speed).
bool ParsePortMapping(const std::string& text, PortMapping& mapping);
// Writes the mapping of COM1..COM4 to WIN.INI [ports]; false when it cannot be written.
bool SetPortMapping(const std::string& portName, const PortMapping& mapping);
// The serial devices of this machine, the names that survive re-plugging first:
// /dev/serial/by-id/..., then /dev/ttyUSB*, /dev/ttyACM*.
std::vector<std::string> DetectSerialDevices();

// RAII for BeginTransaction / EndTransaction. Once the line is ours, user input
// waits until the transaction ends (see UserInputHold); waiting for the other
// program to let go of the line does not hold it.
class CommTransaction {
 public:
  CommTransaction(CommDriver& driver, int handle) : driver_(driver), handle_(handle) {
    driver_.BeginTransaction(handle_);
    hold_.emplace();
  }
  ~CommTransaction() {
    driver_.EndTransaction(handle_);
    hold_.reset();
  }
  CommTransaction(const CommTransaction&) = delete;
  CommTransaction& operator=(const CommTransaction&) = delete;

 private:
  CommDriver& driver_;
  int handle_;
  std::optional<UserInputHold> hold_;
};

}  // namespace platform
