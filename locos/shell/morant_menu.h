#pragma once
// The loco control's menu "MORANT_MENU" and accelerator table "LWACC".
#include <cstdint>
#include <vector>

#include "platform/widgets/menu_resource.h"

namespace morant {

enum MenuCommand : int {
  CM_LOCOCHOICE = 270,
  CM_ALLASICONS = 271,
  CM_RESTASICONS = 272,
  CM_CLOSETHROTTLE = 273,
  CM_PARAMETERS = 274,
  CM_EDITLIST = 275,
  CM_SAVE = 281,
  CM_SAVEAS = 282,
  CM_CHANGEFILE = 283,
  CM_EXIT = 24340,
  CM_EMERGENCYSTOP = 421,
  CM_CONTINUE = 422,
  CM_TILE = 24336,
  CM_CASCADE = 24337,
  CM_ARRANGEICONS = 24335,
  CM_CLOSEALL = 24338,
  CM_PORT = 292,
  CM_PROGRAMICON = 290,
  CM_FDATSAVE = 293,
  CM_CONFSAVE = 294,
  CM_FIRSTCLICK = 295,
  CM_SPEEDSTORE = 296,
  CM_HELPONHELP = 900,
  CM_HELPINDEX = 901,
  CM_HELPMODE = 902,
  CM_FREEMEMORY = 888,
  CM_ABOUT = 300,
};

// The index of the "&Fenster" popup, which lists the open throttles.
inline constexpr int kWindowMenuIndex = 2;

std::vector<platform::MenuItem> MorantMenu();
std::vector<platform::Accelerator> MorantAccelerators();

// The help context of a menu command; 0 for the commands that have none (they run
// normally in help mode).
uint32_t MenuHelpContext(int command);

}  // namespace morant
