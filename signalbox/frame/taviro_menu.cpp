/*
 * Builds the frame's menu tree and its key table as plain data; nothing is executed here. Both
 * functions return a fresh vector by value and are tied together only by the command numbers, so a
 * menu item and a key with the same number ask for the same command. The flags given here are just
 * the starting state, which suits a frame with no diagram open. A key shown in an item's text
 * after the tab has its own entry in the key table, except Alt+F4, so a changed key has to be
 * changed in both places.
 */
#include "signalbox/frame/taviro_menu.h"

#include <Qt>

namespace taviro {

using platform::MenuItem;
using platform::MF_CHECKED;
using platform::MF_GRAYED;

// Every command in kDocumentCommands starts greyed here, because no diagram is open yet; a command
// added to that list needs MF_GRAYED here too. The two save options start checked to match
// saveSettings_ and saveSwitchPositions_, which the frame initialises to true.
std::vector<MenuItem> TaviroMenu() {
  // Makes one on/off submenu from a pair of commands: for "&Weichen / DKW" it holds "&ein" with
  // 421 and "&aus" with 422. The on number comes first; swapped arguments would reverse the two
  // items.
  auto labels = [](const QString& text, int on, int off) {
    return MenuItem::Popup(text, {{on, "&ein"}, {off, "&aus"}});
  };
  // The order of the popups matters: counted from 0, "&Fenster" is number 4, the value of
  // kWindowMenuIndex. A popup inserted before it must raise that constant as well, or the window
  // list lands in the wrong menu.
  return {
      MenuItem::Popup("&Datei", {{CM_FILENEW, "&Neu"},
                                 {CM_FILEOPEN, "&Öffnen..."},
                                 {CM_FILESAVE, "&Speichern", MF_GRAYED},
                                 {CM_FILESAVEAS, "Speichern &unter...", MF_GRAYED},
                                 MenuItem::Separator(),
                                 {CM_AUTOMATION, "&Automatik..."},
                                 {CM_TRAINNUMBERS, "&Zugnummern...\tF8"},
                                 MenuItem::Separator(),
                                 {CM_IMPORT, "&TAV-Datei importieren..."},
                                 MenuItem::Separator(),
                                 {CM_PRINT, "&Drucken...", MF_GRAYED},
                                 {CM_EXPORT, "&Exportieren...", MF_GRAYED},
                                 {CM_PRINTERSETUP, "Drucker&installation..."},
                                 MenuItem::Separator(),
                                 {CM_EXIT, "&Beenden \tAlt+F4"}}),
      MenuItem::Popup("&Bearbeiten", {{CM_EDITUNDO, "&Rückgängig\tStrg+Z", MF_GRAYED},
                                      {CM_EDITREDO, "&Wiederherstellen\tStrg+Y", MF_GRAYED},
                                      MenuItem::Separator(),
                                      {CM_EDITCUT, "&Ausschneiden\tShift+Entf", MF_GRAYED},
                                      {CM_EDITCOPY, "&Kopieren\tStrg+Einfg", MF_GRAYED},
                                      {CM_EDITPASTE, "&Einfügen\tShift+Einfg", MF_GRAYED},
                                      {CM_EDITDELETE, "&Löschen\tEntf", MF_GRAYED},
                                      MenuItem::Separator(),
                                      {CM_PALETTES, "&Werkzeuge zum Editieren einblenden", MF_GRAYED}}),
      MenuItem::Popup("&Optionen",
                      {{CM_PORT, "&Anschluß für Interface..."},
                       {CM_BASICPOSITION, "&Magnetartikel in Grundstellung bringen", MF_GRAYED},
                       MenuItem::Separator(),
                       {CM_SAVESETTINGS, "&Programmeinstellungen beim Beenden speichern", MF_CHECKED},
                       {CM_SAVESWITCHES, "&Weichen-/Signalstellung beim Schließen speichern", MF_CHECKED}}),
      MenuItem::Popup("Bau&steine", {{CM_ELEMENTPROPERTIES, "&Eigenschaften...", MF_GRAYED}}),
      MenuItem::Popup("&Fenster", {{CM_FILENEW, "Neues &Gleisbild"},
                                   {CM_TILE, "&Nebeneinander"},
                                   {CM_CASCADE, "&Überlappt"},
                                   {CM_ARRANGEICONS, "&Symbole anordnen"},
                                   {CM_CLOSEALL, "&Alle schließen"}}),
      MenuItem::Popup("&Beschriftung ein/aus",
                      {labels("&Weichen / DKW", CM_LABELS_TURNOUTS_ON, CM_LABELS_TURNOUTS_OFF),
                       labels("&Signale / Relais", CM_LABELS_SIGNALS_ON, CM_LABELS_SIGNALS_OFF),
                       labels("&Entkuppler", CM_LABELS_UNCOUPLERS_ON, CM_LABELS_UNCOUPLERS_OFF),
                       labels("&Kontaktgleise", CM_LABELS_CONTACTS_ON, CM_LABELS_CONTACTS_OFF),
                       MenuItem::Separator(),
                       {CM_PAGEPROPERTIES, "&Eigenschaften...", MF_GRAYED}}),
      MenuItem::Popup("&Zoom",
                      {{CM_ZOOMIN, "ver&größern", MF_GRAYED}, {CM_ZOOMOUT, "ver&kleinern", MF_GRAYED}}),
      MenuItem::Popup("&Hilfe", {{CM_HELPINDEX, "Inde&x\tF1"},
                                 {CM_HELPONHELP, "&Hilfe verwenden"},
                                 MenuItem::Separator(),
                                 {CM_FREEMEMORY, "Freier Speicher..."},
                                 MenuItem::Separator(),
                                 {CM_ABOUT, "&Info über Gleisbildstellwerk..."}}),
  };
}

// One command may have several keys: Shift+Delete and Ctrl+X both cut, Ctrl+Y and Ctrl+Shift+Z
// both redo. The modifiers tell entries with the same key apart, so Delete alone deletes while
// Shift+Delete cuts. Qt marks keys of the number pad with KeypadModifier, which is why Ctrl+Minus
// is listed twice for zooming out.
std::vector<platform::Accelerator> TaviroAccelerators() {
  return {
      {Qt::Key_Delete, 0, CM_EDITDELETE},
      {Qt::Key_F1, 0, CM_HELPINDEX},
      {Qt::Key_F8, 0, CM_TRAINNUMBERS},
      {Qt::Key_Minus, Qt::ControlModifier, CM_ZOOMOUT},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, CM_ZOOMIN},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, CM_ZOOMOUT},
      {Qt::Key_Delete, Qt::ShiftModifier, CM_EDITCUT},
      {Qt::Key_Insert, Qt::ControlModifier, CM_EDITCOPY},
      {Qt::Key_Insert, Qt::ShiftModifier, CM_EDITPASTE},
      // The keys of every other desktop program as well.
      {Qt::Key_Z, Qt::ControlModifier, CM_EDITUNDO},
      {Qt::Key_Y, Qt::ControlModifier, CM_EDITREDO},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, CM_EDITREDO},
      {Qt::Key_X, Qt::ControlModifier, CM_EDITCUT},
      {Qt::Key_C, Qt::ControlModifier, CM_EDITCOPY},
      {Qt::Key_V, Qt::ControlModifier, CM_EDITPASTE},
  };
}

}  // namespace taviro
