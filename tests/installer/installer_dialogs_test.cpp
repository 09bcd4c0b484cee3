// Dialogs 100, 200 and 300 of the installer.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "installer/installation.h"
#include "installer/paths.h"
#include "installer/widgets/main_dialog.h"
#include "installer/widgets/progress_dialog.h"
#include "installer/widgets/train_bar.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/widgets/help_book.h"

using namespace installer;

// Drives the dialogs through their widgets, which are found by object names made of id and a
// number: id101 starts the installation, id110 holds the target, id111 and id112 are the group's
// check box and name. All test methods share one temporary folder, so each writes the script it
// needs and those that install use a target of their own.
class InstallerDialogsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString Path(const QString& sub) const { return dir_.path() + u'/' + sub; }
  // A failing QVERIFY returns from this helper only; the calling test method carries on.
  void Script(const QByteArray& text) {
    QDir().mkpath(Path("dist"));
    QFile file(Path("dist/INSTALL.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Needs a Script call before it, because the result of Read is used at once.
  Installation Make() {
    return Installation(*InstallScript::Read(Path("dist")),
                        {Path("data/applications"), Path("data/directories"), Path("config/menus")});
  }

 private slots:
  // Qt Test runs this once, before the first test method.
  void initTestCase() {
    platform::SetWindowsDirectory(Path("win"));
    SetSystemDirectory(Path("sys"));
    QFile::copy(TAVIRO_TEST_DATA "/fixtures/LIESMICH.TXT", Path("LIESMICH.TXT"));
  }

  void groupBoxEnablesTheName() {
    Script("[Allgemein]\nInstall-Titel=Mein Titel\n[Programmgruppe]\nEinrichten=nein\nName=Digital\n");
    Installation installation = Make();
    MainDialog dialog(installation);
    dialog.show();
    // The checks on keyboard focus below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Mein Titel"));
    auto* box = dialog.findChild<QCheckBox*>("id111");
    auto* name = dialog.findChild<QLineEdit*>("id112");
    QVERIFY(box && name);
    QVERIFY(!box->isChecked());
    QVERIFY(!name->isEnabled());
    box->click();
    QVERIFY(name->isEnabled());
    // Ticking the box moves the focus to the name and selects it, so that typing replaces the
    // proposed one.
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(name->selectedText(), QString("Digital"));
    box->click();
    QVERIFY(!name->isEnabled());
  }

  void helpOpensTheInstallersBook() {
    Script("[Kopieren]\nA=LIESMICH.TXT\n");
    Installation installation = Make();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    MainDialog dialog(installation);
    // ScriptedUi records the help call, so the test can check the book and topic number asked for.
    QTest::mouseClick(dialog.findChild<QPushButton*>("id103"), Qt::LeftButton);
    QCOMPARE(int(ui.HelpCalls().size()), 1);
    QCOMPARE(ui.HelpCalls()[0].first, QString("INSTALL.HLP"));
    QCOMPARE(ui.HelpCalls()[0].second, 0u);
    // The build tree's copy of the book is found by that name, its contents first.
    const platform::HelpBook book = platform::HelpBook::Open("INSTALL.HLP");
    QVERIFY(book.IsValid());
    QVERIFY(book.Index().endsWith("install/help/index.html"));
  }

  void badTargetKeepsTheDialogWithTheFocusOnIt() {
    Script("[Kopieren]\nA=LIESMICH.TXT\n");
    Installation installation = Make();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    MainDialog dialog(installation);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* target = dialog.findChild<QLineEdit*>("id110");
    // The folder fehlt does not exist, so the target is refused and no installation starts.
    target->setText(Path("fehlt/LOK"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("id101"), Qt::LeftButton);
    QCOMPARE(int(ui.Boxes().size()), 1);
    QCOMPARE(ui.Boxes()[0].text, QString("Ungültiger Name für das Zielverzeichnis!"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->selectedText(), Path("fehlt/LOK"));
  }

  void cancelClickDuringAStepShows297AndEnds() {
    // One shipped file serves both script entries, which gives three steps: the target folder and
    // two copies.
    QFile::copy(Path("LIESMICH.TXT"), Path("dist/LIESMICH.TXT"));
    Script("[Kopieren]\nA=LIESMICH.TXT\nB=LIESMICH.TXT\n[Programmgruppe]\nEinrichten=nein\n");
    Installation installation = Make();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    MainDialog dialog(installation);
    // The pause must outlast the 50 ms of the timer below, or the click would miss the first step.
    dialog.SetPauseMs(200);
    dialog.findChild<QLineEdit*>("id110")->setText(Path("ziel1"));
    int percentWhenClicked = -1;
    dialog.onProgress = [&](ProgressDialog& progress) {
      // A real click on "Abbrechen" while the first step's pause runs.
      QTimer::singleShot(50, &progress, [&] {
        percentWhenClicked = progress.Bar()->Percent();
        QTest::mouseClick(progress.findChild<QPushButton*>("id2"), Qt::LeftButton);
      });
    };
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("id101"), Qt::LeftButton);
    // One step of three is done, 100 / 3 cut to 33. A value of -1 would mean that the click never
    // came.
    QCOMPARE(percentWhenClicked, 33);
    QCOMPARE(int(ui.Boxes().size()), 1);
    QCOMPARE(ui.Boxes()[0].text, QString("Installation durch Anwender abgebrochen!"));
    QVERIFY(!dialog.isVisible());
    // A cancelled run closes the dialog as accepted, whereas a failed one leaves it open.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!QFileInfo::exists(Path("ziel1/LIESMICH.TXT")));
  }

  void failureKeepsDialog100Open() {
    Script("[Kopieren]\nA=FEHLT.TXT\n[Programmgruppe]\nEinrichten=nein\n");
    Installation installation = Make();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    MainDialog dialog(installation);
    // No one has to click during this run, so it need not wait between steps.
    dialog.SetPauseMs(0);
    dialog.findChild<QLineEdit*>("id110")->setText(Path("ziel2"));
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("id101"), Qt::LeftButton);
    QCOMPARE(int(ui.Boxes().size()), 2);
    QCOMPARE(ui.Boxes()[1].text, QString("Installation wegen eines Fehlers abgebrochen!"));
    QVERIFY(dialog.isVisible());
  }

  // The train moves in from the left: first its front, then the whole train ends
  // where the filled part ends, with a white outline left of it.
  void barShowsTheTrainAsItGrows() {
    const QImage train = BarBitmap("ZUG");
    QVERIFY(!train.isNull());
    QVERIFY(BarBitmap("KEINS").isNull());
    TrainBar bar;
    bar.SetBitmap(train);
    // The frame takes one pixel on each side: 402 - 2 leaves 400, so one percent is four pixels.
    bar.resize(402, train.height() + 2);  // inner width 400
    // Draws the bar at the given percentage and reads one pixel. The coordinates count from inside
    // the frame, hence the + 1.
    const auto sample = [&](int percent, int x, int y) {
      bar.SetPercent(percent);
      return bar.grab().toImage().pixelColor(x + 1, y + 1);
    };
    const int locoY = 15;  // the locomotive's body
    const QColor loco = train.pixelColor(110, locoY);
    // Makes sure the reference pixel is red, so the comparisons below cannot succeed on the grey
    // background.
    QVERIFY(loco.red() > 150 && loco.green() < 80);
    // 20 %: 80 pixels filled, the rightmost 80 pixels of the picture at the left.
    QCOMPARE(sample(20, 110 - 70, locoY), loco);
    QCOMPARE(sample(20, 100, locoY), QColor(192, 192, 192));  // not filled yet
    // 50 %: 200 pixels, the picture's right edge at 200, the outline left of it.
    QCOMPARE(sample(50, 200 - 150 + 110, locoY), loco);
    QCOMPARE(sample(50, 10, 0), QColor(Qt::white));
    QCOMPARE(sample(50, 300, locoY), QColor(192, 192, 192));
    // Without a picture the filled part is blue.
    TrainBar plain;
    // The bar is read directly here, without sample, so these coordinates include the frame.
    plain.resize(402, 30);
    plain.SetPercent(50);
    QCOMPARE(plain.grab().toImage().pixelColor(20, 5), QColor(0, 0, 255));
    QCOMPARE(plain.grab().toImage().pixelColor(300, 5), QColor(192, 192, 192));
  }
};

QTEST_MAIN(InstallerDialogsTest)
#include "installer_dialogs_test.moc"
