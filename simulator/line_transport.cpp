#include "simulator/line_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A notifier may be retired from inside its own signal, so it is deleted later.
void Retire(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

// Bytes a program wrote just before the stop may still be on their way through
// the kernel; the line counts as quiet once nothing came for this long.
constexpr int kDrainQuietMs = 20;
// A program that keeps writing cannot hold the simulator up for longer than this.
constexpr int64_t kDrainLimitMs = 1000;

}  // namespace

LineTransport::LineTransport(Simulator& simulator, bool pacing, QObject* parent)
    : QObject(parent), sim_(simulator), pacing_(pacing) {
  clock_.start();
  pump_.setSingleShot(true);
  pump_.setTimerType(Qt::PreciseTimer);
  connect(&pump_, &QTimer::timeout, this, [this] { Pump(); });
}

LineTransport::~LineTransport() {
  readNotifier_.reset();
  writeNotifier_.reset();
  acceptNotifier_.reset();
  for (int fd : {client_, listen_, slave_, master_}) {
    if (fd >= 0) ::close(fd);
  }
}

bool LineTransport::OpenPty(std::string& error) {
  // Whatever fails half-way is closed again, so a failed plug leaves the line out.
  auto fail = [&](const char* what) {
    error = Errno(what);
    CloseLine();
    return false;
  };
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    return fail("Pseudo-Terminal kann nicht angelegt werden");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) return fail("Pseudo-Terminal ohne Namen");
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return fail("Pseudo-Terminal kann nicht geöffnet werden");
  slavePath_ = name;
  // Raw from the start: without this the slave's line discipline would echo our
  // answers back to us and mangle bytes like 0x0d before a program sets the port up.
  termios tio{};
  if (tcgetattr(slave_, &tio) == 0) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, B2400);
    cfsetospeed(&tio, B2400);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    tcsetattr(slave_, TCSANOW, &tio);
  }
  SetNonBlocking(master_);
  // Packet mode: the master learns when the program flushes what it wrote (tcflush with
  // TCOFLUSH), so the bytes that have not had their byte time yet are dropped, as a
  // real port drops what is still in its output buffer.
  int on = 1;
  ::ioctl(master_, TIOCPKT, &on);
  WatchIo(master_);
  return true;
}

bool LineTransport::ListenTcp(uint16_t port, std::string& error) {
  tcp_ = true;
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) {
    error = Errno("TCP-Anschluss kann nicht angelegt werden");
    return false;
  }
  const int yes = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 1) != 0) {
    error = Errno(("TCP-Anschluss " + std::to_string(port) + " nicht verfügbar").c_str());
    ::close(listen_);
    listen_ = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  SetNonBlocking(listen_);
  acceptNotifier_ = std::make_unique<QSocketNotifier>(listen_, QSocketNotifier::Read);
  connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnAccept(); });
  return true;
}

std::string LineTransport::Endpoint() const {
  if (!tcp_) return slavePath_;
  return "tcp:127.0.0.1:" + std::to_string(port_);
}

bool LineTransport::Unplug() {
  if (!Plugged()) return false;
  if (tcp_) {
    if (client_ >= 0) CloseClient();
    Retire(acceptNotifier_);
    ::close(listen_);
    listen_ = -1;
    return true;
  }
  // What reached the interface before the plug came out is taken in; its answers
  // have nowhere to go.
  TakeQueued();
  CloseLine();
  sim_.LineReset();
  return true;
}

bool LineTransport::Plug(std::string& error) {
  if (Plugged()) {
    error = "Die Leitung ist schon eingesteckt";
    return false;
  }
  return tcp_ ? ListenTcp(port_, error) : OpenPty(error);
}

void LineTransport::CloseLine() {
  pump_.stop();
  Retire(readNotifier_);
  Retire(writeNotifier_);
  // The master first: closing it is the hang-up a program on the slave sees.
  for (int* fd : {&master_, &slave_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  io_ = -1;
  in_.clear();
  out_.clear();
  slavePath_.clear();
}

void LineTransport::WatchIo(int fd) {
  io_ = fd;
  Retire(readNotifier_);
  Retire(writeNotifier_);
  readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnWritable(); });
}

void LineTransport::OnAccept() {
  const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  if (client_ >= 0) {
    // A client that left just before this one came may not have been noticed yet.
    while (client_ >= 0 && ReadOnce()) {
    }
  }
  if (client_ >= 0) {
    // The interface has one line; a second program gets turned away.
    ::close(fd);
    sim_.Log().Write(sim_.Log().Begin("client").Add("event", "rejected"));
    return;
  }
  client_ = fd;
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &yes, sizeof yes);
  WatchIo(fd);
  sim_.Log().Write(sim_.Log().Begin("client").Add("event", "connected"));
}

void LineTransport::CloseClient() {
  // What the client sent before it left still counts; only its answers have nowhere to go.
  TakeQueued();
  if (draining_) {
    // No event loop runs any more to delete them later, and no signal of theirs is running.
    readNotifier_.reset();
    writeNotifier_.reset();
  } else {
    Retire(readNotifier_);
    Retire(writeNotifier_);
  }
  ::close(client_);
  client_ = -1;
  io_ = -1;
  in_.clear();
  out_.clear();
  sim_.LineReset();
  sim_.Log().Write(sim_.Log().Begin("client").Add("event", "disconnected"));
}

