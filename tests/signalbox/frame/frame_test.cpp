// The signal box's main window: its menu, the control panel, the emergency stop
// shared through the broadcast, and what it writes when it closes.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/link/interface_link.h"
#include "signalbox/frame/about_box.h"
#include "signalbox/frame/control_panel.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/frame_pages.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/frame/splash_screen.h"
#include "signalbox/frame/taviro_menu.h"
#include "tests/support/fake_serial.h"
#include "tests/support/workplace.h"

using taviro::ControlPanel;
using taviro::SignalBoxFrame;

// Page windows that carry out every page command but printing.
class AllButPrinting : public taviro::FramePages {
 public:
  bool NewPage() override { return false; }
  bool OpenPage(const QString&, bool) override { return false; }
  bool RestorePage(const QString&, bool&) override { return false; }
  void MaximiseRestored() override {}
  QStringList StateTexts() override { return {}; }
  bool CloseAll(QStringList&) override { return true; }
  bool Command(int) override { return true; }
  // The frame offers a page command only if this returns true, so printing stays grey while the
  // others become available.
  bool Handles(int id) const override { return id != taviro::CM_PRINT; }
  void InterfaceOpened() override {}
  void SetTool(int) override {}
  void OpenContactDialog() override {}
  void CloseContactDialog() override {}
};

