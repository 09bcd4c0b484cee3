// The distribution folder the build makes (target dist), installed headless into
// fresh folders; the installed programs run.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include "install_fixture.h"

namespace installer {
namespace {

using testing::Contents;
using testing::FilesUnder;

// The packed folder as it would be handed out. The tests change only copies of it, so one build
// serves them all.
const QString kDist = QStringLiteral(TAVIRO_BUILD_DIR "/dist");
// The same files before packing, used as the reference for names and bytes.
const QString kStage = QStringLiteral(TAVIRO_BUILD_DIR "/dist-stage");

// Rebuilds each file's path relative to `from` below `to`. QFile::copy refuses to overwrite, so
// the target files must not exist yet. A failed ASSERT leaves only this function; the caller goes
// on.
void CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = to + u'/' + QDir(from).relativeFilePath(file);
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
  }
}

struct Result {
  // Stays -1 for a program that crashed, which no normal exit code here equals.
  int status = -1;
  QStringList lines;
};

// Runs a program to its end with its home, data and config folders below `home`, so that menus and
// settings land in the test's own folder and not in the user's.
Result RunProgram(const QString& program, const QStringList& arguments, const QString& home) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("HOME", home);
  // Values set in the shell that starts the tests must not reach the program; the folders come
  // from the arguments.
  env.remove("TAVIRO_WINDOWS_DIR");
  env.remove("TAVIRO_SYSTEM_DIR");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The limit is two
  // minutes.
  EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
  Result result;
  result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Blank lines are dropped, so last() is the last line with text; error output is mixed in
  // because the channels are merged.
  result.lines = QString::fromUtf8(process.readAll()).split(u'\n', Qt::SkipEmptyParts);
  return result;
}

class DistFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(kDist + "/INSTALL.INI")) << "the dist target has not been built";
    CopyTree(kDist, Path("dist"));
    // The spec's example of an INI entry, with a Windows-style path after ~z.
    QFile script(Path("dist/INSTALL.INI"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // The leading newline puts the section on a line of its own even if the script does not end
    // with one.
    script.write("\n[WIN.INI]\nDaten=Optionen;Pfad;~z\\DATEN;\n");
  }
  QString Path(const QString& sub) const { return root.path() + u'/' + sub; }
  Result Install(const QString& target) {
    return RunProgram(
        Path("dist/install"),
        {"--yes", "--target", target, "--windows-dir", Path("win"), "--system-dir", target + "/lib/taviro"},
        root.path());
  }
  // GoogleTest makes a new fixture for each test, so each has a fresh folder, deleted with its
  // contents afterwards.
  QTemporaryDir root;
};

TEST_F(DistFolder, HeadlessInstallExpandsCopiesAndMakesTheMenu) {
  // Compressed and plain files side by side.
  ASSERT_TRUE(QFileInfo::exists(Path("dist/bin/taviro_")));
  ASSERT_TRUE(QFileInfo::exists(Path("dist/share/taviro/demo/demo.tvr")));
  const QString target = Path("prefix");
  const Result run = Install(target);
  ASSERT_EQ(run.status, 0) << run.lines.join("\n").toStdString();
  EXPECT_EQ(run.lines.last(), "Installation erfolgreich beendet");
  // ~z stands for the target folder, and the backslash of the script has become a slash.
  EXPECT_TRUE(run.lines.contains("Pfad=" + target + "/DATEN"));

  // Every staged file arrived expanded, the same bytes as the build installed them.
  for (const QString& file : FilesUnder(kStage)) {
    // Desktop entries are not copied to the prefix; the menu made from the script is checked
    // further down.
    if (file.startsWith("share/applications/")) continue;
    // Libraries go by bare file name into the folder given as --system-dir; everything else keeps
    // its path, so bin/taviro becomes prefix/bin/taviro.
    const QString installed = file.startsWith("lib/taviro/")
                                  ? target + "/lib/taviro/" + QFileInfo(file).fileName()
                                  : target + u'/' + file;
    EXPECT_EQ(Contents(installed), Contents(kStage + u'/' + file)) << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(target + "/bin/taviro").isExecutable());
  EXPECT_FALSE(QFileInfo::exists(target + "/bin/taviro_"));

  // The whole file is compared: the win folder starts out empty, so the appended entry must be its
  // only content.
  EXPECT_EQ(QString::fromUtf8(Contents(Path("win/WIN.INI"))), "[Optionen]\nPfad=" + target + "/DATEN\n");

  const QStringList entries = FilesUnder(Path("data/applications"));
  EXPECT_EQ(entries, QStringList({"taviro-Märklin-Digital/Gleisbildstellwerk.desktop",
                                  "taviro-Märklin-Digital/Loksteuerung.desktop"}));
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate is missing (scripts/setup installs it)";
  for (const QString& entry : entries) {
    const Result check = RunProgram(validate, {Path("data/applications/" + entry)}, root.path());
    EXPECT_EQ(check.status, 0) << check.lines.join("\n").toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(Path("config/menus/applications-merged/taviro-Märklin-Digital.menu")));

  // The installed loco control runs from its new place and reads the demo vehicles.
  QFile::copy(target + "/share/taviro/demo/FAHRZEUG.DAT", Path("FAHRZEUG.DAT"));
  // The list is written beside the vehicle file, hence the copy in the test's folder.
  const Result list = RunProgram(target + "/bin/morant", {"--list", Path("FAHRZEUG.DAT")}, root.path());
  EXPECT_EQ(list.status, 0) << list.lines.join("\n").toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("FAHRZEUG.PRN")));
}