std::vector<uint8_t> LineTransport::TakeQueued() {
  if (in_.empty()) return {};
  const std::vector<uint8_t> bytes(in_.begin(), in_.end());
  in_.clear();
  return sim_.Receive(bytes);
}

void LineTransport::Drain() {
  pump_.stop();
  draining_ = true;
  // From here on every byte is decoded the moment it is read, the queued ones first.
  pacing_ = false;
  Answer(TakeQueued());
  WritePending(true);
  QElapsedTimer spent;
  spent.start();
  while (io_ >= 0) {
    while (io_ >= 0 && ReadOnce()) {
    }
    if (io_ < 0) break;  // the TCP client left; CloseClient took in what it had sent
    const int64_t left = kDrainLimitMs - spent.elapsed();
    if (left <= 0) break;
    pollfd p{io_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(kDrainQuietMs, left)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (!(p.revents & POLLIN)) {
      // A hang-up without data: let ReadOnce see the end of a TCP client, then stop.
      if (client_ >= 0) ReadOnce();
      break;
    }
  }
}

void LineTransport::OnReadable() {
  ReadOnce();
}

bool LineTransport::ReadOnce() {
  uint8_t buf[512];
  size_t want = sizeof buf - 1;  // room for the packet-mode byte
  if (pacing_) {
    want = std::min(want, kMaxPendingInput - std::min(kMaxPendingInput, in_.size()));
    if (want == 0) {
      // Full: Pump reads on once the paced decoding has made room.
      if (readNotifier_) readNotifier_->setEnabled(false);
      return false;
    }
  }
  // On the pseudo-terminal every read starts with the packet-mode byte: 0 before data,
  // otherwise what the program did to its side of the line.
  const bool packet = io_ == master_;
  const ssize_t n = ::read(io_, buf, packet ? want + 1 : want);
  if (n > 0 && packet) {
    if (buf[0] != TIOCPKT_DATA) {
      if (buf[0] & TIOCPKT_FLUSHWRITE) DropUnsent();
      return true;
    }
    if (n > 1) Take(std::span<const uint8_t>(buf + 1, static_cast<size_t>(n - 1)));
    return true;
  }
  if (n > 0) {
    Take(std::span<const uint8_t>(buf, static_cast<size_t>(n)));
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    if (client_ >= 0) CloseClient();
  }
  return false;
}

void LineTransport::DropUnsent() {
  sim_.Log().Write(sim_.Log().Begin("flush").Add("dropped", static_cast<int64_t>(in_.size())));
  in_.clear();
  if (readNotifier_ && !readNotifier_->isEnabled()) readNotifier_->setEnabled(true);
}

void LineTransport::Take(std::span<const uint8_t> bytes) {
  if (!pacing_) {
    Answer(sim_.Receive(bytes));
    return;
  }
  // A byte is complete on a real line one byte time after the previous one.
  if (in_.empty()) nextInUs_ = std::max(nextInUs_, NowMicros() + kByteMicros);
  in_.insert(in_.end(), bytes.begin(), bytes.end());
  if (in_.size() >= kMaxPendingInput && readNotifier_) readNotifier_->setEnabled(false);
  Pump();
}

void LineTransport::Answer(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || io_ < 0) return;
  if (out_.empty() && pacing_) nextOutUs_ = std::max(nextOutUs_, NowMicros() + kByteMicros);
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  if (pacing_) {
    Arm();
  } else {
    WritePending(true);
  }
}

void LineTransport::WritePending(bool all) {
  while (!out_.empty()) {
    uint8_t buf[256];
    const size_t count = all ? std::min(out_.size(), sizeof buf) : 1;
    std::copy_n(out_.begin(), count, buf);
    const ssize_t n = ::write(io_, buf, count);
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        out_.clear();  // the reader is gone; the answer is lost like on a cut cable
        return;
      }
      if (writeNotifier_) writeNotifier_->setEnabled(true);
      return;
    }
    out_.erase(out_.begin(), out_.begin() + n);
    if (!all) return;
  }
}

void LineTransport::OnWritable() {
  if (writeNotifier_) writeNotifier_->setEnabled(false);
  if (pacing_) {
    Pump();
  } else {
    WritePending(true);
  }
}

void LineTransport::Pump() {
  const int64_t now = NowMicros();
  while (!in_.empty() && nextInUs_ <= now) {
    const uint8_t byte = in_.front();
    in_.pop_front();
    Answer(sim_.Receive(byte));
    nextInUs_ += kByteMicros;
  }
  if (readNotifier_ && !readNotifier_->isEnabled() && in_.size() < kMaxPendingInput)
    readNotifier_->setEnabled(true);
  while (!out_.empty() && nextOutUs_ <= now) {
    const size_t before = out_.size();
    WritePending(false);
    if (out_.size() == before) break;  // the reader is full; the write notifier calls back
    nextOutUs_ += kByteMicros;
  }
  Arm();
}

void LineTransport::Arm() {
  int64_t due = -1;
  if (!in_.empty()) due = nextInUs_;
  const bool blocked = writeNotifier_ && writeNotifier_->isEnabled();
  if (!out_.empty() && !blocked) due = due < 0 ? nextOutUs_ : std::min(due, nextOutUs_);
  if (due < 0) return;
  const int64_t waitUs = std::max<int64_t>(0, due - NowMicros());
  pump_.start(static_cast<int>((waitUs + 999) / 1000));
}

}  // namespace sim
