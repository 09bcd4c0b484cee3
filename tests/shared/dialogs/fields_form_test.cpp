// The checked fields on real dialogs, offscreen: OK refuses a wrong value with the
// field's message and leaves the focus on it; typing filters characters.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui.h"
#include "shared/dialogs/help_dialog.h"
#include "shared/dialogs/input_line.h"
#include "shared/dialogs/margins_dialog.h"

using dialogs::HelpDialog;

namespace {

// A parameter dialog as the element dialogs declare theirs.
struct AddressDialog : HelpDialog {
  dialogs::NumberField* address;
  dialogs::RequiredField* label;
  dialogs::SpinBar* spin;
  // The number given to each field becomes its widget's object name, "id101" for the address edit
  // and "id102" for the bar, and the tests find the widgets by these names.
  AddressDialog() : HelpDialog(nullptr, QStringLiteral("WPARAM"), QStringLiteral("TAVIRO.HLP"), 2113) {
    address = Fields().Number(101, QStringLiteral("Adresse"), 1, 999);
    // The bar steps the address field, so that field must exist first.
    spin = Fields().Spin(102, 1, address);
    label = Fields().Required(103, QStringLiteral("Bezeichnung"), 8);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(address->Edit());
    layout->addWidget(spin->Bar());
    layout->addWidget(label->Edit());
    layout->addWidget(StandardButtons());
  }
  // The OK button exists only because the constructor called StandardButtons(), which names it
  // "id1" and Cancel "id2".
  QPushButton* Ok() { return findChild<QPushButton*>(QStringLiteral("id1")); }
};

}  // namespace

