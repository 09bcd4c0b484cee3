/*
 * Opens a stream socket to a network endpoint in three steps: split the text, resolve the host,
 * then try its addresses in turn until one connects. Connect reports its failure through errno,
 * from which ConnectTcp chooses the hint and the error code. The caller's socket is set only on
 * success; a failed attempt closes its own descriptor.
 */
#include "platform/serial/tcp_endpoint.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/serial/comm_types.h"
#include "platform/serial/line_wait.h"
#include "platform/serial/port_names.h"

namespace platform::comm {
namespace {

constexpr int kConnectTimeoutMs = 3000;

// "HOST:PORT" or "[v6]:PORT" into its two halves; false when one is missing.
bool SplitEndpoint(const std::string& rest, std::string& host, std::string& service) {
  // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:4001"
  // gives "::1" and "4001". A malformed bracket form leaves both halves empty and fails the test
  // below.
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
  // An empty service gives port 0, so the test stops before end, still null then, is read.
  // Trailing text as in "23x" fails on *end.
  return !host.empty() && port > 0 && port <= 65535 && *end == '\0';
}

// Connects fd to address by the deadline; errno tells why not.
bool Connect(int fd, const addrinfo& address, SteadyTime deadline) {
  int rc = ::connect(fd, address.ai_addr, address.ai_addrlen);
  // A non-blocking connect normally answers EINPROGRESS; any other error is final and stays in
  // errno for the caller.
  if (rc == 0 || errno != EINPROGRESS) return rc == 0;
  WaitUntil(
      deadline,
      [fd] {
        pollfd pfd{fd, POLLOUT, 0};
        return ::poll(&pfd, 1, 0) > 0;
      },
      fd, POLLOUT);
  // Stands as the result when the socket is still not ready after the wait. Readiness alone does
  // not mean success, as a refused connection also ends the poll; SO_ERROR tells them apart.
  int soErr = ETIMEDOUT;
  socklen_t len = sizeof soErr;
  pollfd pfd{fd, POLLOUT, 0};
  if (::poll(&pfd, 1, 0) > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
  errno = soErr;
  return soErr == 0;
}

}  // namespace

// Expects a device that IsTcp accepted, since the first four characters are cut off unchecked.
int ConnectTcp(const std::string& device, UniqueFd& socket, QString& hint) {
  std::string host, service;
  if (!SplitEndpoint(device.substr(4), host, service)) {
    hint = QString("„%1“ ist keine gültige Netzadresse (tcp:RECHNER:PORT).").arg(Shown(device));
    return IE_BADID;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    hint = QString("Der Rechner „%1“ ist nicht bekannt.").arg(Shown(host));
    return IE_BADID;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
  // One deadline for all addresses together, so a host with several of them does not multiply the
  // 3 seconds.
  SteadyTime deadline = Now() + std::chrono::milliseconds(kConnectTimeoutMs);
  bool refused = false;
  for (addrinfo* a = list.get(); a; a = a->ai_next) {
    UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (!fd) continue;
    if (Connect(fd.Get(), *a, deadline)) {
      int one = 1;
      ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ::setsockopt(fd.Get(), SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
      socket = std::move(fd);
      return 0;
    }
    // errno is read before fd closes at the end of this pass, which could change it. One refusal
    // outweighs timeouts on other addresses, as it shows that something answered.
    refused = refused || errno == ECONNREFUSED;
  }
  if (refused) {
    hint = QString("Die Verbindung zu %1:%2 wurde abgelehnt.").arg(Shown(host), Shown(service));
    return IE_HARDWARE;
  }
  hint = QString("%1:%2 antwortet nicht (%3 s gewartet).")
             .arg(Shown(host), Shown(service))
             .arg(kConnectTimeoutMs / 1000);
  return IE_NOPEN;
}

}  // namespace platform::comm
