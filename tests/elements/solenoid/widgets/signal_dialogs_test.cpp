// The signal and relay dialogs as windows: their items by id, the label choice,
// the three-aspect signal's second address and socket, the picture's right click,
// OK and the refusal of an address above its limit.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "elements/solenoid/signals.h"
#include "elements/widgets/signal_dialogs.h"
#include "elements/widgets/switching_track_dialog.h"
#include "elements/widgets/turnout_dialogs.h"
#include "platform/ui.h"
#include "solenoid_dialog_services.h"

using namespace taviro;
using dialogitems::Item;
using dialogitems::RightClick;

// Operates the property dialogs of signals and a relay as a user would and reads the outcome from
// the article's Proposed parameters. A test fills Proposed from the article, builds the dialog,
// edits controls found by their numbers and calls accept, which refuses an address above its limit
// and otherwise writes the proposal. The relay test goes through the ElementDialogs service
// instead, where OK also changes the article itself. QtTest runs init and cleanup around each test
// function, so the services are in place while a dialog exists.
class SignalDialogsTest : public QObject {
  Q_OBJECT

 private:
  dialogitems::SolenoidDialogServices services_;
  // Refers into services_, so it must be declared after it: members are constructed in the order
  // of their declaration.
  platform::ScriptedUi& ui_ = services_.ui;

 private slots:
  void init() { services_.Install(); }
  void cleanup() { services_.Remove(); }

