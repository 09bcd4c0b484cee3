// Registered messages and their delivery: within one program, and between two
// programs over the session bus (the test runs under a private bus).
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include "platform/broadcast.h"

namespace platform {
namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "broadcast_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

bool HaveSessionBus() {
  return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
}

// Every test process on the shared bus hears every other one: the tests count
// messages of names of their own only.
QString Unique(const char* name) {
  return QString("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
}

template <class Pred>
bool SpinUntil(Pred pred, int ms) {
  QDeadlineTimer deadline(ms);
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (pred()) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(2);
  }
}

using Received = std::tuple<unsigned, uint16_t, int32_t>;

// Records what a bus delivers while it lives.
class Recorder {
 public:
  explicit Recorder(MessageBus& bus) : bus_(bus) {
    id_ = bus_.Subscribe([this](unsigned m, uint16_t w, int32_t l) { got.emplace_back(m, w, l); });
  }
  ~Recorder() { bus_.Unsubscribe(id_); }
  size_t Count(unsigned message) const {
    size_t n = 0;
    for (const auto& r : got)
      n += std::get<0>(r) == message;
    return n;
  }
  // The one message of that number (a default when there is none).
  Received Only(unsigned message) const {
    for (const auto& r : got)
      if (std::get<0>(r) == message) return r;
    return {};
  }
  std::vector<Received> got;

