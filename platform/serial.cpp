#include "platform/serial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "platform/profile.h"

namespace platform {
namespace {

constexpr int kPortCount = 4;
// A peer that takes longer than this over one transaction is assumed hung.
constexpr int kTransactionWaitMs = 3000;
// A program about to begin a transaction while the other one waits for the
// line steps back this long at most, so that back-to-back transactions of one
// program let the other's in between instead of starving it.
constexpr int kGiveWayMs = 30;
// How often a waiter looks at the transaction lock: well below kGiveWayMs.
constexpr int kLockSliceMs = 1;
constexpr int kConnectTimeoutMs = 3000;
// Bounded wait for the output queue to drain before a port is closed: the last
// byte is often the Stop byte and must not be cut off, but a line held by a
// dead CTS must not keep the program from ending either.
constexpr int kCloseDrainMs = 1000;

using SteadyTime = std::chrono::steady_clock::time_point;
// The shortest time one byte takes on the 2400-baud line (4.6 ms with its start and stop bits).
constexpr int kMsPerByte = 4;

SteadyTime Now() {
  return std::chrono::steady_clock::now();
}

int MsLeft(SteadyTime deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// Sleeps ms milliseconds, or until fd is readable when wakeOnInput; in a nested event
// loop when this is the application's thread, so the windows are served meanwhile.
void SleepOnLine(int fd, int ms, bool wakeOnInput) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->thread() != QThread::currentThread()) {
    pollfd pfd{fd, POLLIN, 0};
    ::poll(wakeOnInput ? &pfd : nullptr, wakeOnInput ? 1 : 0, ms);
    return;
  }
  QEventLoop loop;
  std::unique_ptr<QSocketNotifier> notifier;
  if (wakeOnInput) {
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  }
  QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(WaitEventFlags());
}

// Waits in short slices until ready() holds or the deadline passes. Between the
// slices the event loop runs (when this is the application's thread), so the
// windows stay alive while the line is slow; the link's busy flag keeps its
// cycles out meanwhile, and user input waits while a transaction holds it.
// pollFd/events, when given, end a slice early.
bool WaitUntil(SteadyTime deadline, const std::function<bool()>& ready, int pollFd = -1, short events = 0,
               int sliceMs = 10) {
  for (;;) {
    if (ready()) return true;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    int slice = std::min(left, sliceMs);
    if (pollFd >= 0) {
      pollfd pfd{pollFd, events, 0};
      ::poll(&pfd, 1, slice);
    } else {
      ::poll(nullptr, 0, slice);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) QCoreApplication::processEvents(WaitEventFlags());
  }
}

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// "COM1".."COM4" (any case, a trailing colon allowed) -> 0..3, else -1.
int PortIndex(const std::string& name) {
  std::string n = Upper(Trim(name));
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n.size() != 4 || n.compare(0, 3, "COM") != 0) return -1;
  if (n[3] < '1' || n[3] > '0' + kPortCount) return -1;
  return n[3] - '1';
}

bool IsTcp(const std::string& device) {
  return device.size() > 4 && Upper(device.substr(0, 4)) == "TCP:";
}

QString Q(const std::string& s) {
  return QString::fromLocal8Bit(s.c_str());
}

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

// Opens a lock file for reading. Lock folders are shared with every user, so
// what lies there is taken for nothing but a plain file: a symlink is not
// followed and a FIFO does not block us. -1 (errno set) for anything else.
int OpenLockFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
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
  int fd = OpenLockFile(path);
  if (fd < 0) return -1;
  pid_t pid = ReadLockPid(fd);
  ::close(fd);
  return pid;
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

// The lock name of a device: the real path below /dev with '/' turned into '_',
// so two names of one device (a by-id link and ttyUSB0) share one lock.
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

enum class LockResult { Owner, OtherOwner, Unavailable };

