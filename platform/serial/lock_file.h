#pragma once
// Who owns a port: UUCP lock files "LCK..<device>" holding the owner's PID as ten
// ASCII characters and a newline, in /var/lock, or in $XDG_RUNTIME_DIR (then /tmp)
// when /var/lock is not writable; TAVIRO_LOCK_DIR names another folder. The lock
// folders are shared with every user, so nothing found there is trusted further
// than a plain file with a number in it.
#include <string>
#include <utility>

#include "platform/unique_fd.h"

namespace platform::comm {

// The lock name of a device: the real path below /dev with '/' turned into '_',
// so two names of one device (a by-id link and ttyUSB0) share one lock.
std::string LockName(const std::string& device);

// The first lock folder we can write into, empty when there is none.
std::string WritableLockDir();

// A file both programs flock around their transactions (beside the lock files),
// made or opened without following a planted symlink and without blocking on a
// FIFO; such a thing is removed. Invalid when it cannot be had.
UniqueFd OpenTransactionFile(const std::string& path);

enum class LockResult { Owner, OtherOwner, Unavailable };

// Our lock of one port while we hold it; it goes when the object does.
class PortLock {
 public:
  PortLock() = default;
  ~PortLock() { Release(); }
  PortLock(PortLock&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PortLock& operator=(PortLock&& other) noexcept {
    if (this != &other) {
      Release();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Writes our lock under name, or finds the living owner of an existing one; a
  // lock whose process is gone, or that names nobody, is taken over.
  LockResult Take(const std::string& name);
  bool Owned() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  // Removes our lock file. A lock someone else took over meanwhile survives.
  void Release();

 private:
  std::string path_;
};

}  // namespace platform::comm
