#include "platform/widgets/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform::widgets {

int InstallGermanTranslations(QApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  int installed = 0;
  // qtbase holds the widgets' texts; the others cover the print and help modules.
  for (const char* catalogue : {"qtbase_de", "qt_help_de"}) {
    auto* translator = new QTranslator(&app);  // lives as long as the application
    if (translator->load(QString::fromLatin1(catalogue), folder) && app.installTranslator(translator)) {
      ++installed;
    } else {
      delete translator;
    }
  }
  return installed;
}

}  // namespace platform::widgets
