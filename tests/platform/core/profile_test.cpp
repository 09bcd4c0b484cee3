/*
 * Checks reading and writing of INI files through the Windows-style profile calls, and how the
 * folder for bare file names is found. The fixture points that shared folder setting at a fresh
 * temporary directory; a test puts raw bytes there, calls a profile function by bare name and
 * compares the returned value or the bytes left on disk. Reading rules run as a parameter table,
 * while writing, damage, permissions and links have tests of their own. The folder must be set
 * before a bare name is used, and tests that change it rely on the teardown to clear it.
 */
#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/profile.h"
#include "tests/support/full_disk.h"

namespace platform {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test goes on with a temporary
  // folder that could not be made.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetWindowsDirectory(dir_.path());
  }
  // The null string clears the override before dir_ goes and removes its folder. Left set, it
  // would point the next user of the setting at a path that is gone.
  void TearDown() override { SetWindowsDirectory(QString()); }

  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  // The file closes when f goes out of scope, so the bytes are written out by the time Put
  // returns. A failed ASSERT leaves only Put; the calling test carries on with the failure
  // recorded.
  void Put(const QString& name, const QByteArray& bytes) const {
    QFile f(PathOf(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // The marker text keeps a file that cannot be opened apart from an empty one, which would
  // otherwise both give an empty array.
  QByteArray Contents(const QString& name) const {
    QFile f(PathOf(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static bool Root() { return ::geteuid() == 0; }

  QTemporaryDir dir_;
};

// One row of the reading table. The text in what becomes the test name, and maxLength counts like
// a Windows buffer with its closing zero, so 4 leaves room for three characters.
struct ReadCase {
  const char* what;
  QByteArray file;  // empty: no file at all
  const char* section;
  const char* key;
  const char* defaultValue;
  int maxLength;
  QString expected;
};

// MainWinX occurs twice, so a reader that lets the last entry win would return 99 instead of 12.
// The second [taviro 1.00] differs from the first only in case; its key Late must stay invisible
// because the first matching section ends the search.
const QByteArray kBasic =
    "; settings\r\n"
    "[TAVIRO 1.00]\r\n"
    "MainWinX=12\r\n"
    "  TrainLabels  =  zug.zgl  \r\n"
    "Quoted=\"  mit Blanks \"\r\n"
    "Single='x'\r\n"
    "Half=\"offen\r\n"
    "Equation=a=b\r\n"
    ";COMx=9\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "MainWinX=99\r\n"
    "\r\n"
    "[  Other  ]\r\n"
    "Key=other\r\n"
    "[taviro 1.00]\r\n"
    "Late=never read\r\n";

class ProfileReadTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, Reads) {
  const ReadCase& c = GetParam();
  // An empty file field skips the Put, so the call meets a name that does not exist rather than a
  // file of zero length.
  if (!c.file.isEmpty()) Put("TEST.INI", c.file);
  EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QString::fromUtf8(c.defaultValue), c.maxLength, "TEST.INI"),
            c.expected);
}

// Where a row's literal is split in the middle of a word, as in "BER", the split ends the hex
// escape: B and E are hex digits and would be taken into \x9C. In the Windows-1252 row the bytes
// DF and 80 do not form valid UTF-8, so the whole file is read in the older code page, giving ß
// and €.
INSTANTIATE_TEST_SUITE_P(
    WindowsRules, ProfileReadTest,
    ::testing::Values(ReadCase{"exact", kBasic, "TAVIRO 1.00", "MainWinX", "d", 256, "12"},
                      ReadCase{"names ignore case", kBasic, "taviro 1.00", "MAINWINX", "d", 256, "12"},
                      ReadCase{"blanks trimmed", kBasic, "TAVIRO 1.00", "TrainLabels", "d", 256, "zug.zgl"},
                      ReadCase{"blanks around the asked names", kBasic, " TAVIRO 1.00 ", " TrainLabels ", "d",
                               256, "zug.zgl"},
                      ReadCase{"quotes removed", kBasic, "TAVIRO 1.00", "Quoted", "d", 256, "  mit Blanks "},
                      ReadCase{"single quotes removed", kBasic, "TAVIRO 1.00", "Single", "d", 256, "x"},
                      ReadCase{"lone quote kept", kBasic, "TAVIRO 1.00", "Half", "d", 256, "\"offen"},
                      ReadCase{"first '=' splits", kBasic, "TAVIRO 1.00", "Equation", "d", 256, "a=b"},
                      ReadCase{"comment is no key", kBasic, "TAVIRO 1.00", "COMx", "-1", 256, "-1"},
                      ReadCase{"empty value is a value", kBasic, "TAVIRO 1.00", "Empty", "d", 256, ""},
                      ReadCase{"line without '='", kBasic, "TAVIRO 1.00", "NoEquals", "d", 256, "d"},
                      ReadCase{"first section wins", kBasic, "TAVIRO 1.00", "Late", "d", 256, "d"},
                      ReadCase{"blanks in brackets", kBasic, "Other", "Key", "d", 256, "other"},
                      ReadCase{"missing key", kBasic, "TAVIRO 1.00", "Nope", "def", 256, "def"},
                      ReadCase{"missing section", kBasic, "Nope", "MainWinX", "def", 256, "def"},
                      ReadCase{"missing file", "", "TAVIRO 1.00", "MainWinX", "def", 256, "def"},
                      ReadCase{"cut to size - 1", kBasic, "TAVIRO 1.00", "TrainLabels", "d", 4, "zug"},
                      ReadCase{"default cut too", kBasic, "Nope", "x", "abcdef", 3, "ab"},
                      ReadCase{"buffer of one", kBasic, "TAVIRO 1.00", "MainWinX", "d", 1, ""},
                      ReadCase{"buffer of none", kBasic, "TAVIRO 1.00", "MainWinX", "d", 0, ""},
                      ReadCase{"LF only", "[S]\nk = v\n", "S", "k", "d", 256, "v"},
                      ReadCase{"no line end at the end", "[S]\r\nk=v", "S", "k", "d", 256, "v"},
                      ReadCase{"key before any section", "k=v\n[S]\n", "S", "k", "d", 256, "d"},
                      ReadCase{"UTF-8", "[S]\nName=Wei\xC3\x9F\n", "S", "name", "d", 256,
                               QStringLiteral("Weiß")},
                      ReadCase{"UTF-8 with byte order mark", "\xEF\xBB\xBF[S]\nk=\xE2\x82\xAC\n", "S", "k",
                               "d", 256, QStringLiteral("€")},
                      ReadCase{"not UTF-8: Windows-1252", "[S]\nName=Wei\xDF \x80\n", "S", "Name", "d", 256,
                               QStringLiteral("Weiß €")},
                      ReadCase{"umlaut names ignore case",
                               "[\xC3\x9C"
                               "BER]\nk=v\n",
                               "über", "K", "d", 256, "v"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
      // googletest accepts letters, digits and underscores in these names and needs them unique,
      // so two descriptions must not differ in punctuation alone. "first '=' splits" becomes
      // "first_____splits", with five underscores.
      std::string name;
      // The cast matters because isalnum is undefined for a negative char.
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The default 77 differs from every parsed result, so it shows which path was taken. A value with
// text but no leading number, such as "abc" or "-", gives 0; an empty or blank one gives 77.
// Parsing stops at the first character that is no digit, so "0x10" is 0, and 99999999999 is held
// at INT_MAX instead of wrapping.
TEST_F(ProfileTest, IntegersReadTheLeadingSignedNumberAndDefaultOnlyWhenNothingIsThere) {
  Put("INT.INI",
      "[S]\nplain=42\nsuffix=12abc\nneg=-5\nplus=+7\nword=abc\nempty=\nblank=  8  \nbig=99999999999\n"
      "small=-99999999999\nhex=0x10\nsign=-\nspaces=   \n");
  struct Case {
    const char* key;
    int expected;
  };
  const Case cases[] = {{"plain", 42}, {"suffix", 12},  {"neg", -5},      {"plus", 7},        {"word", 0},
                        {"empty", 77}, {"blank", 8},    {"big", INT_MAX}, {"small", INT_MIN}, {"hex", 0},
                        {"sign", 0},   {"missing", 77}, {"spaces", 77}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("S", c.key, 77, "INT.INI"), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("S", "plain", 77, "NOFILE.INI"), 77);
}

TEST_F(ProfileTest, DamagedFilesGiveDefaultsAndStayIntact) {
  QByteArray junk;
  // A fixed seed gives the same junk in each run, so a failure can be repeated. The unsigned
  // arithmetic wraps at 32 bits by definition, and the top byte of each step is used.
  uint32_t seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk.append(static_cast<char>(seed >> 24));
  }
  QByteArray withSection = junk + "\n[S]\nk=v\n";
  // The value is 2 MiB long and has another key behind it, so the later lookup of q proves that
  // the reader gets past the long line and does not stop or split inside it.
  const QByteArray overlong = "[S]\nk=" + QByteArray(2 * 1024 * 1024, 'x') + "\nq=1\n";
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The second file has a key but no section header, so nothing in it can belong to section S.
  const Case cases[] = {{"JUNK.INI", junk},
                        {"NOSECT.INI", "just some text\nk=v\n"},
                        {"ZEROS.INI", QByteArray(1000, '\0')},
                        {"LONG.INI", overlong}};
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    EXPECT_EQ(GetPrivateProfileString("S", "k2", "dflt", 256, c.name), "dflt") << c.name;
    EXPECT_EQ(GetPrivateProfileInt("S", "k2", 3, c.name), 3) << c.name;
  }
  // A size of 10 leaves nine characters beside the closing zero, however long the stored value is.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", 10, "LONG.INI"), QString(9, 'x'));
  EXPECT_EQ(GetPrivateProfileInt("S", "q", 0, "LONG.INI"), 1);

  // Sections behind the junk are still found, and a write keeps the junk byte for byte.
  Put("MIXED.INI", withSection);
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", 256, "MIXED.INI"), "v");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", "MIXED.INI"));
  // withSection ends in "k=v\n". Dropping two bytes takes off "v\n" and "w\n" takes its place, so
  // a change to any other byte, junk included, fails the comparison.
  QByteArray expected = withSection;
  expected.chop(2);
  expected.append("w\n");
  EXPECT_EQ(Contents("MIXED.INI"), expected);
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  // The missing line end after "a=b" is deliberate input: replacing another key must not add one,
  // while a new key behind it must first finish that line.
  const QByteArray original =
      "; kept comment\r\n"
      "[TAVIRO 1.00]\r\n"
      "MainWinX=1\r\n"
      "ConfSave=on\r\n"
      "\r\n"
      "[Other]\r\n"
      "a=b";
  struct Case {
    const char* what;
    const char* section;
    const char* key;    // nullptr: remove the section
    const char* value;  // nullptr: remove the key
    QByteArray expected;
  };
  // Removing the section also takes the blank line behind it, and a new section gets a blank line
  // in front. In the last row each CR or LF of the value turns into one blank, so
  // "x\r\n[Evil]\nk=1" is stored as "x  [Evil] k=1" and cannot open a section of its own.
  const Case cases[] = {
      {"replace keeps the stored spelling", "taviro 1.00", "MAINWINX", "250",
       "; kept comment\r\n[TAVIRO 1.00]\r\nMainWinX=250\r\nConfSave=on\r\n\r\n[Other]\r\na=b"},
      {"new key behind the last entry", "TAVIRO 1.00", "COMx", "2",
       "; kept comment\r\n[TAVIRO 1.00]\r\nMainWinX=1\r\nConfSave=on\r\nCOMx=2\r\n\r\n[Other]\r\na=b"},
      {"new key in the last section", "Other", "c", "d",
       "; kept comment\r\n[TAVIRO 1.00]\r\nMainWinX=1\r\nConfSave=on\r\n\r\n[Other]\r\na=b\r\nc=d\r\n"},
      {"new section at the end", "New", "k", "v",
       "; kept comment\r\n[TAVIRO "
       "1.00]\r\nMainWinX=1\r\nConfSave=on\r\n\r\n[Other]\r\na=b\r\n\r\n[New]\r\nk=v\r\n"},
      {"null value removes the key", "TAVIRO 1.00", "mainwinx", nullptr,
       "; kept comment\r\n[TAVIRO 1.00]\r\nConfSave=on\r\n\r\n[Other]\r\na=b"},
      {"null key removes the section", "TAVIRO 1.00", nullptr, nullptr, "; kept comment\r\n[Other]\r\na=b"},
      {"removing what is not there", "TAVIRO 1.00", "Nope", nullptr, original},
      {"line breaks in a value", "Other", "a", "x\r\n[Evil]\nk=1",
       "; kept comment\r\n[TAVIRO 1.00]\r\nMainWinX=1\r\n"
       "ConfSave=on\r\n\r\n[Other]\r\na=x  [Evil] k=1"},
  };
  // The file is put back before each row, so no row depends on the result of an earlier one.
  for (const Case& c : cases) {
    Put("W.INI", original);
    // A null pointer has to become a null QString, because null means removal. An empty string is
    // a different request: as a value it is stored, as a key it is refused.
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key ? QString(c.key) : QString(),
                                          c.value ? QString(c.value) : QString(), "W.INI"))
        << c.what;
    EXPECT_EQ(Contents("W.INI"), c.expected) << c.what;
  }
}

