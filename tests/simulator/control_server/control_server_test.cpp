// The control socket as other local programs see it: who may connect, what
// happens to a socket already at the path, and lines that are too long.
#include "simulator/control_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <vector>

#include "simulator/event_log.h"
#include "simulator/simulator.h"

namespace sim {
namespace {

// Returns a connected descriptor, which the caller closes, or -1 when nobody listens at the path.
// The kernel completes the connection from the listen queue, so this works although the server
// shares the test's thread and has not run yet.
int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class ControlServerTest : public ::testing::Test {
 protected:
  // Qt keeps references to argc and argv for as long as the application object lives, hence the
  // statics. The object is never deleted, and the check keeps a second one from being made.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "control_server_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  ControlServerTest() : log_([] { return int64_t{0}; }, nullptr), sim_(log_) {}

  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // Runs the event loop until n reply lines came on fd, or a second passed.
  std::vector<std::string> Replies(int fd, size_t n) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The server lives in this same thread, so it can answer only inside processEvents. A blocking
    // recv would stop the very loop that has to produce the reply.
    while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < n &&
           std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      char buf[256];
      const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (got > 0) text.append(buf, static_cast<size_t>(got));
    }
    std::vector<std::string> lines;
    size_t pos = 0, nl;
    // Only lines ended by a newline are returned; a piece left at the timeout is dropped.
    while ((nl = text.find('\n', pos)) != std::string::npos) {
      lines.push_back(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    return lines;
  }

  // The declaration order matters: sim_ is built from log_, so log_ must come first.
  QTemporaryDir dir_;
  EventLog log_;
  Simulator sim_;
};

TEST_F(ControlServerTest, OnlyTheOwnerMayConnectWhateverTheUmask) {
  ControlServer server(sim_);
  std::string error;
  // With a umask of 0 nothing strips permission bits, so the 0600 below has to come from the
  // server itself. The old mask is put back before the first ASSERT, which would leave the
  // function.
  const mode_t old = ::umask(0);
  const bool listening = server.Listen(Path("ctl"), error);
  ::umask(old);
  ASSERT_TRUE(listening) << error;
  struct stat st {};
  ASSERT_EQ(::lstat(Path("ctl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ControlServerTest, ALiveSocketIsKeptAndAStaleOneReplaced) {
  ControlServer first(sim_);
  std::string error;
  ASSERT_TRUE(first.Listen(Path("ctl"), error)) << error;

  ControlServer second(sim_);
  EXPECT_FALSE(second.Listen(Path("ctl"), error));
  EXPECT_NE(error.find("bereits"), std::string::npos) << error;
  const int fd = Connect(Path("ctl"));
  EXPECT_GE(fd, 0) << "the running server still has its socket";
  if (fd >= 0) ::close(fd);

  // A socket whose server died without removing it.
  const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Path("stale").c_str());
  // bind creates the socket file and close does not remove it, so the path exists with nobody
  // behind it.
  ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(dead);
  ControlServer third(sim_);
  EXPECT_TRUE(third.Listen(Path("stale"), error)) << error;
}

TEST_F(ControlServerTest, TheEndOfAnOverLongLineIsNotRunAsACommand) {
  ControlServer server(sim_);
  std::string error;
  ASSERT_TRUE(server.Listen(Path("ctl"), error)) << error;
  const int fd = Connect(Path("ctl"));
  ASSERT_GE(fd, 0);
  // Blanks pad the line, so whatever piece of it is left looks like "set 1.1".
  const std::string lines = std::string(20000, ' ') + "set 1.1\nset 1.2\n";
  size_t sent = 0;
  while (sent < lines.size()) {
    // A blocking send could fill the socket buffer and wait for a reader that runs in this same
    // thread, so sending and event rounds take turns.
    const ssize_t n = ::send(fd, lines.data() + sent, lines.size() - sent, MSG_DONTWAIT);
    if (n > 0) sent += static_cast<size_t>(n);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const auto replies = Replies(fd, 2);
  ::close(fd);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], "Fehler: Zeile zu lang");
  EXPECT_EQ(replies[1], "ok");
  // Contact 1.1 would be set if the tail of the long line had run. Contact 1.2 shows that reading
  // picks up again after the newline.
  EXPECT_FALSE(sim_.State().Contact(1, 1));
  EXPECT_TRUE(sim_.State().Contact(1, 2));
}

}  // namespace
}  // namespace sim
