#include <gtest/gtest.h>

#include <deque>

#include "install_fixture.h"
#include "installer/installation.h"
#include "installer/paths.h"
#include "installer/strings.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace installer {
namespace {

using testing::Contents;
using testing::FilesUnder;
using testing::Fixture;
using testing::InstallTree;

// The progress dialog as a recorder: cancels at the pause of a given step, answers
// the problem dialog from a list.
class RecordingView : public InstallView {
 public:
  void ShowText(const QString& text) override { texts.push_back(text); }
  void ShowPercent(int percent) override { percents.push_back(percent); }
  // Pauses are counted from 1, so cancelAtPause = 2 cancels at the second one. The default of -1
  // is never reached and lets the run go through.
  bool PauseAndCheckCancel() override { return ++pauses == cancelAtPause; }
  std::optional<QString> AskOtherDirectory(const QString& text, const QString& directory) override {
    // The question is recorded before it is answered, so one that ends the run shows up in
    // problems too.
    problems.push_back(text);
    problemDirectories.push_back(directory);
    // An empty list means the user gives up; the run then ends as Failed.
    if (otherDirectories.empty()) return std::nullopt;
    const QString next = otherDirectories.front();
    otherDirectories.pop_front();
    return next;
  }

  std::vector<QString> texts;
  std::vector<int> percents;
  std::vector<QString> problems;
  std::vector<QString> problemDirectories;
  // Answers are taken from the front, each used once.
  std::deque<QString> otherDirectories;
  int pauses = 0;
  int cancelAtPause = -1;
};

// Each test starts with the fixtures in dist but without an INSTALL.INI. It has to write its
// script before it calls Make, which reads the file at once.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetWindowsDirectory(tree.Path("win"));
    SetSystemDirectory(tree.Path("sys"));
    tree.Ship("TAVIRO.EX_");
    // Shipped in a subfolder so that a script can name a source with a path, as in bin\taviro_.
    tree.Ship("taviro_", "bin/taviro_");
    tree.Ship("LIESMICH.TXT");
    tree.Ship("DAMAGED.EX_");
  }
  void TearDown() override {
    platform::SetWindowsDirectory(QString());
    SetSystemDirectory(QString());
  }

  // Reads INSTALL.INI as it stands at the time of the call, so a test that rewrites the script
  // needs a new Installation to see the change.
  Installation Make() {
    auto script = InstallScript::Read(tree.Path("dist"));
    EXPECT_TRUE(script.has_value());
    return Installation(*script, {tree.Path("data/applications"), tree.Path("data/desktop-directories"),
                                  tree.Path("config/menus")});
  }
  // The choices of a user who accepts everything the script proposes.
  InstallChoices Choices(const Installation& installation) {
    return {installation.Script().targetDirectory, installation.Script().createGroup,
            installation.Script().groupName};
  }
  QStringList BoxTexts() const {
    QStringList texts;
    for (const auto& box : ui.Boxes())
      texts << box.text;
    return texts;
  }
  QString Target() const { return tree.Path("LOK"); }

  InstallTree tree;
  platform::ScriptedUi ui;
  // Built from ui and therefore declared after it: members are initialised in order of declaration
  // and destroyed in reverse, so ui outlives it.
  platform::ScopedUi scoped{ui};
  RecordingView view;
};

