// The shared file helpers: backup names and backups, window-state texts, the
// document header check and collection files with their damaged forms.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <optional>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>

#include "platform/stream.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_helpers.h"
#include "tests/support/full_disk.h"

// The last step of a save gives the new file its name; a test can make that step fail
// as a dying disk would.
namespace {
// Holds the full encoded path whose naming is to fail; while it is empty, both replacements below
// pass every call on.
QByteArray g_failNaming;
}  // namespace

// A definition in the program itself comes before the one in the C library when symbols are
// resolved, so calls from a dynamically linked Qt arrive here as well.
extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  // RTLD_NEXT looks for the next definition after this one. Calling rename by name would come back
  // here and recurse without end.
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  // Just the target is compared, so moving the old file to its backup name still works while
  // giving the new file its name fails.
  if (!g_failNaming.isEmpty() && g_failNaming == to) {
    errno = EIO;
    return -1;
  }
  return real(from, to);
}

// A new file with no old one to replace may be given its name by a link instead.
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  using Link = int (*)(int, const char*, int, const char*, int);
  static const auto real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "linkat"));
  // The same test as in rename, because a first save may take this path and has to fail in the
  // same way.
  if (!g_failNaming.isEmpty() && g_failNaming == to) {
    errno = EIO;
    return -1;
  }
  return real(fromDir, from, toDir, to, flags);
}

namespace dialogs {
namespace {

// The rows cover both kinds of path separator. The dot in the folder "bahn.d" is not taken for an
// extension, a name without one gets it appended, and the bare dot of "anlage." is replaced, not
// doubled.
TEST(BackupNameTest, ReplacesTheExtensionOfTheLastComponent) {
  const std::pair<const char*, const char*> rows[] = {
      {"C:\\BAHN\\ANLAGE.TVR", "C:\\BAHN\\ANLAGE.BAK"},
      {"C:\\BAHN\\ANLAGE", "C:\\BAHN\\ANLAGE.BAK"},
      {"/home/anna/bahn.d/anlage", "/home/anna/bahn.d/anlage.BAK"},
      {"/home/anna/anlage.tvr", "/home/anna/anlage.BAK"},
      {"anlage.", "anlage.BAK"},
  };
  for (const auto& [name, backup] : rows) {
    EXPECT_EQ(BackupName(QString::fromUtf8(name), QStringLiteral(".BAK")), QString::fromUtf8(backup)) << name;
  }
}

// A file that cannot be opened reads as empty, so tests for a missing file have to check its
// existence separately.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The function returns void because ASSERT_TRUE leaves it with a plain return. A failure here ends
// the helper but not the test that called it.
void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(MakeBackupTest, TheFileReplacesAnOlderBackup) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("anlage.tvr"));
  const QString backup = dir.filePath(QStringLiteral("anlage.BAK"));
  EXPECT_TRUE(MakeBackup(name, QStringLiteral(".BAK")));  // nothing there: nothing happens
  EXPECT_FALSE(QFileInfo::exists(backup));
  Write(name, "new");
  Write(backup, "old");
  EXPECT_TRUE(MakeBackup(name, QStringLiteral(".BAK")));
  // The backup is made by moving the file, so nothing is left under the old name afterwards.
  EXPECT_FALSE(QFileInfo::exists(name));
  EXPECT_EQ(ReadAll(backup), "new");
  // A file that already has the backup's name is its own backup and stays.
  EXPECT_TRUE(MakeBackup(backup, QStringLiteral(".BAK")));
  EXPECT_EQ(ReadAll(backup), "new");
}

