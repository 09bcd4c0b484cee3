#pragma once
// The signal box's menu "TAVIRO_MENU" and accelerator table "ACC_1".
#include <vector>

#include "platform/widgets/menu_resource.h"

namespace taviro {

// Command numbers of the menu.
enum MenuCommand : int {
  CM_FILENEW = 24339,
  CM_FILEOPEN = 102,
  CM_FILESAVE = 103,
  CM_FILESAVEAS = 104,
  CM_AUTOMATION = 107,
  CM_TRAINNUMBERS = 108,
  CM_IMPORT = 109,
  CM_PRINT = 110,
  CM_PRINTERSETUP = 111,
  CM_EXPORT = 113,
  CM_EXIT = 24340,
  CM_EDITCUT = 24320,
  CM_EDITCOPY = 24321,
  CM_EDITPASTE = 24322,
  CM_EDITDELETE = 24323,
  CM_EDITUNDO = 24325,
  CM_EDITREDO = 24326,
  CM_PALETTES = 211,
  CM_PORT = 301,
  CM_BASICPOSITION = 302,
  CM_SAVESETTINGS = 311,
  CM_SAVESWITCHES = 312,
  CM_ELEMENTPROPERTIES = 501,
  CM_TILE = 24336,
  CM_CASCADE = 24337,
  CM_ARRANGEICONS = 24335,
  CM_CLOSEALL = 24338,
  CM_LABELS_TURNOUTS_ON = 421,
  CM_LABELS_TURNOUTS_OFF = 422,
  CM_LABELS_SIGNALS_ON = 423,
  CM_LABELS_SIGNALS_OFF = 424,
  CM_LABELS_UNCOUPLERS_ON = 425,
  CM_LABELS_UNCOUPLERS_OFF = 426,
  CM_LABELS_CONTACTS_ON = 427,
  CM_LABELS_CONTACTS_OFF = 428,
  CM_PAGEPROPERTIES = 410,
  CM_ZOOMIN = 411,
  CM_ZOOMOUT = 412,
  CM_HELPINDEX = 901,
  CM_HELPONHELP = 902,
  CM_FREEMEMORY = 980,
  CM_ABOUT = 999,
};

// The commands that follow whether a diagram is open; 501 is greyed with them.
inline constexpr int kDocumentCommands[] = {CM_FILESAVE,       CM_FILESAVEAS,    CM_PRINT,
                                            CM_EXPORT,         CM_BASICPOSITION, CM_PALETTES,
                                            CM_PAGEPROPERTIES, CM_ZOOMIN,        CM_ZOOMOUT};

// The index of the "&Fenster" popup, where the window list is appended.
inline constexpr int kWindowMenuIndex = 4;

std::vector<platform::MenuItem> TaviroMenu();
std::vector<platform::Accelerator> TaviroAccelerators();

}  // namespace taviro