// Writes our lock file or finds the living owner of an existing one. The file is
// written under a temporary name and linked into place, so nobody ever reads a
// half-written PID; a stale lock is removed under flock and only when the name
// still refers to the file that was found stale.
LockResult TakeLock(const std::string& name, std::string& lockPath) {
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
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return LockResult::Unavailable;
    bool written = ::fchmod(fd, 0644) == 0 && ::write(fd, content, 11) == 11;
    ::close(fd);
    if (!written) {
      ::unlink(tmp.c_str());
      return LockResult::Unavailable;
    }
    int rc = ::link(tmp.c_str(), path.c_str());
    int err = errno;
    if (rc != 0 && err != EEXIST) {
      // A file system without hard links: create the lock in place instead.
      ::unlink(tmp.c_str());
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        bool ok = ::write(fd, content, 11) == 11;
        ::close(fd);
        if (ok) {
          lockPath = path;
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
      lockPath = path;
      return LockResult::Owner;
    }
    // The lock exists: alive owner, or stale.
    int lfd = OpenLockFile(path);
    if (lfd < 0) {
      if (IsBogusLock(path)) ::unlink(path.c_str());
      continue;  // vanished meanwhile, or not a lock file at all: try again
    }
    if (::flock(lfd, LOCK_EX | LOCK_NB) != 0) {
      // Someone else is taking it over right now.
      ::close(lfd);
      ::poll(nullptr, 0, 20);
      continue;
    }
    struct stat held {
    }, named{};
    bool same = ::fstat(lfd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    pid_t pid = ReadLockPid(lfd);
    if (same && ProcessAlive(pid)) {
      ::close(lfd);
      return LockResult::OtherOwner;
    }
    if (same) ::unlink(path.c_str());
    ::close(lfd);
  }
  return LockResult::Unavailable;
}

// The first lock folder we can write into, empty when there is none.
std::string WritableLockDir() {
  for (const std::string& d : LockDirs()) {
    if (DirWritable(d)) return d;
  }
  return {};
}

// The file both programs flock around a transaction on a TCP endpoint. Made
// or opened in a shared folder, so a planted symlink never makes us create or
// open a file elsewhere, and a FIFO does not block us; such a thing is removed.
int OpenTransactionFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    if (fd >= 0) ::close(fd);
    if (!IsBogusLock(path) || ::unlink(path.c_str()) != 0) break;
  }
  return -1;
}

void ReleaseLock(std::string& lockPath) {
  if (lockPath.empty()) return;
  // Only our own lock goes: a stale takeover by someone else must survive us.
  if (ReadLockPid(lockPath) == ::getpid()) ::unlink(lockPath.c_str());
  lockPath.clear();
}

bool BaudToSpeed(uint32_t baud, speed_t& speed) {
  static constexpr std::array<std::pair<uint32_t, speed_t>, 12> table{{{110, B110},
                                                                       {150, B150},
                                                                       {300, B300},
                                                                       {600, B600},
                                                                       {1200, B1200},
                                                                       {2400, B2400},
                                                                       {4800, B4800},
                                                                       {9600, B9600},
                                                                       {19200, B19200},
                                                                       {38400, B38400},
                                                                       {57600, B57600},
                                                                       {115200, B115200}}};
  for (const auto& [b, s] : table) {
    if (b == baud) {
      speed = s;
      return true;
    }
  }
  return false;
}

// "id" of the hint texts: the name of the group that owns the device, and the user.
QString GroupHint(const std::string& device) {
  struct stat st {};
  QString group = "dialout";
  if (::stat(device.c_str(), &st) == 0) {
    if (struct group* g = ::getgrgid(st.st_gid)) group = QString::fromLocal8Bit(g->gr_name);
  }
  QString user;
  if (struct passwd* pw = ::getpwuid(::getuid())) user = QString::fromLocal8Bit(pw->pw_name);
  QString text =
      QString("Keine Berechtigung für %1. Der Benutzer muss der Gruppe „%2“ angehören").arg(Q(device), group);
  if (!user.isEmpty())
    text += QString(" (zum Beispiel: sudo usermod -aG %1 %2, danach neu anmelden)").arg(group, user);
  return text + ".";
}