// Every way a save ends, with an old file and an older backup beside it.
TEST(WriteFileReplacingTest, TheOlderBackupStaysUntilTheNewFileHasItsName) {
  // kDiskFull breaks the writing of the contents, while kCommitFails lets them be written and
  // breaks the step that gives the file its name.
  enum Fault { kNone, kDiskFull, kCommitFails };
  struct Row {
    const char* what;
    bool oldFile;
    const char* extension;
    Fault fault;
    WriteOutcome outcome;
    const char* file;    // afterwards; nullptr: absent
    const char* backup;  // afterwards
  };
  // Where a row has them, the file starts as "old" and the backup as "older". The backup may
  // change to "old" only if the save succeeds, an old file exists and an extension is given. In
  // the other rows it must still read "older".
  const Row rows[] = {
      {"saved", true, ".BAK", kNone, WriteOutcome::Written, "new contents", "old"},
      {"first save", false, ".BAK", kNone, WriteOutcome::Written, "new contents", "older"},
      {"no backup asked", true, "", kNone, WriteOutcome::Written, "new contents", "older"},
      {"disk full", true, ".BAK", kDiskFull, WriteOutcome::NotWritten, "old", "older"},
      {"commit fails", true, ".BAK", kCommitFails, WriteOutcome::NotWritten, "old", "older"},
      {"commit of a first save fails", false, ".BAK", kCommitFails, WriteOutcome::NotWritten, nullptr,
       "older"},
  };
  for (const Row& row : rows) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("anlage.tvr"));
    const QString backup = dir.filePath(QStringLiteral("anlage.BAK"));
    if (row.oldFile) Write(name, "old");
    Write(backup, "older");
    // The mode marks the old file. Finding 0640 on the backup later shows that the file itself was
    // moved and not copied with new rights.
    if (row.oldFile) ::chmod(QFile::encodeName(name).constData(), 0640);

    // Optional, so that the limit exists in the one row that asks for it and ends with reset().
    std::optional<testdisk::FullDisk> disk;
    if (row.fault == kDiskFull) {
      // The new contents have 12 bytes and do not fit into 5. The files prepared above were
      // written before the limit applies.
      disk.emplace(5);
      ASSERT_TRUE(disk->Set());
    }
    if (row.fault == kCommitFails) g_failNaming = QFile::encodeName(name);
    const WriteOutcome outcome = WriteFileReplacing(name, "new contents", QString::fromUtf8(row.extension));
    // Both faults are removed before the checks, as a failing ASSERT leaves the test and would
    // carry the fault into the next one.
    g_failNaming.clear();
    disk.reset();

    EXPECT_EQ(outcome, row.outcome) << row.what;
    EXPECT_EQ(QFileInfo::exists(name), row.file != nullptr) << row.what;
    if (row.file != nullptr) {
      EXPECT_EQ(ReadAll(name), row.file) << row.what;
    }
    EXPECT_EQ(ReadAll(backup), row.backup) << row.what;
    // The backup is the old file itself, with its permissions; nothing else is left behind.
    struct stat st {};
    if (row.outcome == WriteOutcome::Written && row.oldFile && *row.extension != 0) {
      ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u) << row.what;
    }
    // entryList sorts by name, so the backup comes first. Hidden files are listed too, which would
    // reveal a temporary file whose name starts with a dot.
    QStringList expected{QStringLiteral("anlage.BAK")};
    if (row.file != nullptr) expected << QStringLiteral("anlage.tvr");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected) << row.what;
  }
}

TEST(WriteFileReplacingTest, ANameThatCannotBeAFileIsRefused) {
  QTemporaryDir dir;
  // NotCreated means that no file could be opened for this name at all, unlike NotWritten, where
  // writing or naming it failed.
  EXPECT_EQ(WriteFileReplacing(QString(), "x", QString()), WriteOutcome::NotCreated);
  EXPECT_EQ(WriteFileReplacing(dir.path(), "x", QString()), WriteOutcome::NotCreated);
  EXPECT_EQ(WriteFileReplacing(dir.filePath(QStringLiteral("fehlt/a.tvr")), "x", QString()),
            WriteOutcome::NotCreated);
}