TEST_F(ProfileTest, WritingCreatesTheFolderAndTheFileAndReadsBack) {
  // Neither sub nor sub/windows exists yet, so the first write has to create both levels.
  const QString windows = dir_.filePath("sub/windows");
  SetWindowsDirectory(windows);
  EXPECT_TRUE(WritePrivateProfileString("Sect", "key", "wert ü", "NEU.INI"));
  EXPECT_TRUE(WritePrivateProfileString("Sect", "n", "-17", "NEU.INI"));
  QFile f(windows + "/NEU.INI");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A file created from nothing gets plain LF line ends and UTF-8, where ü takes the two bytes C3
  // BC.
  EXPECT_EQ(f.readAll(), QByteArray("[Sect]\nkey=wert \xC3\xBC\nn=-17\n"));
  EXPECT_EQ(GetPrivateProfileString("SECT", "KEY", "", 256, "NEU.INI"), QStringLiteral("wert ü"));
  EXPECT_EQ(GetPrivateProfileInt("sect", "n", 0, "NEU.INI"), -17);
  // Removing from a file that does not exist creates nothing.
  EXPECT_TRUE(WritePrivateProfileString("Sect", "key", QString(), "NONE.INI"));
  EXPECT_FALSE(QFile::exists(windows + "/NONE.INI"));
}