TEST_F(InstallationTest, InstallsFilesMenuAndEntries) {
  tree.Script(
      ("[Allgemein]\nInstall-Titel=TAVIRO\nBalken=ZUG\n"
       "[Kopieren]\nZielverzeichnis=" +
       Target() +
       "\nProgramm=TAVIRO.EX_\nLiesmich=LIESMICH.TXT\n"
       "[Kopieren-Windows 3.0]\nAlt=NICHTDA.EX_\n"
       "[Kopieren-Systemverzeichnis]\nBibliothek=bin\\taviro_\n"
       "[Programmgruppe]\nName=Märklin Digital\nGleisbildstellwerk=~z\\TAVIRO.EXE \"Meine Seite.tvr\"\n"
       "Loksteuerung=%s\\taviro\n"
       "[WIN.INI]\nE=Optionen;Pfad;~z\\DATEN;\n"
       "[INI]\nTAVIRO.INI1=TAVIRO 1.00;COMx;1;\nTAVIRO.INI2=TAVIRO 1.00;Liste;a;b;\n"
       "[SYSTEM.INI]\nS=boot;treiber;%s\\taviro;\n")
          .toUtf8());
  Installation installation = Make();
  // One step for the target folder, two for the files, one for the system file and one for the
  // menu group make 5. The INI entries do not count, and neither does Alt, whose section is left
  // out: its file is not in dist, yet the run succeeds.
  EXPECT_EQ(installation.TotalSteps(Choices(installation)), 5);
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Succeeded);

  EXPECT_EQ(Contents(Target() + "/TAVIRO.EXE"), Contents(Fixture("TAVIRO.EXE")));
  EXPECT_EQ(Contents(Target() + "/LIESMICH.TXT"), Contents(Fixture("LIESMICH.TXT")));
  // The subfolder in the script's name is kept below the system directory, and the underscore is
  // dropped because the compressed file holds no letter to replace it.
  EXPECT_EQ(Contents(tree.Path("sys/bin/taviro")), Contents(Fixture("taviro.orig")));
  EXPECT_EQ(FilesUnder(Target()), QStringList({"LIESMICH.TXT", "TAVIRO.EXE"}));

  // The bar starts at 0 and gains 100 / 5 = 20 with each step.
  EXPECT_EQ(view.percents, std::vector<int>({0, 20, 40, 60, 80, 100}));
  ASSERT_GE(view.texts.size(), 5u);
  EXPECT_EQ(view.texts[0], "Zielverzeichnis " + Target() + " erstellen");
  EXPECT_EQ(view.texts[1], "Zielverzeichnis " + Target() + " erstellt");
  EXPECT_EQ(view.texts[2], "Kopiere Programm nach " + Target());
  EXPECT_EQ(view.texts.back(), "Erzeuge Programmgruppe");

  // The spec's example: ~z followed by \DATEN under the target.
  const QStringList boxes = BoxTexts();
  // Four entries ask one question each: one for WIN.INI, two for TAVIRO.INI and one for
  // SYSTEM.INI. The restart notice and the closing message make six. No answers were queued, and
  // the values read back below show that the default answer agrees.
  ASSERT_EQ(boxes.size(), 6) << boxes.join("|").toStdString();
  EXPECT_EQ(boxes[0],
            "In die Datei WIN.INI muß folgender Eintrag aufgenommen werden:\n\n[Optionen]\n\rPfad=" +
                Target() + "/DATEN\n\nEintragung jetzt automatisch ausführen?");
  // The questions carry a fixed caption, whereas the closing message carries the title from the
  // script.
  EXPECT_EQ(ui.Boxes()[0].caption, "Install");
  EXPECT_TRUE(boxes[1].startsWith("In die Datei TAVIRO.INI muß"));
  EXPECT_TRUE(boxes[3].startsWith("In die Datei SYSTEM.INI muß folgender Eintrag"));
  EXPECT_EQ(boxes[4], LoadString(kSystemRestart));
  EXPECT_EQ(boxes[5], "Installation erfolgreich beendet");
  EXPECT_EQ(ui.Boxes()[5].caption, "TAVIRO");
  EXPECT_EQ(ui.Boxes()[5].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);

  EXPECT_EQ(platform::GetPrivateProfileString("Optionen", "Pfad", "", 256, "WIN.INI"), Target() + "/DATEN");
  EXPECT_EQ(platform::GetPrivateProfileString("TAVIRO 1.00", "COMx", "", 256, "TAVIRO.INI"), "1");
  // The first two parts are section and key, and the rest is the value without its final
  // semicolon: Liste;a;b; gives a;b.
  EXPECT_EQ(platform::GetPrivateProfileString("TAVIRO 1.00", "Liste", "", 256, "TAVIRO.INI"), "a;b");
  // %s stands for the system directory, as ~z does for the target.
  EXPECT_EQ(platform::GetPrivateProfileString("boot", "treiber", "", 256, "SYSTEM.INI"),
            tree.Path("sys") + "/taviro");

  const QStringList entries = FilesUnder(tree.Path("data/applications"));
  // The group's folder gets the prefix taviro- and its space becomes a hyphen.
  EXPECT_EQ(entries, QStringList({"taviro-Märklin-Digital/Gleisbildstellwerk.desktop",
                                  "taviro-Märklin-Digital/Loksteuerung.desktop"}));
  const QString entry = QString::fromUtf8(
      Contents(tree.Path("data/applications/taviro-Märklin-Digital/Gleisbildstellwerk.desktop")));
  // The arguments keep their quotes, so a page name with a space in it stays one argument.
  EXPECT_TRUE(entry.contains("Exec=" + Target() + "/TAVIRO.EXE \"Meine Seite.tvr\"\n"))
      << entry.toStdString();

  // A second run finds every entry equal and asks nothing.
  ui.Clear();
  // A new recorder, so that texts[0] below belongs to the second run.
  view = RecordingView();
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Succeeded);
  // With nothing to change in SYSTEM.INI, the restart notice is left out as well.
  EXPECT_EQ(BoxTexts(), QStringList{"Installation erfolgreich beendet"});
  EXPECT_EQ(view.texts[0], "Zielverzeichnis " + Target() + " schon vorhanden");
}

