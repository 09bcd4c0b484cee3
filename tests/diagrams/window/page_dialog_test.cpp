// The page properties dialog SEITE_DIALOG as a window: its items by id, the name
// and grid rules with their messages, the grid's scroll bar in steps of 2, and OK
// writing the values back while Cancel leaves them.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "diagrams/window/page_dialog.h"
#include "platform/ui.h"
#include "tests/support/dialog_items.h"

using taviro::PageProperties;
using taviro::window::PageDialog;

using dialogitems::Item;

// Every test builds its own dialog on a fresh set of values and reaches the controls by number: 1
// is OK, 2 Cancel, 100 the name, 110 the grid size, 111 its bar and 112 the font check box. The
// message boxes a dialog raises are read back through ui_, which is installed before and removed
// after each test.
class PageDialogTest : public QObject {
  Q_OBJECT

 private:
  // Returns a new object on each call, so a test can hand one to the dialog and compare it later
  // with another that no dialog has touched.
  static PageProperties Values() {
    PageProperties v;
    v.name = QStringLiteral("Bahnhof Nord");
    v.gridSize = 20;
    v.automaticFontSize = true;
    return v;
  }
  dialogitems::CaseUi ui_;

 private slots:
  void init() { ui_.Install(); }
  void cleanup() { ui_.Remove(); }

  void itemsShowThePageAndHelpIsNotOffered() {
    PageProperties v = Values();
    PageDialog dialog(v, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("SEITE_DIALOG"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Gleisbildseite"));
    QCOMPARE(Item<QLineEdit>(&dialog, 100)->text(), QStringLiteral("Bahnhof Nord"));
    QCOMPARE(Item<QLineEdit>(&dialog, 100)->maxLength(), 32);
    QCOMPARE(Item<QLineEdit>(&dialog, 110)->text(), QStringLiteral("20"));
    QCOMPARE(Item<QLineEdit>(&dialog, 110)->maxLength(), 4);
    QVERIFY(Item<QScrollBar>(&dialog, 111));
    QCOMPARE(Item<QCheckBox>(&dialog, 112)->text(), QStringLiteral("Schriftgröße autom. anpassen"));
    QVERIFY(Item<QCheckBox>(&dialog, 112)->isChecked());
    const char* fonts[] = {"Weichen / DKW ...", "Signale / Relais ...", "Entkuppler...", "Kontaktgleise...",
                           "Beschriftungen..."};
    // The five font buttons have consecutive ids, 120 to 124, in the order of the array.
    for (int i = 0; i < 5; ++i)
      QCOMPARE(Item<QPushButton>(&dialog, 120 + i)->text(), QString::fromUtf8(fonts[i]));
    // No topic in the help book has this dialog's context: no button that would do nothing.
    QCOMPARE(dialog.HelpContext(), 0u);
    // A child of a window that is not shown is never visible, so the check on the help button
    // proves something only once the dialog is on the screen.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.HelpButton()->isVisible());
  }

  void wrongEntriesAreRefusedWithTheirMessages() {
    PageProperties v = Values();
    PageDialog dialog(v);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 13 and 51 lie just outside the limits 14 and 50; the three blanks show that a name of spaces
    // counts as empty.
    const struct {
      int id;
      const char* text;
      const char* message;
      const char* caption;
    } rows[] = {
        {100, "   ", "Feld muß unbedingt ausgefüllt werden", "Fenstertitel"},
        {110, "13", "Eingabefehler: Zahl muß zwischen 14 und 50 liegen", "Rastergröße"},
        {110, "51", "Eingabefehler: Zahl muß zwischen 14 und 50 liegen", "Rastergröße"},
    };
    for (const auto& row : rows) {
      QLineEdit* edit = Item<QLineEdit>(&dialog, row.id);
      const QString before = edit->text();
      edit->setText(QString::fromLatin1(row.text));
      // Forgets the boxes of the row before, so that the count of exactly one belongs to this
      // click.
      ui_.Clear();
      Item<QPushButton>(&dialog, 1)->click();
      QVERIFY2(dialog.isVisible(), row.text);
      QCOMPARE(ui_.Boxes().size(), size_t(1));
      QCOMPARE(ui_.Boxes()[0].text, QString::fromUtf8(row.message));
      QCOMPARE(ui_.Boxes()[0].caption, QString::fromUtf8(row.caption));
      // Puts the valid entry back. With the blank name left in, the rows for the grid would click
      // OK on a dialog with two wrong fields.
      edit->setText(before);
    }
    QCOMPARE(v, Values());  // nothing taken while the dialog stays open
  }

  void okWritesTheValuesBackAndCancelLeavesThem() {
    for (bool ok : {true, false}) {
      PageProperties v = Values();
      PageDialog dialog(v);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      Item<QLineEdit>(&dialog, 100)->setText(QStringLiteral("Bahnhof Süd"));
      // The bar's arrows step by 2: the upper one up, the lower one down.
      QScrollBar* bar = Item<QScrollBar>(&dialog, 111);
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      QCOMPARE(Item<QLineEdit>(&dialog, 110)->text(), QStringLiteral("18"));
      // From 18 two steps up lead over 20 to 22, a value that differs from the initial 20 and so
      // shows whether OK wrote it.
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      QCOMPARE(Item<QLineEdit>(&dialog, 110)->text(), QStringLiteral("22"));
      Item<QCheckBox>(&dialog, 112)->setChecked(false);
      Item<QPushButton>(&dialog, ok ? 1 : 2)->click();
      QVERIFY(!dialog.isVisible());
      // The same three edits were made in this pass, yet the caller's values must equal the
      // initial ones.
      if (!ok) {
        QCOMPARE(v, Values());
        continue;
      }
      QCOMPARE(v.name, QStringLiteral("Bahnhof Süd"));
      QCOMPARE(v.gridSize, 22);
      QVERIFY(!v.automaticFontSize);
    }
  }
};

QTEST_MAIN(PageDialogTest)
#include "page_dialog_test.moc"
