#pragma once
// The communications calls of the serial line, in the shape the interface link
// relies on: OpenComm / SetCommState / WriteComm / ReadComm / GetCommError /
// CloseComm, and the transaction that keeps the other program of the suite off
// the line meanwhile.
#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "platform/clock.h"
#include "platform/serial/comm_types.h"

namespace platform {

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