// What cmake --install puts under a prefix (the dist target's staging folder is one).
TEST(InstalledLayout, ProgramsLibrariesDataAndDesktopEntries) {
  const QStringList staged = FilesUnder(kStage);
  for (const char* file :
       {"bin/taviro", "bin/morant", "bin/taviro-sim", "lib/taviro/libhaldo.so", "lib/taviro/libveldrix.so",
        "lib/taviro/libpiktora.so", "lib/taviro/libplatform.so", "share/taviro/taviro/help/index.html",
        "share/taviro/morant/help/index.html", "share/taviro/demo/demo.tvr", "share/taviro/demo/FAHRZEUG.DAT",
        "share/applications/taviro.desktop", "share/applications/morant.desktop",
        "share/icons/hicolor/32x32/apps/taviro.png", "share/icons/hicolor/64x64/apps/morant.png"}) {
    EXPECT_TRUE(staged.contains(file)) << file;
  }
  // Neither the installer (it would shadow the system's install) nor test programs.
  EXPECT_TRUE(staged.filter(QRegularExpression("^bin/")).size() == 3) << staged.join(", ").toStdString();
  EXPECT_TRUE(staged.filter("install/help").isEmpty());
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validate.isEmpty());
  const Result check = RunProgram(
      validate,
      {kStage + "/share/applications/taviro.desktop", kStage + "/share/applications/morant.desktop"},
      QDir::tempPath());
  EXPECT_EQ(check.status, 0) << check.lines.join("\n").toStdString();
  // Warnings can leave the exit status at 0, so the output must be empty as well.
  EXPECT_TRUE(check.lines.isEmpty()) << check.lines.join("\n").toStdString();
}

TEST_F(DistFolder, MissingAndDamagedFilesFailTheInstallation) {
  QFile::remove(Path("dist/bin/morant_"));
  Result run = Install(Path("a"));
  EXPECT_EQ(run.status, 1);
  // Guards the index size() - 2 below.
  ASSERT_GE(run.lines.size(), 2);
  EXPECT_EQ(run.lines[run.lines.size() - 2], "Datei nicht gefunden: " + Path("dist/bin/morant_"));
  EXPECT_EQ(run.lines.last(), "Installation wegen eines Fehlers abgebrochen!");

  // Puts the removed file back, so that the halved one is the only fault in the second run, which
  // gets a target of its own.
  QFile::copy(kDist + "/bin/morant_", Path("dist/bin/morant_"));
  const QByteArray whole = Contents(Path("dist/bin/taviro_"));
  testing::Write(Path("dist/bin/taviro_"), whole.left(whole.size() / 2));
  run = Install(Path("b"));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.lines.contains("Datei möglicherweise beschädigt:" + Path("dist/bin/taviro_")))
      << run.lines.join("\n").toStdString();
  // The filter matches any part of a name, so neither a half-expanded taviro nor a leftover
  // taviro_ may remain.
  EXPECT_TRUE(FilesUnder(Path("b/bin")).filter("taviro").isEmpty())
      << FilesUnder(Path("b")).join(",").toStdString();
}

}  // namespace
}  // namespace installer
