// taviro --convert: a page read as "Öffnen" reads it and written as "Speichern
// unter" writes it, from the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "../../diagrams/model/page_fixture.h"

namespace {

// Runs the built program with --convert on pages laid down in a temporary directory and looks at
// the status, the error text and the bytes written. Convert starts the process and waits for it,
// while Write and Read handle the files around the run. The tests expect 0 for a page converted, 1
// for a source that cannot be read and 2 for a wrong number of paths.
struct Outcome {
  int status;
  QString errors;
};

Outcome Convert(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(TAVIRO_BIN_DIR "/taviro"), QStringList{"--convert"} + args);
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ConvertCommand, WritesAnOlderPageInTheCurrentVersion) {
  QTemporaryDir dir;
  pagefixture::Page old;
  old.version = "01.05";
  ASSERT_TRUE(Write(dir.filePath("alt.tvr"), pagefixture::Build(old)));
  const Outcome run = Convert({dir.filePath("alt.tvr"), dir.filePath("neu.tvr")});
  EXPECT_EQ(run.status, 0) << run.errors.toStdString();
  const QByteArray written = Read(dir.filePath("neu.tvr"));
  // Rules out a missing or cut-off result before the offsets below are used.
  ASSERT_GT(written.size(), 20);
  EXPECT_EQ(written.mid(0, 9), QByteArray("\x08TVR_File"));
  // The length byte 8 and its text fill bytes 0 to 8, so the version with its own length byte
  // starts at 9. The literal is split to keep 01.10 out of the hex escape.
  EXPECT_EQ(written.mid(9, 6), QByteArray("\x05"
                                          "01.10"));
  // 0x0f is 15, the length of the closing text.
  EXPECT_TRUE(written.endsWith("\x0fTVR_End_of_File"));

  // What it wrote converts again to the very same bytes.
  const Outcome again = Convert({dir.filePath("neu.tvr"), dir.filePath("neu2.tvr")});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(Read(dir.filePath("neu2.tvr")), written);
}

TEST(ConvertCommand, ADamagedPageGivesTheReadersMessageAndWritesNothing) {
  QTemporaryDir dir;
  pagefixture::Page cut;
  const QByteArray bytes = pagefixture::Build(cut);
  // Half the bytes keep the start of a valid page but lose its end.
  ASSERT_TRUE(Write(dir.filePath("kaputt.tvr"), bytes.left(bytes.size() / 2)));
  const Outcome run = Convert({dir.filePath("kaputt.tvr"), dir.filePath("aus.tvr")});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.errors.trimmed().isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("aus.tvr")));
}

TEST(ConvertCommand, WrongArgumentsAreRefused) {
  EXPECT_EQ(Convert({"nur-eine.tvr"}).status, 2);
  QTemporaryDir dir;
  const Outcome missing = Convert({dir.filePath("fehlt.tvr"), dir.filePath("aus.tvr")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("aus.tvr")));
}

}  // namespace
