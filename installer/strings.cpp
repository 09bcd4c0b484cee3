/*
 * Holds the installer's German texts in one table and hands them out by number. Filling in and
 * joining them is left to the caller: nothing is formatted here. The table is built once and does
 * not change afterwards, so calls do not affect each other.
 */
#include "installer/strings.h"

#include <map>

namespace installer {

// Texts come back exactly as stored. "Kopiere %s nach %s" keeps both placeholders, which the
// caller has to fill in that order; QString::arg does not do it, as it looks for %1 and %2. An id
// without a text gives a null QString rather than an error, so a wrong number shows up as an empty
// message.
QString LoadString(int id) {
  // Built at the first call. Blanks and line breaks at the ends belong to the texts, because
  // pieces are joined around other text: 902 ends with a blank before the file name, 216 ends and
  // 217 begins with an empty line, leaving room for the entry between them. Ids may have gaps and
  // stand in any order, but each must occur once, as the map keeps a single text per id.
  static const std::map<int, QString> kTable = {
      {1, QStringLiteral("Allgemein")},
      {2, QStringLiteral("Install-Titel")},
      {3, QStringLiteral("Installation")},
      {4, QStringLiteral("Balken")},
      {11, QStringLiteral("Kopieren")},
      {12, QStringLiteral("Zielverzeichnis")},
      // A Windows drive means nothing here: the default is a folder in the user's home.
      {13, QStringLiteral("~/TEMP")},
      {14, QStringLiteral("Kopieren-Windows 3.0")},
      {15, QStringLiteral("Kopieren-Systemverzeichnis")},
      {16, QStringLiteral("Umbenennen-vorher")},
      {17, QStringLiteral("Umbenennen-nachher")},
      {21, QStringLiteral("Programmgruppe")},
      {22, QStringLiteral("Einrichten")},
      {23, QStringLiteral("ja")},
      {24, QStringLiteral("Name")},
      {25, QStringLiteral("Neue Programmgruppe")},
      {201, QStringLiteral("Zielverzeichnis %s schon vorhanden")},
      {202, QStringLiteral("Zielverzeichnis %s erstellen")},
      {203, QStringLiteral("Zielverzeichnis %s erstellt")},
      {204, QStringLiteral("Kopiere %s nach %s")},
      {205, QStringLiteral("Erzeuge Programmgruppe")},
      {206, QStringLiteral("Umbenennen ")},
      {207, QStringLiteral("INSTALL.HLP")},
      {216, QStringLiteral("In die Datei %s muß folgender Eintrag aufgenommen werden:\n\n")},
      {217, QStringLiteral("\n\nEintragung jetzt automatisch ausführen?")},
      {218, QStringLiteral("In der Datei %s muß folgende Änderung vorgenommen werden:\n\n")},
      {219, QStringLiteral("\n\nÄnderung jetzt automatisch ausführen?")},
      {220, QStringLiteral("Eintrag in %s konnte nicht geschrieben werden!")},
      {232, QStringLiteral("In die Datei SYSTEM.INI muß folgender Eintrag aufgenommen werden:\n\n")},
      {233, QStringLiteral("\n\nEintragung jetzt automatisch ausführen?")},
      {234, QStringLiteral("In der Datei SYSTEM.INI muß folgende Änderung eingetragen werden:\n\n")},
      {235, QStringLiteral("\n\nÄnderung jetzt automatisch ausführen?")},
      {236, QStringLiteral("Eintrag in SYSTEM.INI konnte nicht geschrieben werden!")},
      {237,
       QStringLiteral("Änderungen in SYSTEM.INI werden unter Umständen erst beim nächsten Start von Windows "
                      "wirksam!")},
      {297, QStringLiteral("Installation durch Anwender abgebrochen!")},
      {298, QStringLiteral("Installation erfolgreich beendet")},
      {299, QStringLiteral("Installation wegen eines Fehlers abgebrochen!")},
      {900, QStringLiteral("Sie müssen einen Namen für die Programmgruppe angeben!")},
      {901, QStringLiteral("Ungültiger Name für das Zielverzeichnis!")},
      {902, QStringLiteral("Datei nicht gefunden: ")},
      {903, QStringLiteral(
                "Datei %s kann nicht erzeugt werden.\nBitte geben Sie ein anderes Zielverzeichnis an: ")},
      {904, QStringLiteral("Zu wenig Platz auf Ziellaufwerk! ")},
      {905, QStringLiteral("DDE-Verbindung zum Pogramm-Manager fehlgeschlagen!")},
      {906, QStringLiteral("Datei wurde nicht mit COMPRESS komprimiert: ")},
      {907, QStringLiteral("Datei möglicherweise beschädigt:")},
      {908, QStringLiteral("Ungültiger Dateiname im Installationsskript: ")},
  };
  // Uses find() rather than [], which would add unknown ids and is not available on a const map.
  const auto it = kTable.find(id);
  return it == kTable.end() ? QString() : it->second;
}

}  // namespace installer
