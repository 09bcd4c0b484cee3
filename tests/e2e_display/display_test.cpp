// The signal box on a real X display while its cycle polls the line back to back:
// keys and clicks go through the X server (xdotool, XTEST) as a user's would, and
// the bytes are watched on the line. A test that sends events to widgets directly
// cannot see an event loop that holds input back; this one can.
//
// Needs Xvfb, a window manager (openbox) and xdotool; without Xvfb it skips.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "simulator/sim_harness.h"
#include "tests/e2e/x_display.h"

namespace {

using e2e::XDisplay;
using Clock = std::chrono::steady_clock;

qint64 NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One decoded command on the line, with the wall-clock time it arrived.
struct LineEvent {
  std::string kind;  // "switch", "switch_off", "stop", "go", "feedback", "drive"
  int address = 0;
  qint64 ms = 0;
};

// Who answers the signal box: a bare pseudo-terminal of this test, or the demo's
// interface simulator.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual bool Start(std::string& error) = 0;
  virtual std::string Path() const = 0;
  virtual std::vector<LineEvent> Events() const = 0;
};

// A pseudo-terminal that answers every feedback request with free contacts, as
// slowly as a 2400-baud line, and records every command it decodes.
class BarePtyPeer : public Peer {
 public:
  ~BarePtyPeer() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool Start(std::string& error) override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      error = "no pseudo-terminal";
      return false;
    }
    path_ = ::ptsname(master_);
    // Held open, so that the program may open and close its side as often as it likes.
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  std::string Path() const override { return path_; }
  std::vector<LineEvent> Events() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  void Record(const char* kind, int address = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({kind, address, NowMs()});
  }
  void Serve() {
    int awaiting = -1;  // the command byte whose address byte comes next
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      uint8_t byte = 0;
      if (::read(master_, &byte, 1) != 1) continue;
      if (awaiting >= 0) {
        if (awaiting == 33 || awaiting == 34) Record("switch", byte == 0 ? 256 : byte);
        if (awaiting < 32) Record("drive", byte);
        awaiting = -1;
      } else if (byte == 33 || byte == 34 || byte < 32 || (byte >= 64 && byte < 80)) {
        awaiting = byte;
      } else if (byte == 0x20) {
        Record("switch_off");
      } else if (byte == 0x61) {
        Record("stop");
      } else if (byte == 0x60) {
        Record("go");
      } else if (byte > 0x80 && byte < 0xA0) {
        Record("feedback");
        // Two bytes per module at 11 bits each and 2400 baud, as the real line.
        const int count = 2 * (byte - 0x80);
        Sleep(count * 46 / 10);
        const std::vector<uint8_t> answer(count, 0);
        [[maybe_unused]] ssize_t written = ::write(master_, answer.data(), answer.size());
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<LineEvent> events_;
};

// The interface simulator the demo uses, at the line's own pace.
class SimulatorPeer : public Peer {
 public:
  SimulatorPeer() {
    sim::SimHarness::Options options;
    options.pacing = true;
    sim_ = std::make_unique<sim::SimHarness>(options);
  }
  bool Start(std::string& error) override {
    if (sim_->Start()) return true;
    error = sim_->ErrorText();
    return false;
  }
  std::string Path() const override { return sim_->SlavePath(); }
  std::vector<LineEvent> Events() const override {
    std::vector<LineEvent> events;
    for (const QJsonObject& r : sim_->Records()) {
      const std::string kind = r.value("kind").toString().toStdString();
      const qint64 ms =
          QDateTime::fromString(r.value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
      events.push_back({kind, r.value("address").toInt(), ms});
    }
    return events;
  }

 private:
  std::unique_ptr<sim::SimHarness> sim_;
};

enum class PeerKind { BarePty, Simulator };

class DisplayTest : public ::testing::TestWithParam<PeerKind> {
 protected:
  void SetUp() override {
    E2E_NEED_X_DISPLAY();
    peer_ = GetParam() == PeerKind::BarePty ? std::unique_ptr<Peer>(new BarePtyPeer)
                                            : std::unique_ptr<Peer>(new SimulatorPeer);
    std::string error;
    ASSERT_TRUE(peer_->Start(error)) << error;
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(e2e::WriteLineSettings(dir_.path(), QString::fromStdString(peer_->Path())));
    QDir().mkpath(dir_.filePath("lock"));
    page_ = dir_.filePath("demo.tvr");
    ASSERT_TRUE(QFile::copy(TAVIRO_DEMO_PAGE, page_));
  }
  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(5000)) program_.kill();
      program_.waitForFinished(2000);
    }
    if (HasFailure()) std::fprintf(stderr, "taviro: %s\n", program_.readAllStandardError().constData());
  }

  void Write(const char* name, const QByteArray& text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // Starts the signal box on the page, on the display.
  void LaunchSignalBox() {
    program_.setProcessEnvironment(XDisplay::Instance().ProgramEnvironment(dir_.filePath("lock")));
    program_.start(TAVIRO_BIN_DIR "/taviro", {"--windows-dir", dir_.path(), "--no-splash", page_});
    ASSERT_TRUE(program_.waitForStarted(10000));
  }

  // Starts the signal box on the page and waits until it polls back to back with its
  // window shown and the switching of the start is over.
  void StartSignalBox() {
    ASSERT_NO_FATAL_FAILURE(LaunchSignalBox());
    ASSERT_TRUE(WaitFor([&] { return Count("feedback") >= 20; }, 20000)) << "the cycle does not poll";
    // The start sends every turnout's position; the tests begin once that is over.
    ASSERT_TRUE(WaitFor([&] { return QuietFor("switch", 700); }, 20000));
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Gleisbildstellwerk$"}));
    Sleep(300);
  }

  template <class Condition>
  bool WaitFor(Condition condition, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      if (condition()) return true;
      if (program_.state() == QProcess::NotRunning) return condition();
      Sleep(10);
    }
    return condition();
  }
  size_t Count(const std::string& kind, qint64 since = 0) const {
    size_t n = 0;
    for (const LineEvent& e : peer_->Events())
      if (e.kind == kind && e.ms >= since) ++n;
    return n;
  }
  // The first event of kind at or after since, or nullopt.
  std::optional<LineEvent> First(const std::string& kind, qint64 since, int address = -1) const {
    for (const LineEvent& e : peer_->Events())
      if (e.kind == kind && e.ms >= since && (address < 0 || e.address == address)) return e;
    return std::nullopt;
  }
  bool QuietFor(const std::string& kind, int ms) const {
    qint64 last = 0;
    for (const LineEvent& e : peer_->Events())
      if (e.kind == kind) last = e.ms;
    return NowMs() - last >= ms;
  }
  bool Xdotool(const QStringList& args, QByteArray* out = nullptr) {
    return XDisplay::Instance().Run("xdotool", args, out);
  }

  // The top left corner of the page's white drawing area on the screen.
  std::optional<QPoint> PageOrigin() const { return XDisplay::Instance().WhiteRunStart(0, 80, 400); }

  std::unique_ptr<Peer> peer_;
  QTemporaryDir dir_;
  QString page_;
  QProcess program_;
};

