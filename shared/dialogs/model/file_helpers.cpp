/*
 * Replaces files without losing the old content on a failed write, converts window positions to
 * and from a text line, and reads and writes the texts that frame the program's files.
 * WriteFileReplacing does the writing for WriteCollectionFile, which puts out the layout
 * ReadCollectionFile expects: kind, version, three words, the objects and an end text.
 * CheckFileHeader handles the separate header of kind and version strings. The readers must take
 * the parts in the order they were written.
 */
#include "shared/dialogs/model/file_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>

#include "platform/stream.h"
#include "platform/ui.h"

namespace dialogs {

QString BackupName(const QString& name, const QString& extension) {
  // Backslashes count as separators too, so names written on the old system work.
  for (int i = name.size() - 1; i >= 0; --i) {
    const QChar c = name.at(i);
    // Stopping at a separator keeps a dot in a directory name from being taken for the extension:
    // "a.b/list" gives "a.b/list.BAK", while "a.b/list.lst" also gives "a.b/list.BAK".
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) break;
    if (c == QLatin1Char('.')) return name.left(i) + extension;
  }
  return name + extension;
}

bool MakeBackup(const QString& name, const QString& extension) {
  // Nothing to back up counts as success, as does a name that already is its own backup name.
  if (!QFileInfo::exists(name)) return true;
  const QString backup = BackupName(name, extension);
  if (backup == name) return true;
  // The file is moved, not copied: afterwards nothing is left under the old name, and an earlier
  // backup is replaced.
  return ::rename(QFile::encodeName(name).constData(), QFile::encodeName(backup).constData()) == 0;
}

namespace {

// A second name for the old file beside its backup, so that the old file survives
// the new one taking its name; a copy where the file system has no links. Empty
// when neither works.
QString StageBackup(const QString& name, const QString& backup) {
  const QByteArray from = QFile::encodeName(name);
  // Each round tries a new random suffix; the limit keeps repeated collisions from looping
  // forever.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString staged =
        backup + QStringLiteral(".~") + QString::number(QRandomGenerator::global()->generate(), 36);
    // With AT_SYMLINK_FOLLOW a symbolic link is resolved, so the second name belongs to the file
    // itself and not to the link.
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(staged).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
      return staged;
    // A taken name calls for another suffix; other errors, such as a file system without hard
    // links, lead to the copy.
    if (errno == EEXIST) continue;
    // QFile::copy keeps the permissions and never overwrites.
    if (QFile::copy(name, staged)) return staged;
    // The copy can also fail because the name was taken in the meantime. If nothing is there,
    // another suffix would not help.
    if (QFileInfo::exists(staged)) continue;
    return QString();
  }
  return QString();
}

}  // namespace

WriteOutcome WriteFileReplacing(const QString& name, const QByteArray& data, const QString& backupExtension) {
  if (name.isEmpty() || QFileInfo(name).isDir()) return WriteOutcome::NotCreated;
  // QSaveFile writes to a temporary file and puts it in place of name on commit, so the old file
  // stays whole until then.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return WriteOutcome::NotCreated;
  // A full disk can take part of a write without reporting an error, so the size is checked too.
  if (file.write(data) != data.size() || !file.flush() || file.size() != data.size()) {
    file.cancelWriting();
    return WriteOutcome::NotWritten;
  }
  // A backup equal to name stands for "no backup". That covers an empty extension and a name such
  // as "a.BAK" with the extension ".BAK".
  const QString backup = backupExtension.isEmpty() ? name : BackupName(name, backupExtension);
  // Has to happen before the commit, after which name leads to the new content. The temporary name
  // leaves an earlier backup alone in case the commit fails.
  const QString staged = backup != name && QFileInfo::exists(name) ? StageBackup(name, backup) : QString();
  if (!file.commit()) {
    if (!staged.isEmpty()) QFile::remove(staged);
    return WriteOutcome::NotWritten;
  }
  // Only now, with the new file in place, does the old content take the backup name and replace an
  // earlier backup.
  if (!staged.isEmpty() &&
      ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(backup).constData()) != 0)
    QFile::remove(staged);  // no backup this time; the new file is in place
  return WriteOutcome::Written;
}

QString WindowStateText(const QString& fileName, int left, int top, int right, int bottom, bool minimised,
                        bool maximised) {
  // Minimised wins when both flags are set. A normal window gives, for example,
  // "a.lst,10,20,310,220,Window".
  const QString mode = minimised   ? QStringLiteral(",Icon")
                       : maximised ? QStringLiteral(",Maximized")
                                   : QStringLiteral(",Window");
  return fileName + QLatin1Char(',') + QString::number(left) + QLatin1Char(',') + QString::number(top) +
         QLatin1Char(',') + QString::number(right) + QLatin1Char(',') + QString::number(bottom) + mode;
}

WindowState ParseWindowStateText(const QString& text) {
  WindowState state;
  const QStringList parts = text.split(QLatin1Char(','));
  // Name and four numbers are required; the mode may be absent, which leaves both flags false.
  if (parts.size() < 5) return state;
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i + 1].trimmed().toInt(&ok);
    // No field of state has been set yet, so one bad number gives the default state and not a
    // half-filled one.
    if (!ok) return state;
  }
  const QString rest = parts.mid(5).join(QLatin1Char(','));
  state.name = parts[0];
  state.x = values[0];
  state.y = values[1];
  // The text holds right and bottom edges, the state holds sizes: 10,20,310,220 gives width 300
  // and height 200.
  state.width = values[2] - values[0];
  state.height = values[3] - values[1];
  state.minimised = rest.contains(QLatin1String("Icon"));
  state.maximised = rest.contains(QLatin1String("Maxi"));
  return state;
}

