// The Qt user interface: message boxes, the help window, the progress window.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "platform/widgets/cursors.h"
#include "platform/widgets/help_book.h"
#include "platform/widgets/help_window.h"
#include "platform/widgets/qt_ui.h"

using namespace platform;

namespace {

// Clicks the button with the given answer in the next modal box, recording what it showed.
struct BoxSeen {
  QStringList buttons;
  int defaultId = 0;
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Call this before the call that opens the box. The zero timer fires only once an event loop runs,
// and that is the box's own modal loop, so by then the box is the active modal widget. The seen
// record is written from inside that loop and has to outlive it.
void ClickLater(int answer, BoxSeen* seen) {
  QTimer::singleShot(0, [answer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no box open nothing is recorded, and later checks compare against the defaults of
    // BoxSeen or the values of an earlier box.
    if (!box) return;
    // Texts are appended, so a record used for several boxes collects the buttons of them all,
    // while caption, text and icon are overwritten.
    for (QAbstractButton* b : box->buttons())
      seen->buttons << b->text();
    // The answer ID travels as a dynamic property on the button. Without a default button the
    // field keeps its previous value, 0 in a fresh record.
    if (box->defaultButton()) seen->defaultId = box->defaultButton()->property("taviroId").toInt();
    seen->caption = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    // The click comes last because it ends the box. Buttons are found by object name, "id" plus
    // the answer number; with no such button the box is left unanswered.
    if (auto* button = box->findChild<QPushButton*>(QStringLiteral("id%1").arg(answer))) button->click();
  });
}

}  // namespace

// Every private slot except initTestCase and the _data slots is a test of its own. Tests that use
// a QtUi create a fresh one, so beep counts and the help window do not carry over. Whatever blocks
// in a modal loop gets its answer queued on a timer first.
class QtUiTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test. The search root is what lets the tests name the book just
  // DEMO.HLP.
  void initTestCase() { HelpBook::AddSearchRoot(QStringLiteral(TAVIRO_TEST_DATA "/help")); }

  void boxButtons_data() {
    // Streamed values must have exactly the column's type, and QFETCH must name the same one:
    // unsigned for styles, int for IDs.
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("defaultId");
    QTest::addColumn<int>("click");
    QTest::newRow("ok") << MB_OK << QStringList{"OK"} << IDOK << IDOK;
    QTest::newRow("okcancel def2") << (MB_OKCANCEL | MB_DEFBUTTON2) << QStringList{"OK", "Abbrechen"}
                                   << IDCANCEL << IDCANCEL;
    // The click differs from the default here and in several rows below, so an implementation that
    // merely returned the default would fail.
    QTest::newRow("yesno") << MB_YESNO << QStringList{"Ja", "Nein"} << IDYES << IDNO;
    QTest::newRow("yesno def2") << (MB_YESNO | MB_DEFBUTTON2) << QStringList{"Ja", "Nein"} << IDNO << IDYES;
    QTest::newRow("yesnocancel def3")
        << (MB_YESNOCANCEL | MB_DEFBUTTON3) << QStringList{"Ja", "Nein", "Abbrechen"} << IDCANCEL << IDNO;
    QTest::newRow("retrycancel") << MB_RETRYCANCEL << QStringList{"Wiederholen", "Abbrechen"} << IDRETRY
                                 << IDRETRY;
    QTest::newRow("abortretryignore def2")
        << (MB_ABORTRETRYIGNORE | MB_DEFBUTTON2) << QStringList{"Abbrechen", "Wiederholen", "Ignorieren"}
        << IDRETRY << IDIGNORE;
    // A two-button box asked for its third button as default falls back to the first one, Ja, not
    // to the nearest.
    QTest::newRow("default beyond last")
        << (MB_YESNO | MB_DEFBUTTON3) << QStringList{"Ja", "Nein"} << IDYES << IDYES;
  }

