/*
 * Checks how names and directories written in an installation script become paths on the target
 * system. Relative names are either normalised or refused, placeholders are replaced by
 * directories, and "~" becomes the home directory. The functions are called with plain strings, so
 * no files are needed.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "installer/install_script.h"
#include "installer/paths.h"

namespace installer {
namespace {

TEST(ScriptNames, StayInsideTheirFolder) {
  const struct {
    const char* name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"TAVIRO.EX_", "TAVIRO.EX_"},
      {"bin\\taviro_", "bin/taviro_"},
      {"./share//taviro/index.htm_", "share/taviro/index.htm_"},
      {"..\\WINDOWS\\WIN.INI", nullptr},
      {"bin/../../etc/passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"A:TAVIRO.EX_", nullptr},
      {"C:\\TAVIRO.EX_", nullptr},
      {"", nullptr},
      {"  ", nullptr},
      {"a\tb", nullptr},
  };
  // Accepted names get forward slashes and lose "." and empty parts. A name that climbs with ".."
  // is refused, and so are absolute names, drive letters, blank names and the one with a tab.
  for (const auto& c : cases) {
    const auto result = SafeRelativePath(QString::fromUtf8(c.name));
    if (c.expected) {
      ASSERT_TRUE(result.has_value()) << c.name;
      EXPECT_EQ(*result, QString::fromUtf8(c.expected)) << c.name;
    } else {
      // The message is evaluated only if the expectation fails, that is when there is a value to
      // print.
      EXPECT_FALSE(result.has_value()) << c.name << " gave " << result->toStdString();
    }
  }
}

TEST(ScriptNames, PlainFileNamesOnlyForInitialisationFiles) {
  EXPECT_TRUE(IsPlainFileName("TAVIRO.INI"));
  for (const char* bad : {"", "../X.INI", "SUB/X.INI", "..\\X.INI", ".X.INI", ".."}) {
    EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(bad))) << bad;
  }
  EXPECT_EQ(IniFileOfKey("taviro.ini2"), "TAVIRO.INI");
  EXPECT_EQ(IniFileOfKey("X.INI1"), "X.INI");
  EXPECT_EQ(IniFileOfKey("../../etc/x.ini"), "../../ETC/X.INI");  // refused later: not a plain name
}

TEST(Placeholders, SystemAndTargetDirectoriesAreFilledInOnce) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"~z\\DATEN", "/home/u/LOK/DATEN"},
      {"~z\\DATEN\\ALT x\\y", "/home/u/LOK/DATEN/ALT x\\y"},
      {"%s\\libhaldo.so", "/sys/lib/libhaldo.so"},
      {"%s;~z", "/sys/lib;/home/u/LOK"},
      {"C:\\TEMP", "C:\\TEMP"},
      {"~Z", "~Z"},
      {"100%", "100%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SubstituteDirectories(c.text, "/sys/lib", "/home/u/LOK"), QString::fromUtf8(c.expected))
        << c.text;
  }
  // A directory that holds a placeholder itself is not filled in again.
  EXPECT_EQ(SubstituteDirectories("%s ~z", "/a~z", "/b%s"), "/a~z /b%s");
}

TEST(Placeholders, HomeAndScriptSeparators) {
  EXPECT_EQ(NormalizeDirectory("~/TAVIRO/", false), QDir::homePath() + "/TAVIRO");
  EXPECT_EQ(NormalizeDirectory("~\\TAVIRO", true), QDir::homePath() + "/TAVIRO");
  // Without the flag a backslash stays, since it is a legal character in a Linux file name.
  EXPECT_EQ(NormalizeDirectory("/opt/a\\b", false), "/opt/a\\b");
}

}  // namespace
}  // namespace installer
