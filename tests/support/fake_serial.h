#pragma once
// An in-process serial driver for unit tests: records every byte written with the
// tick of the current clock, plays scripted answers, write failures and error bits.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/serial.h"

namespace platform {

class FakeCommDriver : public CommDriver {
 public:
  struct Write {
    uint32_t tick;               // clock tick of the write
    std::vector<uint8_t> bytes;  // what the caller asked to write
    int taken;                   // what the fake answered
  };

  // --- scripting ---
  // Result of the next OpenComm calls for a name (default: the port index).
  void SetOpenResult(const std::string& name, int result) { openResults_[name] = result; }
  // Result of SetCommState (default 0).
  void SetStateResult(int result) { stateResult_ = result; }
  // The next write calls take these counts instead of all bytes, one entry per call.
  void FailNextWrites(std::vector<int> takenCounts) {
    for (int t : takenCounts)
      writeScript_.push_back(t);
  }
  // Every write from now on takes 0 bytes (a silent interface), until cleared.
  void SetSilent(bool silent) { silent_ = silent; }
  // Bytes that reads will deliver.
  void QueueInput(const std::vector<uint8_t>& bytes) {
    input_.insert(input_.end(), bytes.begin(), bytes.end());
  }
  // Feedback answers: for every request byte 0x80+n, queue these bytes automatically.
  void SetAutoAnswer(std::vector<uint8_t> moduleBytes) {
    autoAnswer_ = std::move(moduleBytes);
    autoAnswerOn_ = true;
  }
  // Error bits returned (and then cleared) by the next GetCommError.
  void SetErrorBits(int bits) { errorBits_ |= bits; }
  void SetCloseResult(int result) { closeResult_ = result; }

  // --- observation ---
  const std::vector<Write>& Writes() const { return writes_; }
  // All bytes that were taken, in order.
  std::vector<uint8_t> SentBytes() const;
  void ClearWrites() { writes_.clear(); }
  int OpenCalls() const { return openCalls_; }
  int CloseCalls() const { return closeCalls_; }
  int TransactionDepth() const { return transactionDepth_; }
  bool IsOpen(int handle) const { return open_.count(handle) != 0; }
  const DCB& LastState() const { return lastState_; }
  size_t PendingInput() const { return input_.size(); }

  // --- CommDriver ---
  int OpenComm(const std::string& name, uint16_t inQueue, uint16_t outQueue) override;
  int SetCommState(int handle, const DCB& dcb) override;
  int WriteComm(int handle, const uint8_t* bytes, int count) override;
  int ReadComm(int handle, uint8_t* bytes, int count) override;
  int GetCommError(int handle, ComStat* stat) override;
  int CloseComm(int handle) override;
  void BeginTransaction(int) override { ++transactionDepth_; }
  void EndTransaction(int) override { --transactionDepth_; }

 private:
  std::map<std::string, int> openResults_;
  std::map<int, bool> open_;
  int stateResult_ = 0;
  int closeResult_ = 0;
  std::deque<int> writeScript_;
  bool silent_ = false;
  std::deque<uint8_t> input_;
  std::vector<uint8_t> autoAnswer_;
  bool autoAnswerOn_ = false;
  int errorBits_ = 0;
  std::vector<Write> writes_;
  int openCalls_ = 0;
  int closeCalls_ = 0;
  int transactionDepth_ = 0;
  DCB lastState_;
};

}  // namespace platform
