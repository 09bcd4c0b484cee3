#include "platform/serial/system_comm_driver.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "platform/serial/line_speed.h"
#include "platform/serial/line_wait.h"
#include "platform/serial/lock_file.h"
#include "platform/serial/port_mapping.h"
#include "platform/serial/port_names.h"
#include "platform/serial/tcp_endpoint.h"
#include "platform/serial/transaction_lock.h"
#include "platform/serial/tty_device.h"

namespace platform {
namespace {

using namespace comm;

// Bounded wait for the output queue to drain before a port is closed: the last
// byte is often the Stop byte and must not be cut off, but a line held by a
// dead CTS must not keep the program from ending either.
constexpr int kCloseDrainMs = 1000;
// The shortest time one byte takes on the 2400-baud line (4.6 ms with its start and stop bits).
constexpr int kMsPerByte = 4;

int PendingOutput(int fd) {
  if (fd < 0) return 0;
  int pending = 0;
  if (::ioctl(fd, TIOCOUTQ, &pending) != 0) return 0;
  return pending;
}

struct Port {
  TtyDevice line;  // the device, or (tcp) the socket in line.fd
  bool tcp = false;
  std::string device;
  PortLock lock;   // held while we own the port
  UniqueFd ownTx;  // tcp: the file the transaction lock is taken on
  int txFd = -1;   // what the transaction lock is taken on: the device, or ownTx
  UniqueFd want;   // held shared by whoever waits for the transaction lock
  int depth = 0;
  bool flockHeld = false;
  int errorBits = 0;
  DCB dcb;
  bool configured = false;
  uint16_t inQueue = 0;
  uint16_t outQueue = 0;
  unsigned generation = 0;

  int fd() const { return line.fd.Get(); }
  bool open() const { return line.fd.Valid(); }
};

class SystemCommDriver : public CommDriver {
 public:
  ~SystemCommDriver() override {
    for (int i = 0; i < kPortCount; ++i) {
      if (ports_[i].open()) CloseComm(i);
    }
  }