TEST(WindowStateTest, TextAndParseAgree) {
  // The four numbers are the edges left, top, right and bottom. The last two arguments are the
  // minimised and the maximised flag, which choose the word at the end.
  EXPECT_EQ(WindowStateText(QStringLiteral("C:\\BAHN\\A.TVR"), 10, 20, 410, 320, false, false),
            QStringLiteral("C:\\BAHN\\A.TVR,10,20,410,320,Window"));
  EXPECT_EQ(WindowStateText(QStringLiteral("a"), -5, 0, 5, 10, true, false),
            QStringLiteral("a,-5,0,5,10,Icon"));
  EXPECT_EQ(WindowStateText(QStringLiteral("a"), 0, 0, 1, 1, false, true),
            QStringLiteral("a,0,0,1,1,Maximized"));

  struct Row {
    const char* text;
    const char* name;
    int x, y, w, h;
    bool minimised, maximised;
  };
  // Parsing turns the edges into a size: 410 - 10 = 400 wide and 320 - 20 = 300 high, and with a
  // negative left edge 5 - (-5) = 10. A missing last word means a normal window. A field that is
  // no number, or too few fields, makes the whole text invalid.
  const Row rows[] = {
      {"C:\\BAHN\\A.TVR,10,20,410,320,Window", "C:\\BAHN\\A.TVR", 10, 20, 400, 300, false, false},
      {"/x/a.tvr,0,0,100,50", "/x/a.tvr", 0, 0, 100, 50, false, false},
      {"a,-5,0,5,10,Icon", "a", -5, 0, 10, 10, true, false},
      {"a,1,2,3,4,Maximized", "a", 1, 2, 2, 2, false, true},
      {"a,1,zwei,3,4,Window", "", 0, 0, 0, 0, false, false},
      {"a,1,2,3", "", 0, 0, 0, 0, false, false},
  };
  for (const Row& row : rows) {
    const WindowState s = ParseWindowStateText(QString::fromUtf8(row.text));
    EXPECT_EQ(s.name, QString::fromUtf8(row.name)) << row.text;
    // An empty name is the sign of a refused text, and the other values are not checked then.
    if (s.name.isEmpty()) continue;
    EXPECT_EQ(s.x, row.x) << row.text;
    EXPECT_EQ(s.y, row.y) << row.text;
    EXPECT_EQ(s.width, row.w) << row.text;
    EXPECT_EQ(s.height, row.h) << row.text;
    EXPECT_EQ(s.minimised, row.minimised) << row.text;
    EXPECT_EQ(s.maximised, row.maximised) << row.text;
  }
}

TEST(ProgramDirectoryTest, EndsWithASeparatorAndExists) {
  const QString dir = ProgramDirectory();
  // The separator at the end lets a caller append a file name directly.
  EXPECT_TRUE(dir.endsWith(QLatin1Char('/')));
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(CheckFileHeaderTest, KindAndVersionDecide) {
  struct Row {
    QByteArray kind;
    QByteArray version;  // null: the file ends after the kind
    bool accepted;
    const char* message;
  };
  // The program's own version in this test is 01.10. Equal and older versions are accepted and
  // 01.11 is already too new. The kind is compared with case, so "taviro" is refused.
  const Row rows[] = {
      {"TAVIRO", "01.10", true, nullptr},
      {"TAVIRO", "00.99", true, nullptr},
      {"TAVIRO", "01.09", true, nullptr},
      {"TAVIRO", "01.11", false, "Fehler:\n\r\rDatei a.tvr\n\r falsche Programmversion"},
      {"TAVIRO", "02.00", false, "Fehler:\n\r\rDatei a.tvr\n\r falsche Programmversion"},
      {"TAVIRO", QByteArray(), true, nullptr},  // a missing version counts as 00.00
      {"", "01.10", false, "Fehler:\n\r\rDatei a.tvr enthält keine Gleisbilddatei"},
      {"taviro", "01.10", false, "Fehler:\n\r\rDatei a.tvr enthält keine Gleisbilddatei"},
  };
  for (const Row& row : rows) {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    platform::OutStream out;
    out.PutString(row.kind);
    // A null version is left out of the stream altogether, which is different from writing an
    // empty one.
    if (!row.version.isNull()) out.PutString(row.version);
    for (bool quiet : {true, false}) {
      // Checking the header consumes the stream, so each pass needs a new one over the same bytes.
      platform::InStream in(out.Data());
      QByteArray version;
      EXPECT_EQ(
          CheckFileHeader(in, "TAVIRO", "01.10", QStringLiteral("a.tvr"), QStringLiteral("Gleisbilddatei"),
                          quiet, QStringLiteral("Gleisbildstellwerk"), &version),
          row.accepted)
          << row.kind.constData() << " " << row.version.constData();
      // The version is compared just for accepted headers; a refused one makes no promise about it
      // here.
      if (row.accepted) {
        EXPECT_EQ(version, row.version.isNull() ? QByteArray("00.00") : row.version);
      }
    }
    if (row.message == nullptr) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);  // the quiet pass said nothing
      EXPECT_EQ(ui.Boxes()[0].text, QString::fromUtf8(row.message));
      EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Gleisbildstellwerk"));
    }
  }
}

