/*
 * Resolves a help file name to a folder of HTML topics, and context numbers to files in that
 * folder. Open walks the list from SearchRoots, stops at the first root that holds the program's
 * help folder and reads the optional map there. The lookups then build paths and let Existing turn
 * a missing or unreadable file into an empty string. Added roots live in one process-wide list, so
 * a root must be added before the Open call that is to find it.
 */
#include "platform/widgets/help_book.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace platform {
namespace {

QStringList& ExtraRoots() {
  static QStringList roots;
  return roots;
}

QString Existing(const QString& path) {
  QFileInfo info(path);
  return info.isFile() && info.isReadable() ? info.absoluteFilePath() : QString();
}

}  // namespace

void HelpBook::AddSearchRoot(const QString& root) {
  // The root added last is searched first; one already listed keeps its place.
  if (!ExtraRoots().contains(root)) ExtraRoots().prepend(root);
}

QStringList HelpBook::SearchRoots() {
  QStringList roots = ExtraRoots();
  const QString env = qEnvironmentVariable("TAVIRO_DATA_DIR");
  if (!env.isEmpty()) roots << env.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  // Installed: <prefix>/bin/taviro reads <prefix>/share/taviro. In a build tree the
  // programs sit in <build>/bin and the shipped resources in the source tree.
  const QString app =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  roots << app + QStringLiteral("/../share/taviro") << app + QStringLiteral("/resources")
        << app + QStringLiteral("/../resources") << app + QStringLiteral("/../../resources")
        << app + QStringLiteral("/../../../resources");
  return roots;
}

HelpBook HelpBook::Open(const QString& helpFile) {
  HelpBook book;
  if (helpFile.isEmpty()) return book;
  QFileInfo direct(helpFile);
  QString folder;
  if (direct.isDir()) {
    folder = direct.absoluteFilePath();
  } else {
    // Just the last suffix goes, so "TAVIRO.HLP" gives "taviro" and "A.B.HLP" gives "a.b".
    const QString program = direct.completeBaseName().toLower();
    if (program.isEmpty()) return book;
    for (const QString& root : SearchRoots()) {
      QFileInfo candidate(root + QLatin1Char('/') + program + QStringLiteral("/help"));
      if (candidate.isDir()) {
        folder = candidate.canonicalFilePath();
        break;
      }
    }
  }
  if (folder.isEmpty()) return book;
  book.folder_ = folder;

  QFile map(folder + QStringLiteral("/help.map"));
  if (map.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&map);
    while (!in.atEnd()) {
      QString line = in.readLine();
      const qsizetype hash = line.indexOf(QLatin1Char('#'));
      // Cutting the comment first leaves a line of nothing but comment with no parts, and the
      // count check skips it.
      if (hash >= 0) line.truncate(hash);
      const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (parts.size() != 2) continue;
      bool ok = false;
      const uint32_t context = parts[0].toUInt(&ok);
      // Topics stay inside the book: a map entry never reaches other files.
      if (!ok || parts[1].contains(QLatin1Char('/')) || parts[1].startsWith(QLatin1Char('.'))) continue;
      // A later line for the same number replaces the earlier one.
      book.map_[context] = parts[1];
    }
  }
  return book;
}

QString HelpBook::Topic(uint32_t context) const {
  if (!IsValid()) return {};
  // Number 0 is answered before the map is asked, so a map entry for 0 has no effect.
  if (context == 0) return Index();
  auto it = map_.find(context);
  if (it != map_.end()) {
    // A mapped file that is missing falls through to the file named after the number.
    QString mapped = Existing(folder_ + QLatin1Char('/') + it->second);
    if (!mapped.isEmpty()) return mapped;
  }
  return Existing(folder_ + QLatin1Char('/') + QString::number(context) + QStringLiteral(".html"));
}

QString HelpBook::Index() const {
  return IsValid() ? Existing(folder_ + QStringLiteral("/index.html")) : QString();
}

QString HelpBook::HelpOnHelp() const {
  return IsValid() ? Existing(folder_ + QStringLiteral("/helponhelp.html")) : QString();
}

}  // namespace platform
