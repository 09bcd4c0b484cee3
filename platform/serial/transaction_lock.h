#pragma once
// The lock that keeps the two programs of the suite from interleaving their
// transactions on one line: flock on the device (or, for a TCP endpoint, on a
// file of its own), with a second file, the "want" file, that whoever waits for
// the line holds shared, so that a program taking transactions back to back
// steps back and lets the waiter in.
#include <functional>

namespace platform::comm {

enum class TransactionLock {
  Locked,     // the line is ours until UnlockTransaction
  Unlocked,   // the other program held it beyond the bound: go ahead without it
  Abandoned,  // abandoned() turned true meanwhile (the port was closed): touch nothing
};

// Takes the lock on txFd, waiting a few seconds at most while the event loop runs.
// wantFd may be -1 (no lock folder to keep it in).
TransactionLock LockTransaction(int txFd, int wantFd, const std::function<bool()>& abandoned);
void UnlockTransaction(int txFd);

// True when another program waits for the transaction lock (holds the want
// file shared). Only asked while we do not hold it ourselves.
bool OthersWaiting(int wantFd);

}  // namespace platform::comm
