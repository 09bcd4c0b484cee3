// The element dialogs as windows: "KONTAKTGLEIS" (modeless, through its host) and
// "SGPARAM" (modal, through the page's dialog service).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "elements/feedback/contact_track_editor.h"
#include "elements/feedback/switching_track.h"
#include "elements/tracks/track.h"
#include "elements/widgets/contact_track_dialog.h"
#include "elements/widgets/switching_track_dialog.h"
#include "feedback_fixture.h"
#include "tests/support/dialog_items.h"

using namespace taviro;
using dialogitems::Item;

// Qt Test runs every private slot as one case, with init before and cleanup after it, so each case
// starts with its own record of message boxes.
class ElementDialogsTest : public QObject {
  Q_OBJECT

 private:
  dialogitems::CaseUi ui_;

 private slots:
  void init() { ui_.Install(); }
  void cleanup() { ui_.Remove(); }

  void contactDialogShowsItsItemsAndAppliesOnOk() {
    test::PageOwner page;
    FeedbackRegistry registry;
    page.SetFeedbackRegistry(&registry);
    Track left(&page, 0, 0, 20, kTrackHorizontal), track(&page, 20, 0, 20, kTrackHorizontal);
    ConnectToNeighbours(track, {&left});
    track.Decoder = 2;
    track.Contact = 3;
    track.TravelDirection = 1;
    ContactTrackEditor editor;
    widgets::ContactTrackDialogHost host(nullptr);
    std::vector<int> tools;
    // Set before the dialog opens, because opening already asks for tool 8.
    host.toolRequest = [&](int tool) { tools.push_back(tool); };
    editor.OpenDialog(track, {&left, &track}, &host);
    // Becomes null when the dialog is deleted, so the check after OK cannot touch a dead window.
    QPointer<widgets::ContactTrackDialog> dialog = host.Dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kontaktgleis"));
    QCOMPARE(tools, std::vector<int>{8});

    QCOMPARE(Item<QLineEdit>(dialog, 150)->text(), QStringLiteral("2"));
    QCOMPARE(Item<QLineEdit>(dialog, 152)->text(), QStringLiteral("3"));
    QVERIFY(Item<QScrollBar>(dialog, 151));
    QVERIFY(Item<QScrollBar>(dialog, 153));
    QCOMPARE(Item<QCheckBox>(dialog, 160)->text(), QStringLiteral("Blockgrenze für Gleisbesetztmeldung"));
    QCOMPARE(Item<QRadioButton>(dialog, 170)->text(), QStringLiteral("nach links"));
    QCOMPARE(Item<QRadioButton>(dialog, 171)->text(), QStringLiteral("nach rechts"));
    // Travel direction 1 of the clicked track means to the right.
    QVERIFY(Item<QRadioButton>(dialog, 171)->isChecked());
    bool hint = false;
    // The hint is looked up by its text among all labels rather than by an item number.
    for (QLabel* label : dialog->findChildren<QLabel*>())
      hint =
          hint || label->text() ==
                      QStringLiteral(
                          "Mit der linken Maustaste diesem Kontakt- gleis Gleiselemente zufügen / entfernen");
    QVERIFY(hint);

    // Stands for a click on the page while the dialog is open, which is possible only because the
    // dialog is modeless.
    editor.ToggleMember(left);
    Item<QLineEdit>(dialog, 150)->setText(QStringLiteral("7"));
    // Moving the scroll bar must write its value into the number field beside it: 153 drives 152.
    Item<QScrollBar>(dialog, 153)->setValue(12);
    QCOMPARE(Item<QLineEdit>(dialog, 152)->text(), QStringLiteral("12"));
    Item<QCheckBox>(dialog, 160)->setChecked(true);
    Item<QRadioButton>(dialog, 170)->setChecked(true);
    // Item 1 is OK and item 2 is Cancel.
    Item<QPushButton>(dialog, 1)->click();

    QCOMPARE(track.Decoder, 7);
    QCOMPARE(track.Contact, 12);
    QCOMPARE(track.BlockBorder, 1);
    QCOMPARE(left.Decoder, 7);
    // "To the left" gives 3 on both tracks, including the one added while the dialog was open.
    QCOMPARE(track.TravelDirection, 3);
    QCOMPARE(left.TravelDirection, 3);
    QCOMPARE(registry.ModuleCount(), 7);
    QVERIFY(!editor.IsOpen());
    QCOMPARE(track.State, kStateNormal);
    // Closing asks for a second tool, 9, after the 8 from opening.
    QCOMPARE(tools, (std::vector<int>{8, 9}));
    // The window may vanish only once the event loop runs again, so this waits and accepts either
    // a hidden or a deleted dialog.
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
  }

