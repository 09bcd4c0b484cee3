/*
 * Runs InspectSource and ExpandCopy on fixture files that are compressed, plain, damaged or
 * absent, and checks the returned values together with what is left on disk. Every test that
 * copies works in its own QTemporaryDir, which goes away with its contents when the test ends.
 * Good results are compared byte for byte with an expanded reference fixture, and listing the
 * folder with FilesUnder brings leftovers under any other name to light.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "install_fixture.h"
#include "installer/expand.h"

namespace installer {
namespace {

using testing::Contents;
using testing::FilesUnder;
using testing::Fixture;
using testing::Write;

// The path to read and the name to expand are separate arguments, so the rows can tell contents
// from name: taviro_ is found compressed either way, yet inspected as taviro.gz it keeps that
// name.
TEST(ExpandedName, IsStoredInTheCompressedFile) {
  const struct {
    const char* fixture;
    const char* name;
    bool compressed;
    const char* expanded;
  } cases[] = {
      {"TAVIRO.EX_", "TAVIRO.EX_", true, "TAVIRO.EXE"},
      {"TAVIRO.EX_", "bin/taviro.ex_", true, "bin/taviro.exe"},  // the letter follows the name's case
      {"taviro_", "taviro_", true, "taviro"},                    // no letter kept: the underscore goes
      {"taviro_", "taviro.gz", true, "taviro.gz"},               // no underscore: the name stays
      {"TAVIRO.EXE", "TAVIRO.EXE", false, "TAVIRO.EXE"},
      {"LIESMICH.TXT", "LIESMICH.TX_", false, "LIESMICH.TX_"},  // a plain file keeps its name
  };
  for (const auto& c : cases) {
    const SourceFile info = InspectSource(Fixture(c.fixture), c.name);
    EXPECT_TRUE(info.exists) << c.fixture;
    EXPECT_EQ(info.compressed, c.compressed) << c.fixture;
    EXPECT_EQ(info.expandedName, c.expanded) << c.fixture << " as " << c.name;
  }
  EXPECT_FALSE(InspectSource(Fixture("MISSING.EX_"), "MISSING.EX_").exists);
}

TEST(ExpandCopy, ExpandsCompressedAndCopiesPlainFiles) {
  QTemporaryDir dir;
  ASSERT_EQ(ExpandCopy(Fixture("TAVIRO.EX_"), dir.filePath("TAVIRO.EXE")), CopyResult::Ok);
  EXPECT_EQ(Contents(dir.filePath("TAVIRO.EXE")), Contents(Fixture("TAVIRO.EXE")));
  ASSERT_EQ(ExpandCopy(Fixture("taviro_"), dir.filePath("taviro")), CopyResult::Ok);
  EXPECT_EQ(Contents(dir.filePath("taviro")), Contents(Fixture("taviro.orig")));
  ASSERT_EQ(ExpandCopy(Fixture("LIESMICH.TXT"), dir.filePath("LIESMICH.TXT")), CopyResult::Ok);
  EXPECT_EQ(Contents(dir.filePath("LIESMICH.TXT")), Contents(Fixture("LIESMICH.TXT")));
  // An existing file is replaced; no temporary file stays behind.
  Write(dir.filePath("old"), "old contents");
  ASSERT_EQ(ExpandCopy(Fixture("TAVIRO.EX_"), dir.filePath("old")), CopyResult::Ok);
  EXPECT_EQ(Contents(dir.filePath("old")), Contents(Fixture("TAVIRO.EXE")));
  // Capitals come before small letters because FilesUnder sorts by QDir::Name without ignoring
  // case.
  EXPECT_EQ(FilesUnder(dir.path()), QStringList({"LIESMICH.TXT", "TAVIRO.EXE", "old", "taviro"}));
}

TEST(ExpandCopy, ProgramsStayRunnable) {
  QTemporaryDir dir;
  const QString source = dir.filePath("src_");
  ASSERT_TRUE(QFile::copy(Fixture("taviro_"), source));
  // The source gets its execute bit here, so the test does not depend on the mode of the fixture.
  // The expanded file must carry the bit over, and the plain text below must not gain one.
  QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(ExpandCopy(source, dir.filePath("prog")), CopyResult::Ok);
  EXPECT_TRUE(QFileInfo(dir.filePath("prog")).isExecutable());
  ASSERT_EQ(ExpandCopy(Fixture("LIESMICH.TXT"), dir.filePath("text")), CopyResult::Ok);
  EXPECT_FALSE(QFileInfo(dir.filePath("text")).isExecutable());
}

TEST(ExpandCopy, ADamagedFileLeavesNothingUnderItsName) {
  QTemporaryDir dir;
  EXPECT_EQ(ExpandCopy(Fixture("DAMAGED.EX_"), dir.filePath("TAVIRO.EXE")), CopyResult::ReadError);
  EXPECT_TRUE(FilesUnder(dir.path()).isEmpty()) << FilesUnder(dir.path()).join(", ").toStdString();
  // A file that was there before stays as it was.
  Write(dir.filePath("TAVIRO.EXE"), "the old program");
  EXPECT_EQ(ExpandCopy(Fixture("DAMAGED.EX_"), dir.filePath("TAVIRO.EXE")), CopyResult::ReadError);
  EXPECT_EQ(Contents(dir.filePath("TAVIRO.EXE")), "the old program");
  EXPECT_EQ(FilesUnder(dir.path()), QStringList{"TAVIRO.EXE"});
  // A header cut short is damaged too.
  Write(dir.filePath("short_"), Contents(Fixture("TAVIRO.EX_")).left(10));
  // Ten bytes of a good file are enough to test this: the result is ReadError, not a fallback to
  // copying the file as plain.
  EXPECT_EQ(ExpandCopy(dir.filePath("short_"), dir.filePath("short")), CopyResult::ReadError);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("short")));
}

TEST(ExpandCopy, OtherErrors) {
  QTemporaryDir dir;
  // This source is refused for its kind, not for damage, and the listing at the end shows that it
  // was not copied unexpanded either.
  EXPECT_EQ(ExpandCopy(Fixture("KWAJ.DA_"), dir.filePath("KWAJ.DAT")), CopyResult::NotCompressed);
  EXPECT_EQ(ExpandCopy(Fixture("NONE.EX_"), dir.filePath("NONE.EXE")), CopyResult::SourceMissing);
  EXPECT_EQ(ExpandCopy(Fixture("TAVIRO.EX_"), dir.filePath("no/such/folder/TAVIRO.EXE")),
            CopyResult::CannotCreate);
  // Here the parent of the target exists but is a regular file; in the case above it does not
  // exist at all.
  Write(dir.filePath("a-file"), "x");
  EXPECT_EQ(ExpandCopy(Fixture("LIESMICH.TXT"), dir.filePath("a-file/LIESMICH.TXT")),
            CopyResult::CannotCreate);
  EXPECT_EQ(FilesUnder(dir.path()), QStringList{"a-file"});
}

}  // namespace
}  // namespace installer