// A small stored object: a label of up to 8 characters.
class Label : public platform::Streamable {
 public:
  explicit Label(QByteArray t = {}) : text(std::move(t)) {}
  uint16_t StreamType() const override { return 2700; }
  // Nine bytes are eight characters and the closing zero. The field has this size however short
  // the text is, which the size calculation in the round trip test relies on.
  void Write(platform::OutStream& out) const override { out.PutZeroTerminated(text, 9); }
  bool Read(platform::InStream& in) override {
    text = in.GetZeroTerminated(9);
    return in.Ok();
  }
  QByteArray text;
};

class CollectionFileTest : public ::testing::Test {
 protected:
  CollectionFileTest() {
    // The number must match Label::StreamType(), or reading a stored label would find no factory
    // for it.
    registry.Register(2700, [] { return std::make_unique<Label>(); });
  }
  static ObjectCollection Labels(std::initializer_list<const char*> texts) {
    ObjectCollection c;
    for (const char* t : texts)
      c.push_back(std::make_unique<Label>(t));
    return c;
  }
  static std::vector<QByteArray> Texts(const ObjectCollection& c) {
    std::vector<QByteArray> v;
    for (const auto& o : c)
      v.push_back(static_cast<const Label&>(*o).text);
    return v;
  }
  QString path() const { return dir.filePath(QStringLiteral("liste.zgl")); }

  QTemporaryDir dir;
  platform::TypeRegistry registry;
  platform::ScriptedUi ui;
  platform::ScopedUi scoped{ui};
};

TEST_F(CollectionFileTest, RoundTripAndBackup) {
  ASSERT_TRUE(WriteCollectionFile(path(), "Zugnummern", "1.2 ", "Zugnummern_EOF", Labels({"IC 600", "D 1"})));
  // In bytes this is 12 + 6 + 6 + 22 + 16 = 62. Each text has a length of two bytes in front, and
  // each object a type number of two bytes before its nine.
  const QByteArray first = ReadAll(path());
  // kind, version, count 2, capacity 10, growth 10, two objects, end text
  EXPECT_EQ(first.size(), (2 + 10) + (2 + 4) + 6 + 2 * (2 + 9) + (2 + 14));
  ASSERT_TRUE(WriteCollectionFile(path(), "Zugnummern", "1.2 ", "Zugnummern_EOF", Labels({"E 3"})));
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("liste.BAK"))), first);

  // "alt" must be gone after reading, as a successful read replaces what the collection held.
  ObjectCollection read = Labels({"alt"});
  QByteArray version;
  ASSERT_TRUE(ReadCollectionFile(path(), "Zugnummern", &version, "Zugnummern_EOF", registry, read));
  EXPECT_EQ(version, "1.2 ");
  EXPECT_EQ(Texts(read), std::vector<QByteArray>{"E 3"});
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_FALSE(WriteCollectionFile(QString(), "Zugnummern", "1.2 ", "Zugnummern_EOF", read));
}

