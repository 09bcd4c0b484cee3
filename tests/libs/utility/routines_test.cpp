// The small routines of the utility library.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "libs/utility/file_filters.h"
#include "libs/utility/haldo.h"
#include "libs/utility/memory_report.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "platform/ui.h"
#include "tests/support/recording_dc.h"

namespace {

// A file that cannot be opened reads as an empty string, so this compares contents and does not
// show that a file exists. Binary mode keeps the bytes as they are.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so the text
// is on disk before the next line runs.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Googletest builds a new fixture for each test, so each one starts in an empty folder of its own
// that is removed with the fixture.
class FileRoutines : public ::testing::Test {
 protected:
  // Returns a temporary string. Its c_str() lasts until the end of the full expression, which is
  // enough when it is used directly as an argument.
  std::string Path(const char* name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

}  // namespace

// The delay goes through the clock, so a long one is waited in full and never spins.
TEST(Hdelay, WaitsHundredthsOnTheClock) {
  // The ms column is ten times the hundredths. 65535 gives 655350, which no longer fits 16 bits,
  // so the product must be formed in a wider type.
  struct Case {
    uint16_t hundredths;
    uint64_t ms;
  };
  for (Case c : {Case{0, 0}, Case{1, 10}, Case{50, 500}, Case{99, 990}, Case{100, 1000}, Case{250, 2500},
                 Case{65535, 655350}}) {
    // Ten milliseconds before 1'000'000, so even the case of one hundredth lands exactly on the
    // full second. A new clock per case starts its waited time at zero.
    platform::ManualClock clock(999'990);  // just before a second turns over
    // HDELAY takes no clock argument and uses the current one, so the manual clock has to be
    // installed before the call.
    platform::ScopedClock scoped(clock);
    HDELAY(c.hundredths);
    EXPECT_EQ(clock.Waited(), c.ms) << c.hundredths;
    EXPECT_EQ(clock.TickCount(), 999'990 + c.ms);
  }
}

TEST(Hdelay, RealClockSleepsAtLeastTheTime) {
  // Three hundredths are 30 ms. Only the lower bound is tested, since a loaded system may sleep
  // longer.
  const uint32_t start = platform::SystemClock().TickCount();
  HDELAY(3);
  EXPECT_GE(platform::SystemClock().TickCount() - start, 30u);
}

// Both argument orders are tried, so the result cannot depend on the position. The sign column
// refers to a alone. INT16_MIN against INT16_MAX would go wrong if the difference were formed in
// 16 bits: -32768 - 32767 is -65535.
TEST(Integers, MaxMinSign) {
  struct Case {
    int16_t a, b, max, min, sign;
  };
  for (Case c :
       {Case{-3, 2, 2, -3, -1}, Case{0, 0, 0, 0, 0}, Case{7, 7, 7, 7, 1},
        Case{INT16_MIN, INT16_MAX, INT16_MAX, INT16_MIN, -1}, Case{INT16_MAX, -1, INT16_MAX, -1, 1}}) {
    EXPECT_EQ(IMAX(c.a, c.b), c.max);
    EXPECT_EQ(IMAX(c.b, c.a), c.max);
    EXPECT_EQ(IMIN(c.a, c.b), c.min);
    EXPECT_EQ(IMIN(c.b, c.a), c.min);
    EXPECT_EQ(ISIGN(c.a), c.sign);
  }
}

TEST_F(FileRoutines, ExistFindsFilesAndPatternsButNoFolders) {
  // File and folder share the extension, so the literal name of the folder has to be turned down
  // for its kind and not for its spelling.
  Write(Path("plan.tvr"), "x");
  ::mkdir(Path("folder.tvr").c_str(), 0755);
  EXPECT_TRUE(FILEEXIST(Path("plan.tvr").c_str()));
  EXPECT_TRUE(FILEEXIST(Path("*.tvr").c_str()));
  EXPECT_FALSE(FILEEXIST(Path("*.bef").c_str()));
  EXPECT_FALSE(FILEEXIST(Path("folder.tvr").c_str()));
  EXPECT_FALSE(FILEEXIST(Path("missing").c_str()));
  EXPECT_FALSE(FILEEXIST(""));
  EXPECT_FALSE(FILEEXIST(nullptr));
}

// Mode 0444 takes away writing, not existence, and a leading dot is what hides a file on Unix.
// Neither may make the file count as missing.
TEST_F(FileRoutines, ExistAcceptsHiddenAndReadOnlyFiles) {
  Write(Path(".hidden"), "x");
  Write(Path("readonly"), "x");
  ::chmod(Path("readonly").c_str(), 0444);
  EXPECT_TRUE(FILEEXIST(Path(".hidden").c_str()));
  EXPECT_TRUE(FILEEXIST(Path("readonly").c_str()));
}

TEST_F(FileRoutines, RenameMovesAndNeverReplaces) {
  Write(Path("a.tvr"), "A");
  RENAMEFILE(Path("a.tvr").c_str(), Path("a.bak").c_str());
  EXPECT_FALSE(FILEEXIST(Path("a.tvr").c_str()));
  EXPECT_EQ(Read(Path("a.bak")), "A");

  Write(Path("b.tvr"), "B");
  // a.bak is left from the first rename. The POSIX rename would replace it silently, so the
  // routine has to look at the target first.
  RENAMEFILE(Path("b.tvr").c_str(), Path("a.bak").c_str());  // target taken: nothing happens
  EXPECT_EQ(Read(Path("b.tvr")), "B");
  EXPECT_EQ(Read(Path("a.bak")), "A");

  // A missing source must not leave an empty target behind. After the null source and the unusable
  // target, b.tvr still holds its content.
  RENAMEFILE(Path("missing").c_str(), Path("new").c_str());
  EXPECT_FALSE(FILEEXIST(Path("new").c_str()));
  RENAMEFILE(nullptr, Path("new").c_str());
  RENAMEFILE(Path("b.tvr").c_str(), "");
  EXPECT_EQ(Read(Path("b.tvr")), "B");
}

TEST_F(FileRoutines, DeleteRemovesFilesOnly) {
  Write(Path("old.bak"), "x");
  DELETEFILE(Path("old.bak").c_str());
  EXPECT_FALSE(FILEEXIST(Path("old.bak").c_str()));
  DELETEFILE(Path("old.bak").c_str());  // missing: nothing happens
  ::mkdir(Path("dir").c_str(), 0755);
  // The folder is empty on purpose: the C function remove() would delete an empty folder, so the
  // routine has to tell files from folders.
  DELETEFILE(Path("dir").c_str());
  EXPECT_TRUE(std::filesystem::is_directory(Path("dir")));
  DELETEFILE("");
  DELETEFILE(nullptr);
}

TEST_F(FileRoutines, CreatableProbesWithoutChangingAnything) {
  Write(Path("kept.tvr"), "content");
  // Opening for writing with truncation would also answer the question, but it would empty the
  // file. The content is therefore read back.
  EXPECT_TRUE(FILECREATABLE(Path("kept.tvr").c_str()));
  EXPECT_EQ(Read(Path("kept.tvr")), "content");

  EXPECT_TRUE(FILECREATABLE(Path("new.tvr").c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path("new.tvr")));  // the probe is gone again

  EXPECT_FALSE(FILECREATABLE(""));
  EXPECT_FALSE(FILECREATABLE(Path("no/such/dir/x").c_str()));
  ::mkdir(Path("dir").c_str(), 0755);
  EXPECT_FALSE(FILECREATABLE(Path("dir").c_str()));
  // Permission bits do not hold root back, so under root both refusals below would fail for a
  // reason that has nothing to do with the routine.
  if (::geteuid() != 0) {  // root may write anything
    Write(Path("locked"), "L");
    ::chmod(Path("locked").c_str(), 0444);
    EXPECT_FALSE(FILECREATABLE(Path("locked").c_str()));
    ::chmod(dir_.path().toLocal8Bit().constData(), 0555);
    // Mode 0555 on the folder forbids new entries. The mode is set back right afterwards, as the
    // temporary folder could not be emptied otherwise.
    EXPECT_FALSE(FILECREATABLE(Path("other").c_str()));
    ::chmod(dir_.path().toLocal8Bit().constData(), 0755);
  }
}

TEST(FontsEqual, ComparesOnlyTheShapingFields) {
  platform::LogFont a;
  a.height = -13;
  a.weight = 700;
  a.SetFace(QStringLiteral("Arial"));
  platform::LogFont b = a;
  // These five fields differ between a and b and still leave the fonts equal.
  b.escapement = 900;
  b.orientation = 900;
  b.width = 5;
  b.charSet = 2;
  b.quality = 1;
  EXPECT_TRUE(FONTSEQUAL(&a, &b));

  // Changes one field in a copy of a and returns true when the fonts then count as different. Each
  // line below thus tests a single field.
  auto differs = [&](auto change) {
    platform::LogFont c = a;
    change(c);
    return !FONTSEQUAL(&a, &c);
  };
  // Only the sign changes here, -13 to 13, and that alone makes the fonts differ.
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.height = 13; }));
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.weight = 400; }));
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.italic = 1; }));
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.underline = 1; }));
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.strikeOut = 1; }));
  // The face is compared with regard to case, so "arial" is not "Arial".
  EXPECT_TRUE(differs([](platform::LogFont& f) { f.SetFace(QStringLiteral("arial")); }));
}

