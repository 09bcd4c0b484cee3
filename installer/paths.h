#pragma once
// What the Windows names of the installation script mean here.
//
// The script is written for Windows: its folders use "\" and drive letters, "%s"
// stands for the system directory and "~z" for the target directory. Here the
// system directory is the suite's library folder, paths are POSIX, and every name
// taken from the script is checked so that it stays inside its folder.
#include <optional>

#include <QString>

namespace installer {

// The system directory: the one set by SetSystemDirectory (--system-dir), else
// $TAVIRO_SYSTEM_DIR, else ~/.local/lib/taviro, where the installed programs look
// for their libraries.
QString SystemDirectory();
void SetSystemDirectory(const QString& dir);

// A folder as the script or the user writes it: "~" and "~/..." are the home folder;
// with fromScript, the script's "\" separators become "/". Trailing "/" go.
QString NormalizeDirectory(const QString& text, bool fromScript);

// A file name of the script as a path relative to its folder ("bin\taviro" gives
// "bin/taviro"); nothing when it is empty, absolute, names a drive or climbs out with
// "..", so that it can never lead outside the folder it is meant for.
std::optional<QString> SafeRelativePath(const QString& scriptName);

// True for a plain file name: no folder, not "." or "..", no leading dot.
bool IsPlainFileName(const QString& name);

// Replaces "%s" (the system directory) and "~z" (the target directory) in one pass,
// so a directory that itself holds "%s" or "~z" is taken literally. A path written
// Windows-style after a placeholder ("~z\DATEN") gets "/" up to the next blank.
QString SubstituteDirectories(const QString& text, const QString& systemDir, const QString& targetDir);

}  // namespace installer
