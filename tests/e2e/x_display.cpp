/*
 * Brings up a throwaway X screen for tests and gives them ways to act on it and look at it. The
 * constructor does the whole start in a fixed order, because each step needs the one before: the X
 * server yields the display name, the window manager and the tools run on that name, then come the
 * session bus and the test's own Qt connection. The first step that fails leaves a text in
 * problem_ and ends the start with ready_ still false. Afterwards the stored name and bus address
 * are what tie child programs to this screen, through the environments built from them.
 */
#include "tests/e2e/x_display.h"

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

namespace e2e {
namespace {

// Starts a program the display needs. A start fails now and then on a machine short of
// processes or descriptors for a moment (the process is never created): it is tried
// again a few times, and the last reason is kept in error.
bool StartHelper(QProcess& process, const QString& program, const QStringList& args, QString& error) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    process.start(program, args);
    if (process.waitForStarted(5000)) return true;
    error = process.errorString();
    // QProcess refuses to start while it is not in the NotRunning state, so a half-started child
    // has to be gone before the next attempt.
    process.kill();
    process.waitForFinished(1000);
  }
  return false;
}

}  // namespace

// The first call does the start and blocks for as long as it takes. A failed start is not
// repeated: later callers get the same object with the same problem_.
XDisplay& XDisplay::Instance() {
  static XDisplay display;
  return display;
}

bool XDisplay::XvfbMissing() {
  return QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

XDisplay::XDisplay() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    problem_ = QStringLiteral("Xvfb fehlt (scripts/setup installiert es): kein Test auf einem X-Bildschirm");
    return;
  }
  for (const char* tool : {"xdotool", "openbox", "dbus-daemon"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      problem_ = QStringLiteral("%1 fehlt (scripts/setup installiert es)").arg(QString::fromLatin1(tool));
      return;
    }
  }
  QString error;
  if (!StartServer(xvfb, error)) {
    problem_ = QStringLiteral("Xvfb ließ sich nicht starten: %1").arg(error);
    return;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name_);
  manager_.setProcessEnvironment(env);
  // openbox's error output is merged in so that the readAll() below can quote it in the problem
  // text.
  manager_.setProcessChannelMode(QProcess::MergedChannels);
  if (!StartHelper(manager_, QStringLiteral("openbox"), {}, error)) {
    problem_ = QStringLiteral("openbox ließ sich nicht starten: %1").arg(error);
    return;
  }
  if (!WindowManagerReady()) {
    // No event loop runs here; the short wait lets QProcess notice that openbox has exited, which
    // decides between the two texts.
    const bool ended = manager_.waitForFinished(100);
    problem_ = QStringLiteral("der Fenstermanager (openbox) übernimmt den Bildschirm %1 nicht: %2")
                   .arg(name_, ended ? QStringLiteral("beendet mit Status %1: %2")
                                           .arg(manager_.exitCode())
                                           .arg(QString::fromLocal8Bit(manager_.readAll()))
                                     : QStringLiteral("er läuft"));
    return;
  }
  bus_ = StartBus();
  if (bus_.isEmpty()) {
    problem_ = QStringLiteral("keine private Sitzungs-D-Bus");
    return;
  }
  // The test's own connection to the display, to see where the windows lie.
  static QByteArray display = name_.toLocal8Bit();
  // QGuiApplication keeps references to argc and argv, so these must live as long as app_ does;
  // hence the statics.
  static char arg0[] = "x_display_test";
  static char arg1[] = "-platform";
  static char arg2[] = "xcb";
  static char arg3[] = "-display";
  static char* argv[] = {arg0, arg1, arg2, arg3, display.data(), nullptr};
  static int argc = 5;
  // This changes the test process itself, so environments later copied from systemEnvironment()
  // carry it too. A child that needs another platform must override it, as SignalTest does.
  qputenv("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QGuiApplication>(argc, argv);
  ready_ = true;
}

