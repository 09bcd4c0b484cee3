#include "tests/e2e/x_display.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

namespace e2e {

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
  if (!StartServer(xvfb)) {
    problem_ = QStringLiteral("Xvfb ließ sich nicht starten");
    return;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name_);
  manager_.setProcessEnvironment(env);
  manager_.start(QStringLiteral("openbox"), {});
  bus_ = StartBus();
  if (bus_.isEmpty()) {
    problem_ = QStringLiteral("keine private Sitzungs-D-Bus");
    return;
  }
  // The test's own connection to the display, to see where the windows lie.
  static QByteArray display = name_.toLocal8Bit();
  static char arg0[] = "x_display_test";
  static char arg1[] = "-platform";
  static char arg2[] = "xcb";
  static char arg3[] = "-display";
  static char* argv[] = {arg0, arg1, arg2, arg3, display.data(), nullptr};
  static int argc = 5;
  qputenv("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QGuiApplication>(argc, argv);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window manager takes the screen
  ready_ = true;
}

XDisplay::~XDisplay() {
  app_.reset();
  for (QProcess* p : {&busDaemon_, &manager_, &server_}) {
    p->terminate();
    if (!p->waitForFinished(2000)) p->kill();
    p->waitForFinished(1000);
  }
}

bool XDisplay::StartServer(const QString& xvfb) {
  // A display number nobody uses: another test binary may run its own meanwhile.
  for (int n = 100 + ::getpid() % 800, tries = 0; tries < 50 && name_.isEmpty(); ++n, ++tries) {
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
        QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
      continue;
    server_.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(3000)) break;
    for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i) {
      if (server_.waitForFinished(50)) break;  // the number was taken after all
    }
    if (server_.state() == QProcess::Running) name_ = QStringLiteral(":%1").arg(n);
  }
  return !name_.isEmpty();
}

QString XDisplay::StartBus() {
  busDaemon_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")});
  if (!busDaemon_.waitForStarted(3000)) return {};
  while (!busDaemon_.canReadLine())
    if (!busDaemon_.waitForReadyRead(3000)) return {};
  return QString::fromLocal8Bit(busDaemon_.readLine()).trimmed();
}

QImage XDisplay::Grab() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

std::optional<QPoint> XDisplay::WhiteRunStart(int firstRow, int margin, int length) const {
  const QImage shot = Grab();
  for (int y = firstRow; y < shot.height() / 2; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    int run = 0;
    for (int x = 0; x < margin + length && x < shot.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
        if (++run >= length) return QPoint(x - run + 1, y);
      } else {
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
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (out) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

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
