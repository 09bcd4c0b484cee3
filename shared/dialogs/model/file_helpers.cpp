#include "shared/dialogs/model/file_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace dialogs {

QString BackupName(const QString& name, const QString& extension) {
  // Backslashes count as separators too, so names written on the old system work.
  for (int i = name.size() - 1; i >= 0; --i) {
    const QChar c = name.at(i);
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) break;
    if (c == QLatin1Char('.')) return name.left(i) + extension;
  }
  return name + extension;
}

bool MakeBackup(const QString& name, const QString& extension) {
  if (!QFileInfo::exists(name)) return true;
  const QString backup = BackupName(name, extension);
  if (backup == name) return true;
  QFile::remove(backup);
  return QFile::rename(name, backup);
}

QString WindowStateText(const QString& fileName, int left, int top, int right, int bottom, bool minimised,
                        bool maximised) {
  const QString mode = minimised ? QStringLiteral(",Icon") : maximised ? QStringLiteral(",Maximized")
                                                                       : QStringLiteral(",Window");
  return fileName + QLatin1Char(',') + QString::number(left) + QLatin1Char(',') + QString::number(top) +
         QLatin1Char(',') + QString::number(right) + QLatin1Char(',') + QString::number(bottom) + mode;
}

WindowState ParseWindowStateText(const QString& text) {
  WindowState state;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 5) return state;
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i + 1].trimmed().toInt(&ok);
    if (!ok) return state;
  }
  const QString rest = parts.mid(5).join(QLatin1Char(','));
  state.name = parts[0];
  state.x = values[0];
  state.y = values[1];
  state.width = values[2] - values[0];
  state.height = values[3] - values[1];
  state.minimised = rest.contains(QLatin1String("Icon"));
  state.maximised = rest.contains(QLatin1String("Maxi"));
  return state;
}

QString ProgramDirectory() {
  QString dir = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath()
                                                         : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

}  // namespace dialogs