struct Port {
  int fd = -1;
  bool tcp = false;
  bool modemLines = false;  // TIOCMGET works (not on a pty or a socket)
  bool counters = false;    // TIOCGICOUNT works
  serial_icounter_struct counts{};
  std::string device;
  std::string lockPath;  // set while we own the lock file
  int txFd = -1;         // what the transaction lock is taken on
  bool ownTxFd = false;  // txFd is a file of its own (TCP), not the device
  int wantFd = -1;       // held shared by whoever waits for the transaction lock
  int depth = 0;
  bool flockHeld = false;
  int errorBits = 0;
  DCB dcb;
  bool configured = false;
  uint16_t inQueue = 0;
  uint16_t outQueue = 0;
  unsigned generation = 0;
};

class SystemCommDriver : public CommDriver {
 public:
  ~SystemCommDriver() override {
    for (int i = 0; i < kPortCount; ++i) {
      if (ports_[i].fd >= 0) CloseComm(i);
    }
  }

  int OpenComm(const std::string& name, uint16_t inQueue, uint16_t outQueue) override {
    hint_.clear();
    int index = PortIndex(name);
    if (index < 0) {
      hint_ = QString("„%1“ ist keine Schnittstelle; möglich sind COM1 bis COM4.").arg(Q(name));
      return IE_BADID;
    }
    Port& p = ports_[index];
    if (p.fd >= 0) {
      // Windows answers a second open with "already open". A program that shared
      // the port becomes its owner here once the other program has closed it.
      if (p.lockPath.empty() && TakeLock(LockName(p.device), p.lockPath) == LockResult::Owner) {
        p.inQueue = inQueue;
        p.outQueue = outQueue;
        return index;
      }
      return IE_OPEN;
    }
    std::string device = DeviceForPort(name);
    Port fresh;
    fresh.device = device;
    fresh.inQueue = inQueue;
    fresh.outQueue = outQueue;
    fresh.generation = p.generation + 1;
    int rc = IsTcp(device) ? OpenTcp(fresh) : OpenTty(fresh, Upper(Trim(name)));
    if (rc < 0) return rc;

    LockResult lock = TakeLock(LockName(device), fresh.lockPath);
    if (fresh.tcp) {
      // A socket has no device to flock; both programs flock one file per endpoint.
      if (std::string dir = WritableLockDir(); !dir.empty()) {
        std::string txPath = dir + "/" + LockName(device) + ".tx";
        fresh.txFd = OpenTransactionFile(txPath);
        fresh.ownTxFd = fresh.txFd >= 0;
      }
    } else {
      fresh.txFd = fresh.fd;
    }
    if (std::string dir = WritableLockDir(); !dir.empty()) {
      fresh.wantFd = OpenTransactionFile(dir + "/" + LockName(device) + ".want");
    }
    p = std::move(fresh);
    return lock == LockResult::OtherOwner ? IE_OPEN : index;
  }