  int OpenComm(const std::string& name, uint16_t inQueue, uint16_t outQueue) override {
    hint_.clear();
    int index = PortIndex(name);
    if (index < 0) {
      hint_ = QString("„%1“ ist keine Schnittstelle; möglich sind COM1 bis COM4.").arg(Shown(name));
      return IE_BADID;
    }
    Port& p = ports_[index];
    if (p.open()) {
      // Windows answers a second open with "already open". A program that shared
      // the port becomes its owner here once the other program has closed it.
      if (!p.lock.Owned() && p.lock.Take(LockName(p.device)) == LockResult::Owner) {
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
    fresh.tcp = IsTcp(device);
    int rc = fresh.tcp ? ConnectTcp(device, fresh.line.fd, hint_)
                       : OpenTtyDevice(device, Upper(Trim(name)), fresh.line, hint_);
    if (rc < 0) return rc;

    LockResult lock = fresh.lock.Take(LockName(device));
    if (fresh.tcp) {
      // A socket has no device to flock; both programs flock one file per endpoint.
      if (std::string dir = WritableLockDir(); !dir.empty()) {
        fresh.ownTx = OpenTransactionFile(dir + "/" + LockName(device) + ".tx");
        fresh.txFd = fresh.ownTx.Get();
      }
    } else {
      fresh.txFd = fresh.fd();
    }
    if (std::string dir = WritableLockDir(); !dir.empty()) {
      fresh.want = OpenTransactionFile(dir + "/" + LockName(device) + ".want");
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
    // A network endpoint's server (ser2net) owns the line settings; nothing to apply here.
    if (!p->tcp) {
      if (int rc = ApplyLineSettings(p->fd(), dcb, p->line.modemLines); rc != 0) return rc;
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
    auto stillOpen = [&] { return ports_[handle].open() && ports_[handle].generation == generation; };

    if (p->line.modemLines && p->configured) {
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
      int room = std::max(0, static_cast<int>(p->outQueue) - PendingOutput(p->fd()));
      if (room < count) {
        p->errorBits |= CE_TXFULL;
        take = room;
      }
    }

    int written = 0;
    SteadyTime deadline = Now() + std::chrono::milliseconds(p->configured ? p->dcb.ctsTimeout : 0);
    while (written < take) {
      ssize_t n = p->tcp ? ::send(p->fd(), bytes + written, take - written, MSG_NOSIGNAL | MSG_DONTWAIT)
                         : ::write(p->fd(), bytes + written, take - written);
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;  // device gone, peer closed
      // The line does not take the bytes (held by CTS, or the peer does not read).
      int fd = p->fd();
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
      ssize_t n = p->tcp ? ::recv(p->fd(), bytes, count, MSG_DONTWAIT) : ::read(p->fd(), bytes, count);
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
      pollfd pfd{p->fd(), POLLIN, 0};
      // A line that hung up is readable for ever: the caller's polling paces it.
      if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
      int waiting = 0;
      if ((pfd.revents & POLLIN) != 0 && ::ioctl(p->fd(), FIONREAD, &waiting) != 0) waiting = 1;
      const int left = MsLeft(deadline);
      if (waiting >= bytes || left == 0) return true;
      // Bytes flowing: the rest needs its time on the line (4.6 ms a byte at 2400 baud).
      const int sleep = waiting > 0 ? std::min(left, (bytes - waiting) * kMsPerByte) : 0;
      SleepOnLine(p->fd(), sleep > 0 ? sleep : left, sleep == 0);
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
    if (p->line.counters) {
      serial_icounter_struct now{};
      if (::ioctl(p->fd(), TIOCGICOUNT, &now) == 0) {
        serial_icounter_struct& counts = p->line.counts;
        if (now.frame != counts.frame) bits |= CE_FRAME;
        if (now.overrun != counts.overrun) bits |= CE_OVERRUN;
        if (now.parity != counts.parity) bits |= CE_RXPARITY;
        if (now.buf_overrun != counts.buf_overrun) bits |= CE_RXOVER;
        counts = now;
      }
    }
    if (stat) {
      int in = 0;
      if (::ioctl(p->fd(), FIONREAD, &in) != 0) in = 0;
      stat->inQueue = static_cast<uint16_t>(std::clamp(in, 0, 0xFFFF));
      stat->outQueue = static_cast<uint16_t>(std::clamp(PendingOutput(p->fd()), 0, 0xFFFF));
    }
    return bits;
  }

  int CloseComm(int handle) override {
    Port* p = Get(handle);
    if (!p) return IE_NOPEN;
    unsigned generation = p->generation;
    WaitUntil(Now() + std::chrono::milliseconds(kCloseDrainMs), [&] {
      return ports_[handle].generation != generation || PendingOutput(ports_[handle].fd()) == 0;
    });
    if (p->generation != generation || !p->open()) return 0;  // closed while we waited
    // Only what a dead CTS still holds back is dropped (close() would wait for it
    // for half a minute); a queue reported empty may hold bytes on their way out.
    if (!p->tcp && PendingOutput(p->fd()) > 0) ::tcflush(p->fd(), TCOFLUSH);
    if (p->flockHeld) UnlockTransaction(p->txFd);
    // In this order: the transaction files (closing the want file also ends a
    // wait announced on it), the line, and then the lock that named us its owner.
    p->ownTx.Reset();
    p->want.Reset();
    p->line.fd.Reset();
    p->lock.Release();
    Port closed;
    closed.generation = generation + 1;
    *p = std::move(closed);
    return 0;
  }

  void BeginTransaction(int handle) override {
    Port* p = Get(handle);
    if (!p) return;
    if (p->depth++ > 0 || p->txFd < 0) return;
    unsigned generation = p->generation;
    TransactionLock got =
        LockTransaction(p->txFd, p->want.Get(), [&] { return ports_[handle].generation != generation; });
    if (got == TransactionLock::Abandoned) return;  // CloseComm ran meanwhile and closed the files
    // After the bounded wait the transaction goes ahead unlocked rather than
    // freezing the program.
    p->flockHeld = got == TransactionLock::Locked;
  }

  void EndTransaction(int handle) override {
    Port* p = Get(handle);
    if (!p || p->depth == 0) return;
    if (--p->depth > 0) return;
    if (p->flockHeld) UnlockTransaction(p->txFd);
    p->flockHeld = false;
  }

  QString LastOpenHint() const override { return hint_; }

 private:
  Port* Get(int handle) {
    if (handle < 0 || handle >= kPortCount || !ports_[handle].open()) return nullptr;
    return &ports_[handle];
  }

  // True when the modem line is up, at once or within timeoutMs.
  bool WaitForLine(int handle, int line, uint16_t timeoutMs) {
    unsigned generation = ports_[handle].generation;
    return WaitUntil(Now() + std::chrono::milliseconds(timeoutMs), [&] {
      const Port& p = ports_[handle];
      if (!p.open() || p.generation != generation) return true;
      int status = 0;
      return ::ioctl(p.fd(), TIOCMGET, &status) != 0 || (status & line) != 0;
    });
  }

  std::array<Port, kPortCount> ports_;
  QString hint_;
};

}  // namespace

std::unique_ptr<CommDriver> CreateSystemCommDriver() {
  return std::make_unique<SystemCommDriver>();
}

}  // namespace platform