// A file size limit makes every write past it fail, as a full disk does.
TEST_F(CollectionFileTest, AFullDiskFailsAndKeepsTheFileAndItsBackup) {
  ASSERT_TRUE(WriteCollectionFile(path(), "Zugnummern", "1.2 ", "Zugnummern_EOF", Labels({"IC 600"})));
  const QByteArray first = ReadAll(path());
  Write(dir.filePath(QStringLiteral("liste.BAK")), "older");
  // Five labels need 12 + 6 + 6 + 55 + 16 = 95 bytes, so the write fails at 40, in the middle of
  // the objects.
  testdisk::FullDisk disk(40);
  ASSERT_TRUE(disk.Set());
  const bool written =
      WriteCollectionFile(path(), "Zugnummern", "1.2 ", "Zugnummern_EOF", Labels({"A", "B", "C", "D", "E"}));
  disk.Lift();
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(path()), first);
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("liste.BAK"))), "older");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"liste.BAK", "liste.zgl"}));
}

TEST_F(CollectionFileTest, DamagedFilesLeaveTheCollectionAsDocumented) {
  ASSERT_TRUE(WriteCollectionFile(path(), "Zugnummern", "1.2 ", "Zugnummern_EOF", Labels({"IC 600", "D 1"})));
  const QByteArray good = ReadAll(path());
  // The end text takes 2 + 14 = 16 bytes, so the objects end at 62 - 16 = 46.
  const int bodyEnd = good.size() - 16;
  struct Row {
    const char* what;
    QByteArray data;
    const char* message;
    std::vector<QByteArray> after;
  };
  QByteArray wrongEnd = good;
  wrongEnd[wrongEnd.size() - 1] = 'X';
  // What remains depends on how far reading got. Up to the version, "alt" is untouched. Cutting at
  // 46 - 4 = 42 ends inside the second object, which starts at 35, so the first one is kept. If
  // the end text is missing entirely, the objects read so far stay, but if it is there and wrong
  // or cut short, the collection is emptied.
  const Row rows[] = {
      {"wrong kind", QByteArray("\x05\x00Zugxx", 7) + good.mid(7), "Falscher Dateityp!", {"alt"}},
      {"empty file", QByteArray(), "Falscher Dateityp!", {"alt"}},
      {"no version", good.left(12), "Datei fehlerhaft!", {"alt"}},
      {"cut in the second object", good.left(bodyEnd - 4), "Datei fehlerhaft!", {"IC 600"}},
      {"no end text", good.left(bodyEnd), "Datei fehlerhaft!", {"IC 600", "D 1"}},
      {"wrong end text", wrongEnd, "Datei fehlerhaft!", {}},
      {"end text cut", good.left(good.size() - 3), "Datei fehlerhaft!", {}},
  };
  for (const Row& row : rows) {
    Write(path(), row.data);
    ui.Clear();
    ObjectCollection c = Labels({"alt"});
    // The version pointer may be null when the caller does not need the version.
    EXPECT_FALSE(ReadCollectionFile(path(), "Zugnummern", nullptr, "Zugnummern_EOF", registry, c))
        << row.what;
    ASSERT_EQ(ui.Boxes().size(), 1u) << row.what;
    EXPECT_EQ(ui.Boxes()[0].text, QString::fromUtf8(row.message)) << row.what;
    EXPECT_EQ(ui.Boxes()[0].caption, path()) << row.what;
    EXPECT_EQ(Texts(c), row.after) << row.what;
  }
  ui.Clear();
  ObjectCollection c;
  // A file that does not exist fails without a message, while an empty one is reported as the
  // wrong type.
  EXPECT_FALSE(ReadCollectionFile(dir.filePath(QStringLiteral("fehlt.zgl")), "Zugnummern", nullptr,
                                  "Zugnummern_EOF", registry, c));
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
}  // namespace dialogs