// A ScriptedUi stands in for the real user interface and records message boxes and beeps, so a
// refused OK does not block the test. ScopedUi puts it in place and is declared after it, so it
// ends first. Most dialogs are opened with show() rather than exec(), which lets a test click and
// check line by line; only the input line runs a modal loop.
class FieldsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void okRefusesOutOfRangeWithMessageAndKeepsFocus() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    AddressDialog dialog;
    dialog.show();
    // Focus checks are meaningful only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("id101")), dialog.address->Edit());
    QCOMPARE(dialog.address->Edit()->maxLength(), 3);  // as wide as 999
    // One below the lower limit of 1. The label is valid, so the address alone causes the refusal.
    dialog.address->SetText(QStringLiteral("0"));
    dialog.label->SetText(QStringLiteral("W1"));
    // The focus is put on the other field first; finding it on the address afterwards proves that
    // the refusal moved it.
    dialog.label->Edit()->setFocus();
    dialog.Ok()->click();

    QVERIFY(dialog.isVisible());
    // A dialog that was never accepted already reports Rejected, so this means something only
    // together with the dialog still being visible.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ui.Boxes().size(), size_t(1));
    QCOMPARE(ui.Boxes()[0].text, QStringLiteral("Eingabefehler: Zahl muß zwischen 1 und 999 liegen"));
    QCOMPARE(ui.Boxes()[0].caption, QStringLiteral("Adresse"));
    // The style also carries button bits; the mask leaves just the icon.
    QCOMPARE(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
    QCOMPARE(QApplication::focusWidget(), dialog.address->Edit());
    QCOMPARE(dialog.address->Edit()->selectedText(), QStringLiteral("0"));

    // The first field is right now; the second one is asked next and takes the focus.
    dialog.address->SetText(QStringLiteral("999"));
    // Blanks alone count as not filled in. The address now holds 999, the upper limit, which is
    // still allowed.
    dialog.label->SetText(QStringLiteral("   "));
    dialog.Ok()->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui.Boxes().size(), size_t(2));
    QCOMPARE(ui.Boxes()[1].text, QStringLiteral("Feld muß unbedingt ausgefüllt werden"));
    QCOMPARE(ui.Boxes()[1].caption, QStringLiteral("Bezeichnung"));
    QCOMPARE(QApplication::focusWidget(), dialog.label->Edit());

    dialog.label->SetText(QStringLiteral("W1"));
    dialog.Ok()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.address->Value(), 999);
    QCOMPARE(ui.Boxes().size(), size_t(2));
  }

  void boundFieldsShowTheirValuesAndWriteThemBackOnlyOnOk() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    uint8_t impulses = 2;
    int16_t address = 80;
    QString label = QStringLiteral("W1");
    double margin = 1.25;
    // Each run builds a new dialog over the same four variables, so it starts from whatever the
    // run before wrote back. A failed QCOMPARE inside leaves just this lambda, not the test.
    auto run = [&](bool ok, const QString& impulsesText) {
      HelpDialog dialog(nullptr, QStringLiteral("WPARAM"), QString(), 0);
      dialog.StandardButtons();
      // Bind shows the variable's value at once and returns the field. The variable has to outlive
      // the dialog's OK.
      auto* n = dialog.Fields().Number(111, QStringLiteral("Anzahl Impulse"), 1, 10, 1, 1)->Bind(&impulses);
      dialog.Fields().Number(101, QStringLiteral("Decoderadresse"), 0, 256, 1, 2)->Bind(&address);
      auto* t = dialog.Fields().Required(140, QStringLiteral("Text"), 8)->Bind(&label);
      auto* r = dialog.Fields().Real(112, QStringLiteral("Rand"), 4, 0.6, 9.99, 2)->Bind(&margin);
      QCOMPARE(n->Text(), QStringLiteral("2"));
      QCOMPARE(t->Text(), QStringLiteral("W1"));
      QCOMPARE(r->Text(), QStringLiteral("1.25"));
      n->SetText(impulsesText);
      t->SetText(QStringLiteral("W2"));
      // The comma is accepted on input although the field shows its own values with a point; 2,5
      // is written back as 2.5.
      r->SetText(QStringLiteral("2,5"));
      dialog.show();
      dialog.findChild<QPushButton*>(ok ? QStringLiteral("id1") : QStringLiteral("id2"))->click();
    };
    // Every field holds an acceptable value here, so only Cancel keeps them from being written.
    run(false, QStringLiteral("7"));
    QCOMPARE(int(impulses), 2);
    QCOMPARE(label, QStringLiteral("W1"));
    // 11 exceeds the limit of 10. The valid label "W2" is held back as well: the next run still
    // expects to see "W1".
    run(true, QStringLiteral("11"));  // refused: nothing is written
    QCOMPARE(int(impulses), 2);
    QCOMPARE(ui.Boxes().size(), size_t(1));
    run(true, QStringLiteral("7"));
    QCOMPARE(int(impulses), 7);
    // The address was not edited and comes back unchanged through the same write.
    QCOMPARE(int(address), 80);
    QCOMPARE(label, QStringLiteral("W2"));
    QCOMPARE(margin, 2.5);
  }

  void cancelClosesWithoutChecking() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    AddressDialog dialog;
    dialog.show();
    // SetText bypasses the typing filter, so the field holds a text that OK would refuse.
    dialog.address->SetText(QStringLiteral("abc"));
    dialog.findChild<QPushButton*>(QStringLiteral("id2"))->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(ui.Boxes().empty());
  }

  void typingIgnoresLettersWithABeep() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    AddressDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The digits stay; the letter and the comma are dropped with one beep each, which makes two.
    QTest::keyClicks(dialog.address->Edit(), QStringLiteral("1a2,"));
    QCOMPARE(dialog.address->Text(), QStringLiteral("12"));
    QCOMPARE(ui.Beeps(), 2);
    QTest::keyClick(dialog.address->Edit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.address->Edit(), Qt::Key_Left);
    // "12" lost its last digit and the cursor moved in front of the 1, so the minus gives "-1".
    // Typing filters characters only; the range from 1 to 999 is checked at OK.
    QTest::keyClicks(dialog.address->Edit(), QStringLiteral("-"));
    QCOMPARE(dialog.address->Text(), QStringLiteral("-1"));
    // The cursor stands behind the minus, so Delete removes the 1.
    QTest::keyClick(dialog.address->Edit(), Qt::Key_Delete);
    QCOMPARE(dialog.address->Text(), QStringLiteral("-"));
    QTest::keyClick(dialog.address->Edit(), Qt::Key_Tab);  // Tab leaves the field as anywhere else
    QCOMPARE(QApplication::focusWidget(), dialog.label->Edit());
    // Text fields take anything, but not beyond their length.
    QTest::keyClicks(dialog.label->Edit(), QStringLiteral("Weiche 12b"));
    // The label takes 8 characters, so the last two of "Weiche 12b" are lost, and without a beep:
    // the count stays at 2.
    QCOMPARE(dialog.label->Text(), QStringLiteral("Weiche 1"));
    QCOMPARE(ui.Beeps(), 2);
    // Enter in a number field still presses the default button, which checks the fields.
    dialog.address->Edit()->setFocus();
    QTest::keyClick(dialog.address->Edit(), Qt::Key_Return);
    // The address still holds the lone "-", which is no number, so Enter leads to its message.
    QCOMPARE(ui.Boxes().size(), size_t(1));
    QCOMPARE(ui.Boxes()[0].caption, QStringLiteral("Adresse"));
  }

  void spinBarStepsTheFieldAndBeepsAtItsEnd() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    AddressDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QScrollBar* bar = dialog.findChild<QScrollBar*>(QStringLiteral("id102"));
    QVERIFY(bar);
    dialog.address->SetText(QStringLiteral("998"));
    dialog.label->Edit()->setFocus();
    // The upper arrow is the slider's subtracting step, yet it raises the number: 998 becomes 999.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the upper arrow
    QCOMPARE(dialog.address->Text(), QStringLiteral("999"));
    // The stepped field takes the focus with its text selected, so typing replaces it.
    QCOMPARE(QApplication::focusWidget(), dialog.address->Edit());
    QCOMPARE(dialog.address->Edit()->selectedText(), QStringLiteral("999"));
    // At the upper limit the value stays put and beeps; it does not wrap round to 1.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(dialog.address->Text(), QStringLiteral("999"));
    QCOMPARE(ui.Beeps(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the lower arrow
    QCOMPARE(dialog.address->Text(), QStringLiteral("998"));
    dialog.address->SetText(QStringLiteral("abc"));
    // A text that is no number steps to the lower limit, 1, without a beep.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(dialog.address->Text(), QStringLiteral("1"));
    QCOMPARE(bar->value(), 1);  // the bar stays in the middle, ready for both arrows
    QCOMPARE(ui.Beeps(), 1);
  }

  void marginsTakeACommaAndRefuseTooSmall() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    dialogs::MarginsDialog dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("DRUCKRAND"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Druck"));
    dialog.SetMargins({1.0, 2.25, 1.5, 9.99});
    auto edit = [&](int id) { return dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)); };
    // Trailing zeros are dropped, so 1.0 shows as "1" and 1.5 as "1.5".
    QCOMPARE(edit(111)->text(), QStringLiteral("1"));
    QCOMPARE(edit(112)->text(), QStringLiteral("2.25"));
    QCOMPARE(edit(113)->text(), QStringLiteral("1.5"));
    // Four characters, as wide as 9.99.
    QCOMPARE(edit(114)->maxLength(), 4);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit(111)->clear();
    QTest::keyClicks(edit(111), QStringLiteral("1x,5"));  // decimal fields take the comma, not letters
    QCOMPARE(edit(111)->text(), QStringLiteral("1,5"));
    QCOMPARE(ui.Beeps(), 1);
    // 0,5 is below the lower limit of 0.60. Field 113 is the upper margin, as the caption and
    // m.top below show.
    edit(113)->setText(QStringLiteral("0,5"));
    dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui.Boxes().size(), size_t(1));
    QCOMPARE(ui.Boxes()[0].text, QStringLiteral("Eingabefehler: Zahl muß zwischen 0.60 und 9.99 liegen"));
    QCOMPARE(ui.Boxes()[0].caption, QStringLiteral("Oberer Rand"));
    edit(113)->setText(QStringLiteral("0.6"));
    dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
    QVERIFY(!dialog.isVisible());
    const dialogs::PrintMargins m = dialog.Margins();
    QCOMPARE(m.left, 1.5);
    QCOMPARE(m.top, 0.6);
    // What was typed as "1,5" is shown with a point once the margins are set again.
    dialog.SetMargins(m);
    QCOMPARE(edit(111)->text(), QStringLiteral("1.5"));
  }

  void marginsTakeTheirWholeRangeAndNothingBeyond() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    // Both separators are covered, both limits belong to the range, and 0.59 lies just outside it.
    // An empty field is refused with the same range message.
    const struct {
      const char* text;
      bool taken;
    } rows[] = {{"0.6", true}, {"0,60", true}, {"9.99", true}, {"0.59", false},
                {"0", false},  {"10", false},  {"-1", false},  {"", false}};
    for (const auto& row : rows) {
      dialogs::MarginsDialog dialog(nullptr);
      // Margins 0 come only from the settings ("Druckrand" empty); the dialog shows them.
      dialog.SetMargins({0, 0, 0, 0});
      auto* left = dialog.findChild<QLineEdit*>(QStringLiteral("id111"));
      QCOMPARE(left->text(), QStringLiteral("0"));
      // The other three margins get a valid value; left at 0 they would be refused themselves and
      // hide the result for the left one.
      for (int id : {112, 113, 114})
        dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id))->setText(QStringLiteral("1"));
      left->setText(QString::fromLatin1(row.text));
      dialog.show();
      // The recorder is shared by all rows, so it is emptied to make Boxes()[0] this row's
      // message.
      ui.Clear();
      dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
      QCOMPARE(!dialog.isVisible(), row.taken);
      QCOMPARE(ui.Boxes().empty(), row.taken);
      if (!row.taken) {
        QCOMPARE(ui.Boxes()[0].text, QStringLiteral("Eingabefehler: Zahl muß zwischen 0.60 und 9.99 liegen"));
        QCOMPARE(ui.Boxes()[0].caption, QStringLiteral("Linker Rand"));
      }
    }
  }

  void inputLineReturnsTheTextOnlyOnOk() {
    QString text = QStringLiteral("IC 1");
    // Ask runs a modal loop and returns only when the dialog ends, so the steps inside it are
    // queued beforehand.
    QTimer::singleShot(0, [] {
      auto* line = qobject_cast<dialogs::InputLine*>(QApplication::activeModalWidget());
      QVERIFY(line);
      QCOMPARE(line->objectName(), QStringLiteral("INPUTLINE"));
      QCOMPARE(line->windowTitle(), QStringLiteral("Zugnummer"));
      QCOMPARE(line->Edit()->objectName(), QStringLiteral("id101"));
      QCOMPARE(line->Edit()->maxLength(), 8);
      QCOMPARE(line->Text(), QStringLiteral("IC 1"));
      line->Edit()->setText(QStringLiteral("IC 601"));
      line->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    // The text variable supplies the initial content and receives the result. The 8 limits the
    // length, and the string becomes the window title.
    QVERIFY(dialogs::InputLine::Ask(nullptr, 8, QStringLiteral("Zugnummer"), text));
    QCOMPARE(text, QStringLiteral("IC 601"));

    QTimer::singleShot(0, [] {
      auto* line = qobject_cast<dialogs::InputLine*>(QApplication::activeModalWidget());
      QVERIFY(line);
      line->Edit()->setText(QStringLiteral("weg"));
      line->findChild<QPushButton*>(QStringLiteral("id2"))->click();
    });
    QVERIFY(!dialogs::InputLine::Ask(nullptr, 8, QStringLiteral("Zugnummer"), text));
    // "weg" was typed but cancelled, so the text from the first call remains.
    QCOMPARE(text, QStringLiteral("IC 601"));
  }
};

QTEST_MAIN(FieldsFormTest)
#include "fields_form_test.moc"
