#pragma once
// The program group, as a desktop menu folder: what the Program Manager's
// "[CreateGroup(name)]" and "[AddItem(command,title)]" did, written as XDG files:
//
//   $XDG_DATA_HOME/applications/taviro-<group>/<item>.desktop   one entry per item
//   $XDG_DATA_HOME/desktop-directories/taviro-<group>.directory  the folder's name
//   $XDG_CONFIG_HOME/menus/applications-merged/taviro-<group>.menu  the folder itself
//
// Names and command lines come from the installation script and are never pasted
// into a file as they stand: file names are made of letters, digits and "-" only, the
// names are escaped for their file's syntax, and every argument of a command line is
// quoted by the rules of the Exec key, so a hostile name can neither leave its
// folder nor add a menu entry, a key or a command.
#include <vector>

#include <QString>
#include <QStringList>

namespace installer {

struct MenuFolders {
  QString applications;  // where the .desktop files go (a folder per group inside)
  QString directories;   // the .directory files
  QString menus;         // the applications-merged folder
  // From XDG_DATA_HOME and XDG_CONFIG_HOME (defaults ~/.local/share and ~/.config).
  static MenuFolders FromEnvironment();
};

struct MenuItem {
  QString title;
  QStringList arguments;  // the program first
};

// Splits a command line as Windows does: blanks separate, "..." keeps blanks.
QStringList SplitCommandLine(const QString& commandLine);

// The value of an Exec key that runs these arguments and nothing else.
QString ExecValue(const QStringList& arguments);
// A text as the value of a string key: one line, backslashes escaped.
QString DesktopString(const QString& text);
// A file name made of a text: its letters and digits, "-" for everything else.
QString FileStem(const QString& text, const QString& fallback);

// The files a group of this name is made of (for tests and for the report).
struct MenuGroupFiles {
  QString folder;     // the folder of the entries
  QString directory;  // the .directory file
  QString menu;       // the .menu file
  QStringList entries;
};

// Writes the group and its items; an existing group of the same name is replaced.
// False when one of the files cannot be written (each file is whole or absent).
bool CreateMenuGroup(const QString& groupName, const std::vector<MenuItem>& items, const MenuFolders& folders,
                     MenuGroupFiles* written = nullptr);

}  // namespace installer