// The lone byte FC is not valid UTF-8, so the file counts as Windows-1252. That code page has € as
// 80, so the first write keeps the encoding. It has no arrow, so the second write converts the
// whole file: FC becomes C3 BC and 80 becomes E2 82 AC. Converting just the new line would leave a
// mix that reads back wrongly.
TEST_F(ProfileTest, AnsiFilesStayAnsiUntilATextNeedsMore) {
  Put("A.INI", "[S]\nName=Gr\xFCn\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "Preis", "5 €", "A.INI"));
  EXPECT_EQ(Contents("A.INI"), QByteArray("[S]\nName=Gr\xFCn\nPreis=5 \x80\n"));
  ASSERT_TRUE(WritePrivateProfileString("S", "Pfeil", "\u2192", "A.INI"));
  EXPECT_EQ(Contents("A.INI"),
            QByteArray("[S]\nName=Gr\xC3\xBCn\nPreis=5 \xE2\x82\xAC\nPfeil=\xE2\x86\x92\n"));
  EXPECT_EQ(GetPrivateProfileString("S", "Name", "", 256, "A.INI"), QStringLiteral("Grün"));
}

TEST_F(ProfileTest, KeysThatCouldNotBeReadBackAreRefused) {
  for (const char* key : {"a=b", "", "  ", ";comment", "[x"})
    EXPECT_FALSE(WritePrivateProfileString("S", key, "v", "K.INI")) << key;
  EXPECT_FALSE(WritePrivateProfileString("a]b", "k", "v", "K.INI"));
  EXPECT_FALSE(WritePrivateProfileString(QString(), "k", "v", "K.INI"));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", QString()));
  EXPECT_FALSE(QFile::exists(PathOf("K.INI")));
}

TEST_F(ProfileTest, UnwritableFolderOrFileFailsAndKeepsTheFile) {
  // Root passes the permission checks that the modes below depend on, so the expected failures
  // would not occur.
  if (Root()) GTEST_SKIP() << "permissions do not bind root";
  const QByteArray original = "[S]\nk=old\n";
  ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
  const QString folder = dir_.filePath("ro");
  {
    QFile f(folder + "/X.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  // Mode 0555 still allows files in the folder to be read but none to be created or replaced. The
  // checks up to the second chmod are EXPECT, not ASSERT, so the test reaches the line that makes
  // the folder writable again; otherwise the temporary directory could not be cleaned up.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", folder + "/X.INI"));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", folder + "/Y.INI"));
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", 256, folder + "/X.INI"), "old");
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_FALSE(QFile::exists(folder + "/Y.INI"));

  // A read-only file in a writable folder is not replaced behind the user's back.
  Put("RO.INI", original);
  // The folder itself is writable here, so putting a new file over the old one would succeed. The
  // failure has to come from looking at the file's own mode.
  ASSERT_EQ(::chmod(QFile::encodeName(PathOf("RO.INI")).constData(), 0444), 0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", "RO.INI"));
  EXPECT_EQ(Contents("RO.INI"), original);

  // An unreadable file gives the defaults and is never overwritten with less.
  Put("NR.INI", original);
  // Mode 0200 allows writing but not reading. A write that took the failed read for an empty file
  // would replace the content with the new key alone and lose k.
  ASSERT_EQ(::chmod(QFile::encodeName(PathOf("NR.INI")).constData(), 0200), 0);
  EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", 256, "NR.INI"), "dflt");
  EXPECT_FALSE(WritePrivateProfileString("S", "other", "v", "NR.INI"));
  ::chmod(QFile::encodeName(PathOf("NR.INI")).constData(), 0600);
  EXPECT_EQ(Contents("NR.INI"), original);
}

// A file size limit makes every write past it fail, as a full disk does.
TEST_F(ProfileTest, FullDiskLeavesTheFileWhole) {
  QByteArray original = "[S]\nk=old\n";
  for (int i = 0; i < 400; ++i)
    original += "key" + QByteArray::number(i) + "=some value to fill\n";
  // The lines add up to 10300 bytes, well above the limit of 4096 set below, so a full rewrite
  // cannot fit and must fail partway.
  ASSERT_GT(original.size(), 8192);
  Put("FULL.INI", original);
  testdisk::FullDisk disk(4096);
  ASSERT_TRUE(disk.Set());
  // The result is kept and checked after Lift, so the size limit no longer applies while checks
  // read files or report failures.
  const bool written = WritePrivateProfileString("S", "k", "new", "FULL.INI");
  disk.Lift();
  EXPECT_FALSE(written);
  EXPECT_EQ(Contents("FULL.INI"), original);
  // Comparing the whole list also catches a leftover under a name the test could not predict.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"FULL.INI"}));  // no temporary left
}

TEST_F(ProfileTest, AFolderInPlaceOfTheFile) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("DIR.INI"));
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", 256, "DIR.INI"), "d");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "DIR.INI"));
  EXPECT_TRUE(QFileInfo(PathOf("DIR.INI")).isDir());
}

TEST_F(ProfileTest, WritesKeepPermissionsAndSeeEditsByHand) {
  Put("P.INI", "[S]\nk=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(PathOf("P.INI")).constData(), 0600), 0);
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "P.INI"), 1);
  // A cache that judged freshness by size and modification time could still answer 1 here. Put
  // truncates the existing file, so its mode 0600 stays.
  Put("P.INI", "[S]\nk=2\n");  // same size, within the same instant
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "P.INI"), 2);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "3", "P.INI"));
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "P.INI"), 3);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(PathOf("P.INI")).constData(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must survive the write
  // above.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The temporary copy of a private file is never open to others, not even for
// an instant: a child writes the file while we stop it at every system call and
// look at the modes of the temporary files beside it.
TEST_F(ProfileTest, TheCopyOfAPrivateFileIsBornPrivate) {
  Put("P.INI", "[S]\nk=1\n");
  const QByteArray path = QFile::encodeName(PathOf("P.INI"));
  ASSERT_EQ(::chmod(path.constData(), 0600), 0);
  // The child inherits this mask. Under 022 a file created with the common mode 0666 comes out as
  // 0644, so a careless creation shows; a stricter mask in the caller's environment, such as 077,
  // would hide it.
  const mode_t oldMask = ::umask(022);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Code 10 tells the parent that tracing is forbidden, apart from 0 and 1 for the write's
    // result. _exit runs no destructors or exit handlers, so the child does not delete the
    // temporary folder it shares with the parent.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(10);
    ::raise(SIGSTOP);
    ::_exit(WritePrivateProfileString("S", "k", "2", "P.INI") ? 0 : 1);
  }
  ::umask(oldMask);
  int status = 0;
  // This wait collects the child's own SIGSTOP, so the trace options are set before the write
  // begins.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 10) GTEST_SKIP() << "tracing is not allowed here";
  ASSERT_TRUE(WIFSTOPPED(status));
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int copiesSeen = 0;
  mode_t loosest = 0;
  for (;;) {
    // Each round lets the child run to the next entry to or exit from a system call. The last
    // argument passes no signal on, which also swallows the first SIGSTOP. While the child is
    // halted, the folder listing is a steady snapshot.
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    // The pattern needs a dot behind the name, so P.INI itself does not match. Hidden files are
    // included in case the copy is one.
    for (const QString& name : QDir(dir_.path()).entryList({"P.INI.*"}, QDir::Files | QDir::Hidden)) {
      struct stat st {};
      if (::stat(QFile::encodeName(PathOf(name)).constData(), &st) != 0) continue;
      ++copiesSeen;
      // Modes are gathered with OR, so one loose moment stays visible: 0600 followed by 0644 gives
      // 0644. copiesSeen counts sightings, not files, since one copy is met at several stops.
      loosest |= st.st_mode & 0777;
    }
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Without a sighting the mode check below would pass on nothing, as loosest would still be 0.
  EXPECT_GT(copiesSeen, 0) << "the write went through no temporary copy";
  EXPECT_EQ(loosest & 077, 0u) << "others could open the copy: " << std::oct << loosest;
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "P.INI"), 2);
}

