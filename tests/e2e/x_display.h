#pragma once
// The programs of the suite as children of a test: on an X display of the test's
// own (Xvfb with a window manager and a private session bus), where keys and clicks
// reach them through the X server as a user's would, and the settings files of the
// Windows directory they are started with.
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QGuiApplication;

namespace e2e {

// Xvfb with openbox and a private session bus, started once for the test binary,
// with the test's own connection to it for looking at the screen.
class XDisplay {
 public:
  static XDisplay& Instance();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool Ready() const { return ready_; }
  // Why the display is not ready.
  const QString& Problem() const { return problem_; }
  // True when the machine has no Xvfb at all: the tests skip instead of failing.
  static bool XvfbMissing();
  const QString& Name() const { return name_; }
  const QString& BusAddress() const { return bus_; }

  // The whole screen as it is now.
  QImage Grab() const;
  // The top left corner of the first white run of `length` pixels that starts within
  // `margin` pixels of the screen's left edge, from row `firstRow` down to the middle.
  std::optional<QPoint> WhiteRunStart(int firstRow, int margin, int length) const;

  // A program of the suite on this display, with the private bus and its lock folder.
  QProcessEnvironment ProgramEnvironment(const QString& lockDir) const;
  // Runs a tool (xdotool) on the display: true when it ended with status 0 in time.
  bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
           int timeoutMs = 10000) const;

 private:
  XDisplay();
  ~XDisplay();
  bool StartServer(const QString& xvfb, QString& error);
  bool WindowManagerReady() const;
  QString StartBus();

  QProcess server_;
  QProcess manager_;
  QProcess busDaemon_;
  QString name_;
  QString bus_;
  QString problem_;
  bool ready_ = false;
  std::unique_ptr<QGuiApplication> app_;
};

// For the SetUp of a GoogleTest fixture: skips the test on a machine without Xvfb,
// fails it when the display could not be started.
#define E2E_NEED_X_DISPLAY()                                                              \
  do {                                                                                    \
    const e2e::XDisplay& display_ = e2e::XDisplay::Instance();                            \
    if (!display_.Ready()) {                                                              \
      if (e2e::XDisplay::XvfbMissing()) GTEST_SKIP() << display_.Problem().toStdString(); \
      FAIL() << display_.Problem().toStdString();                                         \
    }                                                                                     \
  } while (false)

// WIN.INI with COM1 on the line and the signal box's TAVIRO.INI on COM1, written into
// a Windows directory for a program started with it. False when a file failed.
bool WriteLineSettings(const QString& windowsDir, const QString& linePath);

}  // namespace e2e
