// The loco control's frame, offscreen: menu and accelerators, the picture buttons,
// the emergency stop through the broadcast, help mode, the timer and shut-down,
// and the headless vehicle list of the built program.
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "locos/dialogs/vehicle_dialogs.h"
#include "locos/shell/loco_frame.h"
#include "locos/shell/morant_menu.h"
#include "locos/shell/side_column.h"
#include "locos/shell/start_picture.h"
#include "locos/shell/throttle_window.h"
#include "locos/throttle/throttle.h"
#include "locos/throttle/throttle_state_text.h"
#include "platform/bitmap_resources.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/link/interface_link.h"
#include "shared/link/port_dialog.h"
#include "tests/support/fake_serial.h"

namespace {

using morant::LocoFrame;
using morant::SideColumn;

// The port dialog answers from a script; cancels when it is empty.
class ScriptedPortDialog : public comlink::PortDialog {
 public:
  // Below 0 the dialog is cancelled, so a test that doesn't expect the question needs no setup.
  // calls shows whether it was asked.
  int answerPort = -1;
  int calls = 0;
  // Fills in the whole record for the chosen port, as the link takes its settings from there and
  // not from the return value.
  int Run(void*, comlink::PortDialogRecord& record, const QString&, uint32_t) override {
    ++calls;
    if (answerPort < 0) return platform::IDCANCEL;
    record = comlink::RecordForPort(answerPort);
    return platform::IDOK;
  }
};

// Records which parameter dialog was asked for and cancels it.
class CountingParameterDialogs : public morant::ParameterDialogs {
 public:
  QStringList asked;
  // 2 means cancelled to the vehicle, so opening the dialog leaves the list unmodified.
  int Run(const char* resource, morant::VehicleDialogData&) override {
    asked.append(QString::fromLatin1(resource));
    return 2;
  }
};

// Moves the vehicle to another address and ends as the dialog would: OK only when
// the address check lets the address pass.
class ReaddressingDialogs : public morant::ParameterDialogs {
 public:
  int address = 0;
  // The address is written before the check, as in a dialog where the user has typed it already.
  // If the check refuses, 2 is returned and the vehicle must not take it over. Without a check any
  // address passes.
  int Run(const char*, morant::VehicleDialogData& data) override {
    data.address = address;
    return !data.addressCheck || data.addressCheck(address) ? 1 : 2;
  }
};

}  // namespace

