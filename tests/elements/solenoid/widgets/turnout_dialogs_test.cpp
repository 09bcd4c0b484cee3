// The turnout dialogs as windows: their items, the limits of the address fields,
// the hand and label controls, the picture's right click, OK and Cancel.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "elements/solenoid/turnouts.h"
#include "elements/widgets/turnout_dialogs.h"
#include "platform/ui.h"
#include "solenoid_dialog_services.h"

using namespace taviro;
using dialogitems::Item;
using dialogitems::RightClick;

// Operates the turnout dialogs as windows, from a simple turnout to slips with one or two drives,
// and checks what they hand back. Each direct test copies the article's values into Proposed,
// builds the dialog on the article, changes controls by number and calls accept; only then does
// Proposed carry the edits, while the article keeps its old values. The picture holds a copy of
// the article, and right clicks on it step the basic position. The last test runs the whole path
// through the page's service, where OK reaches the article.
class TurnoutDialogsTest : public QObject {
  Q_OBJECT

 private:
  dialogitems::SolenoidDialogServices services_;
  // A shorthand into services_, which therefore has to be declared, and so constructed, first.
  platform::ScriptedUi& ui_ = services_.ui;

 private slots:
  void init() { services_.Install(); }
  void cleanup() { services_.Remove(); }

  void twoWayDialogShowsItsItemsAndFillsTheProposalOnOk() {
    TwoWayTurnout t(nullptr, 0, 0, 20, 0);
    t.decoderAddress = 17;
    t.impulseCount = 2;
    // Taken after the address and impulse count are set, so that the proposal starts from 17 and
    // 2, the values the fields are expected to show.
    t.Proposed = TurnoutParametersOf(t);
    widgets::TurnoutDialog dialog(t, 256, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("WPARAM"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Weichenparameter"));
    QCOMPARE(dialog.HelpContext(), 2113u);
    for (int id : {101, 111})
      QVERIFY(Item<QLineEdit>(&dialog, id));
    for (int id : {102, 112})
      QVERIFY(Item<QScrollBar>(&dialog, id));
    // Item 103 is the second address, which a turnout with a single drive does not have.
    QVERIFY(!Item<QLineEdit>(&dialog, 103));
    QVERIFY(Item<QPushButton>(&dialog, 1) && Item<QPushButton>(&dialog, 2) &&
            Item<QPushButton>(&dialog, 998));
    QCOMPARE(Item<QLineEdit>(&dialog, 101)->text(), QStringLiteral("17"));
    QCOMPARE(Item<QLineEdit>(&dialog, 111)->text(), QStringLiteral("2"));
    QVERIFY(Item<QRadioButton>(&dialog, 121)->isChecked());  // a left-hand turnout
    QCOMPARE(Item<QRadioButton>(&dialog, 122)->text(), QStringLiteral("Rechtsweiche"));
    QVERIFY(Item<QCheckBox>(&dialog, 140)->isChecked());
    QCOMPARE(Item<QCheckBox>(&dialog, 140)->text(), QStringLiteral("Adresse als Beschriftung"));

    // 256 is exactly the limit given to the dialog and must still be accepted.
    Item<QLineEdit>(&dialog, 101)->setText(QStringLiteral("256"));
    Item<QRadioButton>(&dialog, 122)->setChecked(true);
    Item<QCheckBox>(&dialog, 140)->setChecked(false);
    // Right click in the picture: the basic position steps on ("RECHTS" to "LINKS").
    widgets::TurnoutPicture* picture = dialog.Picture();
    dialog.show();
    // The copy is centred by the control's width, so the window has to be laid out before any
    // position is compared or clicked.
    QCoreApplication::processEvents();
    const SolenoidArticle& copy = picture->Copy();
    // Centred in the control.
    QVERIFY(copy.X > 1 && copy.Y > 1);
    // With the copy starting beyond 1 in both directions, the point (1, 1) used further down is
    // sure to lie outside it.
    QCOMPARE(copy.X, (picture->width() - copy.Width) / 2);
    QCOMPARE(picture->Position(), uint16_t{1});
    RightClick(picture, QPoint(copy.X + copy.Width / 2, copy.Y + copy.Height / 2));
    QCOMPARE(picture->Position(), uint16_t{0});
    QVERIFY(dialog.grab().save(QStringLiteral(TAVIRO_BIN_DIR "/../turnout_dialog_w.png")));
    // A right click beside the copy chooses nothing.
    RightClick(picture, QPoint(1, 1));
    QCOMPARE(picture->Position(), uint16_t{0});

    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(t.Proposed.address, uint16_t{256});
    QCOMPARE(t.Proposed.rightHand, uint8_t{1});
    QVERIFY(!t.Proposed.labelShown);
    QCOMPARE(t.Proposed.basicPosition, uint16_t{0});
    // The impulse count was never touched in the dialog, so it must come back as it went in.
    QCOMPARE(t.Proposed.impulseCount, uint8_t{2});
    QVERIFY(ui_.Boxes().empty());
    // The element itself waits for the caller to take the proposal over.
    QCOMPARE(t.decoderAddress, uint16_t{17});
  }

  void addressesAboveTheirLimitsAreRefused() {
    TwoWayTurnout t(nullptr, 0, 0, 20, 0);
    t.Proposed = TurnoutParametersOf(t);
    // Here the limit is 300, so 301 is the first address refused and 300 the last one accepted.
    widgets::TurnoutDialog dialog(t, 300, QString());
    Item<QLineEdit>(&dialog, 101)->setText(QStringLiteral("301"));
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(int(ui_.Boxes().size()), 1);
    // A refusal writes nothing: the proposal still has the 0 it took from the new turnout.
    QCOMPARE(t.Proposed.address, uint16_t{0});
    // Drops the box of the first refusal, so that the count of 1 further down belongs to the
    // three-way dialog alone.
    ui_.Clear();
    Item<QLineEdit>(&dialog, 101)->setText(QStringLiteral("300"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The second address of a three-way turnout ends at 256, whatever the setting.
    ThreeWayTurnout three;
    three.Proposed = TurnoutParametersOf(three);
    widgets::TurnoutDialog threeDialog(three, 512, QString());
    QCOMPARE(threeDialog.objectName(), QStringLiteral("3WPARAM"));
    // A three-way turnout has no left or right hand to choose.
    QVERIFY(!Item<QRadioButton>(&threeDialog, 121));
    // 400 lies under the setting of 512 and passes, though it would be too high for the second
    // address. The single box names "mitte/rechts", so only the 257 was refused.
    Item<QLineEdit>(&threeDialog, 101)->setText(QStringLiteral("400"));
    Item<QLineEdit>(&threeDialog, 103)->setText(QStringLiteral("257"));
    threeDialog.accept();
    QVERIFY(threeDialog.result() != QDialog::Accepted);
    QCOMPARE(int(ui_.Boxes().size()), 1);
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("mitte/rechts"));
    Item<QLineEdit>(&threeDialog, 103)->setText(QStringLiteral("256"));
    threeDialog.accept();
    QCOMPARE(threeDialog.result(), int(QDialog::Accepted));
    QCOMPARE(three.Proposed.address, uint16_t{400});
    QCOMPARE(three.Proposed.secondAddress, uint16_t{256});
  }

  void twoDriveSlipPicturePicksTheDriveByTheHalfClicked() {
    // The basic position of two drives is kept in one word, drive a in the low byte and drive b in
    // the high byte.
    DoubleSlipTwoDrives s(nullptr, 0, 0, 20, 0);
    s.Proposed = TurnoutParametersOf(s);
    widgets::TurnoutDialog dialog(s, 256, QString());
    QCOMPARE(dialog.objectName(), QStringLiteral("DKW2PARAM"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DKW-Parameter"));
    QVERIFY(Item<QLineEdit>(&dialog, 103));
    widgets::TurnoutPicture* picture = dialog.Picture();
    dialog.show();
    QCoreApplication::processEvents();
    const SolenoidArticle& copy = picture->Copy();
    const int midY = copy.Y + copy.Height / 2;
    RightClick(picture, QPoint(copy.X + copy.Width - 3, midY));  // drive b's half
    // The click on the right half sets only the high byte. The next one, on the left half, sets
    // the low byte and leaves the high one, which turns 0x0100 into 0x0101.
    QCOMPARE(picture->Position(), uint16_t{0x0100});
    RightClick(picture, QPoint(copy.X + 2, midY));  // drive a's half
    QCOMPARE(picture->Position(), uint16_t{0x0101});
    // A look at the dialog for whoever changes it.
    QVERIFY(dialog.grab().save(QStringLiteral(TAVIRO_BIN_DIR "/../turnout_dialog_dkw2.png")));
    dialog.accept();
    QCOMPARE(s.Proposed.basicPosition, uint16_t{0x0101});
  }

  void thePagesServiceShowsTheDialogBesideTheElementAndAppliesOnOk() {
    DoubleSlip s(nullptr, 0, 0, 20, 0);
    s.decoderAddress = 4;
    QWidget window;
    widgets::TurnoutDialogs service(&window, 256, QString());
    // Close the modal dialog with OK once it is up, after typing a new address.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<widgets::TurnoutDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QLineEdit*>(QStringLiteral("id101"))->setText(QStringLiteral("9"));
      dialog->accept();
    });
    bool changed = false;
    s.EditProperties(&service, changed);
    // The address goes from 4 to 9 in the article itself: the service returns OK and
    // EditProperties applies the proposal and reports the change.
    QVERIFY(changed);
    QCOMPARE(s.decoderAddress, uint16_t{9});
    // Another resource is not a turnout dialog's.
    QCOMPARE(service.ShowPropertyDialog(QStringLiteral("WPARAM"), s, {0, 0}), platform::IDCANCEL);
  }
};

// Provides main and the application object. The moc code is included below because the Q_OBJECT
// class lives in a .cpp.
QTEST_MAIN(TurnoutDialogsTest)
#include "turnout_dialogs_test.moc"
