#pragma once
// The installation script INSTALL.INI: an initialisation file whose section and
// key names come from the installer's string table.
#include <optional>
#include <vector>

#include <QString>

namespace installer {

struct ScriptEntry {
  QString key;
  QString value;
};

struct InstallScript {
  QString folder;  // the distribution folder: sources are named relative to it
  QString path;    // the script itself
  QString title;
  QString barBitmap;
  QString targetDirectory;                // as a path here: ":WINSYS:" is the system directory already
  std::vector<ScriptEntry> copies;        // "Kopieren" ("Kopieren-Windows 3.0" never applies here)
  std::vector<ScriptEntry> systemCopies;  // "Kopieren-Systemverzeichnis"
  std::vector<ScriptEntry> renamesBefore;
  std::vector<ScriptEntry> renamesAfter;
  bool createGroup = true;
  QString groupName;
  std::vector<ScriptEntry> programItems;
  std::vector<ScriptEntry> winIni;
  std::vector<ScriptEntry> systemIni;
  std::vector<ScriptEntry> otherIni;  // key: the file name ("X.INI1" names X.INI)

  // Reads INSTALL.INI (any case) from folder; nothing when there is none.
  static std::optional<InstallScript> Read(const QString& folder);
};

// The file an "INI" key names: upper-cased, without what follows ".INI".
QString IniFileOfKey(const QString& key);

}  // namespace installer
