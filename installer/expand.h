#pragma once
// The expanding copy: files packed by COMPRESS (the SZDD format) are expanded,
// others are copied as they are. The result appears under its final name only when
// it is whole: it is written beside it under a hidden temporary name, checked
// against the length the compressed file announces, flushed, and then renamed.
#include <QString>

namespace installer {

enum class CopyResult {
  Ok,
  SourceMissing,  // the source cannot be opened
  CannotCreate,   // the target file cannot be created in its folder
  NotCompressed,  // a compressed file of a kind this installer cannot expand
  ReadError,      // the source is damaged or cannot be read
  WriteError,     // the target cannot be written (the disk is full)
};

struct SourceFile {
  bool exists = false;
  bool compressed = false;  // an SZDD file
  QString expandedName;     // the name the file gets when it is installed
};

// Looks at a source file: whether it is compressed and the name it expands to. The
// expanded name of "TAVIRO.EX_" holding the letter "E" is "TAVIRO.EXE"; a file
// compressed without its last letter ("taviro_") loses the underscore. The name keeps
// the folders of fileName.
SourceFile InspectSource(const QString& path, const QString& fileName);

// Copies source to target, expanding it when it is compressed. The target's folder
// must exist. On any error nothing is left under the target name, and a file that
// was there before stays as it was. The target gets the source's permissions.
CopyResult ExpandCopy(const QString& source, const QString& target);

}  // namespace installer
