#pragma once
// The conversion of DOS track diagrams without a window: every page of every .tav
// file becomes a .tvr file in one folder.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace taviro {

// A file name for a page titled `title` in `folder`: no path separators or control
// characters, no leading dot, not longer than a file system takes, ".tvr", and not
// the name of a file that is there already ("Name (2).tvr" and so on).
QString SafePageFileName(const QString& folder, const QString& title);

// Imports every file into pages and writes each page to its own file in outDir
// (created when missing). The files written are listed on out, one a line; the
// message of a file that cannot be imported, and a note on records this program has
// no element for, go to err. Returns 0, or 1 when a file could not be imported or a
// page not written (the other files are still converted).
int ImportDosFiles(const QStringList& files, const QString& outDir, QTextStream& out, QTextStream& err);

}  // namespace taviro
