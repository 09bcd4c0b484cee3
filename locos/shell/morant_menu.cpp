/*
 * Supplies the fixed tables behind the loco control's commands: the menu tree, the shortcut keys
 * and the help context of each command. The three are tied together by the CM_ ids alone, so a new
 * command needs its menu item here, a key if its text promises one, and a help context unless it
 * is to run normally in help mode. Nothing here keeps state; the functions build their result anew
 * on each call, and greying at run time has to be done on the menu made from it.
 */
#include "locos/shell/morant_menu.h"

#include <Qt>

namespace morant {

using platform::MenuItem;
using platform::MF_GRAYED;

// The order of the popups matters: kWindowMenuIndex is 2 and counts from 0, so a popup inserted
// before "&Fenster" means raising it. The letter after & is unique within its popup and along the
// menu bar, which is why "Fahrzeug&datei" uses d and leaves F to "&Fenster". "&Weiterfahrt" starts
// grey because no emergency stop is in force at start; the switches under "&Optionen" are listed
// without their current setting.
std::vector<MenuItem> MorantMenu() {
  return {
      MenuItem::Popup("&Lokomotiven", {{CM_LOCOCHOICE, "&Lokwahl ... \tF3"},
                                       {CM_CLOSETHROTTLE, "Aktuellen &Tacho schließen \tAlt+F3"},
                                       {CM_PARAMETERS, "&Fahrzeugparameter ...", MF_GRAYED},
                                       MenuItem::Separator(),
                                       {CM_EDITLIST, "F&ahrzeugliste bearbeiten ..."}}),
      MenuItem::Popup("Fahrzeug&datei", {{CM_SAVE, "Fahrzeugdaten &speichern"},
                                         {CM_SAVEAS, "Fahrzeugdaten speichern &unter..."},
                                         MenuItem::Separator(),
                                         {CM_CHANGEFILE, "Fahrzeugdatei &wechseln..."},
                                         MenuItem::Separator(),
                                         {CM_EXIT, "&Beenden  \tAlt+F4"}}),
      MenuItem::Popup("&Fenster", {{CM_TILE, "&Nebeneinander"},
                                   {CM_CASCADE, "Ü&berlappend"},
                                   {CM_ARRANGEICONS, "&Symbole anordnen"},
                                   {CM_CLOSEALL, "&Alle Tachos schließen"},
                                   MenuItem::Separator(),
                                   {CM_ALLASICONS, "Alle &Fahrzeuge als Symbol"},
                                   {CM_RESTASICONS, "&Restliche Fahrzeuge als Symbol"}}),
      MenuItem::Popup("&Notbremse",
                      {{CM_EMERGENCYSTOP, "&Notbremse auslösen"}, {CM_CONTINUE, "&Weiterfahrt", MF_GRAYED}}),
      MenuItem::Popup("&Optionen", {{CM_PORT, "&Anschluß für Interface ..."},
                                    {CM_PROGRAMICON, "Programm&symbol..."},
                                    MenuItem::Separator(),
                                    {CM_FDATSAVE, "&Fahrzeugeinstellungen beim Beenden speichern"},
                                    {CM_SPEEDSTORE, "&Geschwindigkeit beim Beenden speichern"},
                                    {CM_CONFSAVE, "&Programmeinstellungen beim Beenden speichern"},
                                    MenuItem::Separator(),
                                    {CM_FIRSTCLICK, "&Mausfunktionen bei inaktiven Tachos zulassen"}}),
      MenuItem::Popup("&Hilfe", {{CM_HELPONHELP, "&Hilfe zum Hilfesystem"},
                                 {CM_HELPINDEX, "Inde&x\tF1"},
                                 {CM_HELPMODE, "Hilfe ü&ber ...\tShift+F1"},
                                 MenuItem::Separator(),
                                 {CM_FREEMEMORY, "&Freier Speicher..."},
                                 MenuItem::Separator(),
                                 {CM_ABOUT, "&Info über MORANT..."}}),
  };
}

// The key names after the tab in the menu texts are display text, and these entries bind the keys,
// so a changed shortcut has to be altered in both places. F1 and F3 each stand twice and differ by
// modifier. Alt+F4 has no entry here.
std::vector<platform::Accelerator> MorantAccelerators() {
  return {
      {Qt::Key_F1, 0, CM_HELPINDEX},
      {Qt::Key_F1, Qt::ShiftModifier, CM_HELPMODE},
      {Qt::Key_F3, 0, CM_LOCOCHOICE},
      {Qt::Key_F3, Qt::AltModifier, CM_CLOSETHROTTLE},
  };
}

uint32_t MenuHelpContext(int command) {
  switch (command) {
    // The contexts of this command, the exit, the emergency stop and the continue command are also
    // written in SideColumn's button table (250, 120, 3020, 3021); change both, or button and menu
    // item lead to different help.
    case CM_LOCOCHOICE:
      return 250;
    case CM_CLOSETHROTTLE:
      return 550;
    case CM_PARAMETERS:
      return 140;
    case CM_EDITLIST:
      return 135;
    case CM_SAVE:
      return 115;
    case CM_SAVEAS:
      return 116;
    case CM_CHANGEFILE:
      return 117;
    case CM_EXIT:
      return 120;
    case CM_EMERGENCYSTOP:
      return 3020;
    case CM_CONTINUE:
      return 3021;
    case CM_TILE:
      return 106;
    case CM_CASCADE:
      return 107;
    case CM_ARRANGEICONS:
      return 108;
    case CM_CLOSEALL:
      return 109;
    case CM_ALLASICONS:
      return 110;
    case CM_RESTASICONS:
      return 111;
    case CM_PORT:
      return 3010;
    case CM_PROGRAMICON:
      return 450;
    case CM_FDATSAVE:
      return 121;
    case CM_CONFSAVE:
      return 122;
    case CM_FIRSTCLICK:
      return 123;
    case CM_SPEEDSTORE:
      return 124;
    case CM_HELPINDEX:
      return 1;
    case CM_HELPMODE:
      return 909;
    // Reached by CM_HELPONHELP, CM_FREEMEMORY and CM_ABOUT, and by ids outside the menu.
    default:
      return 0;
  }
}

}  // namespace morant
