/*
 * Writes go into a log, and reads drain one input queue that the test fills directly or that
 * WriteComm fills when it sees a feedback request. Scripted values decide what the calls return.
 * The handle matters only for the record of open ports; the log and the queue are shared by all of
 * them.
 */
#include "tests/support/fake_serial.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform {

std::vector<uint8_t> FakeCommDriver::SentBytes() const {
  std::vector<uint8_t> out;
  for (const Write& w : writes_) {
    // A scripted count may be negative or exceed the request: the first adds nothing, the second
    // is cut to the bytes there are.
    if (w.taken > 0)
      out.insert(out.end(), w.bytes.begin(), w.bytes.begin() + std::min<int>(w.taken, w.bytes.size()));
  }
  return out;
}

int FakeCommDriver::OpenComm(const std::string& name, uint16_t, uint16_t) {
  ++openCalls_;
  auto it = openResults_.find(name);
  int result;
  if (it != openResults_.end()) {
    // The entry stays in the map, so later opens of this name get the same result.
    result = it->second;
  } else if (name.size() == 4 && name.compare(0, 3, "COM") == 0 && name[3] >= '1' && name[3] <= '4') {
    result = name[3] - '1';
  } else {
    result = IE_BADID;
  }
  // A negative result is an error and marks no port as open.
  if (result >= 0) open_[result] = true;
  return result;
}

int FakeCommDriver::SetCommState(int, const DCB& dcb) {
  lastState_ = dcb;
  return stateResult_;
}

int FakeCommDriver::WriteComm(int, const uint8_t* bytes, int count) {
  int taken = count;
  // A scripted count wins over silence, one per call, until the script is empty.
  if (!writeScript_.empty()) {
    taken = writeScript_.front();
    writeScript_.pop_front();
  } else if (silent_) {
    taken = 0;
  }
  writes_.push_back({GetTickCount(), std::vector<uint8_t>(bytes, bytes + count), taken});
  // Only a request taken in full is answered, with two bytes per module: 0x82 queues four, zeros
  // filling up a shorter answer.
  if (taken == count && autoAnswerOn_ && count == 1 && bytes[0] > 0x80 && bytes[0] <= 0x80 + 31) {
    int n = bytes[0] - 0x80;
    for (int i = 0; i < 2 * n; ++i) {
      input_.push_back(i < static_cast<int>(autoAnswer_.size()) ? autoAnswer_[i] : 0);
    }
  }
  return taken;
}

int FakeCommDriver::ReadComm(int, uint8_t* bytes, int count) {
  int n = 0;
  while (n < count && !input_.empty()) {
    bytes[n++] = input_.front();
    input_.pop_front();
  }
  return n;
}

int FakeCommDriver::GetCommError(int, ComStat* stat) {
  int bits = errorBits_;
  errorBits_ = 0;
  if (stat) {
    stat->inQueue = static_cast<uint16_t>(input_.size());
    stat->outQueue = 0;
  }
  return bits;
}

int FakeCommDriver::CloseComm(int handle) {
  ++closeCalls_;
  open_.erase(handle);
  return closeResult_;
}

}  // namespace platform