  int SetCommState(int handle, const DCB& dcb) override {
    Port* p = Get(handle);
    if (!p) return IE_NOPEN;
    speed_t speed;
    if (!BaudToSpeed(dcb.baudRate, speed)) return IE_BAUDRATE;
    if (dcb.byteSize < 5 || dcb.byteSize > 8) return IE_BYTESIZE;
    char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(dcb.parity)));
    if (std::string_view("neoms").find(parity) == std::string_view::npos) return IE_DEFAULT;
    if (dcb.stopBits != 1 && dcb.stopBits != 2) return IE_DEFAULT;
    if (p->tcp) {
      // The server (ser2net) owns the line settings; nothing to apply here.
      p->dcb = dcb;
      p->configured = true;
      return 0;
    }
    termios tio{};
    if (::tcgetattr(p->fd, &tio) != 0) return IE_DEFAULT;
    ::cfmakeraw(&tio);
    // CLOCAL: the interface does not drive carrier detect; without it reads
    // and opens would wait for a carrier that never comes.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[dcb.byteSize - 5];
    if (dcb.stopBits == 2) tio.c_cflag |= CSTOPB;
    if (parity != 'n') tio.c_cflag |= PARENB;
    if (parity == 'o' || parity == 'm') tio.c_cflag |= PARODD;
    if (parity == 'm' || parity == 's') tio.c_cflag |= CMSPAR;
    if (dcb.outxCtsFlow) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (dcb.outX) tio.c_iflag |= IXON;
    if (dcb.inX) tio.c_iflag |= IXOFF;
    if (dcb.parityCheck) tio.c_iflag |= INPCK;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(p->fd, TCSANOW, &tio) != 0) return IE_DEFAULT;
    termios check{};
    if (::tcgetattr(p->fd, &check) != 0 || ::cfgetospeed(&check) != speed) return IE_BAUDRATE;
    if (p->modemLines) {
      int dtr = TIOCM_DTR, rts = TIOCM_RTS;
      ::ioctl(p->fd, dcb.dtrDisable ? TIOCMBIC : TIOCMBIS, &dtr);
      // With CTS flow control the kernel drives RTS itself.
      if (!dcb.outxCtsFlow) ::ioctl(p->fd, dcb.rtsDisable ? TIOCMBIC : TIOCMBIS, &rts);
    }
    p->dcb = dcb;
    p->configured = true;
    return 0;
  }

  int WriteComm(int handle, const uint8_t* bytes, int count) override {
    Port* p = Get(handle);
    if (!p) return IE_NOPEN;
    if (count <= 0 || bytes == nullptr) return 0;
    CommTransaction transaction(*this, handle);
    unsigned generation = p->generation;
    auto stillOpen = [&] { return ports_[handle].fd >= 0 && ports_[handle].generation == generation; };

    if (p->modemLines && p->configured) {
      if (p->dcb.outxDsrFlow && !WaitForLine(handle, TIOCM_DSR, p->dcb.dsrTimeout)) {
        if (stillOpen()) p->errorBits |= CE_DSRTO;
        return 0;
      }
      if (!stillOpen()) return IE_NOPEN;
      if (p->dcb.outxCtsFlow && !WaitForLine(handle, TIOCM_CTS, p->dcb.ctsTimeout)) {
        if (stillOpen()) p->errorBits |= CE_CTSTO;
        return 0;
      }
      if (!stillOpen()) return IE_NOPEN;
    }

    int take = count;
    if (p->outQueue > 0) {
      int room = std::max(0, static_cast<int>(p->outQueue) - PendingOutput(*p));
      if (room < count) {
        p->errorBits |= CE_TXFULL;
        take = room;
      }
    }

    int written = 0;
    SteadyTime deadline = Now() + std::chrono::milliseconds(p->configured ? p->dcb.ctsTimeout : 0);
    while (written < take) {
      ssize_t n = p->tcp ? ::send(p->fd, bytes + written, take - written, MSG_NOSIGNAL | MSG_DONTWAIT)
                         : ::write(p->fd, bytes + written, take - written);
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;  // device gone, peer closed
      // The line does not take the bytes (held by CTS, or the peer does not read).
      int fd = p->fd;
      bool room = WaitUntil(
          deadline,
          [&] {
            if (!stillOpen()) return true;
            pollfd pfd{fd, POLLOUT, 0};
            return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLOUT | POLLERR | POLLHUP));
          },
          fd, POLLOUT);
      if (!stillOpen()) return written;
      if (!room) {
        p->errorBits |= CE_CTSTO;
        break;
      }
    }
    return written;
  }

  int ReadComm(int handle, uint8_t* bytes, int count) override {
    Port* p = Get(handle);
    if (!p) return IE_NOPEN;
    if (count <= 0 || bytes == nullptr) return 0;
    for (;;) {
      ssize_t n = p->tcp ? ::recv(p->fd, bytes, count, MSG_DONTWAIT) : ::read(p->fd, bytes, count);
      if (n > 0) return static_cast<int>(n);
      if (n < 0 && errno == EINTR) continue;
      return 0;  // nothing waiting, or the other end is gone: the link sees no answer
    }
  }

  bool WaitForInput(int handle, int timeoutMs, int bytes) override {
    Port* p = Get(handle);
    if (!p || timeoutMs <= 0) return false;
    const SteadyTime deadline = Now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      pollfd pfd{p->fd, POLLIN, 0};
      // A line that hung up is readable for ever: the caller's polling paces it.
      if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
      int waiting = 0;
      if ((pfd.revents & POLLIN) != 0 && ::ioctl(p->fd, FIONREAD, &waiting) != 0) waiting = 1;
      const int left = MsLeft(deadline);
      if (waiting >= bytes || left == 0) return true;
      // Bytes flowing: the rest needs its time on the line (4.6 ms a byte at 2400 baud).
      const int sleep = waiting > 0 ? std::min(left, (bytes - waiting) * kMsPerByte) : 0;
      SleepOnLine(p->fd, sleep > 0 ? sleep : left, sleep == 0);
      if (sleep == 0) {
        // Woken by the first byte or the end of the time.
        pfd.revents = 0;
        if (::poll(&pfd, 1, 0) <= 0) return true;
      }
    }
  }

  int GetCommError(int handle, ComStat* stat) override {
    Port* p = Get(handle);
    if (!p) {
      if (stat) *stat = {};
      return CE_MODE;
    }
    int bits = p->errorBits;
    p->errorBits = 0;
    if (p->counters) {
      serial_icounter_struct now{};
      if (::ioctl(p->fd, TIOCGICOUNT, &now) == 0) {
        if (now.frame != p->counts.frame) bits |= CE_FRAME;
        if (now.overrun != p->counts.overrun) bits |= CE_OVERRUN;
        if (now.parity != p->counts.parity) bits |= CE_RXPARITY;
        if (now.buf_overrun != p->counts.buf_overrun) bits |= CE_RXOVER;
        p->counts = now;
      }
    }
    if (stat) {
      int in = 0;
      if (::ioctl(p->fd, FIONREAD, &in) != 0) in = 0;
      stat->inQueue = static_cast<uint16_t>(std::clamp(in, 0, 0xFFFF));
      stat->outQueue = static_cast<uint16_t>(std::clamp(PendingOutput(*p), 0, 0xFFFF));
    }
    return bits;
  }

  int CloseComm(int handle) override {
    Port* p = Get(handle);
    if (!p) return IE_NOPEN;
    unsigned generation = p->generation;
    WaitUntil(Now() + std::chrono::milliseconds(kCloseDrainMs),
              [&] { return ports_[handle].generation != generation || PendingOutput(ports_[handle]) == 0; });
    if (p->generation != generation || p->fd < 0) return 0;  // closed while we waited
    // Only what a dead CTS still holds back is dropped (close() would wait for it
    // for half a minute); a queue reported empty may hold bytes on their way out.
    if (!p->tcp && PendingOutput(*p) > 0) ::tcflush(p->fd, TCOFLUSH);
    if (p->flockHeld) ::flock(p->txFd, LOCK_UN);
    if (p->ownTxFd) ::close(p->txFd);
    if (p->wantFd >= 0) ::close(p->wantFd);  // also ends a wait announced on it
    ::close(p->fd);
    ReleaseLock(p->lockPath);
    Port closed;
    closed.generation = generation + 1;
    *p = std::move(closed);
    return 0;
  }

  void BeginTransaction(int handle) override {
    Port* p = Get(handle);
    if (!p) return;
    if (p->depth++ > 0 || p->txFd < 0) return;
    int fd = p->txFd;
    int want = p->wantFd;
    unsigned generation = p->generation;
    SteadyTime deadline = Now() + std::chrono::milliseconds(kTransactionWaitMs);
    auto closed = [&] { return ports_[handle].generation != generation; };

    // Fairness: whoever waits for the line holds the want file shared. While
    // that is so, a program beginning its next transaction steps back until the
    // waiter has the line (it then lets go of the want file), for a few ms at
    // most, so that a hung waiter costs little.
    if (want >= 0 && OthersWaiting(want)) {
      SteadyTime giveWay = std::min(deadline, Now() + std::chrono::milliseconds(kGiveWayMs));
      WaitUntil(
          giveWay, [&] { return closed() || !OthersWaiting(want); }, -1, 0, kLockSliceMs);
      if (closed()) return;
    }
    bool announced = false;
    bool got = WaitUntil(
        deadline,
        [&] {
          if (closed()) return true;
          if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
          if (!announced && want >= 0) announced = ::flock(want, LOCK_SH | LOCK_NB) == 0;
          return false;
        },
        -1, 0, kLockSliceMs);
    if (closed()) return;  // CloseComm ran meanwhile and closed the files
    if (announced) ::flock(want, LOCK_UN);
    // Locked; after the bounded wait the transaction goes ahead unlocked rather
    // than freezing the program.
    p->flockHeld = got;
  }

  void EndTransaction(int handle) override {
    Port* p = Get(handle);
    if (!p || p->depth == 0) return;
    if (--p->depth > 0) return;
    if (p->flockHeld) ::flock(p->txFd, LOCK_UN);
    p->flockHeld = false;
  }

  QString LastOpenHint() const override { return hint_; }

 private:
  Port* Get(int handle) {
    if (handle < 0 || handle >= kPortCount || ports_[handle].fd < 0) return nullptr;
    return &ports_[handle];
  }

  // True when another program waits for the transaction lock (holds the want
  // file shared). Only asked while we do not hold it ourselves.
  static bool OthersWaiting(int wantFd) {
    if (::flock(wantFd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(wantFd, LOCK_UN);
    return false;
  }

  static int PendingOutput(const Port& p) {
    if (p.fd < 0) return 0;
    int pending = 0;
    if (::ioctl(p.fd, TIOCOUTQ, &pending) != 0) return 0;
    return pending;
  }

  // True when the modem line is up, at once or within timeoutMs.
  bool WaitForLine(int handle, int line, uint16_t timeoutMs) {
    unsigned generation = ports_[handle].generation;
    return WaitUntil(Now() + std::chrono::milliseconds(timeoutMs), [&] {
      const Port& p = ports_[handle];
      if (p.fd < 0 || p.generation != generation) return true;
      int status = 0;
      return ::ioctl(p.fd, TIOCMGET, &status) != 0 || (status & line) != 0;
    });
  }

  int OpenTty(Port& p, const std::string& portName) {
    int fd = ::open(p.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
      switch (err) {
        case ENOENT:
        case ENOTDIR:
          hint_ =
              QString(
                  "Das Gerät %1 gibt es nicht. In WIN.INI, Abschnitt [ports], kann %2 einem anderen Gerät "
                  "zugeordnet werden (zum Beispiel %2:=/dev/ttyUSB0).")
                  .arg(Q(p.device), Q(portName));
          return IE_BADID;
        case EISDIR:
          hint_ = QString("%1 ist keine serielle Schnittstelle.").arg(Q(p.device));
          return IE_BADID;
        case ENODEV:
        case ENXIO:
        case EIO:
          hint_ = QString("Das Gerät %1 antwortet nicht. Ist der Adapter angeschlossen?").arg(Q(p.device));
          return IE_HARDWARE;
        case EBUSY:
          // Only a program outside the suite opens a port exclusively: sharing it is impossible.
          hint_ = QString("%1 wird von einem anderen Programm exklusiv benutzt.").arg(Q(p.device));
          return IE_HARDWARE;
        case EACCES:
        case EPERM:
        case EROFS:
          hint_ = GroupHint(p.device);
          return IE_NOPEN;
        default:
          hint_ = QString("%1: %2").arg(Q(p.device), QString::fromLocal8Bit(std::strerror(err)));
          return IE_NOPEN;
      }
    }
    if (!::isatty(fd)) {
      ::close(fd);
      hint_ = QString("%1 ist keine serielle Schnittstelle.").arg(Q(p.device));
      return IE_BADID;
    }
    p.fd = fd;
    int status = 0;
    p.modemLines = ::ioctl(fd, TIOCMGET, &status) == 0;  // ENOTTY on a pty: no lines, always ready
    p.counters = ::ioctl(fd, TIOCGICOUNT, &p.counts) == 0;
    return 0;
  }

  int OpenTcp(Port& p) {
    std::string rest = p.device.substr(4);
    std::string host, service;
    if (!rest.empty() && rest.front() == '[') {
      size_t close = rest.find(']');
      if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
        host = rest.substr(1, close - 1);
        service = rest.substr(close + 2);
      }
    } else if (size_t colon = rest.rfind(':'); colon != std::string::npos) {
      host = rest.substr(0, colon);
      service = rest.substr(colon + 1);
    }
    char* end = nullptr;
    long port = service.empty() ? 0 : std::strtol(service.c_str(), &end, 10);
    if (host.empty() || port <= 0 || port > 65535 || *end != '\0') {
      hint_ = QString("„%1“ ist keine gültige Netzadresse (tcp:RECHNER:PORT).").arg(Q(p.device));
      return IE_BADID;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
      hint_ = QString("Der Rechner „%1“ ist nicht bekannt.").arg(Q(host));
      return IE_BADID;
    }
    SteadyTime deadline = Now() + std::chrono::milliseconds(kConnectTimeoutMs);
    int result = IE_NOPEN;
    bool refused = false;
    for (addrinfo* a = list; a && p.fd < 0; a = a->ai_next) {
      int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
      if (rc != 0 && errno == EINPROGRESS) {
        WaitUntil(
            deadline,
            [fd] {
              pollfd pfd{fd, POLLOUT, 0};
              return ::poll(&pfd, 1, 0) > 0;
            },
            fd, POLLOUT);
        int soErr = ETIMEDOUT;
        socklen_t len = sizeof soErr;
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, 0) > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
        rc = soErr == 0 ? 0 : -1;
        errno = soErr;
      }
      if (rc == 0) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        p.fd = fd;
        p.tcp = true;
        result = 0;
      } else {
        refused = refused || errno == ECONNREFUSED;
        ::close(fd);
      }
    }
    ::freeaddrinfo(list);
    if (result == 0) return 0;
    if (refused) {
      hint_ = QString("Die Verbindung zu %1:%2 wurde abgelehnt.").arg(Q(host), Q(service));
      return IE_HARDWARE;
    }
    hint_ = QString("%1:%2 antwortet nicht (%3 s gewartet).")
                .arg(Q(host), Q(service))
                .arg(kConnectTimeoutMs / 1000);
    return IE_NOPEN;
  }

  std::array<Port, kPortCount> ports_;
  QString hint_;
};