TEST_F(ProfileTest, AWriteThroughALinkKeepsTheLink) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
  const QString real = dir_.filePath("real/TAVIRO.INI");
  {
    // The inner block closes the file, and so flushes it, before the link is made and the profile
    // write reads it.
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nk=1\n");
  }
  ASSERT_TRUE(QFile::link(real, PathOf("TAVIRO.INI")));
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "TAVIRO.INI"));
  // Renaming a new file over the link's own path would turn the link into a regular file and leave
  // k=1 in the real one. Both halves are checked: the link is still a link, and the target has the
  // new value.
  EXPECT_TRUE(QFileInfo(PathOf("TAVIRO.INI")).isSymLink());
  QFile f(real);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[S]\nk=2\n"));
}

TEST_F(ProfileTest, KeyAndSectionListsInFileOrder) {
  Put("L.INI", "[A]\nzeta=1\nAlpha=2\n;c=3\nzeta=4\nmid = 5\n[b]\nx=1\n[a]\nlate=1\n");
  // Names come back in their stored spelling, a repeated key is listed once at its first place,
  // and the second [a] adds neither its key nor another section name.
  EXPECT_EQ(GetPrivateProfileKeys("a", "L.INI"), QStringList({"zeta", "Alpha", "mid"}));
  EXPECT_EQ(GetPrivateProfileKeys("none", "L.INI"), QStringList());
  EXPECT_EQ(GetPrivateProfileSections("L.INI"), QStringList({"A", "b"}));
}

