// Qt's own texts come out in German once the translations are installed.
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

#include "platform/widgets/translations.h"

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void standardTextsAreGerman() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A machine without Qt's translation files skips the test instead of failing it.
    if (!QFile::exists(folder + QStringLiteral("/qtbase_de.qm")))
      QSKIP("Qt's German translations are not installed (qt6-translations-l10n)");
    // Checked before installing, so the German text below can only come from the installation and
    // not from a translation that was already active.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(platform::widgets::InstallGermanTranslations(*qApp) >= 1);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
