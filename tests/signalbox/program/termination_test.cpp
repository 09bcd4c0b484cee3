// A terminating signal ends the programs as their close box does: the settings and
// the list of open pages are written, and the exit is a normal one.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "../../diagrams/model/page_fixture.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process catches the signal yet (its handler is installed).
bool Catches(qint64 pid, int signal) {
  const QByteArray status = ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
  for (const QByteArray& line : status.split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask >> (signal - 1)) & 1;
  }
  return false;
}

// Starts a program, waits until it catches the signal and has settled, then sends it.
int RunAndSignal(const QString& program, const QStringList& args, int signal, QByteArray* errors) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.start(program, args);
  if (!process.waitForStarted(10000)) return -1;
  // A signal before the handlers exist would kill it outright.
  for (int i = 0; i < 200 && !Catches(process.processId(), signal); ++i)
    process.waitForFinished(50);
  if (!Catches(process.processId(), signal)) return -4;
  process.waitForFinished(2000);  // the main window comes up meanwhile (an earlier signal just ends it)
  ::kill(static_cast<pid_t>(process.processId()), signal);
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return -2;
  }
  *errors = process.readAllStandardError();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

TEST(Termination, SignalClosesTheSignalBoxAndItRemembersItsPages) {
  QTemporaryDir dir;
  {
    QFile ini(dir.filePath("TAVIRO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TAVIRO 1.00]\nCOMx=0\n");
  }
  const QString page = dir.filePath("seite.tvr");
  {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pagefixture::Build(pagefixture::Page{}));
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    QByteArray errors;
    const int status = RunAndSignal(QStringLiteral(TAVIRO_BIN_DIR "/taviro"),
                                    {"--windows-dir", dir.path(), "--no-splash", page}, signal, &errors);
    EXPECT_EQ(status, 0) << "signal " << signal << ": " << errors.toStdString();
    const QByteArray ini = ReadAll(dir.filePath("TAVIRO.INI"));
    EXPECT_TRUE(ini.contains("File1=" + page.toUtf8() + ",")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("FileCount=1")) << ini.toStdString();
  }
}

TEST(Termination, SignalDuringStartUpEndsTheSignalBox) {
  // The port cannot be opened: start-up stops at the opening error's message box.
  QTemporaryDir dir;
  {
    QFile win(dir.filePath("WIN.INI"));
    ASSERT_TRUE(win.open(QIODevice::WriteOnly));
    win.write("[ports]\nCOM1:=" + dir.filePath("keine-leitung").toUtf8() + "\n");
    QFile ini(dir.filePath("TAVIRO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TAVIRO 1.00]\nCOMx=1\n");
  }
  QByteArray errors;
  const int status = RunAndSignal(QStringLiteral(TAVIRO_BIN_DIR "/taviro"),
                                  {"--windows-dir", dir.path(), "--no-splash"}, SIGTERM, &errors);
  EXPECT_EQ(status, 0) << errors.toStdString();
}

TEST(Termination, SignalClosesTheLocoControl) {
  QTemporaryDir dir;
  {
    QFile ini(dir.filePath("MORANT.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MORANT 1.00]\nCOMx=0\nConfSave=on\n");
  }
  QByteArray errors;
  const int status = RunAndSignal(QStringLiteral(TAVIRO_BIN_DIR "/morant"),
                                  {"--windows-dir", dir.path(), "--no-splash", dir.filePath("FAHRZEUG.DAT")},
                                  SIGTERM, &errors);
  EXPECT_EQ(status, 0) << errors.toStdString();
}

}  // namespace
