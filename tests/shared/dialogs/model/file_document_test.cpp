/*
 * Drives FileDocument through a small derived class and checks saving, backups, failed saves and
 * the question asked before closing. NoteDocument supplies the record, and the base class puts the
 * header and the trailer around it. The fixture replaces the two places where a user would act: a
 * scripted chooser answers the file name dialog, and a scripted UI answers and records message
 * boxes. Answers have to be queued before the call that uses them. Each test then compares the
 * bytes on disk with Expected() or checks which name, flags and files are left.
 */
#include "shared/dialogs/model/file_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/stream.h"
#include "platform/ui.h"
#include "tests/support/full_disk.h"

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

// A document whose record is one type number and a text.
class NoteDocument : public dialogs::FileDocument {
 public:
  // In this order the texts are the title, the name pattern, the filter description, the kind in
  // the header, the version and the end text.
  NoteDocument() : FileDocument("Notiz 1", "*.not", "Notizen", "NOTE_File", "02.00", "NOTE_End") {
    caption = "Programm";
  }
  // Writes just the part between version and end text. The number 77 is stored as the two bytes 4d
  // 00, low byte first, which Expected() spells out.
  void WriteRecord(platform::OutStream& out) const override {
    out.PutWord(77);
    out.PutString(body);
  }
  void AfterSave() override { ++afterSaves; }
  QByteArray body = "Inhalt";
  int afterSaves = 0;
};

QByteArray Expected(const QByteArray& body) {
  // The length 18 is given because the text holds a zero byte, where a C string would end: 1 + 9
  // for the kind, 1 + 5 for the version and 2 for the number. The literal is split after \x05,
  // since the digits of "02.00" would otherwise be read as part of the hex escape. The body has
  // one length byte here, so this helper suits short bodies.
  return QByteArray(
             "\x09NOTE_File\x05"
             "02.00"
             "\x4d\x00",
             18) +
         char(body.size()) + body + "\x08NOTE_End";
}

// The marker keeps a missing file apart from an empty one in a comparison.
QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& name, const QByteArray& data) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

class FileDocumentTest : public ::testing::Test {
 protected:
  // The chooser is registered globally but lives in the fixture. TearDown takes it out again so
  // that no pointer to a destroyed object stays behind.
  void SetUp() override { dialogs::SetFileNameChooser(&chooser); }
  void TearDown() override { dialogs::SetFileNameChooser(nullptr); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  platform::ScriptedUi ui;
  // Must be declared after ui, because members are initialised in the order of their declaration
  // and this one is given ui.
  platform::ScopedUi scoped{ui};
  dialogs::ScriptedFileNameChooser chooser;
  NoteDocument doc;
};

TEST_F(FileDocumentTest, SavingANewDocumentAsksForANameAndWritesHeaderRecordAndTrailer) {
  chooser.Answer(Path("a.not"));
  ASSERT_TRUE(doc.Save());
  ASSERT_EQ(chooser.Requests().size(), 1u);
  EXPECT_EQ(chooser.Requests()[0].filterDescription, "Notizen");
  EXPECT_EQ(chooser.Requests()[0].pattern, "*.not");
  EXPECT_EQ(chooser.Requests()[0].startName, "");
  EXPECT_EQ(ReadAll(Path("a.not")), Expected("Inhalt"));
  EXPECT_EQ(doc.fileName, Path("a.not"));
  EXPECT_TRUE(doc.hasFile);
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(doc.afterSaves, 1);
  EXPECT_TRUE(ui.Boxes().empty());

  // A second save goes to the same file without asking; the first one becomes the backup.
  doc.body = "Neu";
  doc.MarkModified();
  ASSERT_TRUE(doc.Save());
  EXPECT_EQ(chooser.Requests().size(), 1u);
  EXPECT_EQ(ReadAll(Path("a.not")), Expected("Neu"));
  EXPECT_EQ(ReadAll(Path("a.BAK")), Expected("Inhalt"));
}

TEST_F(FileDocumentTest, SaveAsStartsFromTheCurrentNameAndCancellingWritesNothing) {
  chooser.Answer(Path("first.not"));
  ASSERT_TRUE(doc.SaveAs());
  // A null name is how the chooser reports a cancelled dialog. SaveAs then returns false and
  // leaves the modified flag set.
  chooser.Answer(QString());  // "Abbrechen"
  doc.MarkModified();
  EXPECT_FALSE(doc.SaveAs());
  EXPECT_EQ(chooser.Requests().back().startName, Path("first.not"));
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"first.not"});

  dialogs::SetFileNameChooser(nullptr);  // no dialog registered: nothing is chosen
  EXPECT_FALSE(doc.SaveAs());
}

TEST_F(FileDocumentTest, ANameWithoutExtensionGetsTheBackupExtensionAppended) {
  Put(Path("ANLAGE"), "alt");
  ASSERT_TRUE(doc.SaveTo(Path("ANLAGE"), ".BAK"));
  EXPECT_EQ(ReadAll(Path("ANLAGE.BAK")), "alt");
  EXPECT_EQ(ReadAll(Path("ANLAGE")), Expected("Inhalt"));
  // Without a backup extension the old file is simply replaced.
  doc.body = "x";
  // The old file is now the one saved above. The backup still reads "alt", which shows that an
  // empty extension leaves an existing backup alone.
  ASSERT_TRUE(doc.SaveTo(Path("ANLAGE"), ""));
  EXPECT_EQ(ReadAll(Path("ANLAGE.BAK")), "alt");
}

