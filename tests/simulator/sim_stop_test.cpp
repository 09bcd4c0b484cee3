// The simulator's last moments: bytes a program sent just before the simulator
// is stopped, or just before a TCP client leaves, are decoded and logged even
// though the paced line has not delivered them yet.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sim_process.h"

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

// taviro-sim with pacing on, its log in a private folder.
class PacedProgram {
 public:
  explicit PacedProgram(bool tcp) {
    char name[] = "/tmp/taviro-sim-stop-XXXXXX";
    if (::mkdtemp(name)) folder_ = name;
    logPath_ = folder_ + "/sim.log";
    std::vector<std::string> args = {"--log", logPath_};
    if (tcp) args.insert(args.end(), {"--tcp", "0"});
    const testing::SimProcess process = testing::SpawnSimulator(std::move(args));
    pid_ = process.pid;
    out_ = process.out;
  }
  ~PacedProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  PacedProgram(const PacedProgram&) = delete;
  PacedProgram& operator=(const PacedProgram&) = delete;

  // The first line of stdout: the slave path or "tcp:127.0.0.1:PORT".
  std::string Endpoint() { return testing::ReadLine(out_, 5000); }

  // Sends the signal and waits for the exit; the exit status, or -1 when killed.
  int Signal(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<QJsonObject> Log() const {
    std::vector<QJsonObject> records;
    std::ifstream in(logPath_);
    for (std::string line; std::getline(in, line);)
      records.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return records;
  }

  // Waits until a record of kind (with event, when given) is in the log.
  bool WaitFor(const QString& kind, const QString& event = {}) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const QJsonObject& r : Log()) {
        if (r["kind"].toString() == kind && (event.isEmpty() || r["event"].toString() == event)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  std::string folder_;
  std::string logPath_;
  pid_t pid_ = -1;
  int out_ = -1;
};

int OpenPort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

int ConnectTcp(const std::string& endpoint) {
  const std::string prefix = "tcp:127.0.0.1:";
  if (endpoint.rfind(prefix, 0) != 0) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(std::stoi(endpoint.substr(prefix.size()))));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Forty drive commands (80 bytes, about 370 ms on the paced line), a stop, and
// a switching command cut off after its command byte.
Bytes Burst() {
  Bytes bytes;
  for (int address = 1; address <= 40; ++address) {
    bytes.push_back(static_cast<uint8_t>(address % 15));
    bytes.push_back(static_cast<uint8_t>(address));
  }
  bytes.push_back(97);
  bytes.push_back(34);
  return bytes;
}

// Every command of the burst is in the log, in order, before the record that ends it.
void ExpectBurstLogged(const std::vector<QJsonObject>& log, const QString& endKind,
                       const QString& endEvent = {}) {
  std::vector<int> addresses;
  size_t stopAt = 0;
  size_t brokenAt = 0;
  size_t endAt = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const QString kind = log[i]["kind"].toString();
    if (kind == "drive") {
      addresses.push_back(log[i]["address"].toInt());
      EXPECT_EQ(log[i]["speed"].toInt(), addresses.back() % 15);
    }
    if (kind == "stop") stopAt = i;
    if (kind == "broken" && log[i]["bytes"].toString() == "22") brokenAt = i;
    if (kind == endKind && (endEvent.isEmpty() || log[i]["event"].toString() == endEvent) && endAt == 0)
      endAt = i;
  }
  std::vector<int> expected;
  for (int a = 1; a <= 40; ++a)
    expected.push_back(a);
  EXPECT_EQ(addresses, expected);
  ASSERT_GT(stopAt, 0u) << "the stop command is missing";
  ASSERT_GT(brokenAt, stopAt) << "the half switching command is not reported after the stop";
  ASSERT_GT(endAt, brokenAt) << "the burst is not complete before the " << endKind.toStdString() << " record";
}

TEST(SimStop, SignalTakesInEveryPacedByteBeforeTheEnd) {
  struct Case {
    const char* name;
    bool tcp;
    int signal;
  };
  for (const Case& c : {Case{"pty SIGTERM", false, SIGTERM}, Case{"pty SIGINT", false, SIGINT},
                        Case{"pty SIGHUP", false, SIGHUP}, Case{"tcp SIGTERM", true, SIGTERM}}) {
    SCOPED_TRACE(c.name);
    PacedProgram program(c.tcp);
    const std::string endpoint = program.Endpoint();
    ASSERT_FALSE(endpoint.empty());
    const int fd = c.tcp ? ConnectTcp(endpoint) : OpenPort(endpoint);
    ASSERT_GE(fd, 0) << endpoint;
    if (c.tcp) {
      ASSERT_TRUE(program.WaitFor("client", "connected"));
    }
    const Bytes burst = Burst();
    ASSERT_EQ(::write(fd, burst.data(), burst.size()), ssize_t(burst.size()));
    EXPECT_EQ(program.Signal(c.signal), 0);
    ::close(fd);

    const std::vector<QJsonObject> log = program.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["kind"].toString(), "end") << "the last record must end the log";
    ExpectBurstLogged(log, "end");
  }
}

TEST(SimStop, LeavingTcpClientHasItsPacedBytesLoggedAtOnce) {
  PacedProgram program(true);
  const std::string endpoint = program.Endpoint();
  const int fd = ConnectTcp(endpoint);
  ASSERT_GE(fd, 0) << endpoint;
  ASSERT_TRUE(program.WaitFor("client", "connected"));
  const Bytes burst = Burst();
  ASSERT_EQ(::write(fd, burst.data(), burst.size()), ssize_t(burst.size()));
  ::close(fd);

  ASSERT_TRUE(program.WaitFor("client", "disconnected"));
  ExpectBurstLogged(program.Log(), "client", "disconnected");

  // The line is free again and still paced for the next client.
  const int next = ConnectTcp(endpoint);
  ASSERT_GE(next, 0);
  const uint8_t go = 96;
  ASSERT_EQ(::write(next, &go, 1), 1);
  EXPECT_TRUE(program.WaitFor("go"));
  EXPECT_EQ(program.Signal(SIGTERM), 0);
  ::close(next);
}

}  // namespace
}  // namespace sim
