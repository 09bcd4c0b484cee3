// The program install --yes: the headless installation a script runs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "install_fixture.h"

namespace installer {
namespace {

using testing::Contents;
using testing::FilesUnder;
using testing::Fixture;
using testing::InstallTree;

// Result of one run of the program. The status is -1 after a crash, so that a crash cannot pass
// for an ordinary exit code.
struct Outcome {
  int status = -1;
  QStringList lines;
};

// Runs the built program on the tree and waits up to 60 seconds for it. The options shared by all
// runs come first and extra is appended, so a test passes its --target or nothing.
Outcome Install(const InstallTree& tree, const QStringList& extra) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Menu entries and settings are led into the tree; otherwise they would land in the home folder
  // of whoever runs the tests.
  env.insert("XDG_DATA_HOME", tree.Path("data"));
  env.insert("XDG_CONFIG_HOME", tree.Path("config"));
  env.insert("TAVIRO_SYSTEM_DIR", tree.Path("sys"));
  // The Windows folder is passed as an option, so a variable inherited from the calling shell must
  // not be able to interfere.
  env.remove("TAVIRO_WINDOWS_DIR");
  process.setProcessEnvironment(env);
  // Both output channels end up in one list, so a test need not know which one a message was
  // written to.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(tree.root.path());
  process.start(
      TAVIRO_BIN_DIR "/install",
      QStringList{"--yes", "--source", tree.Path("dist"), "--windows-dir", tree.Path("win")} + extra);
  EXPECT_TRUE(process.waitForFinished(60000));
  Outcome run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.lines = QString::fromUtf8(process.readAll()).split(u'\n', Qt::SkipEmptyParts);
  return run;
}

TEST(InstallProgram, HeadlessInstallIntoFreshFolders) {
  InstallTree tree;
  tree.Ship("TAVIRO.EX_");
  tree.Ship("LIESMICH.TXT");
  tree.Script(
      "[Allgemein]\nInstall-Titel=TAVIRO\n[Kopieren]\nZielverzeichnis=/nirgends/wo\nProgramm=TAVIRO.EX_\n"
      "Text=LIESMICH.TXT\n[Programmgruppe]\nName=Digital\nStellwerk=~z\\TAVIRO.EXE\n"
      "[WIN.INI]\nE=Optionen;Pfad;~z\\DATEN;\n");
  // This overrides the script's Zielverzeichnis: the messages and the files below name LOK, not
  // /nirgends/wo.
  const QString target = tree.Path("LOK");
  const Outcome run = Install(tree, {"--target", target});
  EXPECT_EQ(run.status, 0) << run.lines.join("\n").toStdString();
  ASSERT_FALSE(run.lines.isEmpty());
  EXPECT_EQ(run.lines.first(), "Zielverzeichnis " + target + " erstellen");
  EXPECT_TRUE(run.lines.contains("Kopiere Programm nach " + target));
  // ~z stands for the target in use and the backslash becomes a slash, so ~z\DATEN; turns into the
  // LOK path followed by /DATEN.
  EXPECT_TRUE(run.lines.contains("Pfad=" + target + "/DATEN"));
  EXPECT_EQ(run.lines.last(), "Installation erfolgreich beendet");
  EXPECT_EQ(Contents(target + "/TAVIRO.EXE"), Contents(Fixture("TAVIRO.EXE")));
  EXPECT_EQ(Contents(target + "/LIESMICH.TXT"), Contents(Fixture("LIESMICH.TXT")));
  EXPECT_EQ(FilesUnder(tree.Path("data/applications")), QStringList{"taviro-Digital/Stellwerk.desktop"});
  EXPECT_TRUE(QString::fromUtf8(Contents(tree.Path("win/WIN.INI"))).contains("Pfad=" + target + "/DATEN"));
}

// One tree serves all five runs, and each Script call replaces the INSTALL.INI of the run before.
TEST(InstallProgram, FailuresEndWithStatusOne) {
  InstallTree tree;
  tree.Ship("DAMAGED.EX_", "TAVIRO.EX_");
  tree.Script("[Kopieren]\nProgramm=FEHLT.EX_\n");
  Outcome run = Install(tree, {"--target", tree.Path("LOK")});
  EXPECT_EQ(run.status, 1);
  ASSERT_GE(run.lines.size(), 2);
  // The cause is printed just before the closing line, hence the last line but one.
  EXPECT_EQ(run.lines[run.lines.size() - 2], "Datei nicht gefunden: " + tree.Path("dist") + "/FEHLT.EX_");
  EXPECT_EQ(run.lines.last(), "Installation wegen eines Fehlers abgebrochen!");

  tree.Script("[Kopieren]\nProgramm=TAVIRO.EX_\n");
  run = Install(tree, {"--target", tree.Path("LOK")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.lines.contains("Datei möglicherweise beschädigt:" + tree.Path("dist") + "/TAVIRO.EX_"));
  EXPECT_TRUE(FilesUnder(tree.Path("LOK")).isEmpty());

  // A relative target is taken from the current folder (here the tree's root).
  tree.Script("[Kopieren]\n[Programmgruppe]\nEinrichten=nein\n");
  run = Install(tree, {"--target", "relativ"});
  EXPECT_EQ(run.status, 0) << run.lines.join("\n").toStdString();
  EXPECT_TRUE(QFileInfo(tree.Path("relativ")).isDir()) << run.lines.join("\n").toStdString();

  run = Install(tree, {"--target", tree.Path("fehlt/LOK")});
  EXPECT_EQ(run.status, 1);
  // The target is refused before any work starts, so this message is the whole output.
  EXPECT_EQ(run.lines, QStringList{"Ungültiger Name für das Zielverzeichnis!"});

  QFile::remove(tree.Path("dist/INSTALL.INI"));
  run = Install(tree, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines, QStringList{"Datei nicht gefunden: " + tree.Path("dist") + "/INSTALL.INI"});
}

}  // namespace
}  // namespace installer