TEST_F(FileDocumentTest, AnUncreatableNameIsReportedAndKeepsNameFlagAndOldFiles) {
  chooser.Answer(Path("a.not"));
  ASSERT_TRUE(doc.Save());
  doc.MarkModified();
  // The three names fail for different reasons: a folder that is missing, a name that is itself a
  // folder, and no name. The boxes are cleared in each round so that the count of 1 belongs to
  // that name.
  for (const QString& bad : {Path("no/such/dir/b.not"), dir.path(), QString()}) {
    ui.Clear();
    EXPECT_FALSE(doc.SaveTo(bad, ".BAK")) << bad.toStdString();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Ungültiger Dateiname");
    EXPECT_EQ(ui.Boxes()[0].caption, "Programm");
    EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
  }
  EXPECT_EQ(doc.fileName, Path("a.not"));
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(ReadAll(Path("a.not")), Expected("Inhalt"));
}

TEST_F(FileDocumentTest, AFailedSaveOverAnExistingFileKeepsItAndMakesNoBackup) {
  Put(Path("ro.not"), "alt");
  // Without write permission on the folder, no file can be created or renamed in it, although
  // ro.not itself could be written.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool failed = !doc.SaveTo(Path("ro.not"), ".BAK");
  // The rights are restored before anything is checked, because an early return would leave a
  // folder that QTemporaryDir cannot empty.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!failed) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_EQ(ReadAll(Path("ro.not")), "alt");
  EXPECT_FALSE(QFile::exists(Path("ro.BAK")));
  EXPECT_TRUE(doc.modified);
}

// A file size limit makes every write past it fail, as a full disk does.
TEST_F(FileDocumentTest, AFullDiskKeepsTheFileAndItsOlderBackup) {
  chooser.Answer(Path("a.not"));
  ASSERT_TRUE(doc.Save());
  Put(Path("a.BAK"), "älter");
  doc.body = QByteArray(200, 'x');
  doc.MarkModified();
  // The document needs 18 + 1 + 200 + 9 = 228 bytes, so the write breaks off at the limit of 64.
  // The limit is set after the first save and the older backup are on disk.
  testdisk::FullDisk disk(64);
  ASSERT_TRUE(disk.Set());
  const bool saved = doc.Save();
  // Lifted before the checks, so that it cannot disturb what the test itself writes.
  disk.Lift();
  EXPECT_FALSE(saved);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            "Fehler:\n\r\rDatei " + Path("a.not") + "\n\rkonnte nicht geschrieben werden!");
  EXPECT_EQ(ReadAll(Path("a.not")), Expected("Inhalt"));
  EXPECT_EQ(ReadAll(Path("a.BAK")), "älter");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.BAK", "a.not"})) << "no temporary left";
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.fileName, Path("a.not"));
}

TEST_F(FileDocumentTest, CloseQuestionOfANewWindowNamesItsTitle) {
  struct Case {
    int answer;
    QString chosen;
    bool mayClose;
    bool saved;
  };
  const Case cases[] = {{IDNO, "", true, false},
                        {IDCANCEL, "", false, false},
                        {IDYES, "c.not", true, true},
                        {IDYES, "", false, false}};  // the save dialog was cancelled
  for (const Case& c : cases) {
    // A new document for each round, since a successful save gives it a file and the question
    // would change. It has not been marked as modified: having no file is enough to be asked.
    NoteDocument fresh;
    ui.Clear();
    ui.Answer(c.answer);
    // Only Yes leads on to the save dialog, so a name is scripted for no other answer. If that
    // dialog is cancelled, the window must stay open.
    if (c.answer == IDYES) chooser.Answer(c.chosen.isEmpty() ? QString() : Path(c.chosen));
    EXPECT_EQ(fresh.CanClose(), c.mayClose) << c.answer;
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "Notiz 1 wurde nicht gesichert!\n\r\rJetzt sichern vor Schließen des Fensters?");
    EXPECT_EQ(ui.Boxes()[0].caption, "Programm");
    EXPECT_EQ(ui.Boxes()[0].style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    EXPECT_EQ(fresh.hasFile, c.saved);
    QFile::remove(Path("c.not"));
  }
}

TEST_F(FileDocumentTest, CloseQuestionOfAChangedFileNamesTheFileAndAnUnchangedOneAsksNothing) {
  chooser.Answer(Path("d.not"));
  ASSERT_TRUE(doc.Save());
  EXPECT_TRUE(doc.CanClose());
  EXPECT_TRUE(ui.Boxes().empty());

  doc.body = "geändert";
  // Assigning body tells the base class nothing. Without this call the document would count as
  // unchanged and CanClose() would ask nothing.
  doc.MarkModified();
  ui.Answer(IDYES);
  EXPECT_TRUE(doc.CanClose());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, Path("d.not") + " wurde verändert!\n\r\rSichern vor Schließen des Fensters?");
  EXPECT_EQ(ReadAll(Path("d.not")), Expected("geändert"));
  EXPECT_EQ(chooser.Requests().size(), 1u) << "a named file is saved without the dialog";
}

TEST_F(FileDocumentTest, TakeOverCopiesTitleNameAndVersionAndClearsModified) {
  NoteDocument read;
  read.title = "Gelesen";
  // The file need not exist: the name is just recorded. The version taken over is 01.05, the one
  // passed in, not the 02.00 given to the constructor.
  doc.TakeOver(read, "/x/y.not", "01.05");
  EXPECT_EQ(doc.title, "Gelesen");
  EXPECT_EQ(doc.fileName, "/x/y.not");
  EXPECT_TRUE(doc.hasFile);
  EXPECT_EQ(doc.fileVersion, "01.05");
  EXPECT_FALSE(doc.modified);
}

}  // namespace