// The text has the form of /proc/meminfo. 2048 kB become 2097152 bytes, and the MemFree line
// before it must not be taken instead. Without the entry, without a number or with a unit other
// than kB there is no value, which differs from zero bytes.
TEST(MemoryReport, ParsesAvailableMemory) {
  EXPECT_EQ(haldo::ParseMemAvailable("MemTotal: 100 kB\nMemFree:  5 kB\nMemAvailable:   2048 kB\n"),
            uint64_t{2048} * 1024);
  EXPECT_EQ(haldo::ParseMemAvailable("MemTotal: 100 kB\n"), std::nullopt);
  EXPECT_EQ(haldo::ParseMemAvailable("MemAvailable: lots\n"), std::nullopt);
  EXPECT_EQ(haldo::ParseMemAvailable("MemAvailable: 5 MB\n"), std::nullopt);
}

TEST(MemoryReport, BoxShowsTheFigure) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  SHOW_MEMAVAIL(nullptr);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  const auto& box = ui.Boxes()[0];
  EXPECT_EQ(box.caption, QStringLiteral("So viel Speicher frei:"));
  EXPECT_EQ(box.style, platform::MB_OK);
  // The figure comes from the running machine and cannot be fixed. The conversion succeeds only if
  // the whole text is a number, so a unit or separator in the box would fail here.
  bool number = false;
  const qulonglong bytes = box.text.toULongLong(&number);
  EXPECT_TRUE(number) << box.text.toStdString();
  EXPECT_GT(bytes, 0u);
}

