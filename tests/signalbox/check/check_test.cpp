// taviro --check: a command file read against the pages named, from the command
// line, without a window or the port; what loading would show, and the status.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Starts the built program as a child process with --check and compares its exit status, output
// and error text. A test first writes its command files, and where needed a TAVIRO.INI or a page,
// into the fixture's temporary directory, which the run also gets as its Windows directory; Check
// then starts the program and hands back an Outcome. The tests expect status 0 when the commands
// read, even with a warning, 1 when the command file is faulty or missing, and 2 when a page
// cannot be read.
struct Outcome {
  int status;
  QString out;
  QString errors;
};

// A short write counts as failure too. The file is closed when the function returns, so the bytes
// are on disk before the program starts.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class CheckCommand : public ::testing::Test {
 protected:
  Outcome Check(const QStringList& args) {
    QProcess process;
    // The fixture's own directory is named here so that a TAVIRO.INI written with File() takes
    // effect in the run.
    process.start(QStringLiteral(TAVIRO_BIN_DIR "/taviro"),
                  QStringList{"--windows-dir", dir.path(), "--check"} + args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  QString File(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(Write(path, bytes));
    return path;
  }
  QTemporaryDir dir;
  const QString demo = QStringLiteral(TAVIRO_DEMO_PAGE);
};

const char* const kWarning =
    "Warnung:  In der Befehlsdatei sind Magnetartikel angesprochen, die nicht in den aktuell geladenen "
    "Gleisbildern enthalten sind!\n";

TEST_F(CheckCommand, PrintsWhatLoadingWouldShowWithTheStatus) {
  const QString good = File("gut.bef", "K(1,1) W(2 LINKS) (1 LINKS).\r\nK(1,2) PAUSE(2) (1 RECHTS).\r\n");
  const QString unknown = File("fremd.bef", "K(1,1) (40 ROT).\n");
  const QString refused = File("falsch.bef", "{ eins }\nK(1,2) (2 GR\xC3\x9CN).\n");
  // Used in two rows: without a page the condition on article 2 is refused, with the demo page the
  // same text reads.
  const QString noArticle = File("ohne.bef", "W(2 LINKS) (1 LINKS).\n");
  const struct {
    QStringList args;
    int status;
    QString out;
  } rows[] = {
      {{good, demo}, 0, "2 Befehle in 2 Zeilen gelesen.\n"},
      {{unknown, demo}, 0, "1 Befehle in 1 Zeilen gelesen.\n" + QString::fromUtf8(kWarning)},
      // the article's own text starts with "\n\r": a line break
      {{refused, demo},
       1,
       QString::fromUtf8("Fehler in Zeile 2:\nUngültige Stellung bei Weiche 2  (GRÜN?) !\n")},
      {{noArticle},
       1,
       QString::fromUtf8("Fehler in Zeile 1:Decoderadresse in Magnetartikelbedingung existiert nicht!\n")},
      {{noArticle, demo}, 0, "1 Befehle in 1 Zeilen gelesen.\n"},
  };
  for (const auto& row : rows) {
    const Outcome run = Check(row.args);
    EXPECT_EQ(run.status, row.status) << row.args.join(' ').toStdString() << run.errors.toStdString();
    EXPECT_EQ(run.out, row.out) << row.args.join(' ').toStdString();
  }
}

TEST_F(CheckCommand, TheDemoCommandFileReadsAgainstTheDemoPage) {
  const Outcome run =
      Check({QStringLiteral(TAVIRO_TEST_DATA "/../../../resources/taviro/demo/demo.bef"), demo});
  EXPECT_EQ(run.status, 0) << run.out.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("10 Befehle in 29 Zeilen gelesen.\n"));
}

TEST_F(CheckCommand, ThePagesAndTheSettingsOfTheWindowsDirectoryCount) {
  const QString file = File("a.bef", "K(1,1) (20 ROT).\n");
  // With the limit at 10 the address 20 is refused; the file itself is well formed.
  File("TAVIRO.INI", "[TAVIRO 1.00]\nMaxMagAdr=10\n");
  Outcome run = Check({file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, QString::fromUtf8("Fehler in Zeile 1:Falsche Decoderadresse in Schaltanweisung!\n"));

  // Each text follows a byte with its length, 8 and 5. The literal is split because the digits of
  // 01.10 would otherwise be read as part of the \x05 escape. Nothing follows the version, so the
  // page breaks off there.
  const QString damaged = File("kaputt.tvr",
                               "\x08TVR_File\x05"
                               "01.10");
  run = Check({file, damaged});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_FALSE(run.errors.isEmpty());
  run = Check({file, dir.filePath("fehlt.tvr")});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.errors.contains("fehlt.tvr")) << run.errors.toStdString();

  // A missing command file gives 1, unlike the missing page above, which gives 2.
  run = Check({dir.filePath("fehlt.bef")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.contains("fehlt.bef"));
}

}  // namespace
