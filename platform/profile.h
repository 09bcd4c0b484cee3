#pragma once
// Initialisation files with the Windows rules: case-insensitive section and key
// names, the caller's default when a key is missing, the caller's length limit,
// integers read from a leading signed number; CR LF and LF both read.
//
// A file name without a directory lives in the Windows directory: the per-user
// folder $XDG_CONFIG_HOME/taviro (default ~/.config/taviro), overridden by the
// environment variable TAVIRO_WINDOWS_DIR and by the option --windows-dir DIR.
// Writes keep the rest of the file and go through a temporary file and a rename,
// so a full disk never truncates it. Blanks around names and values are ignored,
// a value in quotes loses them; a file that is not UTF-8 is read as Windows-1252.
// Every call reads the file again, so edits by hand are seen at once.
#include <QString>
#include <QStringList>

namespace platform {

// The Windows directory in use (created on first write).
QString WindowsDirectory();
void SetWindowsDirectory(const QString& dir);
// Takes "--windows-dir DIR" (also "--windows-dir=DIR") out of the arguments and
// applies it; call at the start of every program of the suite.
void ApplyWindowsDirOption(int& argc, char** argv);
// The full path of an initialisation file: unchanged when it has a directory.
QString ProfilePath(const QString& fileName);

// The value (cut to maxLength - 1 characters, as into a buffer of maxLength), or
// the default when the key or the file is missing.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int maxLength, const QString& fileName);
// The keys of a section, in file order.
QStringList GetPrivateProfileKeys(const QString& section, const QString& fileName);
// The section names of a file, in file order.
QStringList GetPrivateProfileSections(const QString& fileName);
// The leading signed decimal number of the value ("12abc" gives 12, "abc" gives 0);
// the default only when the key is missing or its value is empty.
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& fileName);
// Writes (or, with a null value, removes) one key; a null key removes the section.
// False when the file could not be written, when it exists but cannot be read
// (it is then left alone), and for a key that could not be read back ("a=b").
// Line breaks in the texts become blanks.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

// WIN.INI.
QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         int maxLength = 256);
int GetProfileInt(const QString& section, const QString& key, int defaultValue);
bool WriteProfileString(const QString& section, const QString& key, const QString& value);

}  // namespace platform
