/*
 * Turns a group name and a list of items into the XDG files of a desktop menu folder.
 * CreateMenuGroup drives the rest: it derives file names with FileStem, writes one entry per item,
 * then the folder's description, and last the menu file that refers to both by name. Text takes a
 * different path for each syntax: DesktopString and ExecValue for the key files, XmlText for the
 * menu. Nothing is kept between calls, so the same names lead to the same paths.
 */
#include "installer/menu_group.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

namespace installer {
namespace {

QString XdgFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  // Relative values are invalid by the base-directory rules and are ignored.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + fallback;
}

// Control characters (a line break above all) become blanks: a name stays one line.
QString OneLine(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c.category() == QChar::Other_Control) c = u' ';
  }
  return out.trimmed();
}

QString XmlText(const QString& text) {
  return OneLine(text).toHtmlEscaped();
}

// QSaveFile fills a temporary file that takes the place of path only in commit(), so an earlier
// file survives a failed write.
bool WriteWhole(const QString& path, const QByteArray& contents) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(contents) != contents.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// The Exec key's reserved characters: an argument holding one is quoted.
bool NeedsQuotes(const QString& argument) {
  if (argument.isEmpty()) return true;
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  for (const QChar c : argument) {
    if (kReserved.contains(c)) return true;
  }
  return false;
}

}  // namespace

MenuFolders MenuFolders::FromEnvironment() {
  const QString data = XdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
  const QString config = XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
  return {data + QStringLiteral("/applications"), data + QStringLiteral("/desktop-directories"),
          config + QStringLiteral("/menus/applications-merged")};
}

QStringList SplitCommandLine(const QString& commandLine) {
  QStringList arguments;
  QString current;
  bool quoted = false;
  // Tells an empty argument from no argument at all: a "" b gives three arguments, while a run of
  // blanks adds none.
  bool any = false;
  for (const QChar c : commandLine) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (any) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments << current;
  return arguments;
}

QString ExecValue(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& raw : arguments) {
    QString text;
    for (QChar c : raw) {
      if (c.category() == QChar::Other_Control) c = u' ';
      text += c;
    }
    // Two layers of escaping meet here: a$b becomes "a\$b" by the quoting, and DesktopString
    // doubles the backslash at the end, which puts "a\\$b" into the file.
    if (NeedsQuotes(text)) {
      QString inner;
      for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') inner += u'\\';
        inner += c;
      }
      text = u'"' + inner + u'"';
    }
    // A literal percent sign would otherwise be a field code (%f, %u, ...).
    text.replace(u'%', QStringLiteral("%%"));
    quoted << text;
  }
  // The string rules apply on top of the quoting: every backslash is doubled.
  return DesktopString(quoted.join(u' '));
}

// Unlike OneLine it does not trim, since blanks at the ends of an argument belong to it; names go
// through OneLine first.
QString DesktopString(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c.category() == QChar::Other_Control) c = u' ';
    if (c == u'\\') out += u'\\';
    out += c;
  }
  return out;
}

// A run of other characters gives a single "-", and those at the ends go: "C++ Tools (neu)"
// becomes "C-Tools-neu". The fallback serves a text without letters or digits.
QString FileStem(const QString& text, const QString& fallback) {
  QString stem;
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) {
      stem += c;  // umlauts too: file names are UTF-8
    } else if (!stem.endsWith(u'-')) {
      stem += u'-';
    }
  }
  while (stem.startsWith(u'-'))
    stem.remove(0, 1);
  while (stem.endsWith(u'-'))
    stem.chop(1);
  return stem.isEmpty() ? fallback : stem.left(64);
}

bool CreateMenuGroup(const QString& groupName, const std::vector<MenuItem>& items, const MenuFolders& folders,
                     MenuGroupFiles* written) {
  const QString group = QStringLiteral("taviro-") + FileStem(groupName, QStringLiteral("gruppe"));
  MenuGroupFiles files;
  files.folder = folders.applications + u'/' + group;
  files.directory = folders.directories + u'/' + group + QStringLiteral(".directory");
  files.menu = folders.menus + u'/' + group + QStringLiteral(".menu");
  // Existing folders count as success. On this early return no file has been written and *written
  // stays as it was.
  if (!QDir().mkpath(files.folder) || !QDir().mkpath(folders.directories) || !QDir().mkpath(folders.menus)) {
    return false;
  }

  bool ok = true;
  QSet<QString> taken;
  QStringList ids;
  for (const MenuItem& item : items) {
    QString stem = FileStem(item.title, QStringLiteral("eintrag"));
    // Stems are compared in lower case, so "Hilfe" and "hilfe" get separate files even where the
    // file system ignores case: the second becomes hilfe-2. Each try starts from the title again,
    // so a third is hilfe-3.
    for (int n = 2; taken.contains(stem.toLower()); ++n) {
      stem = FileStem(item.title, QStringLiteral("eintrag")) + u'-' + QString::number(n);
    }
    taken.insert(stem.toLower());
    const QString path = files.folder + u'/' + stem + QStringLiteral(".desktop");
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    entry += QStringLiteral("Name=") + DesktopString(OneLine(item.title)) + u'\n';
    entry += QStringLiteral("Exec=") + ExecValue(item.arguments) + u'\n';
    entry += QStringLiteral("Terminal=false\n");
    entry += QStringLiteral("Categories=X-Taviro;\n");
    // The write stands before && so that it happens even after an earlier failure; ok then stays
    // false.
    ok = WriteWhole(path, entry.toUtf8()) && ok;
    files.entries << path;
    // The subfolder is part of the id, joined by "-": taviro-X/Editor.desktop has the id
    // taviro-X-Editor.desktop.
    ids << group + u'-' + stem + QStringLiteral(".desktop");  // the desktop file id of the entry
  }

  QString directory = QStringLiteral("[Desktop Entry]\nType=Directory\nVersion=1.0\n");
  directory += QStringLiteral("Name=") + DesktopString(OneLine(groupName)) + u'\n';
  ok = WriteWhole(files.directory, directory.toUtf8()) && ok;

  QString menu = QStringLiteral(
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n");
  menu += QStringLiteral("    <Name>") + XmlText(group) + QStringLiteral("</Name>\n");
  // Must match the file name in files.directory, or the folder loses its display name.
  menu += QStringLiteral("    <Directory>") + XmlText(group) + QStringLiteral(".directory</Directory>\n");
  menu += QStringLiteral("    <Include>\n");
  for (const QString& id : ids)
    menu += QStringLiteral("      <Filename>") + XmlText(id) + QStringLiteral("</Filename>\n");
  menu += QStringLiteral("    </Include>\n  </Menu>\n</Menu>\n");
  ok = WriteWhole(files.menu, menu.toUtf8()) && ok;

  // Filled even when a write failed, so the list holds the intended paths and does not prove that
  // they exist.
  if (written) *written = files;
  return ok;
}

}  // namespace installer
