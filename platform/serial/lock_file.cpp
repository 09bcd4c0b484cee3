#include "platform/serial/lock_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/serial/port_names.h"

namespace platform::comm {
namespace {

bool ProcessAlive(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) == 0) return true;
  return errno == EPERM;  // alive, but someone else's
}

// The PID of a UUCP lock file: ten ASCII characters (leading blanks) and a newline.
pid_t ReadLockPid(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return -1;
  char* end = nullptr;
  long pid = std::strtol(buf, &end, 10);
  if (end == buf || pid <= 0 || pid > INT_MAX) return -1;
  return static_cast<pid_t>(pid);
}

// Opens a lock file for reading, taking what lies there for nothing but a plain
// file: a symlink is not followed and a FIFO does not block us. Invalid (errno
// set) for anything else.
UniqueFd OpenLockFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return {};
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.Reset();
    errno = EINVAL;
  }
  return fd;
}

// True when something other than a plain file (a symlink, a FIFO, a device)
// sits at path: it names no owner and may be removed.
bool IsBogusLock(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

pid_t ReadLockPid(const std::string& path) {
  UniqueFd fd = OpenLockFile(path);
  return fd ? ReadLockPid(fd.Get()) : -1;
}

bool DirWritable(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// The folders where owners of ports are named, the one to write into first.
std::vector<std::string> LockDirs() {
  if (const char* own = std::getenv("TAVIRO_LOCK_DIR"); own && *own) return {own};
  std::vector<std::string> dirs;
  dirs.push_back("/var/lock");
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) dirs.push_back(run);
  dirs.push_back("/tmp");
  return dirs;
}

// Writes all of content to a new file; false (and the descriptor closed) otherwise.
bool WriteWhole(UniqueFd fd, const char* content, size_t size) {
  const bool written = ::write(fd.Get(), content, size) == static_cast<ssize_t>(size);
  return fd.Close() == 0 && written;
}

}  // namespace

std::string LockName(const std::string& device) {
  std::string key;
  if (IsTcp(device)) {
    key = "tcp_" + device.substr(4);
  } else {
    char real[PATH_MAX];
    key = ::realpath(device.c_str(), real) ? std::string(real) : device;
    if (key.compare(0, 5, "/dev/") == 0) key.erase(0, 5);
  }
  for (char& c : key) {
    if (c == '/' || c == ':' || c == '[' || c == ']') c = '_';
  }
  while (!key.empty() && key.front() == '_')
    key.erase(0, 1);
  return "LCK.." + key;
}

std::string WritableLockDir() {
  for (const std::string& d : LockDirs()) {
    if (DirWritable(d)) return d;
  }
  return {};
}

UniqueFd OpenTransactionFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat st {};
    if (fd && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode)) return fd;
    fd.Reset();
    if (!IsBogusLock(path) || ::unlink(path.c_str()) != 0) break;
  }
  return {};
}

// The file is written under a temporary name and linked into place, so nobody
// ever reads a half-written PID; a stale lock is removed under flock and only
// when the name still refers to the file that was found stale.
LockResult PortLock::Take(const std::string& name) {
  Release();
  std::vector<std::string> dirs = LockDirs();
  for (const std::string& dir : dirs) {
    std::string path = dir + "/" + name;
    if (::access(path.c_str(), F_OK) != 0) continue;
    pid_t pid = ReadLockPid(path);
    if (ProcessAlive(pid)) return LockResult::OtherOwner;
  }
  std::string dir;
  for (const std::string& d : dirs) {
    if (DirWritable(d)) {
      dir = d;
      break;
    }
  }
  if (dir.empty()) return LockResult::Unavailable;
  std::string path = dir + "/" + name;
  char content[16];
  std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(::getpid()));

  for (int attempt = 0; attempt < 5; ++attempt) {
    // An unguessable name: nobody can take it beforehand and so keep us from locking.
    std::string tmp = path + ".XXXXXX";
    UniqueFd fd(::mkostemp(tmp.data(), O_CLOEXEC));
    if (!fd) return LockResult::Unavailable;
    const bool permitted = ::fchmod(fd.Get(), 0644) == 0;
    if (!WriteWhole(std::move(fd), content, 11) || !permitted) {
      ::unlink(tmp.c_str());
      return LockResult::Unavailable;
    }
    int rc = ::link(tmp.c_str(), path.c_str());
    int err = errno;
    if (rc != 0 && err != EEXIST) {
      // A file system without hard links: create the lock in place instead.
      ::unlink(tmp.c_str());
      UniqueFd direct(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (direct) {
        if (WriteWhole(std::move(direct), content, 11)) {
          path_ = path;
          return LockResult::Owner;
        }
        ::unlink(path.c_str());
        return LockResult::Unavailable;
      }
      if (errno != EEXIST) return LockResult::Unavailable;
      err = EEXIST;
    }
    ::unlink(tmp.c_str());
    if (rc == 0) {
      path_ = path;
      return LockResult::Owner;
    }
    // The lock exists: alive owner, or stale.
    UniqueFd found = OpenLockFile(path);
    if (!found) {
      if (IsBogusLock(path)) ::unlink(path.c_str());
      continue;  // vanished meanwhile, or not a lock file at all: try again
    }
    if (::flock(found.Get(), LOCK_EX | LOCK_NB) != 0) {
      // Someone else is taking it over right now.
      found.Reset();
      ::poll(nullptr, 0, 20);
      continue;
    }
    struct stat held {
    }, named{};
    bool same = ::fstat(found.Get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    pid_t pid = ReadLockPid(found.Get());
    if (same && ProcessAlive(pid)) return LockResult::OtherOwner;
    if (same) ::unlink(path.c_str());
  }
  return LockResult::Unavailable;
}

void PortLock::Release() {
  if (path_.empty()) return;
  // Only our own lock goes: a stale takeover by someone else must survive us.
  if (ReadLockPid(path_) == ::getpid()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace platform::comm