// QtTest runs the private slots one by one, with init() before and cleanup() after each. A test
// writes its settings with WriteIni, builds the program's frame with Start and works on it through
// the helpers below, while a fake driver records the bytes for the serial line and a scripted user
// interface answers the messages. The test object itself lives through all tests, so anything left
// in its members would carry over.
class LocoFrameTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  platform::ScriptedUi ui_;
  platform::LocalBus bus_;
  ScriptedPortDialog dialog_;
  // Driver, link and frame stand in the order in which they depend on each other: the link refers
  // to the driver, the frame to the link.
  std::unique_ptr<platform::FakeCommDriver> fake_;
  std::unique_ptr<comlink::InterfaceLink> link_;
  std::unique_ptr<LocoFrame> frame_;

  QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
  // Writes the settings file anew with the vehicle file's path and the given keys, so keys of an
  // earlier start are gone. It has to run before Start, which reads the settings.
  void WriteIni(const QByteArray& keys) {
    QFile f(Path("MORANT.INI"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[MORANT 1.00]\nLocoFile=" + Path("FAHRZEUG.DAT").toUtf8() + "\n" + keys);
  }
  // The default text makes a key that was never written differ from one with an empty value.
  QString Key(const char* key) const {
    return platform::GetPrivateProfileString(QStringLiteral("MORANT 1.00"), QString::fromLatin1(key),
                                             QStringLiteral("<missing>"), 200, QStringLiteral("MORANT.INI"));
  }
  // Builds the program as at a real start, but without the splash picture. The link must be set up
  // before the frame is made from it, and StartUp comes after show(). A failed QVERIFY leaves this
  // function but not the test that called it.
  void Start() {
    fake_ = std::make_unique<platform::FakeCommDriver>();
    link_ = std::make_unique<comlink::InterfaceLink>(*fake_, QStringLiteral("Loksteuerung"));
    link_->InitLink();
    morant::FrameOptions options;
    options.splash = false;
    frame_ = std::make_unique<LocoFrame>(*link_, options);
    frame_->resize(640, 480);
    frame_->show();
    frame_->StartUp();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  std::vector<uint8_t> Sent() const { return fake_->SentBytes(); }
  morant::Vehicle& VehicleAt(int index) { return *frame_->Vehicles().At(index); }
  // The cast of a null pointer gives null, so a vehicle without an open throttle needs no check of
  // its own. The two coupled vehicles of a double heading give the same model.
  morant::ThrottleModel* ModelOf(int index) {
    return dynamic_cast<morant::ThrottleModel*>(VehicleAt(index).throttle);
  }
  morant::ThrottleWindow* WindowOf(int index) {
    morant::ThrottleModel* model = ModelOf(index);
    return model != nullptr ? frame_->WindowOf(*model) : nullptr;
  }
  // The way back from a window to the place of its vehicle in the list; -1 for a window whose
  // contents aren't a throttle.
  int VehicleIndexOf(QMdiSubWindow* window) {
    auto* throttle = qobject_cast<morant::Throttle*>(window->widget());
    return throttle != nullptr ? frame_->Vehicles().IndexOf(&throttle->vehicle()) : -1;
  }
  const dialogs::PanelButton& Button(int id) { return *frame_->Column().Buttons().Find(id); }
  // Takes the program down in the reverse order of Start. The frame goes first because it still
  // uses the link, and the link before the driver it was built on.
  void Stop() {
    frame_.reset();
    link_.reset();
    fake_.reset();
  }

  // Compares the beginning only, because stored names are filled up with blanks. -1 means that no
  // vehicle has this name.
  int IndexNamed(const char* name) {
    for (int i = 0; i < frame_->Vehicles().Count(); ++i)
      if (VehicleAt(i).name.startsWith(name)) return i;
    return -1;
  }
  // Runs work on the modal dialog that the command opens, then lets it end.
  template <class Dialog>
  void WithDialog(int command, std::function<void(Dialog&)> work) {
    bool found = false;
    // The command below doesn't return while its dialog is open. This call is queued beforehand
    // and runs in the dialog's own event loop, where the dialog is already the active modal
    // widget.
    QTimer::singleShot(0, frame_.get(), [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      found = dialog != nullptr;
      if (dialog != nullptr) work(*dialog);
      // Work that hasn't closed the dialog itself leaves it open. It is rejected here, as the
      // command would otherwise wait without end.
      if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    frame_->Command(command);
    QVERIFY(found);
  }

 private slots:
  void init() {
    // A folder of its own for each test stands for the Windows directory. The settings file and
    // the vehicle file lie in it, so no test sees what another has saved.
    dir_ = std::make_unique<QTemporaryDir>();
    platform::SetWindowsDirectory(dir_->path());
    QFile::copy(QStringLiteral(TAVIRO_TEST_DATA "/fixtures/demo.dat"), Path("FAHRZEUG.DAT"));
    // Gives the copy write permission, whatever it took over from the fixture, because several
    // tests save over it.
    QFile(Path("FAHRZEUG.DAT")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ui_.Clear();
    // Back to the state that cancels, with the count of calls at 0.
    dialog_ = ScriptedPortDialog();
    // These three are global pointers to members of this object. They have to be set before Start,
    // and cleanup() takes them away again.
    platform::SetCurrentUi(&ui_);
    platform::SetCurrentBus(&bus_);
    comlink::SetPortDialog(&dialog_);
  }

  void cleanup() {
    // The frame goes first, while the interfaces it may still use are in place.
    Stop();
    comlink::SetPortDialog(nullptr);
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetWindowsDirectory(QString());
    dir_.reset();
  }

  void menuHasItsCommandsTextsAndStates_data() {
    // The columns are matched by name with QFETCH in the test below, so both places have to be
    // changed together.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::newRow("270") << 270 << "&Lokwahl ... \tF3" << true << false;
    QTest::newRow("273") << 273 << "Aktuellen &Tacho schließen \tAlt+F3" << true << false;
    // Disabled because no throttle is open after this start; the command needs an active one to
    // know whose parameters are meant.
    QTest::newRow("274") << 274 << "&Fahrzeugparameter ..." << false << false;
    QTest::newRow("275") << 275 << "F&ahrzeugliste bearbeiten ..." << true << false;
    QTest::newRow("281") << 281 << "Fahrzeugdaten &speichern" << true << false;
    QTest::newRow("282") << 282 << "Fahrzeugdaten speichern &unter..." << true << false;
    QTest::newRow("283") << 283 << "Fahrzeugdatei &wechseln..." << true << false;
    QTest::newRow("24340") << 24340 << "&Beenden  \tAlt+F4" << true << false;
    QTest::newRow("421") << 421 << "&Notbremse auslösen" << true << false;
    // Travel can be continued after an emergency stop only, so this item and 421 above are enabled
    // in turn.
    QTest::newRow("422") << 422 << "&Weiterfahrt" << false << false;
    QTest::newRow("24336") << 24336 << "&Nebeneinander" << true << false;
    QTest::newRow("24337") << 24337 << "Ü&berlappend" << true << false;
    QTest::newRow("24335") << 24335 << "&Symbole anordnen" << true << false;
    QTest::newRow("24338") << 24338 << "&Alle Tachos schließen" << true << false;
    QTest::newRow("271") << 271 << "Alle &Fahrzeuge als Symbol" << true << false;
    QTest::newRow("272") << 272 << "&Restliche Fahrzeuge als Symbol" << true << false;
    QTest::newRow("292") << 292 << "&Anschluß für Interface ..." << true << false;
    QTest::newRow("290") << 290 << "Programm&symbol..." << true << false;
    QTest::newRow("293") << 293 << "&Fahrzeugeinstellungen beim Beenden speichern" << true << false;
    QTest::newRow("296") << 296 << "&Geschwindigkeit beim Beenden speichern" << true << true;
    QTest::newRow("294") << 294 << "&Programmeinstellungen beim Beenden speichern" << true << true;
    // Neither this item nor 295 has a key in the settings written for this test. Their check marks
    // are the defaults.
    QTest::newRow("295") << 295 << "&Mausfunktionen bei inaktiven Tachos zulassen" << true << true;
    QTest::newRow("900") << 900 << "&Hilfe zum Hilfesystem" << true << false;
    QTest::newRow("901") << 901 << "Inde&x\tF1" << true << false;
    QTest::newRow("902") << 902 << "Hilfe ü&ber ...\tShift+F1" << true << false;
    QTest::newRow("888") << 888 << "&Freier Speicher..." << true << false;
    QTest::newRow("300") << 300 << "&Info über MORANT..." << true << false;
  }

  void menuHasItsCommandsTextsAndStates() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    // The check marks come from the settings: FDatSave off, SpeedStore on here.
    WriteIni("COMx=0\nFDatSave=off\nSpeedStore=on\n");
    Start();
    platform::MenuResource& menu = frame_->Menu();
    // Checked first, since first() in the next line needs a list that isn't empty.
    QVERIFY(menu.Has(id));
    QCOMPARE(menu.Actions(id).first()->text(), text);
    QCOMPARE(menu.IsEnabled(id), enabled);
    QCOMPARE(menu.IsChecked(id), checked);
  }

  void framePopupsAndTitle() {
    WriteIni("COMx=0\n");
    Start();
    QCOMPARE(frame_->windowTitle(), QStringLiteral("Loksteuerung"));
    QStringList titles;
    for (QAction* action : frame_->menuBar()->actions())
      titles << action->text();
    QCOMPARE(titles, (QStringList{"&Lokomotiven", "Fahrzeug&datei", "&Fenster", "&Notbremse", "&Optionen",
                                  "&Hilfe"}));
    // The list of open throttles is put into the menu at this index. If the order of the menus
    // changes, the constant has to follow.
    QCOMPARE(frame_->Menu().Popup(morant::kWindowMenuIndex)->title(), QStringLiteral("&Fenster"));
    QCOMPARE(frame_->Vehicles().Count(), 6);
    QCOMPARE(frame_->File().FileName(), Path("FAHRZEUG.DAT"));
  }

  void buttonsStandInTheColumnWithTheirStates() {
    WriteIni("COMx=0\n");
    Start();
    const SideColumn& column = frame_->Column();
    // One pixel for the separating line at the left and 32 for the buttons, which is why they
    // start at x = 1.
    QCOMPARE(column.width(), 33);
    // QRect::right() is the last column inside the rectangle, one less than x + width, hence the -
    // 1.
    QCOMPARE(column.geometry().right(), frame_->centralWidget()->width() - 1);
    struct Expect {
      int id, y, bitmap, state;
      uint32_t help;
    };
    // The buttons are 32 high and stand without gaps: 0, 32, 64, 96. Button 211 continues after a
    // stop and is inactive as long as none is in force.
    const Expect expected[] = {{210, 0, 1210, dialogs::PanelButton::kNormal, 3020},
                               {211, 32, 1211, dialogs::PanelButton::kInactive, 3021},
                               {212, 64, 1203, dialogs::PanelButton::kNormal, 250},
                               {213, 96, 1204, dialogs::PanelButton::kNormal, 120}};
    for (const Expect& e : expected) {
      const dialogs::PanelButton& b = Button(e.id);
      QCOMPARE(b.x, 1);
      QCOMPARE(b.y, e.y);
      QCOMPARE(b.width, 32);
      QCOMPARE(b.bitmapBase, e.bitmap);
      QCOMPARE(b.state, e.state);
      QCOMPARE(b.helpContext, e.help);
      QVERIFY(b.visible);
    }
    // An inactive button shows another picture, here 6000 above its base: 1211 + 6000 = 7211.
    QCOMPARE(Button(211).BitmapId(), 7211);
  }

  void emergencyStopAndContinueTravelThroughTheBroadcast() {
    WriteIni("COMx=1\n");
    Start();
    QCOMPARE(link_->OpenPort(), 1);
    // Forgets what the start has sent, so that the comparison below sees the bytes of the stop
    // alone.
    fake_->ClearWrites();
    frame_->Command(morant::CM_EMERGENCYSTOP);
    QVERIFY(frame_->StopActive());
    // The stop is a single byte and goes out at once, not through the queue behind waiting
    // commands.
    QCOMPARE(Sent(), std::vector<uint8_t>{0x61});
    QVERIFY(!frame_->Menu().IsEnabled(421));
    QVERIFY(frame_->Menu().IsEnabled(422));
    QCOMPARE(Button(210).state, dialogs::PanelButton::kInactive);
    QCOMPARE(Button(211).state, dialogs::PanelButton::kNormal);
    // The stop also empties the queue. Commands left in it would be sent later and set locos
    // moving during the stop.
    QVERIFY(frame_->Queue().IsEmpty());

    // The other program continues: its broadcast arrives here.
    fake_->ClearWrites();
    // The message carries 1 for continuing. It comes over the bus as from another program, and the
    // frame must follow it just as it follows its own command.
    bus_.Deliver(link_->StopMessage(), 1, 0);
    QVERIFY(!frame_->StopActive());
    // Guards the next line, as front() of an empty vector isn't allowed.
    QVERIFY(!Sent().empty());
    QCOMPARE(Sent().front(), uint8_t(0x60));  // Go at once; the locos ramp up from the queue
    QVERIFY(frame_->Menu().IsEnabled(421));
    QVERIFY(!frame_->Menu().IsEnabled(422));
    QCOMPARE(Button(210).state, dialogs::PanelButton::kNormal);
    QCOMPARE(Button(211).state, dialogs::PanelButton::kInactive);

    // The stop button broadcasts as the menu does.
    fake_->ClearWrites();
    // Calls the column's command directly. The result must be the same as with the menu: one stop
    // byte and the stop in force.
    frame_->Column().ButtonCommand(SideColumn::kStopButton);
    QCOMPARE(Sent(), std::vector<uint8_t>{0x61});
    QVERIFY(frame_->StopActive());
  }

  void timerServesTheQueueAtTheSlowestAllowedRate() {
    WriteIni("COMx=1\nTimerIntervall=20\n");
    Start();
    QVERIFY(frame_->TimerRunning());
    // The settings ask for 20, which is raised to 55. A shorter period isn't accepted.
    QCOMPARE(frame_->TimerPeriod(), 55);
    // Loading sent every vehicle's state into the queue; the ticks drain it.
    QVERIFY(!frame_->Queue().IsEmpty());
    // Runs the event loop until the timer has emptied the queue, for at most 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(frame_->Queue().IsEmpty(), 5000);
    // A command takes two bytes, and each of the six vehicles has sent its state.
    QVERIFY(Sent().size() > 4);
  }

  void unknownPortAsksAtStart() {
    // The value isn't a number, so the port is unknown and the user has to be asked.
    WriteIni("COMx=x\n");
    dialog_.answerPort = 2;
    Start();
    QCOMPARE(dialog_.calls, 1);
    QCOMPARE(link_->OpenPort(), 2);
    // The answer is kept in the settings too, so that it isn't lost when they are saved.
    QCOMPARE(frame_->Settings().Port(), 2);
  }

  void helpModeShowsTheContextInsteadOfRunning() {
    WriteIni("COMx=1\n");
    Start();
    // Shift+F1 turns on help mode. The next command, click or key then ends it.
    QTest::keyClick(frame_.get(), Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(frame_->HelpMode());
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    fake_->ClearWrites();
    // In help mode the command must show its help and do nothing else. The checks after it look
    // for both: no stop in force and no byte on the line.
    frame_->Command(morant::CM_EMERGENCYSTOP);
    QVERIFY(!frame_->HelpMode());
    QVERIFY(!frame_->StopActive());
    QVERIFY(Sent().empty());
    // 3020 is the context that the stop button has as well.
    QCOMPARE(ui_.HelpCalls().back(), (std::pair<QString, uint32_t>{"MORANT.HLP", 3020}));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A picture button and the status picture tell their contexts too.
    frame_->EnterHelpMode();
    SideColumn& column = frame_->Column();
    // The point lies in the fourth button, which reaches from y = 96 to 127 and has the help
    // context 120.
    QTest::mouseClick(&column, Qt::LeftButton, {}, QPoint(16, 100));
    QCOMPARE(ui_.HelpCalls().back().second, 120u);
    QVERIFY(!frame_->HelpMode());
    frame_->EnterHelpMode();
    // Measured from the top of the status picture, because its place depends on the height of the
    // column.
    QTest::mouseClick(&column, Qt::LeftButton, {}, QPoint(16, column.StatusTop() + 20));
    QCOMPARE(ui_.HelpCalls().back().second, 3011u);

    // Escape ends it without help.
    frame_->EnterHelpMode();
    // The number of calls is remembered, since the absence of a further one is what has to be
    // shown.
    const size_t calls = ui_.HelpCalls().size();
    QTest::keyClick(frame_.get(), Qt::Key_Escape);
    QVERIFY(!frame_->HelpMode());
    QCOMPARE(ui_.HelpCalls().size(), calls);
  }

  void exitButtonAsksFirst() {
    WriteIni("COMx=0\n");
    Start();
    // The answer is set before the click because the question is asked and answered within the
    // call.
    ui_.Answer(platform::IDNO);
    frame_->Column().ButtonCommand(SideColumn::kExitButton);
    QVERIFY(frame_->isVisible());
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Loksteuerung wirklich beenden?"));
    QCOMPARE(ui_.Boxes().back().caption, QStringLiteral("Ende Loksteuerung"));
    QCOMPARE(ui_.Boxes().back().style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    ui_.Answer(platform::IDYES);
    // After Yes the frame closes with no further question about the vehicles, as the list hasn't
    // been modified.
    frame_->Column().ButtonCommand(SideColumn::kExitButton);
    QVERIFY(!frame_->isVisible());
  }

  void tileAndCascadeMoveTheOpenWindows() {
    WriteIni("COMx=0\n");
    Start();
    std::vector<QMdiSubWindow*> windows;
    // Plain widgets of a fixed size serve here, since the arrangement depends on the windows and
    // not on what they show.
    for (int i = 0; i < 3; ++i) {
      auto* body = new QWidget;
      body->setFixedSize(150, 100);
      windows.push_back(frame_->AddThrottleWindow(body, false));
    }
    QCOMPARE(windows[1]->pos(), QPoint(0, 42));  // the cascade position of new throttles
    frame_->CascadeThrottles();
    // Arranging sets the windows one full height apart, unlike the 42 pixels between newly opened
    // ones.
    QCOMPARE(windows[1]->pos(), QPoint(0, windows[0]->height()));
    frame_->TileThrottles();
    QCOMPARE(windows[0]->pos(), QPoint(0, 0));
    QCOMPARE(windows[1]->pos(), QPoint(0, windows[0]->height()));
    frame_->Command(morant::CM_CLOSEALL);
    // The windows disappear through the event loop, so the check is repeated until it holds.
    QTRY_VERIFY(frame_->Client().subWindowList().isEmpty());
    // With the last window gone, the next throttle starts at the top again.
    QCOMPARE(frame_->Cascade().y, 0);
  }

  void shutDownSavesAnUnchangedListAndWritesChangedSettings() {
    // No key for the speed store: it is off at the start, and the command below switches it on.
    WriteIni("COMx=1\nConfSave=on\nFDatSave=on\n");
    Start();
    frame_->Command(morant::CM_SPEEDSTORE);
    fake_->ClearWrites();
    // Runs the whole shut-down. The frame object stays, so its effects can be checked afterwards.
    frame_->close();
    // Parked on the lowest free address (2), then the port closed.
    const std::vector<uint8_t> sent = Sent();
    // Makes sure that the two last bytes may be read. They are one command, the value first and
    // then the address.
    QVERIFY(sent.size() >= 2);
    QCOMPARE(sent[sent.size() - 2], uint8_t(0));
    QCOMPARE(sent.back(), uint8_t(2));
    QCOMPARE(link_->OpenPort(), 0);
    // The backup shows that the vehicle file was written although nothing in the list had changed.
    QVERIFY(QFile::exists(Path("FAHRZEUG.BAK")));
    QVERIFY(QFile::exists(Path("FAHRZEUG.PRN")));
    QCOMPARE(Key("SpeedStore"), QStringLiteral("on"));
    QCOMPARE(Key("Tachoanzahl"), QStringLiteral("<missing>"));  // still none
    QCOMPARE(Key("COMx"), QStringLiteral("1"));
  }

  void confSaveOffStillSavesTheListButNoSettings() {
    WriteIni("COMx=1\nConfSave=on\n");
    Start();
    // Turns the saving of settings off, before the speed store is changed.
    frame_->Command(morant::CM_CONFSAVE);
    frame_->Command(morant::CM_SPEEDSTORE);
    frame_->close();
    QVERIFY(QFile::exists(Path("FAHRZEUG.BAK")));
    // The switch itself is written all the same, otherwise it would be on again at the next start.
    // The changed speed store in the next line isn't.
    QCOMPARE(Key("ConfSave"), QStringLiteral("off"));
    QCOMPARE(Key("SpeedStore"), QStringLiteral("<missing>"));
  }

  void aModifiedListAsksAndCancelKeepsRunning() {
    WriteIni("COMx=0\n");
    Start();
    // Sets the flag directly, which is enough to bring up the question; no vehicle needs to be
    // edited.
    frame_->Vehicles().SetModified(true);
    ui_.Answer(platform::IDCANCEL);
    frame_->close();
    // Cancel stops the closing altogether, and the program goes on with its list still modified.
    QVERIFY(frame_->isVisible());
    QCOMPARE(ui_.Boxes().back().text,
             QStringLiteral("Sie haben die Fahrzeugliste verändert!\n\rÄnderungen in "
                            "Datei ") +
                 Path("FAHRZEUG.DAT") + QStringLiteral(" speichern?"));
    QCOMPARE(ui_.Boxes().back().style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    // The flag is still set, so the second attempt asks again and now gets No.
    ui_.Answer(platform::IDNO);
    frame_->close();
    QVERIFY(!frame_->isVisible());
    QVERIFY(!QFile::exists(Path("FAHRZEUG.BAK")));  // No: nothing saved
  }

  void framePictureShowsTheColumn() {
    WriteIni("COMx=1\n");
    Start();
    const QImage shot = frame_->grab().toImage();
    // The picture is saved for looking at. Nothing in the test depends on it.
    const QString out = QStringLiteral(TAVIRO_BIN_DIR "/../morant_frame.png");
    shot.save(out);
    // The column's picture: the red stop symbol's button and the lit link lamp.
    const QImage column = frame_->Column().Picture();
    QCOMPARE(column.size(), frame_->Column().size());
    QCOMPARE(QColor(column.pixel(0, 10)), QColor(Qt::black));  // the separating line
    // The lamp lies at (3, 26) in the status picture. In the column the separating line adds 1 in
    // x and the top of the status picture is added in y.
    const QImage lamp = column.copy(1 + 3, frame_->Column().StatusTop() + 26, 9, 12);
    // The same section of the plain bitmap, brought to the same pixel format so that the two can
    // be compared.
    const QImage off = platform::LoadBitmapResource(QStringLiteral("morant"), 100)
                           .convertToFormat(QImage::Format_RGB32)
                           .copy(3, 26, 9, 12);
    // Without this check a bitmap that failed to load would differ from the lamp too and let the
    // next line pass.
    QVERIFY(!off.isNull());
    QVERIFY(lamp.convertToFormat(QImage::Format_RGB32) != off);  // the lamp is drawn over the panel
  }

  void startPictureWavesAndIsSkippedByAClick() {
    morant::StartPicture picture(nullptr);
    QVERIFY(picture.HasPicture());
    picture.Appear();
    // The figure changes while the right button is held down and returns on release: 999 and then
    // 998. This doesn't skip the picture.
    QTest::mousePress(&picture, Qt::RightButton, {}, QPoint(80, 310));
    QCOMPARE(picture.Figure(), 999);
    QTest::mouseRelease(&picture, Qt::RightButton, {}, QPoint(80, 310));
    QCOMPARE(picture.Figure(), 998);
    QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(picture.Skipped());
    QElapsedTimer waited;
    waited.start();
    // Would wait until 60000 if the click had no effect. The limit of 30 seconds below tells the
    // two cases apart with a wide margin for a slow machine.
    picture.WaitUntil(60000);  // a skipped picture does not hold the start any longer
    QVERIFY(waited.elapsed() < 30000);
  }

  void throttlesAreRememberedAtExitAndRestoredAtTheNextStart() {
    WriteIni("COMx=0\n");
    Start();
    // A dialog object has to be set here for the parameters command to be checked; it belongs to
    // this test and is taken out again before the test ends.
    CountingParameterDialogs dialogs;
    QVERIFY(!frame_->Menu().IsEnabled(morant::CM_PARAMETERS));
    frame_->SetParameterDialogs(&dialogs);
    QVERIFY(frame_->OpenThrottle(VehicleAt(1)) != nullptr);
    // With true the throttle opens as an icon, so that both states are saved and restored.
    QVERIFY(frame_->OpenThrottle(VehicleAt(5), true) != nullptr);
    QCOMPARE(frame_->ThrottleWindows().size(), 2);
    WindowOf(1)->move(100, 50);
    // Remembered for two comparisons: with the saved rectangle now and with the restored window
    // after the second start.
    const QSize size = WindowOf(1)->size();
    QVERIFY(frame_->Menu().IsEnabled(morant::CM_PARAMETERS));
    frame_->close();
    // The dialogs are local to this test, and the frame must not keep a pointer to them.
    frame_->SetParameterDialogs(nullptr);

    QCOMPARE(Key("Tachoanzahl"), QStringLiteral("2"));
    // The parser returns no value for a damaged text, so the results are checked before they are
    // used.
    const std::optional<morant::ThrottleSavedState> first = morant::ParseThrottleState(Key("Tacho1"));
    const std::optional<morant::ThrottleSavedState> second = morant::ParseThrottleState(Key("Tacho2"));
    QVERIFY(first && second);
    QCOMPARE(first->vehicleIndex, 1);
    QVERIFY(!first->minimised);
    // The rectangle is stored with its right and bottom edges, not with a width and height.
    QCOMPARE(first->rect.right - first->rect.left, size.width());
    QCOMPARE(second->vehicleIndex, 5);
    QVERIFY(second->minimised);
    // Read before the settings file is written anew, which would wipe them out.
    const QString saved1 = Key("Tacho1"), saved2 = Key("Tacho2");
    Stop();

    // Between the two good entries: one damaged, one naming a vehicle the list lacks,
    // and a double heading of vehicles 2 and 3.
    // Last, one far above and left of the frame: its caption stays reachable.
    WriteIni("COMx=0\nTachoanzahl=6\nTacho1=" + saved1.toUtf8() +
             "\nTacho2=kaputt\nTacho3=25,0,0,280,110,-1,Window\n" + "Tacho4=" + saved2.toUtf8() +
             "\nTacho5=2,400,300,960,410,3,Window\nTacho6=0,-900,-900,-620,-790,-1,Window\n");
    // An entry gives the place of the vehicle in the list, the rectangle, the place of the partner
    // or -1, and the state of the window. Tacho5 therefore couples vehicle 2 with vehicle 3.
    Start();
    const QList<QMdiSubWindow*> windows = frame_->ThrottleWindows();
    // Six entries, two of them unusable: Tacho2 can't be parsed and Tacho3 names vehicle 25 of a
    // list of 6. The others are restored and the rest isn't given up.
    QCOMPARE(windows.size(), 4);
    QCOMPARE(VehicleIndexOf(windows[3]), 0);
    QCOMPARE(windows[3]->pos(), QPoint(0, 0));
    // The size is kept while the position is corrected: -620 + 900 = 280 and -790 + 900 = 110,
    // moved from (-900, -900) to (0, 0).
    QCOMPARE(windows[3]->size(), QSize(280, 110));
    QCOMPARE(VehicleIndexOf(windows[0]), 1);
    QCOMPARE(windows[0]->pos(), QPoint(100, 50));
    QCOMPARE(windows[0]->size(), size);
    QVERIFY(!windows[0]->isMinimized());
    QCOMPARE(VehicleIndexOf(windows[1]), 5);
    QVERIFY(windows[1]->isMinimized());
    QCOMPARE(VehicleIndexOf(windows[2]), 2);
    QCOMPARE(ModelOf(2)->partner(), &VehicleAt(3));
    // The two locos of a double heading share one throttle, which is why four windows serve five
    // vehicles.
    QCOMPARE(ModelOf(3), ModelOf(2));
    QCOMPARE(ui_.Boxes().size(), size_t(0));  // skipped silently
  }

  void cursorUpAndDownWalkTheThrottlesFromTopToBottom() {
    WriteIni("COMx=0\n");
    Start();
    for (int i : {0, 1, 2})
      frame_->OpenThrottle(VehicleAt(i));
    // The cascade puts them one below the other; the last opened is active.
    QCOMPARE(frame_->Registry().Active(), ModelOf(2));
    // Each new throttle is placed 42 pixels further down: 0, 42, 84.
    QCOMPARE(WindowOf(2)->pos(), QPoint(0, 84));
    // The keys go to the area inside the throttle window, where they arrive when the user works
    // with it.
    auto key = [this](int index, Qt::Key k) { QTest::keyClick(WindowOf(index)->Client(), k); };
    key(2, Qt::Key_Down);  // from the lowest to the top one
    QCOMPARE(frame_->Registry().Active(), ModelOf(0));
    QCOMPARE(frame_->Client().activeSubWindow(), WindowOf(0));
    key(0, Qt::Key_Down);
    QCOMPARE(frame_->Registry().Active(), ModelOf(1));
    // The middle one is active here. The first step up leads to the top one, the second goes round
    // to the lowest.
    key(1, Qt::Key_Up);
    key(0, Qt::Key_Up);  // from the top one to the lowest
    QCOMPARE(frame_->Registry().Active(), ModelOf(2));
    // A minimised throttle is in the order too and comes back as a window.
    WindowOf(0)->showMinimized();
    // Gives the middle throttle the focus again, as the order is now to be walked with the icon in
    // it.
    frame_->ActivateThrottle(*ModelOf(1));
    const QPoint iconAt = WindowOf(0)->pos();
    QVERIFY(iconAt.y() > 84);  // the icons stand at the bottom: below the others
    // By height the order is now vehicle 1, vehicle 2 and the icon of vehicle 0. Two steps down
    // reach the icon, which opens.
    key(1, Qt::Key_Down);
    QCOMPARE(frame_->Registry().Active(), ModelOf(2));
    key(2, Qt::Key_Down);
    QCOMPARE(frame_->Registry().Active(), ModelOf(0));
    QVERIFY(!WindowOf(0)->isMinimized());
    // The frame's next-throttle message walks the same order.
    frame_->HandleFrameMessage(morant::WM_NEXTTHROTTLE, 0, 0);
    QCOMPARE(frame_->Registry().Active(), ModelOf(1));
    // With 1 the message walks backwards, with 0 as above forwards.
    frame_->HandleFrameMessage(morant::WM_NEXTTHROTTLE, 1, 0);
    QCOMPARE(frame_->Registry().Active(), ModelOf(0));
  }

  void allAndTheRemainingVehiclesAsIcons() {
    WriteIni("COMx=0\n");
    Start();
    CountingParameterDialogs dialogs;
    frame_->SetParameterDialogs(&dialogs);
    const int count = frame_->Vehicles().Count();
    QCOMPARE(count, 6);
    frame_->OpenThrottle(VehicleAt(1));
    // Opens a throttle as an icon for the vehicles that have none. The one already open keeps its
    // window.
    frame_->Command(morant::CM_RESTASICONS);
    QCOMPARE(frame_->ThrottleWindows().size(), count);
    // Vehicle 1 had its throttle before the command and must be the one that isn't minimised.
    for (QMdiSubWindow* window : frame_->ThrottleWindows())
      QCOMPARE(window->isMinimized(), VehicleIndexOf(window) != 1);
    QVERIFY(frame_->Menu().IsEnabled(morant::CM_PARAMETERS));

    frame_->Command(morant::CM_CLOSEALL);
    QCOMPARE(frame_->ThrottleWindows().size(), 0);
    for (int i = 0; i < count; ++i)
      QVERIFY(VehicleAt(i).throttle == nullptr);  // freed at once, not on the next event
    frame_->OpenThrottle(VehicleAt(3));
    // In contrast to the command before, this one turns the open throttle of vehicle 3 into an
    // icon too.
    frame_->Command(morant::CM_ALLASICONS);
    const QList<QMdiSubWindow*> windows = frame_->ThrottleWindows();
    QCOMPARE(windows.size(), count);
    for (QMdiSubWindow* window : windows)
      QVERIFY(window->isMinimized());
    // With nothing but icons there is no throttle whose vehicle the command could mean.
    QVERIFY(!frame_->Menu().IsEnabled(morant::CM_PARAMETERS));
    // Opening a vehicle that has its throttle brings the same window back.
    frame_->OpenThrottle(VehicleAt(3));
    // The count is unchanged, so a vehicle doesn't get a second throttle.
    QCOMPARE(frame_->ThrottleWindows().size(), count);
    QVERIFY(!WindowOf(3)->isMinimized());
    frame_->SetParameterDialogs(nullptr);
  }

  void throttleWindowFrameCommands() {
    WriteIni("COMx=0\n");
    Start();
    CountingParameterDialogs dialogs;
    frame_->SetParameterDialogs(&dialogs);
    // Opened first on purpose. The order of opening, not the place in the list, decides the
    // numbers in the window menu below.
    frame_->OpenThrottle(VehicleAt(4));
    frame_->OpenThrottle(VehicleAt(1));
    morant::ThrottleWindow* window = WindowOf(1);
    QVERIFY(window != nullptr);

    // Maximising is refused with a beep.
    const int beeps = ui_.Beeps();
    // The window has to refuse by itself and stay as it was. The beep is the sign that the request
    // has arrived.
    window->showMaximized();
    QVERIFY(!window->isMaximized());
    QCOMPARE(ui_.Beeps(), beeps + 1);

    // A double click on the caption and the menu command ask for the parameters.
    const QPoint caption(window->width() / 2, window->widget()->y() / 2);
    QCOMPARE(window->FrameHelpContextAt(caption), morant::ThrottleWindow::kCaptionHelp);
    QTest::mouseDClick(window, Qt::LeftButton, {}, caption);
    frame_->Command(morant::CM_PARAMETERS);
    // One request from the double click and one from the menu command. The dialog cancels both, so
    // nothing changes in the vehicle.
    QCOMPARE(dialogs.asked.size(), 2);

    // In help mode the caption gives help instead.
    frame_->EnterHelpMode();
    QTest::mousePress(window, Qt::LeftButton, {}, caption);
    QVERIFY(!frame_->HelpMode());
    QCOMPARE(ui_.HelpCalls().back().second, uint32_t(920));

    // The system menu is German and its items carry their help contexts.
    QStringList texts;
    // Hidden items and separators are left out, so that the texts are those the user can see.
    for (QAction* action : window->systemMenu()->actions())
      if (action->isVisible() && !action->isSeparator()) texts << action->text();
    QVERIFY(texts.contains(QStringLiteral("&Schließen")));
    QVERIFY(texts.contains(QStringLiteral("&Nächstes Fenster\tStrg+F6")));

    // "&Fenster" lists the open throttles; picking one activates it.
    QMenu* windows = frame_->Menu().Popup(morant::kWindowMenuIndex);
    // The entries are made when the menu is about to open. The signal is sent by hand to have them
    // without showing the menu.
    emit windows->aboutToShow();
    QList<QAction*> entries;
    for (QAction* action : windows->actions())
      if (action->property("throttleEntry").toBool() && !action->isSeparator()) entries << action;
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("&1 Krokodil"));
    QCOMPARE(entries[1]->text(), QStringLiteral("&2 BR 01 118"));
    // The throttle opened last is the active one and carries the check mark.
    QVERIFY(entries[1]->isChecked());
    entries[0]->trigger();
    QCOMPARE(frame_->Registry().Active(), ModelOf(4));
    entries[1]->trigger();
    QCOMPARE(frame_->Registry().Active(), ModelOf(1));

    // "Aktuellen Tacho schließen" closes the active one only.
    frame_->Command(morant::CM_CLOSETHROTTLE);
    QVERIFY(VehicleAt(1).throttle == nullptr);
    QVERIFY(VehicleAt(4).throttle != nullptr);
    frame_->SetParameterDialogs(nullptr);
  }

  void frameWithTwoThrottlesIsDrawn() {
    // The built program restores two throttles and draws itself into a picture.
    WriteIni(
        "COMx=0\nMainWinX=0\nMainWinY=0\nMainWinW=800\nMainWinH=500\nTachoanzahl=3\n"
        "Tacho1=4,10,60,290,215,-1,Window\nTacho2=2,10,240,570,350,3,Window\nTacho3=5,0,0,280,108,-1,Icon\n");
    const QString picture = Path("frame.png");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program run without a screen. It is a process of its own and takes its platform
    // from the environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVIRO_BIN_DIR "/morant"),
                  {QStringLiteral("--windows-dir"), dir_->path(), QStringLiteral("--no-splash"),
                   QStringLiteral("--grab"), picture});
    // Waits up to 20 seconds, so that a program that hangs fails the test instead of holding it
    // up.
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QImage image(picture);
    QVERIFY(!image.isNull());
    // Setting this variable to a path keeps the picture for looking at, as the temporary folder is
    // removed after the test.
    if (qEnvironmentVariableIsSet("MORANT_FRAME_PNG")) image.save(qEnvironmentVariable("MORANT_FRAME_PNG"));
    // Both were remembered again at the end of the run.
    QCOMPARE(Key("Tachoanzahl"), QStringLiteral("3"));
    // The second entry still holds vehicle 2 with its partner 3, so the double heading has
    // survived being restored and saved.
    QVERIFY(Key("Tacho2").startsWith(QStringLiteral("2,")));
    QVERIFY(Key("Tacho2").contains(QStringLiteral(",3,")));
  }

  void deletingADrivenVehicleInTheListEditorClosesItsThrottleAndSilencesIt() {
    WriteIni("COMx=1\n");
    Start();
    // Waits until the states sent by the start are through. They include this loco and would
    // otherwise mix with the commands looked at below.
    QTRY_VERIFY_WITH_TIMEOUT(frame_->Queue().IsEmpty(), 5000);
    const int krokodil = IndexNamed("Krokodil");
    QVERIFY(krokodil >= 0);
    morant::Throttle* throttle = frame_->OpenThrottle(VehicleAt(krokodil));
    QVERIFY(throttle != nullptr);
    throttle->Model().LeftDown({260, 60});  // full speed: 14 steps to go
    throttle->Model().LeftUp();
    auto* loco = dynamic_cast<morant::DeltaLoco*>(&VehicleAt(krokodil));
    QVERIFY(loco != nullptr);
    // The loco must have left speed 0, with most of its 14 steps possibly still waiting in the
    // queue. Just then does deleting it need a stop, and the waiting commands have to be dropped.
    QTRY_VERIFY_WITH_TIMEOUT(loco->currentSpeed > 0, 5000);  // it is moving
    // A QPointer becomes null when the window is destroyed, so it can be asked afterwards, which a
    // plain pointer doesn't allow.
    QPointer<morant::ThrottleWindow> window = WindowOf(krokodil);
    // Answers the question that deleting brings up.
    ui_.Answer(platform::IDYES);
    size_t sentAtOk = 0;
    WithDialog<morant::VehicleListDialog>(morant::CM_EDITLIST, [&](morant::VehicleListDialog& dialog) {
      QListWidget* list = dialog.findChild<QListWidget*>(QStringLiteral("id700"));
      list->setCurrentRow(krokodil);
      QTest::keyClick(list, Qt::Key_Delete);
      // Marks the place in the recorded bytes just before OK. What follows it is the effect of
      // taking over the edited list.
      sentAtOk = Sent().size();
      dialog.accept();
    });
    QVERIFY(frame_->ThrottleWindows().isEmpty());
    // The window is gone from the frame at once but may be freed by a later event, hence the
    // repeated check.
    QTRY_VERIFY(window.isNull());
    QCOMPARE(frame_->Vehicles().Count(), 5);
    QCOMPARE(IndexNamed("Krokodil"), -1);
    QVERIFY(frame_->Vehicles().IsModified());
    // One stop for the moving loco, then nothing of it any more.
    QTest::qWait(1500);
    const std::vector<uint8_t> sent = Sent();
    QVERIFY(sent.size() >= sentAtOk + 2);
    // Commands are pairs of value and address: 0 stops the loco, and 12 is its address.
    QCOMPARE(sent[sentAtOk], uint8_t(0));
    QCOMPARE(sent[sentAtOk + 1], uint8_t(12));
    // Goes on in pairs behind the stop and looks at the second byte of each, the address. A 12 as
    // a value would be no mistake and isn't looked at.
    for (size_t i = sentAtOk + 2; i + 1 < sent.size(); i += 2)
      QVERIFY2(sent[i + 1] != 12, "a command of the deleted loco reached the line");
  }

  void theChoiceCouplesTheChosenLocoToTheActiveThrottle() {
    WriteIni("COMx=0\n");
    Start();
    const int first = IndexNamed("BR 01");
    const int second = IndexNamed("V 200");
    morant::Throttle* throttle = frame_->OpenThrottle(VehicleAt(first));
    QVERIFY(throttle != nullptr);
    // The choice couples to the active throttle, so the one for the first loco is made active
    // explicitly.
    frame_->ActivateThrottle(throttle->Model());
    WithDialog<morant::VehicleChoiceDialog>(morant::CM_LOCOCHOICE, [&](morant::VehicleChoiceDialog& dialog) {
      // The button that belongs to the command looks pressed for as long as the dialog is open and
      // goes back to normal afterwards.
      QVERIFY(Button(morant::SideColumn::kChoiceButton).state == dialogs::PanelButton::kPressed);
      dialog.findChild<QListWidget*>(QStringLiteral("id700"))->setCurrentRow(second);
      // This button couples the selected loco with the active throttle, whereas OK, used below,
      // opens a throttle for it.
      dialog.findChild<QToolButton*>(QStringLiteral("id205"))->click();
    });
    QCOMPARE(Button(morant::SideColumn::kChoiceButton).state, dialogs::PanelButton::kNormal);
    // The link has to be there on both sides: the throttle knows the second loco, and that loco
    // knows the first.
    QCOMPARE(throttle->Model().partner(), &VehicleAt(second));
    QCOMPARE(VehicleAt(second).partner, &VehicleAt(first));
    // The second loco is driven from the existing throttle and gets no window of its own.
    QCOMPARE(frame_->ThrottleWindows().size(), 1);
    // OK opens the chosen vehicle's own throttle.
    const int car = IndexNamed("Kranwagen");
    WithDialog<morant::VehicleChoiceDialog>(morant::CM_LOCOCHOICE, [&](morant::VehicleChoiceDialog& dialog) {
      dialog.findChild<QListWidget*>(QStringLiteral("id700"))->setCurrentRow(car);
      dialog.accept();
    });
    QVERIFY(ModelOf(car) != nullptr);
    QCOMPARE(frame_->ThrottleWindows().size(), 2);
  }

  void parametersAskBeforeAVehicleSharesAnotherOnesAddress() {
    WriteIni("COMx=0\n");
    Start();
    const int first = IndexNamed("BR 01");
    const int other = IndexNamed("Krokodil");
    ReaddressingDialogs dialogs;
    frame_->SetParameterDialogs(&dialogs);
    // Picks an address that is certainly taken, whatever numbers the demo list uses.
    dialogs.address = VehicleAt(other).address;
    // No to the question makes the address check refuse, so the dialog ends without OK and the
    // address stays 1.
    ui_.Answer(platform::IDNO);
    frame_->EditParameters(VehicleAt(first));
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QVERIFY(ui_.Boxes()[0].text.contains(QStringLiteral("Krokodil")));
    QCOMPARE(VehicleAt(first).address, uint8_t(1));
    // After Yes two vehicles may share an address; the program warns but doesn't forbid it.
    ui_.Answer(platform::IDYES);
    frame_->EditParameters(VehicleAt(first));
    QCOMPARE(VehicleAt(first).address, VehicleAt(other).address);
    // Clears the boxes before the third call. The address is shared already, but it isn't being
    // changed, so there is nothing to ask.
    ui_.Clear();
    frame_->EditParameters(VehicleAt(first));  // kept: not asked again
    QVERIFY(ui_.Boxes().empty());
    frame_->SetParameterDialogs(nullptr);
  }

  void listModeOfTheProgram() {
    const QString file = Path("FAHRZEUG.DAT");
    QProcess program;
    program.start(QStringLiteral(TAVIRO_BIN_DIR "/morant"),
                  {QStringLiteral("--windows-dir"), dir_->path(), QStringLiteral("--list"), file});
    // In list mode the program ends by itself, without a window to close. The limit catches the
    // case that it doesn't.
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    QVERIFY(out.contains("Krokodil"));
    // The file holds the name in code page 850. Finding it here as UTF-8 shows that the output is
    // converted.
    QVERIFY(out.contains("Köf II"));
    // Besides the output, the mode writes the printable list beside the vehicle file, as a save
    // does.
    QFile prn(Path("FAHRZEUG.PRN"));
    QVERIFY(prn.open(QIODevice::ReadOnly));
    QVERIFY(prn.readAll().startsWith("In Datei " + Path("FAHRZEUG.PRN").toUtf8()));

    // The second run gets a file that isn't a vehicle file. The message belongs on the error
    // output with exit code 1, and the standard output stays empty, so a script that reads the
    // list takes in nothing wrong.
    QProcess failing;
    failing.start(QStringLiteral(TAVIRO_BIN_DIR "/morant"),
                  {QStringLiteral("--list"), QStringLiteral(TAVIRO_TEST_DATA "/fixtures/damaged.dat")});
    QVERIFY(failing.waitForFinished(20000));
    QCOMPARE(failing.exitCode(), 1);
    QVERIFY(
        QString::fromUtf8(failing.readAllStandardError()).contains(QStringLiteral("keine Fahrzeugdaten")));
    QVERIFY(failing.readAllStandardOutput().isEmpty());
  }
};

QTEST_MAIN(LocoFrameTest)
#include "loco_frame_test.moc"