// The cycle polls back to back, so input that waits for polling to pause is never
// taken: the waits below give up on it after three seconds. The bounds, measured from
// the moment the X event has been sent (xdotool has ended: its events are in the X
// server) to the byte on the line or the open menu, also fail input held back for a
// second while polls go on, and leave a machine loaded by the whole suite and other
// builds beside it a wide margin: they bound the event loop, not the machine.
constexpr qint64 kStopWithinMs = 1000;
constexpr qint64 kSwitchWithinMs = 1000;
// The menu is seen by running xdotool again and again, which takes its own time.
constexpr qint64 kMenuWithinMs = 1500;

TEST_P(DisplayTest, SpaceBarStopsAndGoesOnTheLineAtOnceWhilePolling) {
  StartSignalBox();
  // Focus on the frame's window area (left of the panel, below the page).
  ASSERT_TRUE(Xdotool({"mousemove", "900", "750", "click", "1"}));
  Sleep(300);
  const qint64 pressed = NowMs();
  ASSERT_TRUE(Xdotool({"key", "space"}));
  const qint64 sent = NowMs();
  ASSERT_TRUE(WaitFor([&] { return First("stop", pressed).has_value(); }, 3000)) << "no stop on the line";
  EXPECT_LE(First("stop", pressed)->ms - sent, kStopWithinMs);
  Sleep(800);
  EXPECT_EQ(Count("stop", pressed), 1u);
  EXPECT_EQ(Count("go", pressed), 0u) << "a go followed the stop";
  EXPECT_EQ(Count("feedback", pressed + 300), 0u) << "the cycle polls during the emergency stop";

  const qint64 again = NowMs();
  ASSERT_TRUE(Xdotool({"key", "space"}));
  const qint64 sentAgain = NowMs();
  ASSERT_TRUE(WaitFor([&] { return First("go", again).has_value(); }, 3000)) << "no go on the line";
  EXPECT_LE(First("go", again)->ms - sentAgain, kStopWithinMs);
  ASSERT_TRUE(WaitFor([&] { return Count("feedback", again) >= 5; }, 3000)) << "polling does not resume";
  EXPECT_EQ(Count("stop", again), 0u);
  EXPECT_EQ(Count("go", again), 1u);
}