// Baud rates abbreviated to two digits, as the MODE command wrote them.
uint32_t ParseBaud(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 0;
  if (text.size() > 7) return 0;
  uint32_t value = static_cast<uint32_t>(std::stoul(text));
  static constexpr std::array<std::pair<uint32_t, uint32_t>, 9> shortForms{{{11, 110},
                                                                            {15, 150},
                                                                            {30, 300},
                                                                            {60, 600},
                                                                            {12, 1200},
                                                                            {24, 2400},
                                                                            {48, 4800},
                                                                            {96, 9600},
                                                                            {19, 19200}}};
  for (const auto& [abbr, baud] : shortForms) {
    if (value == abbr) return baud;
  }
  return value;
}

}  // namespace

int BuildCommDCB(const std::string& settings, DCB& dcb) {
  size_t sep = settings.find_first_of(":,");
  if (sep == std::string::npos) return IE_BADID;
  int id = PortIndex(settings.substr(0, sep));
  if (id < 0) return IE_BADID;
  std::vector<std::string> fields;
  size_t start = sep + 1;
  for (;;) {
    size_t comma = settings.find(',', start);
    fields.push_back(
        Trim(settings.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  DCB out = dcb;
  out.id = id;
  out.baudRate = ParseBaud(fields[0]);
  speed_t speed;
  if (!BaudToSpeed(out.baudRate, speed)) return IE_BAUDRATE;
  out.parity = 'n';
  out.byteSize = 8;
  out.stopBits = 1;
  if (fields.size() > 1 && !fields[1].empty()) {
    char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
    if (fields[1].size() != 1 || std::string_view("neoms").find(parity) == std::string_view::npos)
      return IE_DEFAULT;
    out.parity = parity;
  }
  if (fields.size() > 2 && !fields[2].empty()) {
    if (fields[2].size() != 1 || fields[2][0] < '5' || fields[2][0] > '8') return IE_BYTESIZE;
    out.byteSize = static_cast<uint8_t>(fields[2][0] - '0');
  }
  if (fields.size() > 3 && !fields[3].empty()) {
    if (fields[3] == "1") {
      out.stopBits = 1;
    } else if (fields[3] == "2") {
      out.stopBits = 2;
    } else {
      return IE_DEFAULT;
    }
  }
  if (fields.size() > 4 && !fields[4].empty()) {
    std::string flow = Upper(fields[4]);
    if (flow == "X") {
      out.outX = out.inX = true;
    } else if (flow == "P") {
      out.outxCtsFlow = out.outxDsrFlow = true;
    } else {
      return IE_DEFAULT;
    }
  }
  if (fields.size() > 5) return IE_DEFAULT;
  dcb = out;
  return 0;
}

std::string DeviceForPort(const std::string& portName) {
  return MappingForPort(portName).device;
}

PortMapping MappingForPort(const std::string& portName) {
  const int index = PortIndex(portName);
  if (index < 0) return {};
  const std::string name = "COM" + std::to_string(index + 1);
  QString value = GetProfileString("ports", QString::fromStdString(name + ":"), QString(), 256).trimmed();
  if (value.isEmpty())
    value = GetProfileString("ports", QString::fromStdString(name), QString(), 256).trimmed();
  const std::string text = QFile::encodeName(value).toStdString();
  PortMapping mapping;
  const size_t comma = text.find(',');
  std::string device = Trim(text.substr(0, comma));
  // A Windows-style entry ("9600,n,8,1") names no device: keep the default.
  const bool onlyDigits = std::all_of(device.begin(), device.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  if (device.empty() || onlyDigits) {
    mapping.device = "/dev/ttyS" + std::to_string(index);
    return mapping;
  }
  mapping.device = IsTcp(device) || device.front() == '/' ? device : "/dev/" + device;
  if (comma != std::string::npos) {
    const uint32_t baud = ParseBaud(Trim(text.substr(comma + 1)));
    speed_t speed;
    if (baud != 0 && BaudToSpeed(baud, speed)) mapping.baudRate = baud;
  }
  return mapping;
}

std::string MappingText(const PortMapping& mapping) {
  return mapping.baudRate == 0 ? mapping.device : mapping.device + "," + std::to_string(mapping.baudRate);
}

bool ParsePortMapping(const std::string& text, PortMapping& mapping) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return false;
  const size_t comma = text.find(',');
  const std::string device = Trim(text.substr(0, comma));
  PortMapping parsed;
  if (IsTcp(device)) {
    const size_t colon = device.rfind(':');
    if (colon <= 4 || colon + 1 >= device.size()) return false;
    const std::string port = device.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
  } else if (device.empty() || device.front() != '/') {
    return false;
  }
  parsed.device = device;
  if (comma != std::string::npos) {
    const std::string speedText = Trim(text.substr(comma + 1));
    speed_t speed;
    parsed.baudRate = ParseBaud(speedText);
    if (speedText.find(',') != std::string::npos || parsed.baudRate == 0 ||
        !BaudToSpeed(parsed.baudRate, speed))
      return false;
    if (parsed.baudRate == 2400) parsed.baudRate = 0;
  }
  mapping = parsed;
  return true;
}

bool SetPortMapping(const std::string& portName, const PortMapping& mapping) {
  const int index = PortIndex(portName);
  if (index < 0) return false;
  const QString key = QStringLiteral("COM%1:").arg(index + 1);
  return WriteProfileString(QStringLiteral("ports"), key, QFile::decodeName(MappingText(mapping).c_str()));
}

std::vector<std::string> DetectSerialDevices() {
  std::vector<std::string> devices;
  const auto add = [&](const QString& folder, const QStringList& patterns) {
    QDir dir(folder);
    QStringList names =
        dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
      devices.push_back(QFile::encodeName(dir.filePath(name)).toStdString());
  };
  add(QStringLiteral("/dev/serial/by-id"), {QStringLiteral("*")});
  add(QStringLiteral("/dev"), {QStringLiteral("ttyUSB*")});
  add(QStringLiteral("/dev"), {QStringLiteral("ttyACM*")});
  return devices;
}

std::unique_ptr<CommDriver> CreateSystemCommDriver() {
  return std::make_unique<SystemCommDriver>();
}

}  // namespace platform
