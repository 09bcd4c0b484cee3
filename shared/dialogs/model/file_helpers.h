#pragma once
// The small file helpers both programs share: backup names and backups, the
// window-state text with which the programs remember their open windows, and the
// program's own directory.
#include <QString>

namespace dialogs {

// name with the extension of its last component replaced by extension (".BAK");
// a last component without an extension gets it appended.
QString BackupName(const QString& name, const QString& extension);
// The file called name becomes its backup, replacing an older backup. Nothing
// happens when there is no such file; false when the rename failed.
bool MakeBackup(const QString& name, const QString& extension);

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

}  // namespace dialogs