TEST_P(DisplayTest, RightClickOnATurnoutSendsItsCommandAtOnceAndOnlyOnce) {
  StartSignalBox();
  const std::optional<QPoint> origin = PageOrigin();
  ASSERT_TRUE(origin.has_value()) << "the page is not on the screen";
  // Turnout 1 of the demo page lies in grid cell (6, 14) of 20 pixels.
  const QPoint turnout = *origin + QPoint(6 * 20 + 10, 14 * 20 + 10);
  ASSERT_TRUE(Xdotool({"mousemove", QString::number(turnout.x()), QString::number(turnout.y())}));
  Sleep(200);
  const qint64 clicked = NowMs();
  ASSERT_TRUE(Xdotool({"click", "3"}));
  const qint64 sent = NowMs();
  ASSERT_TRUE(WaitFor([&] { return First("switch", clicked, 1).has_value(); }, 3000))
      << "no command for turnout 1";
  EXPECT_LE(First("switch", clicked, 1)->ms - sent, kSwitchWithinMs);
  Sleep(1000);
  size_t commands = 0;
  for (const LineEvent& e : peer_->Events())
    if (e.kind == "switch" && e.ms >= clicked) ++commands;
  EXPECT_EQ(commands, 1u) << "a second command followed";
  EXPECT_GE(Count("switch_off", clicked), 1u) << "the output stays energised";
}

TEST_P(DisplayTest, AMenuOpensAtOnceWhilePolling) {
  StartSignalBox();
  QByteArray before;
  Xdotool({"search", "--onlyvisible", "--classname", "taviro"}, &before);
  const qint64 pressed = NowMs();
  ASSERT_TRUE(Xdotool({"key", "alt+d"}));
  const qint64 sent = NowMs();
  // The menu is a window of its own once it is open.
  qint64 opened = 0;
  WaitFor(
      [&] {
        QByteArray now;
        Xdotool({"search", "--onlyvisible", "--classname", "taviro"}, &now);
        if (now.split('\n').size() <= before.split('\n').size()) return false;
        opened = NowMs();
        return true;
      },
      3000);
  ASSERT_NE(opened, 0) << "the menu did not open";
  EXPECT_LE(opened - sent, kMenuWithinMs);
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  Sleep(300);
  EXPECT_EQ(Count("stop", pressed), 0u);
  EXPECT_GE(Count("feedback", pressed), 5u) << "polling paused while the menu was open";
}

TEST_P(DisplayTest, AltF4EndsTheProgramWhilePollingAndNothingFollows) {
  StartSignalBox();
  ASSERT_TRUE(Xdotool({"mousemove", "900", "750", "click", "1"}));
  Sleep(300);
  const qint64 pressed = NowMs();
  ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
  if (!program_.waitForFinished(10000)) {
    // Where the key went and what the screen shows, for the one who has to find out why.
    QByteArray focus;
    Xdotool({"getwindowfocus", "getwindowname"}, &focus);
    const QString shot = QDir::temp().filePath(QStringLiteral("display_test_%1.png").arg(::getpid()));
    XDisplay::Instance().Grab().save(shot);
    FAIL() << "the program did not end; the focus is on \"" << focus.trimmed().toStdString()
           << "\", the screen is in " << shot.toStdString();
  }
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);
  Sleep(300);
  EXPECT_EQ(Count("go", pressed), 0u);
  EXPECT_EQ(Count("switch", pressed), 0u);
}

// Waits until the line has an output energised (a switching command without its
// switch-off yet), so that the end comes in the middle of the switch queue's work.
bool WaitForEnergised(const Peer& peer, QProcess& program, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end && program.state() != QProcess::NotRunning) {
    std::string last;
    for (const LineEvent& e : peer.Events())
      if (e.kind == "switch" || e.kind == "switch_off") last = e.kind;
    if (last == "switch") return true;
    Sleep(2);
  }
  return false;
}