 private:
  MessageBus& bus_;
  int id_;
};

// Sends a signal of its own straight onto the bus (so that it can only come back
// that way) and waits until it is back. One connection's signals keep their
// order, so whatever the bus carried before it has been delivered by then: a
// count taken afterwards is final. The fence's name, empty when it never came.
QString Fence(const Recorder& own) {
  static int fences = 0;
  const QString name = Unique("Fence") + QString::number(++fences);
  const unsigned fence = RegisterWindowMessage(name);
  QDBusMessage signal =
      QDBusMessage::createSignal("/org/taviro/Broadcast", "org.taviro.Broadcast", "WindowMessage");
  signal << name << quint16(0) << qint32(0);
  if (!QDBusConnection::sessionBus().send(signal)) return {};
  return SpinUntil([&] { return own.Count(fence) == 1; }, 5000) ? name : QString();
}

TEST(RegisteredMessages, SameNameSameNumberInTheRange) {
  unsigned close = RegisterWindowMessage("CloseCOM_Msg");
  unsigned stop = RegisterWindowMessage("Notbremse_Msg");
  EXPECT_GE(close, 0xC000u);
  EXPECT_LE(close, 0xFFFFu);
  EXPECT_GE(stop, 0xC000u);
  EXPECT_NE(close, stop);
  EXPECT_EQ(RegisterWindowMessage("CloseCOM_Msg"), close);
  EXPECT_EQ(RegisterWindowMessage("closecom_msg"), close) << "names compare without case";
  EXPECT_EQ(RegisteredMessageName(close), "CloseCOM_Msg");
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_TRUE(RegisteredMessageName(601).isEmpty());

  // Many names: colliding hashes still get numbers of their own.
  std::vector<unsigned> numbers;
  for (int i = 0; i < 2000; ++i)
    numbers.push_back(RegisterWindowMessage(QString("Msg%1").arg(i)));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  EXPECT_GE(numbers.front(), 0xC000u);
  EXPECT_LE(numbers.back(), 0xFFFFu);
}

TEST(LocalBusDelivery, ReachesSubscribersAtOnceAndSurvivesChangesDuringDelivery) {
  LocalBus bus;
  std::vector<int> calls;
  int second = 0;
  int first = bus.Subscribe([&](unsigned, uint16_t w, int32_t) {
    calls.push_back(1);
    bus.Unsubscribe(second);  // the next subscriber goes before its turn
    bus.Subscribe([&](unsigned, uint16_t, int32_t) { calls.push_back(3); });
    (void)w;
  });
  second = bus.Subscribe([&](unsigned, uint16_t, int32_t) { calls.push_back(2); });
  bus.Broadcast(0xC123, 1, 0);
  EXPECT_EQ(calls, std::vector<int>({1})) << "unsubscribed during delivery: not called; new: next time";
  bus.Unsubscribe(first);
  calls.clear();
  bus.Deliver(0xC123, 0, 0);
  EXPECT_EQ(calls, std::vector<int>({3}));

  SetCurrentBus(&bus);
  EXPECT_EQ(&CurrentBus(), &bus);
  SetCurrentBus(nullptr);
  EXPECT_EQ(&CurrentBus(), &SystemBus());
}

TEST(SystemBusDelivery, SenderGetsItsBroadcastOnceFromTheEventLoop) {
  if (!HaveSessionBus()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  App();
  unsigned stop = RegisterWindowMessage(Unique("Notbremse"));
  Recorder own(SystemBus());
  SystemBus().Broadcast(stop, 0, -3);
  EXPECT_EQ(own.Count(stop), 0u) << "never delivered inside Broadcast";
  ASSERT_TRUE(SpinUntil([&] { return own.Count(stop) == 1; }, 3000));
  // Other tests on the same bus broadcast too: the recorder may hold their messages
  // before this one, so this program's own is looked up by its number.
  EXPECT_EQ(own.Only(stop), Received(stop, 0, -3));

  // A private message has no name to travel by: it stays in the program, queued too.
  SystemBus().Broadcast(601, 2, 0);
  EXPECT_EQ(own.Count(601), 0u);
  ASSERT_TRUE(SpinUntil([&] { return own.Count(601) == 1; }, 3000));
  ASSERT_FALSE(Fence(own).isEmpty());
  EXPECT_EQ(own.Count(stop), 1u) << "exactly once: not again through the bus";
  EXPECT_EQ(own.Count(601), 1u);
}

TEST(SystemBusDelivery, ForeignOrDamagedSignalsAreIgnored) {
  if (!HaveSessionBus()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  App();
  Recorder own(SystemBus());
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto signal = [] {
    return QDBusMessage::createSignal("/org/taviro/Broadcast", "org.taviro.Broadcast", "WindowMessage");
  };
  QDBusMessage noArgs = signal();
  QDBusMessage wrongTypes = signal() << 42 << QString("x") << 1;
  QDBusMessage emptyName = signal() << QString() << quint16(1) << qint32(0);
  QString name = Unique("Damaged");
  unsigned id = RegisterWindowMessage(name);
  QDBusMessage tooWide = signal() << name << quint32(70000) << qint32(0);
  QDBusMessage fourArgs = signal() << name << quint16(2) << qint32(0) << 5;
  QDBusMessage good = signal() << name << quint16(1) << qint32(0);
  for (const QDBusMessage& m : {noArgs, wrongTypes, emptyName, tooWide, fourArgs, good})
    ASSERT_TRUE(bus.send(m));
  // One connection's signals arrive in order: once the good one is in, the others were dropped.
  ASSERT_TRUE(SpinUntil([&] { return own.Count(id) > 0; }, 3000));
  ASSERT_FALSE(Fence(own).isEmpty());
  EXPECT_EQ(own.Count(id), 1u);
  for (const Received& r : own.got) {
    if (std::get<0>(r) == id) {
      EXPECT_EQ(r, Received(id, 1, 0));
    }
  }
  EXPECT_EQ(own.Count(0), 0u);
}

// The other program: the peer helper under the same bus.
class Peer {
 public:
  Peer() {
    process_.setProgram(TAVIRO_BIN_DIR "/broadcast_peer");
    process_.start();
  }
  ~Peer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.write("quit\n");
      if (!process_.waitForFinished(3000)) process_.kill();
      process_.waitForFinished(1000);
    }
  }
  // Waits (running the event loop) until the peer printed this line.
  bool Saw(const QString& line, int ms = 3000) {
    return SpinUntil(
        [&] {
          while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
          return lines_.contains(line);
        },
        ms);
  }
  int Times(const QString& line) const { return static_cast<int>(lines_.count(line)); }
  void Send(const QByteArray& command) { process_.write(command + "\n"); }

 private:
  QProcess process_;
  QStringList lines_;
};

TEST(SystemBusDelivery, EveryProgramOfTheSuiteGetsEachBroadcastOnce) {
  if (!HaveSessionBus()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  App();
  QString stopName = Unique("Notbremse"), closeName = Unique("CloseCOM");
  unsigned stop = RegisterWindowMessage(stopName);
  unsigned close = RegisterWindowMessage(closeName);
  Recorder own(SystemBus());
  Peer peer;
  ASSERT_TRUE(peer.Saw("ready", 10000));

  SystemBus().Broadcast(stop, 0, -7);
  const QString peerGotStop = "got " + stopName + " 0 -7";
  EXPECT_TRUE(peer.Saw(peerGotStop));
  ASSERT_TRUE(SpinUntil([&] { return own.Count(stop) == 1; }, 3000));

  peer.Send(("send " + closeName + " 2 0").toUtf8());
  ASSERT_TRUE(SpinUntil([&] { return own.Count(close) == 1; }, 3000)) << "from the other program";
  const QString peerGotClose = "got " + closeName + " 2 0";
  EXPECT_TRUE(peer.Saw(peerGotClose)) << "the sender included";
  for (const Received& r : own.got) {
    if (std::get<0>(r) == close) {
      EXPECT_EQ(r, Received(close, 2, 0)) << "arrives under this program's number";
    }
  }

  // Past the fence both programs have had everything that was sent before it.
  const QString fence = Fence(own);
  ASSERT_FALSE(fence.isEmpty());
  ASSERT_TRUE(peer.Saw("got " + fence + " 0 0"));
  EXPECT_EQ(own.Count(stop), 1u);
  EXPECT_EQ(own.Count(close), 1u);
  EXPECT_EQ(peer.Times(peerGotStop), 1);
  EXPECT_EQ(peer.Times(peerGotClose), 1);
}

TEST(SystemBusDelivery, WithoutABusAProgramStillHearsItself) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
    env.remove(name);
  process.setProcessEnvironment(env);
  process.start(TAVIRO_BIN_DIR "/broadcast_peer", {"--fallback"});
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardOutput().trimmed(), "ok");
}

}  // namespace
}  // namespace platform
