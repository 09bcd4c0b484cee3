#include "simulator/control_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

constexpr size_t kMaxLine = 4096;

// A notifier may be retired from inside its own signal, so it is deleted later.
void Retire(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

// True when a program accepts connections on the socket at addr.
bool SocketAnswers(const sockaddr_un& addr) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool answers = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(probe);
  return answers;
}

}  // namespace

ControlServer::ControlServer(Simulator& simulator, QObject* parent) : QObject(parent), sim_(simulator) {}

ControlServer::~ControlServer() {
  acceptNotifier_.reset();
  for (auto& [fd, client] : clients_) {
    client.notifier.reset();
    ::close(fd);
  }
  clients_.clear();
  if (listen_ >= 0) {
    ::close(listen_);
    ::unlink(path_.c_str());
  }
}

bool ControlServer::Listen(const std::string& path, std::string& error) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = "Steuer-Socket \"" + path + "\": Pfad zu lang oder leer";
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "Steuer-Socket \"" + path + "\": Datei existiert bereits und ist kein Socket";
      return false;
    }
    // Only a socket nobody listens on any more is ours to replace (left behind by
    // a simulator that was killed); a running simulator keeps its own.
    if (st.st_uid != ::getuid() || SocketAnswers(addr)) {
      error = "Steuer-Socket \"" + path + "\": wird bereits von einem anderen Programm benutzt";
      return false;
    }
    ::unlink(path.c_str());
  }
  listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The socket drives the whole layout: only its owner may connect. The mode is
  // set before listen(), so nobody can connect while the umask's mode still holds.
  const bool bound = listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(listen_, 8) != 0) {
    error = "Steuer-Socket \"" + path + "\": " + std::strerror(errno);
    if (bound) ::unlink(path.c_str());  // ours; a socket someone else bound meanwhile stays
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    return false;
  }
  path_ = path;
  acceptNotifier_ = std::make_unique<QSocketNotifier>(listen_, QSocketNotifier::Read);
  connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnAccept(); });
  return true;
}

void ControlServer::OnAccept() {
  const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  Client& client = clients_[fd];
  client.fd = fd;
  client.runner = std::make_unique<ScenarioRunner>(sim_, [fd](const std::string& text) {
    const std::string line = text + "\n";
    // Replies are short; a client that does not read them loses them rather than stalling the line.
    (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  });
  client.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(client.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { OnReadable(fd); });
}

void ControlServer::OnReadable(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  char buf[1024];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    Drop(fd);
    return;
  }
  if (n < 0) return;
  Client& client = it->second;
  client.buffer.append(buf, static_cast<size_t>(n));
  size_t newline;
  while ((newline = client.buffer.find('\n')) != std::string::npos) {
    const std::string line = client.buffer.substr(0, newline);
    client.buffer.erase(0, newline + 1);
    // The end of an over-long line is not a command of its own.
    if (client.discarding) {
      client.discarding = false;
      continue;
    }
    client.runner->EnqueueLine(line);
  }
  if (client.buffer.size() > kMaxLine) {
    // No command of the language is that long; drop it up to its newline rather than grow without end.
    client.buffer.clear();
    if (!client.discarding) {
      client.discarding = true;
      const std::string reply = "Fehler: Zeile zu lang\n";
      (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  }
}

void ControlServer::Drop(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  Retire(it->second.notifier);
  ::close(fd);
  clients_.erase(it);
}

}  // namespace sim