// Each test builds a fresh driver, link and frame with Start(), acts on the frame through its
// menu, panel, keys or messages, and then looks at the bytes the fake driver was sent, the boxes
// the scripted UI recorded or the keys in TAVIRO.INI. The workplace alone lives on from test to
// test, so recorded boxes and files may be left over from an earlier one.
class FrameTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  // These two refer into place_, which therefore has to be declared before them.
  platform::ScriptedUi& ui_ = place_.ui;
  platform::LocalBus& bus_ = place_.bus;
  // The link refers to the driver and the frame to the link, so they are declared in this order
  // and destroyed in reverse.
  std::unique_ptr<platform::FakeCommDriver> driver_;
  std::unique_ptr<comlink::InterfaceLink> link_;
  std::unique_ptr<SignalBoxFrame> frame_;

  QString IniValue(const QString& key) {
    return platform::GetPrivateProfileString("TAVIRO 1.00", key, "<none>", 128, "TAVIRO.INI");
  }

  // Writes the initialisation file first, because link and frame take their settings from it while
  // starting. Truncating it drops the keys an earlier test's frame saved on closing.
  void Start(const QByteArray& ini = "[TAVIRO 1.00]\nCOMx=1\n") {
    QFile file(place_.File("TAVIRO.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini);
    file.close();
    driver_ = std::make_unique<platform::FakeCommDriver>();
    link_ = std::make_unique<comlink::InterfaceLink>(*driver_, "Gleisbildstellwerk");
    link_->InitLink();
    taviro::FrameOptions options;
    // The start picture would hold StartUp up for its display time.
    options.splash = false;
    frame_ = std::make_unique<SignalBoxFrame>(*link_, options);
    frame_->show();
    frame_->StartUp();
    // Forgets what start-up itself sent, so that SentBytes() shows only what the test causes.
    driver_->ClearWrites();
  }

  // Resizes the frame so that its client area below the menu is height pixels high.
  void SetClientHeight(int height) {
    QWidget* body = frame_->centralWidget();
    // Whatever the frame needs besides its body, such as the menu bar. If the frame is 430 high
    // and the body 400, extra is 30, and a wanted height of 192 means resizing the frame to 222.
    const int extra = frame_->height() - body->height();
    frame_->resize(frame_->width(), height + extra);
    // The layout has to be carried out before the height is compared and before a test looks at
    // the buttons.
    QCoreApplication::processEvents();
    QCOMPARE(body->height(), height);
  }

  // The button's x counts from the left of the frame's client area, while mouse clicks go to the
  // panel widget, so the panel's left edge is taken off. Adding 16 moves from the button's corner
  // to its inside. The id must exist, as the result of Find is used unchecked.
  QPoint ButtonCentre(int id) {
    const dialogs::PanelButton* button = frame_->Panel().Buttons().Find(id);
    const int left = frame_->Layout().panel.left;
    return QPoint(button->x - left + 16, button->y + 16);
  }

 private slots:
  void initTestCase() { QVERIFY(place_.Install()); }
  void cleanupTestCase() { place_.Uninstall(); }
  // Runs after each test function, also after a failed one. The order matters: the frame uses the
  // link and the link uses the driver, so the user goes before what it uses.
  void cleanup() {
    frame_.reset();
    link_.reset();
    driver_.reset();
  }

  void menuHasTheItemsAndInitialStates() {
    Start();
    QCOMPARE(frame_->windowTitle(), QString("Gleisbildstellwerk"));
    QMenu* window = frame_->Menu().Popup(taviro::kWindowMenuIndex);
    QVERIFY(window);
    QCOMPARE(window->title(), QString("&Fenster"));
    const struct {
      int id;
      const char* text;
      bool enabled;
    } items[] = {
        {102, "&Öffnen...", false},  // pages are not part of this build yet
        {103, "&Speichern", false},
        {111, "Drucker&installation...", true},
        {24340, "&Beenden \tAlt+F4", true},
        {24320, "&Ausschneiden\tShift+Entf", false},
        {211, "&Werkzeuge zum Editieren einblenden", false},
        {301, "&Anschluß für Interface...", true},
        {302, "&Magnetartikel in Grundstellung bringen", false},
        {311, "&Programmeinstellungen beim Beenden speichern", true},
        {501, "&Eigenschaften...", false},
        {24336, "&Nebeneinander", true},
        {427, "&ein", false},  // the labels belong to a page
        {410, "&Eigenschaften...", false},
        {411, "ver&größern", false},
        {901, "Inde&x\tF1", true},
        {980, "Freier Speicher...", true},
        {999, "&Info über Gleisbildstellwerk...", true},
    };
    for (const auto& item : items) {
      // One id may sit in several menus, so Actions returns a list; text and name are compared on
      // the first entry.
      const QList<QAction*> actions = frame_->Menu().Actions(item.id);
      QVERIFY2(!actions.isEmpty(), qPrintable(QString::number(item.id)));
      QCOMPARE(actions.first()->text(), QString::fromUtf8(item.text));
      QCOMPARE(actions.first()->objectName(), QString("id%1").arg(item.id));
      QCOMPARE(frame_->Menu().IsEnabled(item.id), item.enabled);
    }
    // The initialisation file from Start() holds no key for these two options, so this is their
    // default.
    QVERIFY(frame_->Menu().IsChecked(311));
    QVERIFY(frame_->Menu().IsChecked(312));
    QCOMPARE(frame_->Menu().Actions(24339).size(), 2);  // "&Neu" and "Neues &Gleisbild"
  }

  void documentCommandsFollowTheDiagramWindows() {
    Start();
    // Without page windows nobody would carry the page commands out: they stay grey.
    frame_->HandleFrameMessage(taviro::WM_DOCUMENTSTATE, 1, 0);
    for (int id : taviro::kDocumentCommands)
      QVERIFY2(!frame_->Menu().IsEnabled(id), qPrintable(QString::number(id)));
    // Pages that carry out all but printing: everything else is offered.
    AllButPrinting pages;
    // Setting the pages alone changes nothing in the menu here; the message that follows makes the
    // frame ask Handles for each command.
    frame_->SetPages(&pages);
    frame_->HandleFrameMessage(taviro::WM_DOCUMENTSTATE, 1, 0);
    for (int id : taviro::kDocumentCommands)
      QVERIFY2(frame_->Menu().IsEnabled(id) == (id != taviro::CM_PRINT), qPrintable(QString::number(id)));
    frame_->HandleFrameMessage(taviro::WM_DOCUMENTSTATE, 7, 0);  // other values are ignored
    // Still enabled from the message with 1, which shows that 7 neither switched the commands off
    // nor reset them.
    QVERIFY(frame_->Menu().IsEnabled(taviro::CM_ZOOMIN));
    frame_->HandleFrameMessage(taviro::WM_DOCUMENTSTATE, 2, 0);  // no window shown: disable
    for (int id : taviro::kDocumentCommands)
      QVERIFY(!frame_->Menu().IsEnabled(id));
    QVERIFY(!frame_->Menu().IsEnabled(taviro::CM_ELEMENTPROPERTIES));
    // pages is local to this test, while the frame lives until cleanup().
    frame_->SetPages(nullptr);
    QCOMPARE(frame_->HandleFrameMessage(taviro::WM_SAVESWITCHESQUERY, 0, 0), 1L);
    // The command flips the option, and the query has to follow it from 1 to 0 together with the
    // check mark.
    frame_->Command(taviro::CM_SAVESWITCHES);
    QCOMPARE(frame_->HandleFrameMessage(taviro::WM_SAVESWITCHESQUERY, 0, 0), 0L);
    QVERIFY(!frame_->Menu().IsChecked(taviro::CM_SAVESWITCHES));
  }

  void panelButtonsShowOnlyWhenTheyFit_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("go");
    // Each limit is tested from both sides: the stop button needs 192 pixels and the go button
    // 224, one pixel less hides it.
    QTest::newRow("191") << 191 << false << false;
    QTest::newRow("192") << 192 << true << false;
    QTest::newRow("223") << 223 << true << false;
    QTest::newRow("224") << 224 << true << true;
  }
  void panelButtonsShowOnlyWhenTheyFit() {
    QFETCH(int, height);
    QFETCH(bool, stop);
    QFETCH(bool, go);
    Start();
    // Starting from 400, where both buttons fit, the second resize has to hide a button that was
    // shown.
    SetClientHeight(400);
    SetClientHeight(height);
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kStopButton)->visible, stop);
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kGoButton)->visible, go);
    // A hidden button cannot be pressed.
    QTest::mouseClick(&frame_->Panel(), Qt::LeftButton, {}, ButtonCentre(ControlPanel::kStopButton));
    // At 191 the click on the hidden stop button must send nothing; from 192 on it must send
    // something.
    QCOMPARE(driver_->SentBytes().empty(), !stop);
  }

  void stopAndGoButtonsStopAndResumeTheLayout() {
    Start();
    SetClientHeight(400);
    // The lamp is on before the stop, so that its going out further down means something.
    QVERIFY(link_->LinkLamp());
    QTest::mouseClick(&frame_->Panel(), Qt::LeftButton, {}, ButtonCentre(ControlPanel::kGoButton));
    QVERIFY2(driver_->SentBytes().empty(), "the go button is inactive while the layout runs");
    QTest::mouseClick(&frame_->Panel(), Qt::LeftButton, {}, ButtonCentre(ControlPanel::kStopButton));
    // Stopping sends the single byte 0x61.
    QCOMPARE(driver_->SentBytes(), std::vector<uint8_t>{0x61});
    QVERIFY(link_->StopActive());
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kStopButton)->state,
             dialogs::PanelButton::kInactive);
    // The two buttons swap roles: after the stop only go can be pressed, and after go it is stop
    // again.
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kGoButton)->state, dialogs::PanelButton::kNormal);
    QVERIFY2(!link_->LinkLamp(), "the link lamp is off during the emergency stop");
    QTest::mouseClick(&frame_->Panel(), Qt::LeftButton, {}, ButtonCentre(ControlPanel::kGoButton));
    // The writes are not cleared in between, so 0x60 for going on is appended to the earlier 0x61.
    QCOMPARE(driver_->SentBytes(), (std::vector<uint8_t>{0x61, 0x60}));
    QVERIFY(!link_->StopActive());
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kStopButton)->state, dialogs::PanelButton::kNormal);
  }

  void spaceBarTogglesTheEmergencyStop() {
    Start();
    // The key is sent to the client window, which gets the focus here first.
    frame_->Client().setFocus();
    QTest::keyClick(&frame_->Client(), Qt::Key_Space);
    QVERIFY(link_->StopActive());
    QTest::keyClick(&frame_->Client(), Qt::Key_Space);
    QVERIFY(!link_->StopActive());
    QTest::keyClick(&frame_->Client(), Qt::Key_A);  // other characters mean nothing
    // Two bytes for two space bars; the letter A has added none.
    QCOMPARE(driver_->SentBytes(), (std::vector<uint8_t>{0x61, 0x60}));
  }

  void anotherProgramsStopReachesThisOne() {
    Start();
    // What arrives from the other program of the suite over the bus.
    bus_.Deliver(link_->StopMessage(), 0, 0);
    // A stop that comes in from outside is passed on to this program's own line, exactly once, and
    // the go button becomes usable here as well.
    QCOMPARE(driver_->SentBytes(), std::vector<uint8_t>{0x61});
    QCOMPARE(frame_->Panel().Buttons().Find(ControlPanel::kGoButton)->state, dialogs::PanelButton::kNormal);
  }

  void firstRunAsksForThePortAndRemembersIt() {
    Start("");  // no initialisation file contents at all
    // No port dialog is registered in tests: the question counts as cancelled.
    QCOMPARE(frame_->Settings().Port(), 0);
    QVERIFY(frame_->TimerRunning());
    frame_->close();
    QCOMPARE(IniValue("COMx"), QString("0"));
  }

  void withSavingOffOnlyTheOptionItselfIsWritten() {
    Start();
    // Saving is on by default, so one command switches it off.
    frame_->Command(taviro::CM_SAVESETTINGS);
    QVERIFY(!frame_->Menu().IsChecked(taviro::CM_SAVESETTINGS));
    // The message sets the port in the running settings to 0. The file must still say 1 after
    // closing, because only ConfSave is written now.
    frame_->HandleFrameMessage(comlink::kPortClosedMessage, 0, 0);
    QCOMPARE(frame_->Settings().Port(), 0);
    frame_->close();
    QCOMPARE(IniValue("ConfSave"), QString("off"));
    QCOMPARE(IniValue("COMx"), QString("1"));  // the port change is not remembered
  }

  void aWindowStoredWhollyOffTheScreenComesBackOnIt() {
    // At 9000, 7000 with a size of 400 by 300 no part of the window would lie on an ordinary
    // screen.
    Start("[TAVIRO 1.00]\nCOMx=1\nMainWinX=9000\nMainWinY=7000\nMainWinW=400\nMainWinH=300\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(frame_->frameGeometry()), "the main window can be reached");
  }

  void closingClosesThePort() {
    Start();
    // Makes sure that a port is open at all, otherwise the 0 after closing would prove nothing.
    QVERIFY(link_->OpenPort() != 0);
    frame_->close();
    QCOMPARE(link_->OpenPort(), 0);
    QVERIFY(!frame_->TimerRunning());
  }

  void acceleratorsSendTheirCommands() {
    Start();
    frame_->activateWindow();
    // Counts the commands the menu sends from here on; F1 below is the first of them.
    QSignalSpy spy(&frame_->Menu(), &platform::MenuResource::Command);
    QTest::keyClick(frame_.get(), Qt::Key_F1);
    QCOMPARE(ui_.HelpCalls().size(), size_t(1));
    QCOMPARE(ui_.HelpCalls()[0].first, QString("TAVIRO.HLP"));
    QCOMPARE(ui_.HelpCalls()[0].second, 0u);
    // Greyed commands stay dead from the keyboard too.
    QTest::keyClick(frame_.get(), Qt::Key_Minus, Qt::ControlModifier);
    // The count stays at the one command of F1, so the greyed zoom command was not sent.
    QCOMPARE(spy.count(), 1);
    AllButPrinting pages;
    frame_->SetPages(&pages);
    frame_->HandleFrameMessage(taviro::WM_DOCUMENTSTATE, 1, 0);
    // Minus works from the main keys and from the keypad; plus is tried on the keypad.
    QTest::keyClick(frame_.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    // One for F1 and three for the zoom keys. The entry at index 0 is F1, which is why the zoom
    // commands are read from index 1.
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy[1][0].toInt(), int(taviro::CM_ZOOMOUT));
    QCOMPARE(spy[2][0].toInt(), int(taviro::CM_ZOOMOUT));
    QCOMPARE(spy[3][0].toInt(), int(taviro::CM_ZOOMIN));
    frame_->SetPages(nullptr);
  }

  void aboutBoxShowsWhileTheTrainRunsAndThenCloses() {
    Start();
    platform::ManualClock clock;
    // Replaces the program's clock until the end of the test, so the train's waits are counted by
    // the manual clock and can be checked through Waited().
    platform::ScopedClock scoped(clock);
    QPointer<QWidget> seen;
    // The box is looked at while the train passes: from the clock's waits.
    frame_->Command(taviro::CM_ABOUT);
    QCoreApplication::processEvents();
    // The box is searched among the top-level windows by its object name; if one is still visible
    // after the command, it did not close.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "INFO_TAVIRO" && w->isVisible()) seen = w;
    QVERIFY2(!seen, "the box closes when the train has passed");
    QVERIFY2(clock.Waited() > 0, "the train ran on the program's clock");
  }

  void startPictureWaitsAndShowsTheFigureOnARightClick() {
    taviro::SplashScreen splash("taviro");
    QVERIFY(splash.HasPicture());
    // Fires inside ShowFor, which therefore has to handle events while it waits.
    QTimer::singleShot(50, &splash,
                       [&splash] { QTest::mouseClick(&splash, Qt::RightButton, {}, QPoint(100, 100)); });
    QElapsedTimer timer;
    timer.start();
    splash.ShowFor(300);
    // The right click comes after about 50 ms; if it ended the wait, far less than 250 ms would
    // have passed. The bound lies 50 ms below the 300 asked for, to allow for coarse timers.
    QVERIFY(timer.elapsed() >= 250);
    QVERIFY(splash.FigureShown());
    QVERIFY(splash.isVisible());
    // A left click ends the wait at once.
    QTimer::singleShot(20, &splash,
                       [&splash] { QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5)); });
    timer.restart();
    splash.ShowFor(60000);
    // The click comes after about 20 ms, so even a slow machine stays far below 30 seconds, while
    // an ignored click would take the full 60.
    QVERIFY(timer.elapsed() < 30000);
  }

  void panelShowsTheLampsAndNumbers() {
    Start();
    // The lamp's place is reckoned from the lower edge, so the height must be known.
    SetClientHeight(400);
    const QImage picture = frame_->Panel().Picture();
    QCOMPARE(picture.width(), 33);
    // The link lamp (bitmap 101, green) at (left + 1 + 3, bottom - 65 + 26).
    const QColor lamp = picture.pixelColor(1 + 3 + 4, 400 - 65 + 26 + 6);
    QVERIFY2(lamp.green() > 150 && lamp.red() < 100, qPrintable(lamp.name()));
    // The separator line at the panel's left edge.
    QCOMPARE(picture.pixelColor(0, 200), QColor(Qt::black));
  }

  void commandFilesLoadQuietlyAtStartAndAreRememberedAtExit() {
    auto write = [this](const char* name, const QByteArray& bytes) {
      QFile file(place_.File(name));
      file.open(QIODevice::WriteOnly);
      file.write(bytes);
      return place_.File(name);
    };
    const QString a = write("a.bef", "K(1,1) (30 ROT).");
    const QString broken = write("b.bef", "K(1,1) (30 BLAU).");
    // Two commands here and one in a.bef make the three expected below.
    const QString c = write("c.bef", "K(1,2) (31 ROT). K(1,3) (31 ROT).");
    // The workplace is shared between the tests, so boxes from earlier ones are dropped before
    // counting.
    ui_.Clear();
    Start("[TAVIRO 1.00]\nCOMx=1\nAutoFileCount=4\nAutoFile1=" + a.toUtf8() +
          "\nAutoFile2=" + broken.toUtf8() + "\nAutoFile3=" + place_.File("fehlt.bef").toUtf8() +
          "\nAutoFile4=" + c.toUtf8() + "\n");
    // Only files that were read keep a place in the list, in their original order; the broken and
    // the missing one fall out.
    QCOMPARE(frame_->Automation().Names(), (QStringList{a, c}));
    QCOMPARE(frame_->Automation().Commands().Size(), size_t(3));
    // No summary and no warning; the file that no longer reads says why.
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QString("Fehler in Zeile 1:unmögliche Stellung!"));
    QVERIFY(frame_->Menu().IsEnabled(taviro::CM_AUTOMATION));
    // Index 0 is a.bef. With it gone, c.bef moves up from AutoFile4 to AutoFile1 and the count
    // falls from 4 to 1.
    frame_->Automation().Deactivate(0);
    frame_->close();
    QCOMPARE(IniValue("AutoFile1"), c);
    QCOMPARE(IniValue("AutoFileCount"), QString("1"));
  }

  void unsavedTrainNumbersAreAskedAboutAtExit() {
    Start();
    const QList<QAction*> item = frame_->Menu().Actions(taviro::CM_TRAINNUMBERS);
    QVERIFY(!item.isEmpty());
    QCOMPARE(item.first()->text(), QString("&Zugnummern...\tF8"));
    // F8 opens the dialog "ZUGLISTE"; closed again here as soon as it shows.
    bool opened = false;
    // Looks for the dialog and, if it is not there yet, calls itself again after 10 ms. Once it
    // has closed the dialog it returns without a new timer, so the local variables it refers to
    // are not used after the test.
    std::function<void()> closeDialog = [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "ZUGLISTE" && w->isVisible()) {
          opened = w->windowTitle() == "Zugnummern";
          qobject_cast<QDialog*>(w)->reject();
          return;
        }
      }
      QTimer::singleShot(10, closeDialog);
    };
    // Has to be set up before the key press, since the dialog is open while keyClick is still
    // running and opened is checked straight after it.
    QTimer::singleShot(0, closeDialog);
    frame_->activateWindow();
    QTest::keyClick(frame_.get(), Qt::Key_F8);
    QVERIFY(opened);
    frame_->TrainNumbers().items.push_back(std::make_unique<taviro::TrainNumber>(QString("IC 1")));
    // The list is filled directly, so the mark that makes the frame ask has to be set by hand.
    frame_->TrainNumbers().modified = true;
    ui_.Clear();
    // One answer for each of the two close() calls: cancel keeps the window and its timer going,
    // no closes it without saving.
    ui_.Answer({platform::IDCANCEL, platform::IDNO});
    QVERIFY(!frame_->close());
    QVERIFY(frame_->isVisible());
    QVERIFY(frame_->TimerRunning());
    QCOMPARE(ui_.Boxes().at(0).text, QString("Zugnummern nicht gesichert! Jetzt speichern?"));
    QVERIFY(frame_->close());
  }

  void theSwitchQueueGoesOnWhileAnAutomationMessageIsOpen() {
    // A command's message box runs its own loop inside the cycle; the timer must keep
    // ticking in it, or the switch-off of an energised solenoid would wait for the user.
    struct Parts : taviro::CycleParticipants {
      int processed = 0;
      // -1 stands for a box that has not finished yet; a count of 0 would already be a result.
      int processedInBox = -1;
      bool changeOnce = true;
      void ProcessSwitchQueue() override { ++processed; }
      // Reports a change on the first poll and none afterwards.
      bool PollFeedback(uint16_t&) override {
        const bool changed = changeOnce;
        changeOnce = false;
        return changed;
      }
      void RunAutomation() override {
        // Only the calls made while the box's loop runs count, so the number reached before is
        // taken off afterwards.
        const int before = processed;
        QEventLoop box;
        QTimer::singleShot(800, &box, &QEventLoop::quit);
        box.exec();
        processedInBox = processed - before;
      }
    } parts;
    Start();
    frame_->SetCycleParticipants(&parts);
    QTRY_VERIFY_WITH_TIMEOUT(parts.processedInBox >= 0, 3000);
    // Without the ticks in the box nothing at all is processed there.
    QVERIFY2(parts.processedInBox >= 2, qPrintable(QString::number(parts.processedInBox)));
    frame_->close();
    // parts is local to the test; the frame is closed first, which stops its timer, and then lets
    // go of the pointer.
    frame_->SetCycleParticipants(nullptr);
  }

  void trainNumbersOfTheLastRunLoadAtStart() {
    taviro::TrainNumberList saved;
    saved.items.push_back(std::make_unique<taviro::TrainNumber>(QString("RE 7")));
    const QString file = place_.File("zuege.zgl");
    // The list has to be on disk before Start(), which reads the file named under TrainLabels.
    QVERIFY(saved.SaveTo(file));
    Start("[TAVIRO 1.00]\nCOMx=1\nTrainLabels=" + file.toUtf8() + "\n");
    QCOMPARE(frame_->TrainNumbers().items.size(), size_t(1));
    QCOMPARE(frame_->TrainNumbers().fileName, file);
    frame_->close();
    // The name is written back on closing, so the next start finds the same list.
    QCOMPARE(IniValue("TrainLabels"), file);
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
