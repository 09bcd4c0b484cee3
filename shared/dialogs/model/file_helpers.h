#pragma once
// The small file helpers both programs share: backup names and backups, the
// window-state text with which the programs remember their open windows, and the
// program's own directory.
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

namespace platform {
class InStream;
class Streamable;
class TypeRegistry;
}  // namespace platform

namespace dialogs {

// name with the extension of its last component replaced by extension (".BAK");
// a last component without an extension gets it appended.
QString BackupName(const QString& name, const QString& extension);
// The file called name becomes its backup, replacing an older backup in one step
// (the older backup stays until then). Nothing happens when there is no such file;
// false when the rename failed.
bool MakeBackup(const QString& name, const QString& extension);

enum class WriteOutcome {
  Written,
  NotCreated,  // the name cannot be a file here
  NotWritten,  // the disk took less than all of it, or the new file could not take the name
};
// Replaces the file called name by data. The new file is complete on the disk before
// the old one is touched, and name never stops naming one or the other. With a
// backup extension the old file becomes the backup, and an older backup is replaced
// only once the new file has taken the name; a backup that cannot be made does not
// stop the write. On failure the old file and the older backup are as they were.
WriteOutcome WriteFileReplacing(const QString& name, const QByteArray& data, const QString& backupExtension);

struct WindowState {
  QString name;  // empty when the text was not a valid entry
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool minimised = false;
  bool maximised = false;
};

// "name,left,top,right,bottom,Window|Icon|Maximized", coordinates relative to the
// client area's origin.
QString WindowStateText(const QString& fileName, int left, int top, int right, int bottom, bool minimised,
                        bool maximised);
WindowState ParseWindowStateText(const QString& text);

// The directory of the running program, ending with a separator.
QString ProgramDirectory();

// Reads the kind and version texts (length byte and characters) at the start of a
// document file. Accepted when the kind is kindText and the version (major in
// characters 1-2, minor in 4-5) is not newer than versionText. Unless quiet, a
// refusal is reported with caption as title. fileVersion receives the version read.
bool CheckFileHeader(platform::InStream& in, const QByteArray& kindText, const QByteArray& versionText,
                     const QString& fileName, const QString& whatText, bool quiet, const QString& caption,
                     QByteArray* fileVersion);

// A collection file: kind, version, the collection (count, capacity, growth step,
// then each object with its type number) and the end text; texts with a 16-bit
// length. The objects are made through registry.
using ObjectCollection = std::vector<std::unique_ptr<platform::Streamable>>;

// Failure leaves the collection unchanged (wrong kind, no version), empty (wrong
// end text) or holding what was read before the damage; every failure after the
// kind check says "Datei fehlerhaft!".
bool ReadCollectionFile(const QString& fileName, const QByteArray& kindText, QByteArray* version,
                        const QByteArray& endText, const platform::TypeRegistry& registry,
                        ObjectCollection& collection);
// The old file becomes the ".BAK" backup once the new one is complete.
bool WriteCollectionFile(const QString& fileName, const QByteArray& kindText, const QByteArray& versionText,
                         const QByteArray& endText, const ObjectCollection& collection,
                         uint16_t capacity = 10, uint16_t delta = 10);

}  // namespace dialogs
