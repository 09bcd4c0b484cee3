// The train-number list and its file: the records, saving with a backup, reading
// back, the refusal of a wrong kind and of a cut file, the start and the question
// at exit.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "automation/model/train_numbers.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_document.h"

namespace automation_tests {
namespace {

using taviro::TrainNumber;
using taviro::TrainNumberList;

// Flattens a list to its visible texts in list order, so one comparison with a QStringList checks
// count, order and wording together.
QStringList Texts(const dialogs::ItemCollection& items) {
  QStringList texts;
  for (const auto& item : items)
    texts << item->ItemText();
  return texts;
}

// A file that can't be opened gives an empty array, so a missing file shows up as a mismatch in
// the caller's comparison.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper, not the
// calling test. The QFile closes on return, so the bytes are on disk before the caller loads them.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// scoped is declared after ui, so it is built after it and destroyed before it. gtest makes a new
// fixture for each test, which therefore starts with an empty folder and no recorded boxes.
class TrainNumbersTest : public ::testing::Test {
 protected:
  TrainNumbersTest() : scoped(ui) {}
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Entries go straight into items, which leaves modified unset; QuestionAtExit relies on that for
  // its unchanged list.
  TrainNumberList ListOf(std::initializer_list<const char*> texts) {
    TrainNumberList list;
    for (const char* t : texts)
      list.items.push_back(std::make_unique<TrainNumber>(QString::fromUtf8(t)));
    return list;
  }
  QTemporaryDir dir;
  platform::ScriptedUi ui;
  platform::ScopedUi scoped;
};

TEST_F(TrainNumbersTest, FileLayoutIsKindVersionListAndEndMarker) {
  TrainNumberList list = ListOf({"IC 602", "Gü 5"});
  ASSERT_TRUE(list.SaveTo(Path("z.zgl")));
  QByteArray expected;
  // A string is stored as a 16-bit length, low byte first, then its characters without a
  // terminator: "Zugnummern" becomes 0A 00 and ten bytes.
  auto text = [&expected](const QByteArray& t) {
    expected += char(t.size() & 0xFF);
    expected += char(t.size() >> 8);
    expected += t;
  };
  text("Zugnummern");
  text("1.2 ");
  // The explicit size is needed because the literal contains zero bytes, and a conversion without
  // it would stop at the first one.
  expected += QByteArray("\x02\x00\x0a\x00\x0a\x00", 6);  // count, capacity, growth step
  expected += QByteArray(
      "\x8c\x0a"
      "IC 602\0\0\0",
      11);  // type 2700, nine text bytes
  // The umlaut is stored as the single byte FC, not as its two UTF-8 bytes. The text is thus four
  // bytes long, and five zeros fill it up to nine.
  expected += QByteArray(
      "\x8c\x0a"
      "G\xFC 5\0\0\0\0\0",
      11);
  text("Zugnummern_EOF");
  EXPECT_EQ(Read(Path("z.zgl")).toHex(' '), expected.toHex(' '));
}

TEST_F(TrainNumbersTest, SavingKeepsTheOldFileAsBakAndReadsBack) {
  TrainNumberList first = ListOf({"E 1"});
  ASSERT_TRUE(first.SaveTo(Path("zuege.zgl")));
  const QByteArray old = Read(Path("zuege.zgl"));
  TrainNumberList second = ListOf({"D 2", "RE 12345678"});  // cut to eight characters
  second.modified = true;
  ASSERT_TRUE(second.SaveTo(Path("zuege.zgl")));
  EXPECT_FALSE(second.modified);
  EXPECT_EQ(Read(Path("zuege.BAK")), old);

  TrainNumberList loaded;
  loaded.LoadTrainNumbers(Path("zuege.zgl"));
  EXPECT_EQ(Texts(loaded.items), (QStringList{"D 2", "RE 12345"}));
  EXPECT_EQ(loaded.fileName, Path("zuege.zgl"));
  EXPECT_FALSE(loaded.modified);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TrainNumbersTest, WrongKindAndCutFileAreRefusedWithTheirMessages) {
  TrainNumberList good = ListOf({"A", "B", "C"});
  ASSERT_TRUE(good.SaveTo(Path("gut.zgl")));
  const QByteArray bytes = Read(Path("gut.zgl"));
  QByteArray wrongKind = bytes;
  // Bytes 0 and 1 hold the length, so index 2 is the first letter. Changing its case alone is
  // enough for a refusal.
  wrongKind[2] = 'z';  // "zugnummern"
  WriteBytes(Path("art.zgl"), wrongKind);
  // The marker "Zugnummern_EOF" has 14 characters plus its two length bytes, which makes the 16
  // bytes removed here.
  WriteBytes(Path("kurz.zgl"), bytes.left(bytes.size() - 16));  // the end marker is missing
  // Kind, version and list header take 12 + 6 + 6 = 24 bytes and an entry 11. "A" ends at 35 and
  // "B" would end at 46, so 40 leaves one whole entry.
  WriteBytes(Path("mitten.zgl"), bytes.left(40));               // cut inside the second entry

  struct Row {
    const char* file;
    const char* message;
    // Entries read before the error stay in the list when it is loaded at the start.
    QStringList kept;
  } rows[] = {
      {"art.zgl", "Falscher Dateityp!", {}},
      {"kurz.zgl", "Datei fehlerhaft!", {"A", "B", "C"}},
      {"mitten.zgl", "Datei fehlerhaft!", {"A"}},
  };
  for (const Row& row : rows) {
    ui.Clear();
    TrainNumberList list;
    list.LoadTrainNumbers(Path(row.file));
    ASSERT_EQ(ui.Boxes().size(), 1u) << row.file;
    EXPECT_EQ(ui.Boxes()[0].text, QString::fromUtf8(row.message)) << row.file;
    EXPECT_EQ(ui.Boxes()[0].caption, Path(row.file));
    EXPECT_EQ(ui.Boxes()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_TRUE(list.fileName.isEmpty()) << row.file;  // TrainLabels becomes empty
    EXPECT_EQ(Texts(list.items), row.kept) << row.file;

    // Loading later (the dialog's "Laden...") keeps the list it had.
    TrainNumberList other = ListOf({"X"});
    // Load() differs from LoadTrainNumbers() here: on a refusal neither the entries nor the name
    // may change, not even to the part that was readable.
    other.fileName = Path("gut.zgl");
    EXPECT_FALSE(other.Load(Path(row.file)));
    EXPECT_EQ(Texts(other.items), QStringList{"X"});
    EXPECT_EQ(other.fileName, Path("gut.zgl"));
  }
}

TEST_F(TrainNumbersTest, NoNameOrMissingFileAtStartGivesAnEmptyListSilently) {
  for (const QString& name : {QString(), Path("fehlt.zgl")}) {
    TrainNumberList list;
    list.LoadTrainNumbers(name);
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.fileName.isEmpty());
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TrainNumbersTest, QuestionAtExit) {
  TrainNumberList unchanged = ListOf({"A"});
  EXPECT_TRUE(unchanged.AskSaveTrainNumbers());
  EXPECT_TRUE(ui.Boxes().empty());

  TrainNumberList list = ListOf({"A"});
  list.fileName = Path("exit.zgl");
  list.modified = true;
  // The answers are used up in this order, one for each of the three calls below. A result of true
  // means the program may close.
  ui.Answer({platform::IDCANCEL, platform::IDNO, platform::IDYES});
  EXPECT_FALSE(list.AskSaveTrainNumbers());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Zugnummern nicht gesichert! Jetzt speichern?"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Gleisbildstellwerk"));
  EXPECT_EQ(ui.Boxes()[0].style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  // "No" lets the program close without writing, and modified has to stay set: the next call must
  // ask again to reach the "Yes".
  EXPECT_TRUE(list.AskSaveTrainNumbers());
  EXPECT_FALSE(QFile::exists(Path("exit.zgl")));
  EXPECT_TRUE(list.AskSaveTrainNumbers());
  EXPECT_TRUE(QFile::exists(Path("exit.zgl")));
  EXPECT_FALSE(list.modified);
}

TEST_F(TrainNumbersTest, YesWithoutAFileNameAsksForOneAndAFailedSaveKeepsTheProgramOpen) {
  dialogs::ScriptedFileNameChooser chooser;
  // The chooser is a local object, so the pointer to it is reset at the end of the test.
  dialogs::SetFileNameChooser(&chooser);
  TrainNumberList list = ListOf({"A"});
  list.modified = true;
  chooser.Answer(QString());  // "Abbrechen" in the save dialog
  chooser.Answer(Path("neu.zgl"));
  ui.Answer({platform::IDYES, platform::IDYES});
  EXPECT_FALSE(list.AskSaveTrainNumbers());
  EXPECT_TRUE(list.AskSaveTrainNumbers());
  // The cancelled choice left the list without a name, so the second "Yes" had to ask for one
  // again.
  ASSERT_EQ(chooser.Requests().size(), 2u);
  EXPECT_EQ(chooser.Requests()[0].pattern, QStringLiteral("*.zgl"));
  EXPECT_EQ(list.fileName, Path("neu.zgl"));
  EXPECT_TRUE(QFile::exists(Path("neu.zgl")));

  list.modified = true;
  // The folder doesn't exist, so the save fails. Box 0 is then the question and box 1 the failure
  // message.
  list.fileName = Path("kein/ordner/da.zgl");
  ui.Clear();
  ui.Answer(platform::IDYES);
  EXPECT_FALSE(list.AskSaveTrainNumbers());
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[1].text, QStringLiteral("Zugnummern konnten nicht gespeichert werden!"));
  EXPECT_TRUE(list.modified);
  dialogs::SetFileNameChooser(nullptr);
}

}  // namespace
}  // namespace automation_tests
