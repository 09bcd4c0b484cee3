/*
 * Turns INSTALL.INI into an InstallScript: Read finds the file, takes the single values through
 * Value and the lists through Entries. Only a script that is not found makes Read return nothing;
 * a missing value falls back to its default. File names are taken over unchecked, since
 * Installation tests them when it uses them.
 */
#include "installer/install_script.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "installer/paths.h"
#include "installer/strings.h"
#include "platform/profile.h"

namespace installer {
namespace {

// Paths and command lines are never cut: a shortened path would install elsewhere.
constexpr int kWholeValue = 4096;

QString Value(const QString& file, int section, int key, int defaultId, int maxLength) {
  return platform::GetPrivateProfileString(LoadString(section), LoadString(key), LoadString(defaultId),
                                           maxLength, file);
}

// Every key of a section with its value, in file order; the excluded keys (ids) left out.
std::vector<ScriptEntry> Entries(const QString& file, const QString& section,
                                 std::initializer_list<int> excluded = {}) {
  QSet<QString> skip;
  for (const int id : excluded)
    skip.insert(LoadString(id).toLower());
  std::vector<ScriptEntry> entries;
  QSet<QString> seen;
  for (const QString& key : platform::GetPrivateProfileKeys(section, file)) {
    // Keys are compared trimmed and in lower case, so "File" and " file " are one key. The first
    // one in the file wins, which is also the value a lookup by key returns once.
    const QString lower = key.trimmed().toLower();
    if (skip.contains(lower) || seen.contains(lower)) continue;
    seen.insert(lower);
    entries.push_back(
        {key.trimmed(), platform::GetPrivateProfileString(section, key, QString(), kWholeValue, file)});
  }
  return entries;
}

QString FindScript(const QString& folder) {
  const QString exact = folder + QStringLiteral("/INSTALL.INI");
  if (QFileInfo(exact).isFile()) return exact;
  // QDir matches name filters without regard to case unless told otherwise, so "Install.Ini" is
  // found on a case-sensitive file system too.
  const QStringList found = QDir(folder).entryList({QStringLiteral("install.ini")}, QDir::Files);
  for (const QString& name : found) {
    if (name.compare(QStringLiteral("INSTALL.INI"), Qt::CaseInsensitive) == 0) return folder + u'/' + name;
  }
  return {};
}

}  // namespace

QString IniFileOfKey(const QString& key) {
  QString name = key.trimmed().toUpper();
  const qsizetype at = name.indexOf(QStringLiteral(".INI"));
  // "x.ini2" becomes "X.INI2", the match is at 1, and cutting to 5 characters leaves "X.INI". The
  // suffix lets one section hold several entries for the same file although Entries drops repeated
  // keys.
  if (at >= 0) name.truncate(at + 4);
  return name;
}

std::optional<InstallScript> InstallScript::Read(const QString& folder) {
  InstallScript script;
  script.folder = QDir(folder).absolutePath();
  script.path = FindScript(script.folder);
  if (script.path.isEmpty()) return std::nullopt;
  const QString& f = script.path;

  script.title = Value(f, kSectionGeneral, kKeyTitle, kDefaultTitle, 257);
  script.barBitmap = Value(f, kSectionGeneral, kKeyBar, 0, 65);
  const QString target = Value(f, kSectionCopy, kKeyTarget, kDefaultTarget, kWholeValue).trimmed();
  script.targetDirectory = target.compare(QStringLiteral(":WINSYS:"), Qt::CaseInsensitive) == 0
                               ? SystemDirectory()
                               : NormalizeDirectory(target, true);
  // The target key stands in the same section as the files; left in, it would be taken for a file
  // to copy. The group section below leaves out its two settings for the same reason.
  script.copies = Entries(f, LoadString(kSectionCopy), {kKeyTarget});
  script.systemCopies = Entries(f, LoadString(kSectionSystem));
  script.renamesBefore = Entries(f, LoadString(kSectionRenameBefore));
  script.renamesAfter = Entries(f, LoadString(kSectionRenameAfter));
  // The comparison is case-sensitive: "Ja" does not make a group.
  script.createGroup =
      Value(f, kSectionGroup, kKeyCreateGroup, kDefaultCreate, 257).startsWith(QStringLiteral("ja"));
  script.groupName = Value(f, kSectionGroup, kKeyGroupName, kDefaultGroupName, 65);
  script.programItems = Entries(f, LoadString(kSectionGroup), {kKeyCreateGroup, kKeyGroupName});
  script.winIni = Entries(f, QStringLiteral("WIN.INI"));
  script.systemIni = Entries(f, QStringLiteral("SYSTEM.INI"));
  script.otherIni = Entries(f, QStringLiteral("INI"));
  return script;
}

}  // namespace installer