TEST_F(InstallationTest, ChangedEntriesAskFirstAndNoKeepsTheOldValue) {
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() +
               "\n[Programmgruppe]\nEinrichten=nein\n[WIN.INI]\nE=Optionen;Pfad;~z;\n")
                  .toUtf8());
  // The key already has another value, so the question speaks of a change instead of a new entry.
  ASSERT_TRUE(platform::WritePrivateProfileString("Optionen", "Pfad", "/alt", "WIN.INI"));
  Installation installation = Make();
  ui.Answer(platform::IDNO);
  // Declining an entry is not an error: the run still succeeds, and only the old value stays.
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Succeeded);
  ASSERT_EQ(BoxTexts().size(), 2);
  EXPECT_EQ(BoxTexts()[0],
            "In der Datei WIN.INI muß folgende Änderung vorgenommen werden:\n\n[Optionen]\n\rPfad=" +
                Target() + "\n\nÄnderung jetzt automatisch ausführen?");
  EXPECT_EQ(platform::GetPrivateProfileString("Optionen", "Pfad", "", 256, "WIN.INI"), "/alt");
}

TEST_F(InstallationTest, MissingSourceFailsWith902Then299) {
  // The absent file stands between two good ones: A shows that earlier copies are kept, C that the
  // run stops at the first failure.
  tree.Script(
      ("[Kopieren]\nZielverzeichnis=" + Target() + "\nA=LIESMICH.TXT\nB=FEHLT.EX_\nC=TAVIRO.EX_\n").toUtf8());
  Installation installation = Make();
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Failed);
  EXPECT_EQ(BoxTexts(), QStringList({"Datei nicht gefunden: " + tree.Path("dist") + "/FEHLT.EX_",
                                     "Installation wegen eines Fehlers abgebrochen!"}));
  EXPECT_EQ(ui.Boxes()[1].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
  // What was copied stays.
  EXPECT_EQ(FilesUnder(Target()), QStringList{"LIESMICH.TXT"});
}

TEST_F(InstallationTest, DamagedFileGives907AndLeavesNothingUnderItsName) {
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() + "\nProgramm=DAMAGED.EX_\n").toUtf8());
  Installation installation = Make();
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Failed);
  EXPECT_EQ(BoxTexts(), QStringList({"Datei möglicherweise beschädigt:" + tree.Path("dist") + "/DAMAGED.EX_",
                                     "Installation wegen eines Fehlers abgebrochen!"}));
  // FilesUnder lists files and not folders, so this holds whether or not the empty target folder
  // remains.
  EXPECT_TRUE(FilesUnder(Target()).isEmpty()) << FilesUnder(Target()).join(",").toStdString();
}

TEST_F(InstallationTest, WinsysTargetIsTheSystemDirectory) {
  tree.Script(
      "[Kopieren]\nZielverzeichnis=:WINSYS:\nProgramm=TAVIRO.EX_\n[Programmgruppe]\nEinrichten=nein\n");
  Installation installation = Make();
  // The placeholder is already resolved when the script has been read, before Run is called.
  EXPECT_EQ(installation.Script().targetDirectory, tree.Path("sys"));
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Succeeded);
  EXPECT_EQ(Contents(tree.Path("sys/TAVIRO.EXE")), Contents(Fixture("TAVIRO.EXE")));
}

// Validate returns 0 for good choices, or else the number of the string it has just shown in a
// box.
TEST_F(InstallationTest, ValidationOfTargetAndGroupName) {
  tree.Script("[Allgemein]\nInstall-Titel=T\n");
  Installation installation = Make();
  // The last folder of a target may be new, but its parent must exist: neu lies directly in the
  // tree and passes, while fehlt/LOK does not. The group name matters only if a group is wanted,
  // so it may be empty in the rows with false, whereas two spaces count as no name in the row with
  // true.
  const struct {
    QString target;
    bool group;
    QString name;
    int expected;
  } cases[] = {
      {tree.Path("fehlt/LOK"), false, "", kBadTarget},  // a parent that does not exist
      {"relativ/LOK", false, "", kBadTarget},
      {"", false, "", kBadTarget},
      {tree.Path("dist/INSTALL.INI"), false, "", kBadTarget},  // a file
      {tree.Path("neu"), true, "  ", kNoGroupName},
      {tree.Path("neu"), true, "Gruppe", 0},
      {tree.Path("dist"), false, "", 0},
      {":WINSYS:", false, "", 0},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that the box count below covers this row alone.
    ui.Clear();
    EXPECT_EQ(installation.Validate({c.target, c.group, c.name}), c.expected) << c.target.toStdString();
    if (c.expected != 0) {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, LoadString(c.expected));
      EXPECT_EQ(ui.Boxes()[0].caption, "T");
      EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
    }
  }
  // The check made and removed the folder it tried.
  EXPECT_FALSE(QFileInfo::exists(tree.Path("neu")));
}

