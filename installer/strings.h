#pragma once
// The installer's string table: its German texts, and the section and key names
// of the installation script, by their resource ids.
#include <QString>

namespace installer {

// The text of a string id; empty for an id the table does not hold.
QString LoadString(int id);

// Script names (ids 1 to 25).
inline constexpr int kSectionGeneral = 1;  // "Allgemein"
inline constexpr int kKeyTitle = 2;        // "Install-Titel"
inline constexpr int kDefaultTitle = 3;    // "Installation"
inline constexpr int kKeyBar = 4;          // "Balken"
inline constexpr int kSectionCopy = 11;    // "Kopieren"
inline constexpr int kKeyTarget = 12;      // "Zielverzeichnis"
inline constexpr int kDefaultTarget = 13;  // "~/TEMP"
inline constexpr int kSectionCopy30 = 14;  // "Kopieren-Windows 3.0"
inline constexpr int kSectionSystem = 15;  // "Kopieren-Systemverzeichnis"
inline constexpr int kSectionRenameBefore = 16;
inline constexpr int kSectionRenameAfter = 17;
inline constexpr int kSectionGroup = 21;      // "Programmgruppe"
inline constexpr int kKeyCreateGroup = 22;    // "Einrichten"
inline constexpr int kDefaultCreate = 23;     // "ja"
inline constexpr int kKeyGroupName = 24;      // "Name"
inline constexpr int kDefaultGroupName = 25;  // "Neue Programmgruppe"

// Progress, questions and messages.
inline constexpr int kTargetExists = 201;
inline constexpr int kTargetCreate = 202;
inline constexpr int kTargetCreated = 203;
inline constexpr int kCopying = 204;
inline constexpr int kCreatingGroup = 205;
inline constexpr int kRenaming = 206;
inline constexpr int kHelpFile = 207;
inline constexpr int kNewEntry = 216;
inline constexpr int kNewEntryAsk = 217;
inline constexpr int kChangedEntry = 218;
inline constexpr int kChangedEntryAsk = 219;
inline constexpr int kWriteFailed = 220;
inline constexpr int kSystemNewEntry = 232;
inline constexpr int kSystemNewEntryAsk = 233;
inline constexpr int kSystemChangedEntry = 234;
inline constexpr int kSystemChangedEntryAsk = 235;
inline constexpr int kSystemWriteFailed = 236;
inline constexpr int kSystemRestart = 237;
inline constexpr int kCancelled = 297;
inline constexpr int kSucceeded = 298;
inline constexpr int kFailed = 299;
inline constexpr int kNoGroupName = 900;
inline constexpr int kBadTarget = 901;
inline constexpr int kFileNotFound = 902;
inline constexpr int kCannotCreate = 903;
inline constexpr int kDiskFull = 904;
inline constexpr int kMenuFailed = 905;
inline constexpr int kNotCompressed = 906;
inline constexpr int kDamaged = 907;
// Our own: a name in the script that would leave its folder.
inline constexpr int kUnsafeName = 908;

}  // namespace installer