  // Each type shows its German buttons with the chosen default; the click's ID comes back.
  void boxButtons() {
    QFETCH(unsigned, style);
    QFETCH(QStringList, buttons);
    QFETCH(int, defaultId);
    QFETCH(int, click);
    QtUi ui;
    BoxSeen seen;
    // Queued first because MessageBox does not return until the box is answered.
    ClickLater(click, &seen);
    const int answer = ui.MessageBox(QStringLiteral("Frage"), QStringLiteral("Gleisbildstellwerk"), style);
    QCOMPARE(answer, click);
    // Both lists are sorted, so the check covers which buttons exist and how often, but not their
    // order.
    QStringList sorted = seen.buttons;
    QStringList expected = buttons;
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);
    QCOMPARE(seen.defaultId, defaultId);
  }

  void boxTextCaptionAndIcon() {
    QtUi ui;
    BoxSeen seen;
    ClickLater(IDOK, &seen);
    // The pair "\n\r" has to reach the box as a single "\n"; otherwise the text shown would keep a
    // stray carriage return.
    ui.MessageBox(QStringLiteral("Zeile 1\n\rZeile 2"), QStringLiteral("Loksteuerung"),
                  MB_OK | MB_ICONINFORMATION);
    QCOMPARE(seen.caption, QStringLiteral("Loksteuerung"));
    QCOMPARE(seen.text, QStringLiteral("Zeile 1\nZeile 2"));
    QCOMPARE(seen.icon, QMessageBox::Information);

    // The record is reused from here on. Its button list now holds several boxes' texts, so only
    // the overwritten icon is compared.
    ClickLater(IDNO, &seen);
    ui.MessageBox(QStringLiteral("?"), QStringLiteral("x"), MB_YESNO | MB_ICONQUESTION);
    QCOMPARE(seen.icon, QMessageBox::Question);
    ClickLater(IDABORT, &seen);
    ui.MessageBox(QStringLiteral("!"), QStringLiteral("x"), MB_ABORTRETRYIGNORE | MB_ICONSTOP);
    QCOMPARE(seen.icon, QMessageBox::Critical);
  }

  // Escape answers Cancel where the box has one; a yes/no box keeps Escape away.
  void escapeButton() {
    // The boxes are inspected as built and never run, so no answer has to be queued.
    auto box = BuildMessageBox(QStringLiteral("?"), QStringLiteral("x"), MB_YESNOCANCEL);
    QCOMPARE(box->escapeButton()->property("taviroId").toInt(), IDCANCEL);
    auto yesno = BuildMessageBox(QStringLiteral("?"), QStringLiteral("x"), MB_YESNO);
    QVERIFY(yesno->escapeButton() == nullptr);
  }

  // The help button opens the program's help and the box stays until a real answer.
  void helpButtonKeepsBoxOpen() {
    QtUi ui;
    // The box call below names no help file; the help button takes this one.
    ui.SetProgramHelpFile(QStringLiteral("DEMO.HLP"));
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      auto* help = box->findChild<QPushButton*>(QStringLiteral("id998"));
      QVERIFY(help);
      QCOMPARE(help->text(), QStringLiteral("&Hilfe"));
      help->click();
      // A second timer lets the help click take full effect first. If that click had ended the
      // box, no modal box would be found here and the check would fail.
      QTimer::singleShot(0, [] {
        auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(again);
        again->findChild<QPushButton*>(QStringLiteral("id%1").arg(IDYES))->click();
      });
    });
    // Getting IDYES shows that the help click was not returned as the answer.
    QCOMPARE(ui.MessageBox(QStringLiteral("?"), QStringLiteral("x"), MB_YESNO | MB_HELP), IDYES);
    QVERIFY(ui.Help());
    QVERIFY(ui.Help()->CurrentTopic().endsWith(QStringLiteral("index.html")));
  }

  // A context leads to a page of its own number, to the page its map entry names, or else to
  // index.html.
  void helpTopicsByContext_data() {
    QTest::addColumn<uint>("context");
    QTest::addColumn<QString>("topic");
    QTest::newRow("own topic") << 3010u << "3010.html";
    QTest::newRow("mapped") << 2119u << "shared.html";
    QTest::newRow("unknown falls back to index") << 4711u << "index.html";
    // An entry that points outside the book counts as no entry at all, so 2120 ends up like the
    // unknown 4711.
    QTest::newRow("map entry leaving the book ignored") << 2120u << "index.html";
    QTest::newRow("zero is the index") << 0u << "index.html";
  }

  void helpTopicsByContext() {
    QFETCH(uint, context);
    QFETCH(QString, topic);
    QtUi ui;
    ui.ShowHelp(QStringLiteral("DEMO.HLP"), context);
    QVERIFY(ui.Help());
    QVERIFY(ui.Help()->isVisible());
    // Only the file name is compared, since the folder depends on where the test data lies.
    QCOMPARE(QFileInfo(ui.Help()->CurrentTopic()).fileName(), topic);
  }

  // One help window per program: a second call reuses it; quitting closes it.
  void helpWindowReused() {
    QtUi ui;
    ui.ShowHelp(QStringLiteral("DEMO.HLP"), 3010);
    HelpWindow* first = ui.Help();
    ui.ShowHelp(QStringLiteral("DEMO.HLP"), 0);
    QCOMPARE(ui.Help(), first);
    int visible = 0;
    // Counting the visible windows by object name also catches a second window that Help() would
    // not return.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("HelpWindow") && w->isVisible()) ++visible;
    QCOMPARE(visible, 1);
    ui.ShowHelpOnHelp();
    QVERIFY(ui.Help()->Browser()->toPlainText().contains(QStringLiteral("Hilfe verwenden")));
    ui.QuitHelp();
    // The pointer is still read after QuitHelp, so quitting has to hide the window without
    // deleting it on the spot.
    QVERIFY(!first->isVisible());
  }

  // The help button of a dialog: the help window stands in front of the dialog
  // (it is the dialog's window), and is a window of its own again from the main window.
  void helpFromADialogHasTheDialogAsParent() {
    QtUi ui;
    QDialog dialog;
    QPointer<QWidget> parentSeen;
    bool visibleSeen = false;
    // This runs inside dialog.exec(). Parent and visibility are noted here and checked after the
    // loop, because the help window belongs to the dialog only while that is open.
    QTimer::singleShot(0, &dialog, [&] {
      ui.ShowHelp(QStringLiteral("DEMO.HLP"), 3010);
      parentSeen = ui.Help()->parentWidget();
      visibleSeen = ui.Help()->isVisible();
      dialog.accept();
    });
    dialog.exec();
    QCOMPARE(parentSeen.data(), static_cast<QWidget*>(&dialog));
    QVERIFY(visibleSeen);
    // With the dialog closed, the next call must detach the window. As a child it would be deleted
    // with the dialog, which is destroyed before ui.
    ui.ShowHelp(QStringLiteral("DEMO.HLP"), 0);
    QCOMPARE(ui.Help()->parentWidget(), nullptr);
    QVERIFY(ui.Help()->isVisible());
  }

  void missingHelpFileSaysSo() {
    HelpWindow window;
    // The call reports failure through its result, yet the window still shows a page naming the
    // file it looked for.
    QVERIFY(!window.ShowContext(QStringLiteral("FEHLT.HLP"), 3010));
    QVERIFY(window.Browser()->toPlainText().contains(QStringLiteral("FEHLT.HLP wurde nicht gefunden")));
  }

  void progressWindowShowsText() {
    QtUi ui;
    auto window = ui.ShowMessageWindow(QStringLiteral("Öffne COM1"));
    window->Append(QStringLiteral("\n\rwarte"));
    // Text() returns the characters as they were appended, "\n\r" included; only the label below
    // gets the plain "\n".
    QCOMPARE(window->Text(), QStringLiteral("Öffne COM1\n\rwarte"));
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("MSG_DIALOG")) shown = w;
    QVERIFY(shown);
    QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("id108"))->text(), QStringLiteral("Öffne COM1\nwarte"));
    // Releasing the handle must remove the widget at once. No event loop runs before the next
    // check, so a deferred deletion would still be found.
    window.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY(w->objectName() != QStringLiteral("MSG_DIALOG"));
  }

  void beepCountedButSilent() {
    QtUi ui;
    ui.Beep(440);
    // The beep is counted even in a silent run, which makes it testable without sound.
    QCOMPARE(ui.Beeps(), 1);
    QVERIFY(SilentRun());
  }

  // Qt keeps override cursors on a stack. Each scope pushes one and pops it at its end, so the
  // inner cursor gives way to the outer one, and after the last there is none.
  void waitCursorsStack() {
    {
      WaitCursor wait;
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      {
        ScopedCursor help(Qt::WhatsThisCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
      }
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }
};

QTEST_MAIN(QtUiTest)
#include "test_qt_ui.moc"