// Both ja and the longer jawohl turn the group on, while a capital J turns it off, so neither a
// test for equality nor one that ignores case would pass.
TEST_F(InstallationTest, GroupFlagIsCaseSensitive) {
  for (const auto& [value, expected] :
       {std::pair{"ja", true}, {"jawohl", true}, {"Ja", false}, {"JA", false}}) {
    tree.Script(QByteArray("[Programmgruppe]\nEinrichten=") + value + "\n");
    EXPECT_EQ(Make().Script().createGroup, expected) << value;
  }
  // This script has neither a group nor a general section, so the checks below see the built-in
  // defaults.
  tree.Script("[Kopieren]\nA=x\n");
  EXPECT_TRUE(Make().Script().createGroup);  // the default is "ja"
  EXPECT_EQ(Make().Script().groupName, "Neue Programmgruppe");
  EXPECT_EQ(Make().Script().title, "Installation");
}

TEST_F(InstallationTest, CancelAfterACopyShows297) {
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() +
               "\nA=LIESMICH.TXT\nB=TAVIRO.EX_\n[WIN.INI]\nE=Optionen;Pfad;~z;\n")
                  .toUtf8());
  Installation installation = Make();
  view.cancelAtPause = 2;  // clicked while the first file was copied
  // The first pause belongs to the target folder and the second to LIESMICH.TXT. Cancelling there
  // keeps that file, but B is not copied and no entry is asked about or written.
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Cancelled);
  EXPECT_EQ(BoxTexts(), QStringList{"Installation durch Anwender abgebrochen!"});
  EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
  EXPECT_EQ(FilesUnder(Target()), QStringList{"LIESMICH.TXT"});
  EXPECT_FALSE(QFileInfo::exists(tree.Path("win/WIN.INI")));
}

TEST_F(InstallationTest, ProblemDialogRetriesInAnotherDirectory) {
  // A regular file sits where the target folder should be. Validate would refuse such a target, so
  // the test calls Run directly to reach the problem dialog.
  testing::Write(tree.Path("blocked"), "a file, not a folder");
  tree.Script(("[Kopieren]\nZielverzeichnis=" + tree.Path("blocked") +
               "\nA=LIESMICH.TXT\nB=TAVIRO.EX_\n[Programmgruppe]\nEinrichten=nein\n"
               "[WIN.INI]\nE=Optionen;Pfad;~z;\n")
                  .toUtf8());
  Installation installation = Make();
  // The first answer names the blocked folder again and leads to a second question; the next one
  // works. B then goes straight to the new folder, which is why there are two problems and not
  // three.
  view.otherDirectories = {tree.Path("blocked"), Target()};
  InstallChoices choices = Choices(installation);
  ASSERT_EQ(installation.Run(choices, view), Outcome::Succeeded);
  ASSERT_EQ(view.problems.size(), 2u);
  EXPECT_EQ(view.problems[0], "Datei " + tree.Path("blocked") +
                                  "/LIESMICH.TXT kann nicht erzeugt werden.\nBitte geben Sie ein anderes "
                                  "Zielverzeichnis an: ");
  EXPECT_EQ(view.problemDirectories[0], tree.Path("blocked"));
  // The new directory holds both files and is the ~z of the entries.
  EXPECT_EQ(FilesUnder(Target()), QStringList({"LIESMICH.TXT", "TAVIRO.EXE"}));
  EXPECT_EQ(platform::GetPrivateProfileString("Optionen", "Pfad", "", 256, "WIN.INI"), Target());

  // "Installation abbrechen" fails it.
  ui.Clear();
  view = RecordingView();
  // The choices still name the blocked folder, because Run does not write the new directory back
  // to them. The fresh recorder has no answers left, so the first question ends the run, with no
  // box for the cause.
  ASSERT_EQ(installation.Run(choices, view), Outcome::Failed);
  EXPECT_EQ(BoxTexts(), QStringList{"Installation wegen eines Fehlers abgebrochen!"});
}

