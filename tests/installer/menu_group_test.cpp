/*
 * Checks that menu titles and command lines, however oddly they are spelled, end up as well-formed
 * desktop entry files inside the group's own folder. Small parsers read the written text back, so
 * the tests compare meaning (arguments, keys, values) and do not depend on how a value happens to
 * be quoted. The group tests write real files below a temporary directory, list and read them, and
 * hand the entries to an external validator. A last test covers a target folder that cannot be
 * created.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "install_fixture.h"
#include "installer/menu_group.h"

namespace installer {
namespace {

using testing::Contents;
using testing::FilesUnder;

// Reads an Exec value back as a desktop environment does: first the string escapes
// ("\\" is one backslash), then the quoting of the arguments.
QStringList ParseExec(const QString& value) {
  // First pass, over the whole value. A backslash at the very end has nothing to escape and is
  // kept.
  QString unescaped;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const QChar next = value[++i];
      unescaped += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
    } else {
      unescaped += value[i];
    }
  }
  QStringList arguments;
  QString current;
  bool quoted = false;
  // Tells an empty quoted argument from no argument at all: "" sets it without adding a character,
  // so the empty string is kept, while a run of blanks adds nothing.
  bool any = false;
  for (qsizetype i = 0; i < unescaped.size(); ++i) {
    const QChar c = unescaped[i];
    // Must come before the test for a quote, or an escaped quote would end the quoted part.
    // Outside quotes a backslash is an ordinary character.
    if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
      current += unescaped[++i];
    } else if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && c == u' ') {
      if (any) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments << current;
  // Doubled percent signs are undone last, in each finished argument: "100%%" becomes "100%".
  for (QString& argument : arguments)
    argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return arguments;
}

// The keys of a desktop file, in order ("Name", "Exec", ...).
QStringList Keys(const QByteArray& file) {
  QStringList keys;
  for (const QString& line : QString::fromUtf8(file).split(u'\n', Qt::SkipEmptyParts)) {
    // Group headers are skipped. A line without "=" is returned whole, so stray text also shows up
    // as an unexpected key.
    if (!line.startsWith(u'[')) keys << line.section(u'=', 0, 0);
  }
  return keys;
}

QString ValueOf(const QByteArray& file, const QString& key) {
  for (const QString& line : QString::fromUtf8(file).split(u'\n')) {
    // Matching with the "=" keeps a longer key with the same beginning from being taken. Only the
    // first "=" separates, so a value may contain more of them.
    if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
  }
  return {};
}

TEST(ExecKey, EveryArgumentComesBackAsItWas) {
  const QList<QStringList> cases = {
      {"/home/u/TAVIRO/bin/taviro"},
      {"/home/u/My Programs/taviro", "Seite 1.tvr"},
      {"/opt/t/taviro", "a\"b", "back\\slash", "$(rm -rf ~)", "`id`", "x;y|z&w", "%f", "100%", "'q'"},
      {"/opt/t/taviro", ""},
  };
  for (const QStringList& arguments : cases) {
    const QString value = ExecValue(arguments);
    // A line break in the value would end the Exec line and let the rest be read as a new key.
    EXPECT_FALSE(value.contains(u'\n'));
    EXPECT_EQ(ParseExec(value), arguments) << value.toStdString();
  }
}

TEST(ExecKey, CommandLinesSplitAsOnWindows) {
  EXPECT_EQ(SplitCommandLine("~z\\TAVIRO.EXE  DEMO.TVR"), QStringList({"~z\\TAVIRO.EXE", "DEMO.TVR"}));
  EXPECT_EQ(SplitCommandLine("\"~z\\Meine Seite.tvr\" x"), QStringList({"~z\\Meine Seite.tvr", "x"}));
  EXPECT_EQ(SplitCommandLine("   "), QStringList());
}

TEST(MenuGroup, HostileNamesStayInTheirFolderAndAddNothing) {
  QTemporaryDir dir;
  // All three folders lie below one temporary root, so the listing further down also finds a file
  // that left its folder but stayed under the root.
  const MenuFolders folders{dir.filePath("data/applications"), dir.filePath("data/desktop-directories"),
                            dir.filePath("config/menus/applications-merged")};
  const QString group = "../../../.bashrc\n[Desktop Entry]";
  const std::vector<MenuItem> items = {
      {"Gleisbildstellwerk", {"/opt/t/taviro"}},
      {"x)][AddItem(rm -rf ~,y)]", {"/opt/t/taviro", "a b"}},
      {"Titel\nExec=rm -rf ~\n[Desktop Entry]", {"/opt/t/morant"}},
      {"../../autostart/evil", {"/bin/sh", "-c", "rm -rf ~; echo \"$HOME\""}},
      {"Gleisbildstellwerk", {"/opt/t/taviro", "zwei"}},  // the same title twice: two entries
  };
  MenuGroupFiles files;
  ASSERT_TRUE(CreateMenuGroup(group, items, folders, &files));

  // Every file lies in the group's folder or is the group's .directory and .menu.
  const QStringList all = FilesUnder(dir.path());
  // Five entries, one .directory and one .menu. The repeated title must not overwrite the first
  // entry, or only six files would be found.
  EXPECT_EQ(all.size(), 7) << all.join(", ").toStdString();
  for (const QString& file : all) {
    EXPECT_FALSE(file.contains(QStringLiteral(".."))) << file.toStdString();
    EXPECT_TRUE(file.startsWith("data/applications/taviro-bashrc-Desktop-Entry/") ||
                file == "data/desktop-directories/taviro-bashrc-Desktop-Entry.directory" ||
                file == "config/menus/applications-merged/taviro-bashrc-Desktop-Entry.menu")
        << file.toStdString();
  }
  ASSERT_EQ(files.entries.size(), 5);
  for (size_t i = 0; i < items.size(); ++i) {
    const QByteArray entry = Contents(files.entries[int(i)]);
    // The exact list catches injected keys: had the line breaks in the third title survived, a
    // second Exec would appear here.
    EXPECT_EQ(Keys(entry), QStringList({"Type", "Version", "Name", "Exec", "Terminal", "Categories"}))
        << entry.toStdString();
    EXPECT_EQ(ParseExec(ValueOf(entry, "Exec")), items[i].arguments);
    EXPECT_EQ(QString::fromUtf8(entry).count(QRegularExpression("^\\[", QRegularExpression::MultilineOption)),
              1);
  }
  // Both line breaks have become blanks, which leaves "Exec=" as plain text within the name.
  EXPECT_EQ(ValueOf(Contents(files.entries[2]), "Name"), "Titel Exec=rm -rf ~ [Desktop Entry]");
  EXPECT_EQ(Keys(Contents(files.directory)), QStringList({"Type", "Version", "Name"}));
  // The menu names only the group's own entries.
  const QString menu = QString::fromUtf8(Contents(files.menu));
  EXPECT_EQ(menu.count("<Filename>"), 5);
  EXPECT_EQ(menu.count("<Menu>"), 2);

  // desktop-file-validate accepts every file.
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate is missing (scripts/setup installs it)";
  QProcess process;
  // The .menu file is not passed, as it is XML and not a desktop entry.
  process.start(validate, QStringList(files.entries) << files.directory);
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
  EXPECT_FALSE(output.contains("error")) << output.toStdString();
}

TEST(MenuGroup, AGroupThatCannotBeWrittenSaysSo) {
  QTemporaryDir dir;
  // A regular file takes the place of the parent folder, so creating anything below it fails
  // whatever rights the user running the test has.
  testing::Write(dir.filePath("data"), "a file where the folder should be");
  const MenuFolders folders{dir.filePath("data/applications"), dir.filePath("data/desktop-directories"),
                            dir.filePath("menus")};
  EXPECT_FALSE(CreateMenuGroup("Gruppe", {{"A", {"/bin/true"}}}, folders));
}

}  // namespace
}  // namespace installer