QString ProgramDirectory() {
  // The Qt call needs an application object; before one exists, the link to the running program is
  // resolved instead. The result ends in a slash, so a file name can be appended directly.
  QString dir = QCoreApplication::instance() != nullptr
                    ? QCoreApplication::applicationDirPath()
                    : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

}  // namespace dialogs

namespace dialogs {
namespace {

void Inform(const QString& text, const QString& caption) {
  platform::CurrentUi().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

bool CheckFileHeader(platform::InStream& in, const QByteArray& kindText, const QByteArray& versionText,
                     const QString& fileName, const QString& whatText, bool quiet, const QString& caption,
                     QByteArray* fileVersion) {
  QByteArray kind = in.GetString();
  // A kind that cannot be read is replaced by a text that then goes through the same comparison as
  // a wrong one.
  if (in.Failed()) kind = "NO_ID";
  if (kind != kindText) {
    if (!quiet) {
      Inform(QStringLiteral("Fehler:\n\r\rDatei ") + fileName + QStringLiteral(" enthält keine ") + whatText,
             caption);
    }
    return false;
  }
  QByteArray version = in.GetString();
  // Sorts as the oldest version, so a file whose version cannot be read is not refused as too new.
  if (in.Failed()) version = "00.00";
  // Handed out before the comparison, so the caller learns the version of a refused file too.
  if (fileVersion != nullptr) *fileVersion = version;
  // Text comparisons, as the versions are written with two digits each.
  const QByteArray major = version.mid(0, 2);
  const QByteArray minor = version.mid(3, 2);
  const QByteArray ownMajor = versionText.mid(0, 2);
  const QByteArray ownMinor = versionText.mid(3, 2);
  // Files of the same or an older version pass: for "02.10", "02.09" and "01.99" are accepted,
  // "02.11" and "03.00" refused.
  if (major < ownMajor || (major == ownMajor && minor <= ownMinor)) return true;
  if (!quiet) {
    Inform(QStringLiteral("Fehler:\n\r\rDatei ") + fileName + QStringLiteral("\n\r falsche Programmversion"),
           caption);
  }
  return false;
}

// A false result says nothing about the collection. It is untouched when the file cannot be opened
// or its kind or version is wrong, holds the objects read so far when the list breaks off, and is
// empty when the end text differs. A caller that wants to keep its entries must read into a
// separate collection.
bool ReadCollectionFile(const QString& fileName, const QByteArray& kindText, QByteArray* version,
                        const QByteArray& endText, const platform::TypeRegistry& registry,
                        ObjectCollection& collection) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  platform::InStream in(file.readAll(), &registry);
  const QString damaged = QStringLiteral("Datei fehlerhaft!");

  QByteArray kind = in.GetText();
  if (in.Failed()) kind = "NO_ID";
  if (kind != kindText) {
    Inform(QStringLiteral("Falscher Dateityp!"), fileName);
    return false;
  }
  const QByteArray readVersion = in.GetText();
  if (in.Failed()) {
    if (version != nullptr) *version = "0.0";
    Inform(damaged, fileName);
    return false;
  }
  if (version != nullptr) *version = readVersion;

  collection.clear();
  const uint16_t count = in.GetWord();
  // Both words must be read although they are not used, or the first object would start at the
  // wrong place.
  in.GetWord();  // capacity and growth step: the reader's own collection keeps its own
  in.GetWord();
  if (in.Ok() && in.CheckCount(count, 2)) {
    for (int i = 0; i < count && in.Ok(); ++i) {
      std::unique_ptr<platform::Streamable> object = in.GetObject();
      if (object == nullptr) {
        // Marks the stream as failed, so a missing object is reported as damage by the check after
        // the loop.
        in.Fail();
        break;
      }
      collection.push_back(std::move(object));
    }
  }
  if (in.Failed()) {
    Inform(damaged, fileName);
    return false;
  }
  if (in.AtEnd()) {  // no end text at all: what was read stays
    Inform(damaged, fileName);
    return false;
  }
  const QByteArray end = in.GetText();
  if (in.Failed() || end != endText) {
    collection.clear();
    Inform(damaged, fileName);
    return false;
  }
  return true;
}

bool WriteCollectionFile(const QString& fileName, const QByteArray& kindText, const QByteArray& versionText,
                         const QByteArray& endText, const ObjectCollection& collection, uint16_t capacity,
                         uint16_t delta) {
  if (fileName.isEmpty()) return false;
  platform::OutStream out;
  out.PutText(kindText);
  out.PutText(versionText);
  // The count has 16 bits in the file, so a collection may hold at most 65535 entries.
  out.PutWord(static_cast<uint16_t>(collection.size()));
  // The stored capacity is not below the count: capacity 10 with 25 entries writes 25.
  out.PutWord(std::max<uint16_t>(capacity, static_cast<uint16_t>(collection.size())));
  out.PutWord(delta);
  // Entries must not be null, as each one is dereferenced.
  for (const auto& object : collection)
    out.PutObject(*object);
  out.PutText(endText);

  // Both kinds of failure become false without a message, so telling the user is left to the
  // caller.
  return WriteFileReplacing(fileName, out.Data(), QStringLiteral(".BAK")) == WriteOutcome::Written;
}

}  // namespace dialogs
