/*
 * Translates folder and file names between the installation script, the user and this system.
 * Folders go through NormalizeDirectory, file names through the two checks, and other texts
 * through SubstituteDirectories, whose directories the caller supplies. The one shared state is
 * the explicit system directory, which SystemDirectory reads anew on each call.
 */
#include "installer/paths.h"

#include <QDir>
#include <QStringList>

namespace installer {
namespace {

QString& ExplicitSystemDirectory() {
  static QString dir;
  return dir;
}

QString WithoutTrailingSlashes(QString path) {
  // The size test keeps the root folder: "/opt//" becomes "/opt", but "/" stays.
  while (path.size() > 1 && path.endsWith(u'/'))
    path.chop(1);
  return path;
}

}  // namespace

QString SystemDirectory() {
  if (!ExplicitSystemDirectory().isEmpty()) return ExplicitSystemDirectory();
  const QString fromEnvironment = qEnvironmentVariable("TAVIRO_SYSTEM_DIR");
  if (!fromEnvironment.isEmpty()) return NormalizeDirectory(fromEnvironment, false);
  return QDir::homePath() + QStringLiteral("/.local/lib/taviro");
}

void SetSystemDirectory(const QString& dir) {
  ExplicitSystemDirectory() = dir.isEmpty() ? QString() : NormalizeDirectory(dir, false);
}

QString NormalizeDirectory(const QString& text, bool fromScript) {
  QString path = text.trimmed();
  // Done before the home test, so "~\X" counts as "~/X". In a user's text a backslash is an
  // ordinary character of a file name.
  if (fromScript) path.replace(u'\\', u'/');
  if (path == u'~') {
    path = QDir::homePath();
  } else if (path.startsWith(QStringLiteral("~/"))) {
    path = QDir::homePath() + path.mid(1);
  }
  return WithoutTrailingSlashes(path);
}

std::optional<QString> SafeRelativePath(const QString& scriptName) {
  QString name = scriptName.trimmed();
  name.replace(u'\\', u'/');
  if (name.isEmpty() || name.startsWith(u'/')) return std::nullopt;
  if (name.size() >= 2 && name[1] == u':') return std::nullopt;  // a drive: "A:TAVIRO.EX_"
  QStringList kept;
  for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
    // Refused even where the path would stay inside, as in "a\..\b"; "bin\.\taviro" passes as
    // "bin/taviro".
    if (part == QStringLiteral("..")) return std::nullopt;
    if (part == QStringLiteral(".")) continue;
    for (const QChar c : part) {
      if (c.category() == QChar::Other_Control) return std::nullopt;
    }
    kept << part;
  }
  // Reached by names such as "." or ".\", which have no part left.
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(u'/');
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'.')) return false;
  if (name.contains(u'/') || name.contains(u'\\')) return false;
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString SubstituteDirectories(const QString& text, const QString& systemDir, const QString& targetDir) {
  QString out;
  out.reserve(text.size() + 64);
  bool inPath = false;  // after a placeholder, up to the next blank
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
      out += systemDir;
      inPath = true;
      ++i;
    } else if (c == u'~' && i + 1 < text.size() && text[i + 1] == u'z') {
      out += targetDir;
      inPath = true;
      ++i;
    } else if (inPath && c == u'\\') {
      out += u'/';
    } else {
      // A blank ends the conversion: with the target /opt/t, "~z\DATEN A\B" gives "/opt/t/DATEN
      // A\B".
      if (c.isSpace()) inPath = false;
      out += c;
    }
  }
  return out;
}

}  // namespace installer
