// The dialogs TEXTFELD and SPEEDFIELD as windows: their items by id, the 32
// characters of the text, the background buttons, the scale buttons writing their
// factor and locking field 170, the accuracy message and OK.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "elements/textfield/text_field_parameters.h"
#include "elements/widgets/text_field_dialogs.h"
#include "platform/ui.h"
#include "tests/support/dialog_items.h"

using namespace taviro;
using dialogitems::Item;

// Drives the two dialogs through their controls, found by numeric id, without showing them. Each
// test fills the shared proposal from a field, builds the dialog, changes controls, calls accept
// and then reads the proposal back. The proposal has to be filled before the dialog is
// constructed, because it is shared between dialogs and would otherwise hold the values of an
// earlier one. Qt Test runs each private slot as a test of its own, with init and cleanup around
// it.
class TextFieldDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Stands in for the user interface during a case and collects message boxes, so their text can
  // be checked and nothing waits for a click.
  dialogitems::CaseUi ui_;

 private slots:
  void init() { ui_.Install(); }
  void cleanup() { ui_.Remove(); }

  void textFieldDialogEditsTextAndBackground() {
    TextField field(nullptr, 0, 0, 20, 0);
    ProposedTextFieldParameters() = TextFieldParametersOf(field);
    widgets::TextFieldDialog dialog(field, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("TEXTFELD"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Beschriftungselement"));
    QCOMPARE(dialog.HelpContext(), 2130u);
    QLineEdit* text = Item<QLineEdit>(&dialog, 140);
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Text"));
    // The same 32 characters that the field can store, so the edit line cannot hold more than the
    // record.
    QCOMPARE(text->maxLength(), 32);
    QCOMPARE(Item<QPushButton>(&dialog, 120)->text(), QStringLiteral("Schrift..."));
    QVERIFY(Item<QRadioButton>(&dialog, 180)->isChecked());
    QCOMPARE(Item<QRadioButton>(&dialog, 181)->text(), QStringLiteral("durchsichtig"));

    text->setText(QStringLiteral("Stellwerk Süd"));
    Item<QRadioButton>(&dialog, 181)->setChecked(true);
    // Called directly instead of through the OK button; it writes the controls into the proposal.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Apply returns true only for a real change, so this also shows that accept left the field
    // itself untouched.
    QVERIFY(ApplyTextFieldParameters(field, ProposedTextFieldParameters()));
    QCOMPARE(field.Text(), QStringLiteral("Stellwerk Süd"));
    QCOMPARE(field.backgroundMode, kTextTransparent);
  }

  void speedFieldDialogScaleButtonsAndAccuracy() {
    SpeedField field(nullptr, 0, 0, 20, 0);
    ProposedSpeedFieldParameters() = SpeedFieldParametersOf(field);
    widgets::SpeedFieldDialog dialog(field, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("SPEEDFIELD"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Geschwindigkeitsmessung"));
    QCOMPARE(dialog.HelpContext(), 2131u);
    // Each number field has its scroll bar at the next id, such as 170 and 171.
    for (int id : {101, 150, 152, 154, 156, 170})
      QVERIFY2(Item<QLineEdit>(&dialog, id) && Item<QScrollBar>(&dialog, id + 1),
               qPrintable(QString::number(id)));
    // A new field has HO: the factor field starts locked.
    QVERIFY(Item<QRadioButton>(&dialog, 161)->isChecked());
    QLineEdit* factor = Item<QLineEdit>(&dialog, 170);
    QCOMPARE(factor->text(), QStringLiteral("87"));
    QVERIFY(!factor->isEnabled());

    // click() acts like a user and emits clicked, which setChecked alone would not. Choosing a
    // fixed scale writes its factor but leaves the field locked.
    Item<QRadioButton>(&dialog, 163)->click();  // "N"
    QCOMPARE(factor->text(), QStringLiteral("160"));
    QVERIFY(!factor->isEnabled());
    Item<QRadioButton>(&dialog, 165)->click();  // "anderer"
    QVERIFY(factor->isEnabled());
    // The scroll bar is unlocked together with its field; otherwise the factor could be changed by
    // one control only.
    QVERIFY(Item<QScrollBar>(&dialog, 171)->isEnabled());

    // The field still holds the 160 of the previous choice, and the message below is expected for
    // 87.
    factor->setText(QStringLiteral("87"));
    Item<QPushButton>(&dialog, 180)->click();
    // QCOMPARE wants the same type on both sides, hence size_t.
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(
        ui_.Boxes().front().text,
        QStringLiteral(
            "Bei einer Meßstrecke der Länge 100 cm beträgt die Meßgenauigkeit bei 100 km/h etwa ± 3 km/h."));
    QCOMPARE(ui_.Boxes().front().caption, QStringLiteral("Meßgenauigkeit"));
    // Not a number: nothing is said.
    factor->setText(QString());
    Item<QPushButton>(&dialog, 180)->click();
    // The count stays at 1: the empty factor added no second box.
    QCOMPARE(ui_.Boxes().size(), size_t(1));

    factor->setText(QStringLiteral("100"));
    Item<QLineEdit>(&dialog, 150)->setText(QStringLiteral("3"));
    Item<QLineEdit>(&dialog, 152)->setText(QStringLiteral("1"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ProposedSpeedFieldParameters().scaleFactor, 100);
    QCOMPARE(ProposedSpeedFieldParameters().startDecoder, 3);
    QCOMPARE(ProposedSpeedFieldParameters().startContact, 1);
  }

  // 100 belongs to none of the fixed scales, so button 165 is chosen and the factor can be edited
  // at once. With 160 the second dialog finds button 163.
  void speedFieldDialogOpensWithOtherScaleUnlocked() {
    SpeedField field(nullptr, 0, 0, 20, 0);
    field.scaleFactor = 100;
    ProposedSpeedFieldParameters() = SpeedFieldParametersOf(field);
    widgets::SpeedFieldDialog dialog(field, QString());
    QVERIFY(Item<QRadioButton>(&dialog, 165)->isChecked());
    QVERIFY(Item<QLineEdit>(&dialog, 170)->isEnabled());
    field.scaleFactor = 160;
    // The proposal is filled again because changing the field does not reach it.
    ProposedSpeedFieldParameters() = SpeedFieldParametersOf(field);
    widgets::SpeedFieldDialog reopened(field, QString());
    QVERIFY(Item<QRadioButton>(&reopened, 163)->isChecked());
  }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because a
// class with Q_OBJECT declared in a .cpp file has its meta code compiled there.
QTEST_MAIN(TextFieldDialogsTest)
#include "text_field_dialogs_test.moc"
