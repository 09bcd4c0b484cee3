#pragma once
// Qt's own texts (standard buttons, the file and print dialogs, context menus of
// edit fields) in German, to match the programs' German texts.
class QApplication;

namespace platform::widgets {

// Loads Qt's German translations for the application; returns how many catalogues
// were installed (0 when the system has none: Qt's texts then stay English).
int InstallGermanTranslations(QApplication& app);

}  // namespace platform::widgets