TEST_F(InstallationTest, RenamesBeforeAndAfter) {
  // Write creates missing parent folders, so this also makes the target folder before the run.
  testing::Write(Target() + "/ALT.DAT", "old data");
  testing::Write(Target() + "/KEEP.DAT", "kept");
  testing::Write(Target() + "/KEEP.BAK", "already there");
  // One rename works, one finds its new name taken and one finds no source. The last two are
  // passed over without stopping the run. The rename afterwards applies to the file that this same
  // run has copied.
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() +
               "\nA=LIESMICH.TXT\n[Umbenennen-vorher]\nALT.DAT=ALT.BAK\nKEEP.DAT=KEEP.BAK\nFEHLT.DAT=X.BAK\n"
               "[Umbenennen-nachher]\nLIESMICH.TXT=LIESMICH.DOC\n[Programmgruppe]\nEinrichten=nein\n")
                  .toUtf8());
  Installation installation = Make();
  // One step for the target folder, one for the file, three renames before and one after make 6;
  // the group is switched off. Skipped renames count too, so the bar still reaches 100.
  EXPECT_EQ(installation.TotalSteps(Choices(installation)), 6);
  ASSERT_EQ(installation.Run(Choices(installation), view), Outcome::Succeeded);
  EXPECT_EQ(FilesUnder(Target()), QStringList({"ALT.BAK", "KEEP.BAK", "KEEP.DAT", "LIESMICH.DOC"}));
  EXPECT_EQ(Contents(Target() + "/KEEP.BAK"), "already there");
  EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), "Umbenennen ALT.DAT -> ALT.BAK"),
            view.texts.end());
  EXPECT_EQ(view.percents.back(), 100);
}

TEST_F(InstallationTest, HostileScriptNamesAreRefused) {
  // A source outside the distribution folder, a rename out of the target and an INI
  // file outside the Windows directory.
  testing::Write(tree.Path("secret"), "not for the target");
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() + "\nA=..\\secret\n").toUtf8());
  ASSERT_EQ(Make().Run(Choices(Make()), view), Outcome::Failed);
  EXPECT_EQ(BoxTexts()[0], LoadString(kUnsafeName) + "..\\secret");
  EXPECT_TRUE(FilesUnder(Target()).isEmpty());

  ui.Clear();
  testing::Write(Target() + "/A.DAT", "a");
  tree.Script(
      ("[Kopieren]\nZielverzeichnis=" + Target() + "\n[Umbenennen-vorher]\nA.DAT=../../A.DAT\n").toUtf8());
  // Unlike an occupied new name, a new name that leads out of the target ends the run as Failed,
  // and A.DAT stays where it was.
  ASSERT_EQ(Make().Run(Choices(Make()), view), Outcome::Failed);
  EXPECT_EQ(FilesUnder(Target()), QStringList{"A.DAT"});

  ui.Clear();
  tree.Script(("[Kopieren]\nZielverzeichnis=" + Target() +
               "\n[Programmgruppe]\nEinrichten=nein\n[INI]\n../../EVIL.INI=a;b;c;\nSUB/X.INI=a;b;c;\n"
               "GUT.INI=a;b;c;\nKAPUTT.INI=nur ein Teil\n")
                  .toUtf8());
  // Refused INI entries, unlike refused files, do not fail the run: each gets its own box and the
  // next one is tried. SUB/X.INI shows that even a subfolder is refused, and KAPUTT.INI lacks the
  // parts for section, key and value.
  ASSERT_EQ(Make().Run(Choices(Make()), view), Outcome::Succeeded);
  EXPECT_EQ(BoxTexts(),
            QStringList({"Eintrag in ../../EVIL.INI konnte nicht geschrieben werden!",
                         "Eintrag in SUB/X.INI konnte nicht geschrieben werden!",
                         "In die Datei GUT.INI muß folgender Eintrag aufgenommen werden:\n\n[a]\n\rb=c"
                         "\n\nEintragung jetzt automatisch ausführen?",
                         "Eintrag in KAPUTT.INI konnte nicht geschrieben werden!",
                         "Installation erfolgreich beendet"}));
  EXPECT_EQ(FilesUnder(tree.Path("win")), QStringList{"GUT.INI"});
  EXPECT_FALSE(QFileInfo::exists(tree.root.path() + "/EVIL.INI"));
}

}  // namespace
}  // namespace installer
