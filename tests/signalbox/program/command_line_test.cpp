// The command line of both programs and the simulator: help and version without a
// display, in German throughout; a missing display or a bad option ends with a
// clear message and its status instead of an abort.
#include <gtest/gtest.h>

#include <utility>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Launches the built programs as child processes and checks what they print and which status they
// end with. Start runs a program to its end with the display variables removed and returns an
// Outcome, which the tests compare with fixed German texts. Nothing is shared between runs except
// the name list kPrograms and, in the last test, one temporary directory.
struct Outcome {
  // Stays -1 when the program did not start or did not finish in time, and becomes -2 when it
  // crashed. Neither is an exit code the tests expect, so both fail the status checks.
  int status = -1;
  QString out;
  QString err;
};

// Runs a program of the build without any display: no DISPLAY, no WAYLAND_DISPLAY,
// the platform left to choose (it would pick the X server).
Outcome Start(const QString& program, const QStringList& args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: a value such as offscreen inherited from the test run would let the
  // windowed programs start without a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(name);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(TAVIRO_BIN_DIR "/") + program, args);
  Outcome run;
  // Twenty seconds are the limit for a program that hangs. It is then killed and waited for, so
  // that no running child is left when the QProcess is destroyed, and its output is dropped.
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

const char* const kPrograms[] = {"taviro", "morant", "taviro-sim"};

TEST(CommandLine, HelpAndVersionNeedNoDisplayAndSpeakGerman) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    for (const char* help : {"--help", "-h"}) {
      const Outcome run = Start(program, {help});
      EXPECT_EQ(run.status, 0) << run.err.toStdString();
      EXPECT_TRUE(run.out.startsWith(QStringLiteral("Aufruf: %1 ").arg(program))) << run.out.toStdString();
      EXPECT_TRUE(run.out.contains("Optionen:"));
      EXPECT_TRUE(run.out.contains("--version"));
      // The parser's own English words must not slip in.
      for (const char* english : {"Usage", "Options:", "Displays", "Arguments"})
        EXPECT_FALSE(run.out.contains(english)) << english;
    }
    const Outcome version = Start(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("%1 ").arg(program))) << version.out.toStdString();
    // The version has to end the output, as in "taviro 1.2.3"; trimming removes the line break
    // that would otherwise follow it.
    EXPECT_TRUE(version.out.trimmed().contains(QRegularExpression("\\d+\\.\\d+\\.\\d+$")));
  }
}

TEST(CommandLine, ABadOptionIsNamedInGermanWithStatusTwo) {
  struct Case {
    const char* program;
    QStringList args;
    const char* named;
  };
  // The expected name includes its German quotation marks. The first case expects the option
  // without its dashes, the other two with them.
  const Case cases[] = {{"taviro", {"--bogus"}, "„bogus“"},
                        {"morant", {"--list"}, "„--list“"},
                        {"taviro-sim", {"--tcp"}, "„--tcp“"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const Outcome run = Start(c.program, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("--help")) << run.err.toStdString();
  }
}

TEST(CommandLine, BothWindowedProgramsBeginTheirOptionsAlike) {
  for (const auto& [program, profile] :
       {std::pair{"taviro", "TAVIRO.INI"}, std::pair{"morant", "MORANT.INI"}}) {
    SCOPED_TRACE(program);
    const QString help = Start(program, {"--help"}).out;
    // The three options must follow one another directly and in this order. The width of the gap
    // before a description is free, because " +" accepts one or more blanks.
    const QRegularExpression options(
        QStringLiteral("--windows-dir VERZEICHNIS +Windows-Verzeichnis mit %1 und WIN\\.INI\\.\n"
                       " +--no-splash +Ohne Startbild\\.\n"
                       " +--grab PNG +Bild des Hauptfensters nach dem Start schreiben, dann beenden\\.\n")
            .arg(profile));
    EXPECT_TRUE(options.match(help).hasMatch()) << help.toStdString();
  }
}

TEST(CommandLine, WithoutADisplayTheProgramsSayWhyAndEndWithStatusOne) {
  // The temporary directory stands in for the Windows directory, so the runs do not depend on the
  // settings of the machine.
  QTemporaryDir dir;
  for (const char* program : {"taviro", "morant"}) {
    SCOPED_TRACE(program);
    const Outcome run = Start(program, {"--windows-dir", dir.path(), "--no-splash"});
    EXPECT_EQ(run.status, 1) << "an abort is status -2: " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Bildschirm")) << run.err.toStdString();
  }
}

}  // namespace