XDisplay::~XDisplay() {
  // Clients go before their server: the test's own connection first, then the bus and openbox, and
  // Xvfb last.
  app_.reset();
  for (QProcess* p : {&busDaemon_, &manager_, &server_}) {
    p->terminate();
    if (!p->waitForFinished(2000)) p->kill();
    p->waitForFinished(1000);
  }
}

bool XDisplay::StartServer(const QString& xvfb, QString& error) {
  // Xvfb picks a display number nobody uses (other test binaries run their own
  // meanwhile) and writes it on its output once it takes connections.
  if (!StartHelper(
          server_, xvfb,
          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
           QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
          error))
    return false;
  // A started process is not yet a server that takes connections, so this waits for a full line,
  // the server's exit or 20 seconds. The line "99" becomes the name ":99".
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!server_.canReadLine() && server_.state() == QProcess::Running &&
         std::chrono::steady_clock::now() < end)
    server_.waitForReadyRead(100);
  const QByteArray number = server_.readLine().trimmed();
  if (!number.isEmpty()) name_ = QStringLiteral(":") + QString::fromLatin1(number);
  if (name_.isEmpty()) error = QStringLiteral("keine Bildschirmnummer");
  return !name_.isEmpty();
}

// The window manager has taken the screen once it announces its desktops on the root
// window; before that no window gets a frame or the focus, and Alt+F4 is nobody's key.
bool XDisplay::WindowManagerReady() const {
  // The deadline is checked only between attempts, and one xdotool call may take 5 seconds, so the
  // wait can reach about 25 seconds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (Run(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")}, nullptr, 5000)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// With --nofork the daemon stays the very process busDaemon_ holds, so the destructor can end it.
// An empty result means failure.
QString XDisplay::StartBus() {
  QString error;
  if (!StartHelper(busDaemon_, QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")},
                   error))
    return {};
  while (!busDaemon_.canReadLine())
    if (!busDaemon_.waitForReadyRead(3000)) return {};
  return QString::fromLocal8Bit(busDaemon_.readLine()).trimmed();
}

// Window 0 stands for the whole screen. The fixed 32-bit format is what allows WhiteRunStart to
// read a scan line as QRgb values.
QImage XDisplay::Grab() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// With margin 80 and length 400, columns 0 to 479 are read. A run starting at column 80 is still
// found: it is complete at x = 479, and 479 - 400 + 1 = 80. A null image has height 0 and gives
// nullopt.
std::optional<QPoint> XDisplay::WhiteRunStart(int firstRow, int margin, int length) const {
  const QImage shot = Grab();
  for (int y = firstRow; y < shot.height() / 2; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    int run = 0;
    for (int x = 0; x < margin + length && x < shot.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
        if (++run >= length) return QPoint(x - run + 1, y);
      } else {
        // From here on a new run would start beyond the margin, so the rest of the row cannot
        // match.
        if (x >= margin) break;
        run = 0;
      }
    }
  }
  return std::nullopt;
}

QProcessEnvironment XDisplay::ProgramEnvironment(const QString& lockDir) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Replaces a session bus address inherited from the desktop, so the program talks to the private
  // bus.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
  env.insert(QStringLiteral("TAVIRO_LOCK_DIR"), lockDir);
  return env;
}

bool XDisplay::Run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs) const {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name_);
  process.setProcessEnvironment(env);
  process.start(program, args);
  // Also false when the program could not be started at all, so both cases return without touching
  // out.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  // Filled before the status is checked: a tool that ends with an error still hands over its
  // output.
  if (out) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Both files are replaced whole. A test that wants other keys in TAVIRO.INI must write them after
// this call, as PlacementTest does. If the second file fails, the first stays written.
bool WriteLineSettings(const QString& windowsDir, const QString& linePath) {
  const QDir dir(windowsDir);
  for (const auto& [name, text] :
       {std::pair<QString, QByteArray>{QStringLiteral("WIN.INI"),
                                       "[ports]\nCOM1:=" + linePath.toLocal8Bit() + "\n"},
        {QStringLiteral("TAVIRO.INI"), "[TAVIRO 1.00]\nCOMx=1\n"}}) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
      return false;
  }
  return true;
}

}  // namespace e2e