  void contactDialogKeepsABadNumberAndCancelChangesNothing() {
    test::PageOwner page;
    Track track(&page, 0, 0, 20, kTrackHorizontal);
    ContactTrackEditor editor;
    widgets::ContactTrackDialogHost host(nullptr);
    editor.OpenDialog(track, {&track}, &host);
    widgets::ContactTrackDialog* dialog = host.Dialog();
    QVERIFY(dialog);
    // An empty field must not pass as 0. OK reports the error and leaves both editor and dialog
    // open for another try.
    Item<QLineEdit>(dialog, 150)->setText(QString());
    Item<QPushButton>(dialog, 1)->click();
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Eingabefehler: Zahl muß zwischen 0 und 31 liegen"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Decodernummer"));
    QVERIFY(editor.IsOpen());
    QVERIFY(dialog->isVisible());

    // A valid number this time, so that only Cancel can be the reason why the track keeps decoder
    // 0.
    Item<QLineEdit>(dialog, 150)->setText(QStringLiteral("5"));
    Item<QPushButton>(dialog, 2)->click();
    QVERIFY(!editor.IsOpen());
    QCOMPARE(track.Decoder, 0);
  }

  void switchingTrackDialogEditsBothContacts() {
    test::PageOwner page;
    FeedbackRegistry registry;
    page.SetFeedbackRegistry(&registry);
    SwitchingTrack track(&page, 40, 80, 20, 0);
    track.Contacts[0] = {3, 4, 0, kContactFree};
    widgets::ElementDialogs dialogs(nullptr);
    QString title;
    QString decoderA;
    bool refusedOpen = false;
    // The modal dialog blocks EditProperties in its own event loop, so the steps are queued
    // beforehand and run inside that loop. Results are copied out and checked afterwards, because
    // a failing QVERIFY in here would leave only the lambda.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      // If no dialog came up, the title stays empty and the comparison below fails instead of a
      // null pointer being used.
      if (!dialog) return;
      title = dialog->windowTitle();
      decoderA = Item<QLineEdit>(dialog, 150)->text();
      // A contact number above 16 keeps the dialog open with the fields' message.
      Item<QLineEdit>(dialog, 152)->setText(QStringLiteral("17"));
      Item<QPushButton>(dialog, 1)->click();
      refusedOpen = dialog->isVisible();
      Item<QLineEdit>(dialog, 152)->setText(QStringLiteral("4"));
      Item<QCheckBox>(dialog, 160)->setChecked(true);
      Item<QLineEdit>(dialog, 154)->setText(QStringLiteral("9"));
      // 16 is the highest contact number allowed, set through the scroll bar, while 17 above was
      // refused.
      Item<QScrollBar>(dialog, 157)->setValue(16);
      Item<QCheckBox>(dialog, 164)->setChecked(true);
      Item<QPushButton>(dialog, 1)->click();
    });
    bool changed = false;
    track.EditProperties(&dialogs, changed);
    QCOMPARE(title, QStringLiteral("Schaltgleis"));
    QCOMPARE(decoderA, QStringLiteral("3"));
    QVERIFY(refusedOpen);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Eingabefehler: Zahl muß zwischen 0 und 16 liegen"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Kontaktnummer"));
    QVERIFY(changed);
    // The first contact keeps 3/4 and gains only the ticked box. The refused 17 must leave no
    // trace.
    QCOMPARE(track.Contacts[0], (SwitchContact{3, 4, 1, kContactFree}));
    QCOMPARE(track.Contacts[1], (SwitchContact{9, 16, 1, kContactFree}));
    QCOMPARE(registry.Registrations().size(), size_t(2));
    // Both contacts are registered, and the count follows the higher decoder, 9 rather than 3.
    QCOMPARE(registry.ModuleCount(), 9);

    // The dialog fits only a switching track. For a plain one the service answers Cancel, and with
    // no timer queued here an opened dialog would block the test.
    Track plain;
    QCOMPARE(dialogs.ShowPropertyDialog(QStringLiteral("SGPARAM"), plain, {}), platform::IDCANCEL);
  }
};

QTEST_MAIN(ElementDialogsTest)
#include "element_dialogs_test.moc"
