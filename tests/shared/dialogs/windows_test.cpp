// The windows of the dialog helpers, offscreen.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/ui.h"
#include "platform/widgets/qt_ui.h"
#include "shared/dialogs/help_dialog.h"
#include "shared/dialogs/message_window.h"
#include "shared/dialogs/panel_widget_owner.h"
#include "shared/dialogs/picture_dialog.h"
#include "tests/support/recording_dc.h"

// Runs the message window, the help and picture dialogs and a drawn button panel as real Qt
// widgets and reads back their texts, sizes, pixels and mouse grab. Child widgets are found by
// object name, "id" followed by a control number. Help requests go to a scripted UI that records
// them and is installed for the length of one test. The windows live on the stack or behind an
// owning handle, so none outlives its test.
class DialogWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageWindowShowsLastSixLines() {
    platform::QtUi ui;
    platform::ScopedUi scoped(ui);
    dialogs::InstallMessageWindow(ui);
    QApplication::setApplicationDisplayName(QStringLiteral("Gleisbildstellwerk"));
    auto window = dialogs::ShowMessageWindow(QStringLiteral("Zeile 1"));
    for (int i = 2; i <= 8; ++i)
      dialogs::AppendMessage(*window, QStringLiteral("\n\rZeile %1").arg(i));
    auto* dialog = qobject_cast<dialogs::MessageWindow*>(QApplication::topLevelWidgets().value(0));
    // Qt promises no order for the top-level widgets, so the object name decides; the first entry
    // is just a starting value.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("MSG_DIALOG")) dialog = qobject_cast<dialogs::MessageWindow*>(w);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Gleisbildstellwerk"));
    // The label shows a plain "\n" where the appended text has "\n\r".
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("id108"))->text(),
             QStringLiteral("Zeile 3\nZeile 4\nZeile 5\nZeile 6\nZeile 7\nZeile 8"));
    // QPointer turns null when its widget is destroyed, so this proves that resetting the handle
    // deletes the window at once, without a turn of the event loop.
    QPointer<QWidget> alive(dialog);
    window.reset();
    QVERIFY(alive.isNull());
  }

  void helpButtonOpensContextOnlyAboveZero() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    dialogs::HelpDialog dialog(nullptr, QStringLiteral("RPARAM"), QStringLiteral("TAVIRO.HLP"), 2122);
    QDialogButtonBox* box = dialog.StandardButtons();
    QCOMPARE(dialog.objectName(), QStringLiteral("RPARAM"));
    QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("id2"))->text(), QStringLiteral("Abbrechen"));
    dialog.show();
    dialog.HelpButton()->click();
    QVERIFY(dialog.isVisible());  // help leaves the dialog open
    QCOMPARE(ui.HelpCalls().size(), size_t(1));
    QCOMPARE(ui.HelpCalls()[0].second, 2122u);
    // Context 0 stands for no help topic: the second click must leave the count of recorded calls
    // at one.
    dialog.SetHelpContext(0);
    dialog.HelpButton()->click();
    QCOMPARE(ui.HelpCalls().size(), size_t(1));
  }

  void pictureDialogSizesToBitmapAndCentres() {
    dialogs::PictureDialog dialog(nullptr, QStringLiteral("START"), QStringLiteral("haldotest"), 7);
    QVERIFY(dialog.HasPicture());
    // The test bitmap is 4 x 3, so the dialog is 2 pixels larger each way; the picture itself
    // starts in the top left corner, as the pixel checks below show.
    QCOMPARE(dialog.size(), QSize(6, 5));
    dialog.show();
    const QRect screen = dialog.screen()->geometry();
    // The centre of a QRect is rounded to whole pixels, so the two may differ by one.
    QVERIFY(qAbs(dialog.geometry().center().x() - screen.center().x()) <= 1);
    QImage shot = dialog.grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(shot.pixelColor(2, 2), QColor(0, 0, 255));
  }

  void pictureDialogWithoutBitmapShowsNothing() {
    dialogs::PictureDialog dialog(nullptr, QStringLiteral("START"), QStringLiteral("haldotest"), 4711);
    QVERIFY(!dialog.HasPicture());
    dialog.show();
    QVERIFY(dialog.isVisible());
  }

  // The widget owner turns a click on a drawn button into the owner's command.
  void panelOnAWidget() {
    QWidget widget;
    widget.resize(200, 100);
    std::vector<int> commands;
    dialogs::WidgetPanelOwner owner(&widget, QStringLiteral("MORANT.HLP"),
                                    [&](int id) { commands.push_back(id); });
    dialogs::PanelButtonGroup group(QStringLiteral("haldotest"), 100);
    group.Add(std::make_unique<dialogs::PanelButton>(&owner, 42, 10, 10, 30, 20, 7, 0, 0));
    platform::RecordingDC dc;
    // Drawing settles which buttons are visible, and presses go by that, so it has to come before
    // the click.
    group.DrawButtons(dc);
    // Qt gives the mouse grab to visible widgets only, and the press below must obtain it.
    widget.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(15, 15), QPointF(15, 15), Qt::LeftButton,
                      Qt::LeftButton, {});
    QVERIFY(owner.MousePress(group, &press, false));
    QCOMPARE(QWidget::mouseGrabber(), &widget);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(15, 15), QPointF(15, 15), Qt::LeftButton,
                        Qt::NoButton, {});
    QVERIFY(owner.MouseRelease(group, &release));
    QCOMPARE(commands, std::vector<int>{42});
    QVERIFY(QWidget::mouseGrabber() == nullptr);
  }
};

QTEST_MAIN(DialogWindowsTest)
#include "windows_test.moc"