// The argument does not change the count: 12 and 30 give one beep each.
TEST(Beep, GoesToTheUserInterface) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  BEEP(12);
  BEEP(30);
  EXPECT_EQ(ui.Beeps(), 2);
}

TEST(FileDialogParts, DefaultExtensionAndFilters) {
  EXPECT_EQ(haldo::DefaultExtension(QStringLiteral("*.tvr")), QStringLiteral("tvr"));
  EXPECT_EQ(haldo::DefaultExtension(QStringLiteral("*.bef")), QStringLiteral("bef"));
  // An extension is cut to three characters, so "html" becomes "htm". A pattern without a dot
  // gives none.
  EXPECT_EQ(haldo::DefaultExtension(QStringLiteral("*.html")), QStringLiteral("htm"));
  EXPECT_EQ(haldo::DefaultExtension(QStringLiteral("*")), QString());
  // Label and pattern come in pairs between the bars, and the closing bar adds no empty entry. The
  // pattern is appended even if the label already shows it.
  EXPECT_EQ(haldo::NameFilters(QStringLiteral("Stellwerk (*.tvr)|*.tvr|Alle Dateien|*.*|")),
            (QStringList{QStringLiteral("Stellwerk (*.tvr) (*.tvr)"), QStringLiteral("Alle Dateien (*.*)")}));
  // Several patterns are split by semicolons on input and by blanks in Qt's form. The closing bar
  // may be absent.
  EXPECT_EQ(haldo::NameFilters(QStringLiteral("Texte|*.bef;*.txt")),
            (QStringList{QStringLiteral("Texte (*.bef *.txt)")}));
  EXPECT_TRUE(haldo::NameFilters(QString()).isEmpty());
}

// The bitmap drawing: the top-left part of a resource with the raster operation.
// The test bitmap is 4 x 3 pixels: a red, a green, a blue and a black column.
TEST(DrawBitmap, CopiesTheTopLeftPartWithTheRasterOperation) {
  platform::ImageDC dc(10, 10);
  // Draws 2 x 2 pixels at (5, 5): the red column lands on x = 5 and the green one on x = 6. x = 7
  // and y = 7 are the first positions outside and keep the white ground.
  ASSERT_TRUE(DRAWBITMAP("haldotest", &dc, 7, 5, 5, 2, 2, platform::SRCCOPY));
  const QImage& image = dc.Image();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(6, 6), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(7, 5), QColor(255, 255, 255));  // the third column stays out
  EXPECT_EQ(image.pixelColor(5, 7), QColor(255, 255, 255));  // so does the third row
}

TEST(DrawBitmap, InvertedCopyAndOversizedArea) {
  // The ground is black because the bitmap's black column turns white when inverted. Untouched
  // pixels can thus be told from drawn ones.
  platform::ImageDC dc(10, 10, platform::RGB(0, 0, 0));
  // 9 x 9 is asked for but only 4 x 3 exist, so x = 4 and y = 3 stay as they were. Red inverts to
  // (0, 255, 255).
  ASSERT_TRUE(DRAWBITMAP("haldotest", &dc, 7, 0, 0, 9, 9, platform::NOTSRCCOPY));
  const QImage& image = dc.Image();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 255, 255));
  EXPECT_EQ(image.pixelColor(3, 2), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(4, 0), QColor(0, 0, 0));  // nothing beyond the bitmap's own pixels
  EXPECT_EQ(image.pixelColor(0, 3), QColor(0, 0, 0));
}

TEST(DrawBitmap, MissingBitmapOrContextDrawsNothing) {
  platform::RecordingDC dc;
  // Number 8 does not exist, the next call has no module name and the third has zero width. All
  // must be refused before anything reaches the context, which would have recorded the call.
  EXPECT_FALSE(DRAWBITMAP("haldotest", &dc, 8, 0, 0, 10, 10, platform::SRCCOPY));
  EXPECT_FALSE(DRAWBITMAP(nullptr, &dc, 7, 0, 0, 10, 10, platform::SRCCOPY));
  EXPECT_FALSE(DRAWBITMAP("haldotest", &dc, 7, 0, 0, 0, 10, platform::SRCCOPY));
  EXPECT_TRUE(dc.Calls().empty());
  EXPECT_FALSE(DRAWBITMAP("haldotest", nullptr, 7, 0, 0, 10, 10, platform::SRCCOPY));
}