  void signalDialogShowsItsItemsAndFillsTheProposalOnOk() {
    SlowSignal s(nullptr, 0, 0, 20, 1, 1);
    s.decoderAddress = 23;
    // The proposal has to be filled before the dialog is built, as it is what the dialog edits and
    // hands back.
    s.Proposed = SignalParametersOf(s);
    widgets::SignalDialog dialog(s, 256, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("SPARAM"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Signalparameter"));
    QCOMPARE(dialog.HelpContext(), 2119u);
    for (int id : {101, 111, 144})
      QVERIFY(Item<QLineEdit>(&dialog, id));
    for (int id : {102, 112})
      QVERIFY(Item<QScrollBar>(&dialog, id));
    // An ordinary signal has no second address and no choice of socket for it; items 103 and 105
    // belong to the three-aspect dialog.
    QVERIFY(!Item<QLineEdit>(&dialog, 103));
    QVERIFY(!Item<QRadioButton>(&dialog, 105));
    QVERIFY(Item<QPushButton>(&dialog, 1) && Item<QPushButton>(&dialog, 2) &&
            Item<QPushButton>(&dialog, 998));
    QCOMPARE(Item<QCheckBox>(&dialog, 123)->text(), QStringLiteral("Zugbeeinflussung"));
    QVERIFY(Item<QCheckBox>(&dialog, 123)->isChecked());
    QCOMPARE(Item<QRadioButton>(&dialog, 141)->text(), QStringLiteral("keine"));
    QCOMPARE(Item<QRadioButton>(&dialog, 142)->text(), QStringLiteral("Decoderadresse"));
    QCOMPARE(Item<QRadioButton>(&dialog, 143)->text(), QStringLiteral("andere:"));
    QVERIFY(Item<QRadioButton>(&dialog, 142)->isChecked());
    QCOMPARE(Item<QLineEdit>(&dialog, 144)->maxLength(), 5);

    Item<QCheckBox>(&dialog, 123)->setChecked(false);
    Item<QRadioButton>(&dialog, 143)->setChecked(true);
    Item<QLineEdit>(&dialog, 144)->setText(QStringLiteral("Ls7"));
    // The picture: a right click on the copy chooses the slow aspect as basic position.
    dialog.show();
    // Showing the window and letting its events run gives the picture its final size and place, on
    // which the click point below depends.
    QCoreApplication::processEvents();
    widgets::TurnoutPicture* picture = dialog.Picture();
    const SolenoidArticle& copy = picture->Copy();
    QCOMPARE(picture->Position(), uint16_t{0});
    // The point is the middle between the inset and the far edge of the copy, given in the
    // picture's own coordinates.
    RightClick(picture,
               QPoint(copy.X + (copy.InsetX + copy.Width) / 2, copy.Y + (copy.InsetY + copy.Height) / 2));
    QCOMPARE(picture->Position(), uint16_t{2});
    // The saved image is part of the check: the test fails if the folder above the binary
    // directory cannot be written.
    QVERIFY(dialog.grab().save(QStringLiteral(TAVIRO_BIN_DIR "/../signal_dialog_s.png")));

    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!s.Proposed.trainControl);
    QCOMPARE(s.Proposed.label, SignalLabel::Other);
    QCOMPARE(s.Proposed.labelText, QStringLiteral("Ls7"));
    QCOMPARE(s.Proposed.basicPosition, int8_t{2});
    QCOMPARE(s.Proposed.address, uint16_t{23});
    QVERIFY(ui_.Boxes().empty());
  }

  void threeAspectDialogHasTheSlowAddressAndSocketAndRefusesAddressesAboveTheLimits() {
    ThreeAspectSignal s;
    s.Proposed = SignalParametersOf(s);
    // The limit of 300 applies to the first address only. The slow aspect's address ends at 256,
    // so below 300 passes in field 101 while 257 is refused in field 103.
    widgets::SignalDialog dialog(s, 300, QString());
    QCOMPARE(dialog.objectName(), QStringLiteral("S3PARAM"));
    QCOMPARE(Item<QLineEdit>(&dialog, 111)->text(), QStringLiteral("2"));
    QVERIFY(Item<QScrollBar>(&dialog, 104));
    QCOMPARE(Item<QRadioButton>(&dialog, 105)->text(), QStringLiteral("rot"));
    QCOMPARE(Item<QRadioButton>(&dialog, 106)->text(), QStringLiteral("grün"));
    QVERIFY(Item<QRadioButton>(&dialog, 106)->isChecked());
    Item<QLineEdit>(&dialog, 101)->setText(QStringLiteral("300"));
    Item<QLineEdit>(&dialog, 103)->setText(QStringLiteral("257"));
    Item<QRadioButton>(&dialog, 105)->setChecked(true);
    dialog.accept();
    // A refused accept leaves the dialog open with its result unchanged, so the same dialog can be
    // corrected and accepted again.
    QVERIFY(dialog.result() != QDialog::Accepted);
    // Exactly one box, captioned for the second address, shows that the 300 in the first field
    // raised no objection.
    QCOMPARE(int(ui_.Boxes().size()), 1);
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Hp2"));
    Item<QLineEdit>(&dialog, 103)->setText(QStringLiteral("256"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(s.Proposed.address, uint16_t{300});
    QCOMPARE(s.Proposed.slowAddress, uint16_t{256});
    // The socket button "rot" stands for command 34; "grün" was checked before the change.
    QCOMPARE(s.Proposed.slowCommand, uint8_t{34});
  }

  void relayDialogHasNoTrainControlAndTheServiceAppliesOnOk() {
    Relay r(nullptr, 0, 0, 20, 0);
    QWidget window;
    widgets::ElementDialogs service(&window, 256, QString());
    // EditProperties does not return until its modal dialog is closed, so the steps that fill and
    // close it must be queued first. The timer fires from the dialog's own event loop.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<widgets::SignalDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->objectName(), QStringLiteral("RPARAM"));
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Parameter für Relais"));
      QCOMPARE(dialog->HelpContext(), 2122u);
      // Controls are found by object name, "id" followed by the item number. A relay has no train
      // control, so item 123 must be absent.
      QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("id123")));
      dialog->findChild<QLineEdit*>(QStringLiteral("id101"))->setText(QStringLiteral("15"));
      dialog->findChild<QRadioButton*>(QStringLiteral("id141"))->setChecked(true);
      dialog->accept();
    });
    bool changed = false;
    r.EditProperties(&service, changed);
    QVERIFY(changed);
    // Unlike the tests above, the new address is in the article itself, because EditProperties
    // takes the proposal over after OK.
    QCOMPARE(r.decoderAddress, uint16_t{15});
    QCOMPARE(r.LabelShown, uint8_t{0});
    // The relay's resource is not a signal's.
    QCOMPARE(service.ShowPropertyDialog(QStringLiteral("SPARAM"), r, {0, 0}), platform::IDCANCEL);
    r.UnregisterContacts();
  }
};

// Supplies main with the application object that widgets need. The class with Q_OBJECT is declared
// in this .cpp, so its generated moc code must be included after it.
QTEST_MAIN(SignalDialogsTest)
#include "signal_dialogs_test.moc"