// The last switching record on the line: "switch_off" when nothing was left energised.
std::string LastSwitching(const Peer& peer) {
  std::string last;
  for (const LineEvent& e : peer.Events())
    if (e.kind == "switch" || e.kind == "switch_off") last = e.kind;
  return last;
}

TEST_P(DisplayTest, AltF4WhileTheSwitchQueueSendsLeavesNothingEnergised) {
  ASSERT_NO_FATAL_FAILURE(LaunchSignalBox());
  ASSERT_TRUE(Xdotool(
      {"search", "--sync", "--onlyvisible", "--name", "^Gleisbildstellwerk$", "windowactivate", "--sync"}));
  // The start sets every turnout: the queue sends for a few seconds.
  // The window takes the keys once clicked (the window manager may not have given it
  // the focus yet on a loaded machine).
  ASSERT_TRUE(Xdotool({"mousemove", "900", "750", "click", "1"}));
  ASSERT_TRUE(WaitForEnergised(*peer_, program_, 20000)) << "no switching at the start";
  ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
  if (!program_.waitForFinished(10000)) {
    // What the screen shows then, for the one who has to find out why.
    const QString shot = QDir::temp().filePath(QStringLiteral("display_test_%1.png").arg(::getpid()));
    XDisplay::Instance().Grab().save(shot);
    FAIL() << "the program did not end; the screen is in " << shot.toStdString();
  }
  EXPECT_EQ(program_.exitCode(), 0);
  Sleep(300);
  EXPECT_EQ(LastSwitching(*peer_), "switch_off") << "an output was left energised";
}

// The stored size is the window's outer size, frame included. The window manager adds
// the frame only after the window is shown; a start and an end that nobody resized in
// between must store what they read, or the window grows by its title bar every start.
class PlacementTest : public DisplayTest {};

TEST_P(PlacementTest, RestartsKeepTheStoredWindowSize) {
  Write("TAVIRO.INI", "[TAVIRO 1.00]\nCOMx=1\nMainWinX=40\nMainWinY=30\nMainWinW=900\nMainWinH=700\n");
  const auto stored = [&](const char* key) {
    QFile file(dir_.filePath("TAVIRO.INI"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.trimmed().startsWith(QByteArray(key) + "="))
        return line.mid(line.indexOf('=') + 1).trimmed().toInt();
    return -1;
  };
  for (int run = 1; run <= 2; ++run) {
    StartSignalBox();
    ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(program_.waitForFinished(10000)) << "run " << run << " did not end";
    EXPECT_EQ(stored("MainWinW"), 900) << "after run " << run;
    EXPECT_EQ(stored("MainWinH"), 700) << "after run " << run;
    EXPECT_EQ(stored("MainWinX"), 40) << "after run " << run;
    EXPECT_EQ(stored("MainWinY"), 30) << "after run " << run;
  }
}

// The placement does not depend on who answers the line.
INSTANTIATE_TEST_SUITE_P(BarePty, PlacementTest, ::testing::Values(PeerKind::BarePty));

INSTANTIATE_TEST_SUITE_P(Peers, DisplayTest, ::testing::Values(PeerKind::BarePty, PeerKind::Simulator),
                         [](const auto& info) {
                           return info.param == PeerKind::BarePty ? std::string("BarePty")
                                                                  : std::string("Simulator");
                         });

// A terminating signal while the switch queue sends: the program ends as by its close
// box, and the output energised last is switched off first. No display needed.
class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, EndsWithTheSwitchOffOnTheLine) {
  SimulatorPeer peer;
  std::string error;
  ASSERT_TRUE(peer.Start(error)) << error;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(e2e::WriteLineSettings(dir.path(), QString::fromStdString(peer.Path())));
  QDir().mkpath(dir.filePath("lock"));
  const QString page = dir.filePath("demo.tvr");
  ASSERT_TRUE(QFile::copy(TAVIRO_DEMO_PAGE, page));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TAVIRO_LOCK_DIR", dir.filePath("lock"));
  // Its own bus or none: the others' tests must not hear anything of this one.
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  program.setProcessEnvironment(env);
  program.start(TAVIRO_BIN_DIR "/taviro", {"--windows-dir", dir.path(), "--no-splash", page});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(WaitForEnergised(peer, program, 20000)) << "no switching at the start";
  ::kill(static_cast<pid_t>(program.processId()), GetParam());
  ASSERT_TRUE(program.waitForFinished(10000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  Sleep(300);
  EXPECT_EQ(LastSwitching(peer), "switch_off") << "an output was left energised";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
      return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
    });

}  // namespace