TEST_F(ProfileTest, FileNamesAndTheWindowsDirectory) {
  // A bare name is placed in the Windows directory. A name with a slash is left alone, relative or
  // not, and an empty name stays empty.
  EXPECT_EQ(ProfilePath("TAVIRO.INI"), PathOf("TAVIRO.INI"));
  EXPECT_EQ(ProfilePath("/etc/x.ini"), "/etc/x.ini");
  EXPECT_EQ(ProfilePath("rel/x.ini"), "rel/x.ini");
  EXPECT_EQ(ProfilePath(""), "");
  // Windows names ignore case, so an existing file in another case is the one meant.
  Put("win.ini", "[ports]\nCOM1:=/dev/ttyUSB0\n");
  EXPECT_EQ(ProfilePath("WIN.INI"), PathOf("win.ini"));
  EXPECT_EQ(GetProfileString("Ports", "com1:", ""), "/dev/ttyUSB0");
  EXPECT_TRUE(WriteProfileString("ports", "COM2:", "/dev/ttyS1"));
  EXPECT_EQ(GetProfileInt("none", "x", 5), 5);
  EXPECT_EQ(Contents("win.ini"), QByteArray("[ports]\nCOM1:=/dev/ttyUSB0\nCOM2:=/dev/ttyS1\n"));
  EXPECT_FALSE(QFile::exists(PathOf("WIN.INI")));
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  // The name is kept as a pointer, so the string must outlive the guard; the literals passed below
  // do.
  explicit EnvGuard(const char* name)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  // qgetenv gives an empty array both for an unset and for an empty variable, so this flag decides
  // between restoring and unsetting.
  bool had_;
  QByteArray old_;
};

