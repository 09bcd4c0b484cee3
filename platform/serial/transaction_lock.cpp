#include "platform/serial/transaction_lock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>

#include "platform/serial/line_wait.h"

namespace platform::comm {
namespace {

// A peer that takes longer than this over one transaction is assumed hung.
constexpr int kTransactionWaitMs = 3000;
// A program about to begin a transaction while the other one waits for the
// line steps back this long at most, so that back-to-back transactions of one
// program let the other's in between instead of starving it.
constexpr int kGiveWayMs = 30;
// How often a waiter looks at the transaction lock: well below kGiveWayMs.
constexpr int kLockSliceMs = 1;

}  // namespace

bool OthersWaiting(int wantFd) {
  if (::flock(wantFd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  ::flock(wantFd, LOCK_UN);
  return false;
}

TransactionLock LockTransaction(int txFd, int wantFd, const std::function<bool()>& abandoned) {
  SteadyTime deadline = Now() + std::chrono::milliseconds(kTransactionWaitMs);
  // Fairness: while another program waits, step back until the waiter has the
  // line (it then lets go of the want file), for a few ms at most, so that a
  // hung waiter costs little.
  if (wantFd >= 0 && OthersWaiting(wantFd)) {
    SteadyTime giveWay = std::min(deadline, Now() + std::chrono::milliseconds(kGiveWayMs));
    WaitUntil(
        giveWay, [&] { return abandoned() || !OthersWaiting(wantFd); }, -1, 0, kLockSliceMs);
    if (abandoned()) return TransactionLock::Abandoned;
  }
  bool announced = false;
  bool got = WaitUntil(
      deadline,
      [&] {
        if (abandoned()) return true;
        if (::flock(txFd, LOCK_EX | LOCK_NB) == 0) return true;
        if (!announced && wantFd >= 0) announced = ::flock(wantFd, LOCK_SH | LOCK_NB) == 0;
        return false;
      },
      -1, 0, kLockSliceMs);
  // Closed meanwhile: the descriptors are gone, and their numbers may be someone else's.
  if (abandoned()) return TransactionLock::Abandoned;
  if (announced) ::flock(wantFd, LOCK_UN);
  return got ? TransactionLock::Locked : TransactionLock::Unlocked;
}

void UnlockTransaction(int txFd) {
  ::flock(txFd, LOCK_UN);
}

}  // namespace platform::comm
