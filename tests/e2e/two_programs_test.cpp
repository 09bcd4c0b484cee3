// The real programs taviro and morant, offscreen, on one simulated line: an
// emergency stop broadcast over D-Bus by a third party reaches both, and each
// sends its own Stop (and later Go) byte.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

#include "line_fixture.h"

namespace {

// A program of the suite as a child; ends it (and waits for it) whatever happens.
class Program {
 public:
  Program(const QString& name, const e2e::SimulatedLine& line, const QString& busAddress) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVIRO_SILENT"), QStringLiteral("1"));
    env.insert(QStringLiteral("TAVIRO_LOCK_DIR"), line.LockDir());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.remove(QStringLiteral("TAVIRO_WINDOWS_DIR"));
    process_.setProcessEnvironment(env);
    process_.setProgram(QStringLiteral(TAVIRO_BIN_DIR "/") + name);
    process_.setArguments(
        {QStringLiteral("--windows-dir"), line.WindowsDir(), QStringLiteral("--no-splash")});
    process_.setProcessChannelMode(QProcess::MergedChannels);
  }
  ~Program() { End(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Start() {
    process_.start();
    return process_.waitForStarted(5000);
  }
  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  QByteArray Output() { return process_.readAll(); }

  // Neither program handles SIGTERM itself: the default action ends it at once.
  // kill() follows when it does not go within a few seconds.
  void End() {
    if (!Running()) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  QProcess::ExitStatus ExitStatus() const { return process_.exitStatus(); }
  int ExitCode() const { return process_.exitCode(); }

 private:
  QProcess process_;
};

bool Alive(qint64 pid) {
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

class TwoProgramsTest : public QObject {
  Q_OBJECT

 private:
  e2e::PrivateBus privateBus_;

  // What a third party sends: the signal the suite's broadcast travels as.
  static bool SendWindowMessage(QDBusConnection& bus, const QString& name, quint16 wParam) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/taviro/Broadcast"),
                                   QStringLiteral("org.taviro.Broadcast"), QStringLiteral("WindowMessage"));
    signal << name << wParam << qint32(0);
    return bus.send(signal);
  }

 private slots:
  void emergencyStopBroadcastOverTheBusStopsAndResumesBothPrograms() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("no D-Bus session bus");
    // A private daemon where possible, so that tests running beside this one
    // neither hear our stop nor send us theirs.
    const QString address =
        privateBus_.Start() ? privateBus_.Address() : qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("e2e"));
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));

    e2e::SimulatedLine line(false);
    QVERIFY2(line.Start(), line.Error().c_str());
    qint64 pids[2] = {0, 0};
    {
      Program taviro(QStringLiteral("taviro"), line, address);
      Program morant(QStringLiteral("morant"), line, address);
      // One after the other, so that the loco control is the one that finds the
      // port already open. Each opening sends its test Go byte.
      QVERIFY(taviro.Start());
      pids[0] = taviro.Pid();
      QVERIFY2(line.Sim().WaitForLog("go", 1, 15000), taviro.Output().constData());
      QVERIFY(morant.Start());
      pids[1] = morant.Pid();
      QVERIFY2(line.Sim().WaitForLog("go", 2, 15000), morant.Output().constData());
      const size_t goes = line.Count("go");
      QCOMPARE(line.Count("stop"), size_t(0));

      QVERIFY(SendWindowMessage(bus, QStringLiteral("Notbremse_Msg"), 0));
      QVERIFY2(line.Sim().WaitForLog("stop", 2, 10000),
               (taviro.Output() + "\n" + morant.Output()).constData());

      QVERIFY(SendWindowMessage(bus, QStringLiteral("Notbremse_Msg"), 1));
      QVERIFY(line.Sim().WaitForLog("go", goes + 2, 10000));
      QCOMPARE(line.Count("stop"), size_t(2));  // one each, never repeated
      QVERIFY(line.Sim().Records("broken").empty());

      QVERIFY(taviro.Running());
      QVERIFY(morant.Running());
      taviro.End();
      morant.End();
      QVERIFY(!taviro.Running());
      QVERIFY(!morant.Running());
      // Recorded for the log: a program that learns to close on SIGTERM ends normally.
      qInfo() << "taviro ended" << taviro.ExitStatus() << taviro.ExitCode() << "morant ended"
              << morant.ExitStatus() << morant.ExitCode();
    }
    QVERIFY(!Alive(pids[0]));
    QVERIFY(!Alive(pids[1]));

    // A lock left behind by an ended program is taken over by the next one.
    {
      Program taviro(QStringLiteral("taviro"), line, address);
      const size_t goes = line.Count("go");
      QVERIFY(taviro.Start());
      pids[0] = taviro.Pid();
      QVERIFY2(line.Sim().WaitForLog("go", goes + 1, 15000), taviro.Output().constData());
    }
    QVERIFY(!Alive(pids[0]));
  }
};

QTEST_GUILESS_MAIN(TwoProgramsTest)
#include "two_programs_test.moc"