TEST_F(ProfileTest, WindowsDirectoryComesFromOptionEnvironmentOrConfigFolder) {
  EnvGuard own("TAVIRO_WINDOWS_DIR");
  EnvGuard xdg("XDG_CONFIG_HOME");
  // The fixture's SetUp has set an override that ranks above the environment, so it is cleared
  // before the other sources can be seen. The guards come first, to save the values before they
  // change.
  SetWindowsDirectory(QString());
  qunsetenv("TAVIRO_WINDOWS_DIR");
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(WindowsDirectory(), "/tmp/cfg/taviro");
  // A relative path here is passed over in favour of .config in the home folder, the same result
  // as with the variable unset.
  qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(WindowsDirectory(), QDir::homePath() + "/.config/taviro");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(WindowsDirectory(), QDir::homePath() + "/.config/taviro");
  qputenv("TAVIRO_WINDOWS_DIR", "/tmp/win");
  EXPECT_EQ(WindowsDirectory(), "/tmp/win");
  SetWindowsDirectory("/tmp/option");
  EXPECT_EQ(WindowsDirectory(), "/tmp/option");
}

TEST_F(ProfileTest, WindowsDirOptionIsTakenOutOfTheArguments) {
  struct Case {
    std::vector<const char*> args;
    std::vector<const char*> rest;
    const char* dir;  // nullptr: unchanged
  };
  // The option is removed in both spellings, also when its value is missing, but then the
  // directory stays as it was. Behind "--" it is an ordinary argument and stays in the list.
  const Case cases[] = {
      {{"taviro", "--windows-dir", "/w1", "a.tvr"}, {"taviro", "a.tvr"}, "/w1"},
      {{"taviro", "b.tvr", "--windows-dir=/w2"}, {"taviro", "b.tvr"}, "/w2"},
      {{"morant", "x.dat"}, {"morant", "x.dat"}, nullptr},
      {{"morant", "--windows-dir"}, {"morant"}, nullptr},
      {{"taviro", "--", "--windows-dir", "/w3"}, {"taviro", "--", "--windows-dir", "/w3"}, nullptr},
  };
  for (const Case& c : cases) {
    SetWindowsDirectory("/unchanged");
    std::vector<char*> argv;
    for (const char* a : c.args)
      argv.push_back(const_cast<char*>(a));
    // The list ends in a null pointer as main's argv does, and the terminator has to move along:
    // after four arguments shrink to two, argv[2] must be null.
    argv.push_back(nullptr);
    int argc = static_cast<int>(c.args.size());
    ApplyWindowsDirOption(argc, argv.data());
    ASSERT_EQ(argc, static_cast<int>(c.rest.size()));
    for (int i = 0; i < argc; ++i)
      EXPECT_STREQ(argv[i], c.rest[i]);
    EXPECT_EQ(argv[argc], nullptr);
    EXPECT_EQ(WindowsDirectory(), c.dir ? c.dir : "/unchanged");
  }
}

}  // namespace
}  // namespace platform
