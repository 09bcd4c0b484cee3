// The digital turntable's parameter dialog D7686PARAM and its programming dialog
// D7686PROG as windows: their fields and the messages of wrong entries, the picture
// edited with the mouse, OK taken by the element and shown again, the programming
// started from the dialog with its questions, and the programming dialog's texts,
// lamps and buttons in each step, cancelled and run to its end.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "elements/property_dialog.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/turntable_programming.h"
#include "elements/widgets/turntable_dialogs.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/elements/fake_owner.h"
#include "tests/support/dialog_items.h"

using namespace taviro;
using dialogitems::Item;
using widgets::DigitalParametersDialog;
using widgets::ProgrammingDialog;

namespace {

struct Pulse {
  int command;
  int address;
};

// The line of a layout whose power the test switches; with lamps the decoder's
// yellow lamp blinks on every poll while `blinking`, else the lamps stand as set.
class FakeLine : public ProgrammingLine {
 public:
  bool Busy() const override { return false; }
  void SendSwitchCommand(uint8_t command, uint16_t address) override { sent.push_back({command, address}); }
  void SendSwitchOff() override { sent.push_back({0x20, 0}); }
  bool ProbeInterface(bool) override { return power; }
  void FlushInput() override {}
  bool PollFeedback() override {
    if (blinking) lamps[kLampYellow] = !lamps[kLampYellow];
    const bool changed = lamps != polled;
    polled = lamps;
    return changed;
  }
  bool ContactActive(uint8_t decoder, uint8_t contact) const override {
    for (int i = 0; i < 3; ++i)
      if (decoder == 2 && contact == i + 1) return lamps[i];
    return false;
  }
  void ClearContactMemory(uint8_t, uint8_t) override {}
  bool PortOpen() const override { return true; }
  void SetProgrammingActive(bool active) override { held = active; }

  int Count(int command, int address) const {
    int n = 0;
    for (const Pulse& p : sent)
      n += p.command == command && p.address == address;
    return n;
  }
  std::vector<Pulse> sent;
  bool power = true;
  bool blinking = false;
  bool held = false;
  std::array<bool, 3> lamps{};
  std::array<bool, 3> polled{};  // as the last poll found them
};

constexpr std::array<uint8_t, 6> kLamps{2, 1, 2, 2, 2, 3};

// Opens the element dialogs as the page does.
class DialogService : public PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) override {
    return widgets::ShowTurntableDialog(nullptr, resource, element, position, QStringLiteral("TAVIRO.HLP"));
  }
};

}  // namespace

class TurntableDialogsTest : public QObject {
  Q_OBJECT

 private:
  static QString Text(QWidget* dialog, int id) {
    if (auto* edit = Item<QLineEdit>(dialog, id)) return edit->text();
    return Item<QLabel>(dialog, id)->text();
  }
  static void SetText(QWidget* dialog, int id, const QString& text) {
    Item<QLineEdit>(dialog, id)->setText(text);
  }
  static void Click(QWidget* dialog, int id) {
    QTest::mouseClick(Item<QPushButton>(dialog, id), Qt::LeftButton);
  }
  // A point of the parameter dialog's picture that lies at connection position i.
  static QPoint PointOf(widgets::TurntablePicture* picture, int i) {
    const platform::Point p = picture->Copy().PointAt(i, picture->Copy().radius * 0.8);
    return {p.x, p.y};
  }
  static void ClickPicture(widgets::TurntablePicture* picture, Qt::MouseButton button, int i) {
    QTest::mouseClick(picture, button, Qt::NoModifier, PointOf(picture, i));
  }
  // The modal dialog on top, once the event loop runs inside its exec.
  template <typename T>
  static void WhenOpen(std::function<void(T*)> action) {
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      QVERIFY2(dialog, "no modal dialog of the expected kind");
      action(dialog);
      // A check that failed inside left it open: closed, so that the test goes on.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  // Runs the programming dialog's timer as the user would: the power off when asked,
  // on again, "Weiter" in step 12; stops at `until` when given.
  void Drive(ProgrammingDialog* dialog, int until = -1) {
    for (int i = 0; i < 500 && dialog->Model().Outcome() == TurntableProgramming::Result::Running; ++i) {
      const int state = dialog->Model().State();
      if (state == until) return;
      if (state == 1) line_.power = false;
      if (state == 5) line_.power = true;
      if (state == 12) Click(dialog, 247);
      clock_.Advance(std::max(dialog->Model().TimerInterval(), 110));
      dialog->OnTick();
    }
  }

  platform::ScriptedUi ui_;
  platform::ManualClock clock_{50000};
  SwitchQueue queue_;
  FakeLine line_;
  test::FakeOwner page_;

 private slots:
  void init() {
    platform::SetCurrentUi(&ui_);
    platform::SetCurrentClock(&clock_);
    SetCurrentSwitchQueue(&queue_);
    // The window's own timer stays out of the way; the tests tick by hand.
    SetTurntableSettings({.stepTime = 2000, .timerInterval = 600000});
    line_ = FakeLine{};
    SetProgrammingLine(&line_);
  }
  void cleanup() {
    SetProgrammingLine(nullptr);
    SetTurntableSettings({});
    SetCurrentSwitchQueue(nullptr);
    platform::SetCurrentClock(nullptr);
    platform::SetCurrentUi(nullptr);
    ui_ = platform::ScriptedUi{};
  }

  void parameterDialogShowsTheElementAndRefusesWrongEntries() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);
    t.Decoder = 3;
    t.Contact = 4;
    t.lampContacts = kLamps;
    t.Proposed = t.Parameters();
    DigitalParametersDialog dialog(t, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(dialog.objectName(), QStringLiteral("D7686PARAM"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Digitale Drehscheibe 7686"));
    QCOMPARE(dialog.HelpContext(), 2124u);
    QCOMPARE(Item<QPushButton>(&dialog, 104)->text(), QStringLiteral("Programmieren..."));
    QVERIFY(Item<widgets::TurntablePicture>(&dialog, 130));
    for (int id : {301, 302, 303})
      QVERIFY(Item<widgets::CheckLamp>(&dialog, id));
    const std::pair<int, const char*> shown[] = {{101, "15"}, {150, "3"}, {152, "4"}, {154, "2"}, {156, "1"},
                                                 {158, "2"},  {160, "2"}, {162, "2"}, {164, "3"}};
    for (const auto& [id, text] : shown) {
      QCOMPARE(Text(&dialog, id), QString::fromLatin1(text));
      QVERIFY2(Item<QScrollBar>(&dialog, id + 1), qPrintable(QString::number(id)));
    }

    // Each field refuses what lies outside its range, with its own name and limits.
    struct Wrong {
      int id;
      const char* text;
      const char* message;
      const char* caption;
    };
    const Wrong wrong[] = {
        {101, "13", "Eingabefehler: Zahl muß zwischen 14 und 15 liegen", "Keyboard-Nr."},
        {101, "16", "Eingabefehler: Zahl muß zwischen 14 und 15 liegen", "Keyboard-Nr."},
        {150, "32", "Eingabefehler: Zahl muß zwischen 0 und 31 liegen", ""},
        {164, "17", "Eingabefehler: Zahl muß zwischen 0 und 16 liegen", ""},
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const Wrong& w : wrong) {
      const QString before = Text(&dialog, w.id);
      SetText(&dialog, w.id, QString::fromLatin1(w.text));
      ui_.Clear();
      Click(&dialog, 1);
      QVERIFY2(dialog.isVisible(), w.text);
      QCOMPARE(ui_.Boxes().size(), size_t(1));
      QCOMPARE(ui_.Boxes()[0].text, QString::fromUtf8(w.message));
      if (*w.caption) QCOMPARE(ui_.Boxes()[0].caption, QString::fromUtf8(w.caption));
      SetText(&dialog, w.id, before);
    }
    SetText(&dialog, 101, QStringLiteral("14"));
    SetText(&dialog, 150, QStringLiteral("5"));
    SetText(&dialog, 164, QStringLiteral("16"));
    Click(&dialog, 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(t.Proposed.keyboardNumber, uint16_t(14));
    QCOMPARE(t.Proposed.bridgeDecoder, uint8_t(5));
    QCOMPARE(t.Proposed.lampContacts[5], uint8_t(16));
    // The element itself takes the values only when its EditProperties applies them.
    QCOMPARE(t.keyboardNumber, uint16_t(15));
  }

  void pictureSetsTrackOneAndConnectionsWithTheMouse() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);  // tracks at 0, 12, 20, 21, 22
    t.Proposed = t.Parameters();
    DigitalParametersDialog dialog(t, QStringLiteral("TAVIRO.HLP"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    widgets::TurntablePicture* picture = dialog.Picture();
    const DigitalTurntableParameters& v = picture->Values();

    ClickPicture(picture, Qt::RightButton, 6);  // a blind stub becomes a track
    QCOMPARE(int(v.trackConnected[6]), 1);
    QCOMPARE(int(picture->Copy().trackNumber[6]), 2);  // between track 1 (0) and 12
    ClickPicture(picture, Qt::RightButton, 6);         // and back
    QCOMPARE(int(v.trackConnected[6]), 0);
    QCOMPARE(int(picture->Copy().trackNumber[12]), 2);
    // Track 1 keeps a track at one end at least: 0 may go while 24 stays, not both.
    ClickPicture(picture, Qt::RightButton, 0);
    QCOMPARE(int(v.trackConnected[0]), 0);
    QCOMPARE(ui_.Beeps(), 0);
    ClickPicture(picture, Qt::RightButton, 24);
    QCOMPARE(int(v.trackConnected[24]), 1);
    QCOMPARE(ui_.Beeps(), 1);

    ClickPicture(picture, Qt::LeftButton, 12);  // a track: it becomes track 1
    QCOMPARE(int(v.homePosition), 12);
    QCOMPARE(int(picture->Copy().trackNumber[12]), 1);
    QCOMPARE(int(picture->Copy().trackNumber[0]), 5);
    ClickPicture(picture, Qt::LeftButton, 3);  // no track there: a beep, nothing else
    QCOMPARE(int(v.homePosition), 12);
    QCOMPARE(ui_.Beeps(), 2);

    // Dragging track 1 two positions on turns the whole pattern with it.
    const auto before = v.trackConnected;
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, PointOf(picture, 12));
    QTest::mouseMove(picture, PointOf(picture, 14));
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, PointOf(picture, 14));
    QCOMPARE(int(v.homePosition), 14);
    for (int i = 0; i < kConnectionPositions; ++i)
      QCOMPARE(v.trackConnected[(i + 2) % kConnectionPositions], before[i]);
  }

  void okIsTakenByTheElementAndShownWhenTheDialogOpensAgain() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);
    DialogService service;
    WhenOpen<DigitalParametersDialog>([this](DigitalParametersDialog* d) {
      QVERIFY(QTest::qWaitForWindowExposed(d));
      SetText(d, 101, QStringLiteral("14"));
      SetText(d, 150, QStringLiteral("3"));
      SetText(d, 152, QStringLiteral("7"));
      ClickPicture(d->Picture(), Qt::RightButton, 8);
      Click(d, 1);
    });
    bool changed = false;
    t.EditProperties(&service, changed);
    QVERIFY(changed);
    QCOMPARE(t.keyboardNumber, uint16_t(14));
    QCOMPARE(int(t.Decoder), 3);
    QCOMPARE(int(t.Contact), 7);
    QCOMPARE(int(t.trackConnected[8]), 1);
    // Closing the dialog sends the bridge to its track again, on keyboard 14 now.
    QVERIFY(!queue_.Commands().empty());
    QCOMPARE(int(queue_.Commands().back().address), 13 * 16 + 5);

    WhenOpen<DigitalParametersDialog>([this](DigitalParametersDialog* d) {
      QCOMPARE(Text(d, 101), QStringLiteral("14"));
      QCOMPARE(Text(d, 150), QStringLiteral("3"));
      QCOMPARE(Text(d, 152), QStringLiteral("7"));
      QCOMPARE(int(d->Picture()->Values().trackConnected[8]), 1);
      SetText(d, 101, QStringLiteral("15"));
      Click(d, 2);  // Cancel
    });
    t.EditProperties(&service, changed);
    QVERIFY(!changed);
    QCOMPARE(t.keyboardNumber, uint16_t(14));
  }

  void programmingFromTheDialogAsksThenTeachesTheDialogsConnections() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);
    const DigitalTurntableParameters original = t.Parameters();
    DialogService service;
    bool ran = false;
    WhenOpen<DigitalParametersDialog>([&](DigitalParametersDialog* d) {
      QVERIFY(QTest::qWaitForWindowExposed(d));
      ClickPicture(d->Picture(), Qt::RightButton, 6);  // a sixth track
      // Without wired lamps: Yes, Yes, No (go on without them), Yes, Yes.
      ui_.Answer({platform::IDYES, platform::IDYES, platform::IDNO, platform::IDYES, platform::IDYES});
      WhenOpen<ProgrammingDialog>([&](ProgrammingDialog* p) {
        QCOMPARE(p->windowTitle(), QStringLiteral("Drehscheibenprogrammierung"));
        QVERIFY(line_.held);  // the program's cycle waits meanwhile
        Drive(p);
        ran = true;
      });
      Click(d, 104);
      QVERIFY(ran);
      QVERIFY(!line_.held);
      QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Programmierung abgeschlossen!"));
      QCOMPARE(ui_.Boxes().back().caption, QStringLiteral("Digitale Drehscheibe"));
      // Six tracks: position 1 in step 13, the other five stored in step 14.
      QCOMPARE(line_.Count(33, 225), 1 + 5);
      QCOMPARE(line_.Count(34, 227), 24);
      Click(d, 2);  // even Cancel keeps what the decoder learnt
    });
    bool changed = false;
    t.EditProperties(&service, changed);
    QVERIFY(changed);
    QCOMPARE(int(t.trackConnected[6]), 1);
    QVERIFY(t.Parameters() != original);
  }

  void programmingThatDoesNotRunToItsEndLeavesTheElementAsItWas() {
    struct Case {
      const char* name;
      bool portOpen;
      std::vector<int> answers;
      int cancelInState;  // -1: the questions stop it
      bool escape;        // closed with the Escape key instead of "Abbrechen"
    };
    const int Y = platform::IDYES, N = platform::IDNO;
    const Case cases[] = {
        {"no port", false, {}, -1, false},
        {"first question No", true, {N}, -1, false},
        {"cancelled in step 12", true, {Y, Y, N, Y, Y}, 12, false},
        {"cancelled in step 14", true, {Y, Y, N, Y, Y}, 14, false},
        {"Escape in step 5", true, {Y, Y, N, Y, Y}, 5, true},
    };
    for (const Case& c : cases) {
      DigitalTurntable t(&page_, 0, 0, 20, 0);
      const DigitalTurntableParameters original = t.Parameters();
      line_ = FakeLine{};
      SetProgrammingLine(c.portOpen ? &line_ : nullptr);
      ui_.Clear();
      for (int a : c.answers)
        ui_.Answer(a);
      DialogService service;
      WhenOpen<DigitalParametersDialog>([&](DigitalParametersDialog* d) {
        ClickPicture(d->Picture(), Qt::RightButton, 6);
        if (c.cancelInState >= 0) {
          WhenOpen<ProgrammingDialog>([&](ProgrammingDialog* p) {
            Drive(p, c.cancelInState);
            QCOMPARE(p->Model().State(), c.cancelInState);
            line_.sent.clear();
            if (c.escape) {
              QTest::keyClick(p, Qt::Key_Escape);
            } else {
              Click(p, 2);
            }
            QVERIFY(!p->isVisible());
          });
        }
        Click(d, 104);
        if (!c.portOpen) {
          QCOMPARE(ui_.Boxes().size(), size_t(1));
          QCOMPARE(
              ui_.Boxes()[0].text,
              QStringLiteral("Keine Interface-Schnittstelle eingestellt, Programmierung nicht möglich!"));
        }
        if (c.cancelInState >= 0) {
          // Cancel ended programming mode on the decoder, and nothing said it was done.
          QCOMPARE(line_.Count(34, 225), 1);
          QVERIFY(ui_.Boxes().back().text != QStringLiteral("Programmierung abgeschlossen!"));
        }
        QVERIFY2(t.Parameters() == original, c.name);
        Click(d, 2);
      });
      bool changed = true;
      t.EditProperties(&service, changed);
      QVERIFY2(!changed, c.name);
      QVERIFY2(t.Parameters() == original, c.name);
    }
  }

  void programmingDialogShowsEachStepsTextsAndTakesItsButtonsOnlyWhenDue() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);
    ProgrammingDialog dialog(t, line_, false);
    QCOMPARE(dialog.objectName(), QStringLiteral("D7686PROG"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto expect = [&](const QString& upper, const QString& middle, const QString& lower) {
      QCOMPARE(Text(&dialog, 101), upper);
      QCOMPARE(Text(&dialog, 102), middle);
      QCOMPARE(Text(&dialog, 103), lower);
    };
    expect(QStringLiteral("bitte warten"), QStringLiteral("Initialisierung"), QString());
    QVERIFY(!Item<QPushButton>(&dialog, 247)->isEnabled());
    Click(&dialog, 241);  // the direction keys only beep before step 12
    QCOMPARE(ui_.Beeps(), 1);
    QVERIFY(line_.sent.empty());

    const QString off = ProgrammingText(7700);
    dialog.OnTick();
    expect(off, QStringLiteral("Warten auf Abschalten "), QString());
    dialog.OnTick();  // the power is still on
    expect(off, QStringLiteral("Warten auf Abschalten  ."), QString());
    line_.power = false;
    dialog.OnTick();
    expect(off, QStringLiteral("Warten auf Abschalten  ."), QStringLiteral("Strom abgeschaltet."));
    dialog.OnTick();
    expect(QStringLiteral("bitte warten (ca. 5 Sekunden)"), QString(), QStringLiteral("Strom abgeschaltet."));
    for (int i = 0; i < 2; ++i) {
      clock_.Advance(2000);
      dialog.OnTick();
    }
    clock_.Advance(2000);
    dialog.OnTick();
    const QString on = QStringLiteral("Schalten Sie nun die Stromversorgung der Modellbahn wieder ein!");
    expect(on, QStringLiteral("Warten auf Einschalten "), QStringLiteral("Strom abgeschaltet."));
    dialog.OnTick();  // still without power
    expect(on, QStringLiteral("Warten auf Einschalten  ."), QStringLiteral("Strom abgeschaltet."));
    line_.power = true;
    dialog.OnTick();
    expect(on, QStringLiteral("Warten auf Einschalten  ."), QStringLiteral("Strom wieder eingeschaltet."));
    dialog.OnTick();
    expect(QStringLiteral("bitte warten"), QStringLiteral("Programmiermodus einschalten"),
           QStringLiteral("Strom wieder eingeschaltet."));
    QCOMPARE(line_.Count(33, 225), 1);  // programming mode on
    dialog.OnTick();
    expect(QStringLiteral("bitte warten"), QStringLiteral("Position 1 wird angefahren"),
           QStringLiteral("Programmiermodus eingeschaltet"));
    dialog.OnTick();  // step 8, no lamps: on to 11
    dialog.OnTick();
    expect(ProgrammingText(7711), QStringLiteral("Position 1 festlegen"), QString());
    QCOMPARE(dialog.Model().State(), 12);
    QVERIFY(Item<QPushButton>(&dialog, 247)->isEnabled());

    // In step 12 the direction keys step the bridge, one pulse each.
    const int beeps = ui_.Beeps();
    line_.sent.clear();
    Click(&dialog, 241);
    Click(&dialog, 242);
    QCOMPARE(ui_.Beeps(), beeps);
    QCOMPARE(line_.sent.size(), size_t(4));
    QCOMPARE(line_.Count(33, 227), 1);
    QCOMPARE(line_.Count(34, 227), 1);
    QCOMPARE(line_.Count(0x20, 0), 2);

    Click(&dialog, 247);  // "Weiter"
    QVERIFY(!Item<QPushButton>(&dialog, 247)->isEnabled());
    QCOMPARE(dialog.Model().State(), 13);
    line_.sent.clear();
    dialog.OnTick();
    expect(QStringLiteral("bitte warten"), QStringLiteral("Gleisanschlußpositionen speichern"),
           QStringLiteral("Position 1 gespeichert"));
    // Position 1 stored with A0 + 2, held while A0 + 3 steps on; one switch-off ends both.
    QCOMPARE(line_.sent.size(), size_t(3));
    QCOMPARE(line_.sent[0].command, 34);
    QCOMPARE(line_.sent[0].address, 226);
    QCOMPARE(line_.sent[1].command, 34);
    QCOMPARE(line_.sent[1].address, 227);
    QCOMPARE(line_.sent[2].command, 0x20);
    Click(&dialog, 242);  // no longer step 12: a beep
    QCOMPARE(ui_.Beeps(), beeps + 1);

    line_.sent.clear();
    Click(&dialog, 2);  // Cancel
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(line_.sent.size(), size_t(2));
    QCOMPARE(line_.sent[0].command, 34);
    QCOMPARE(line_.sent[0].address, 225);
    QCOMPARE(line_.sent[1].command, 0x20);
  }

  void programmingDialogLampsFollowTheDecoderAndItClosesWithOkAtTheEnd() {
    DigitalTurntable t(&page_, 0, 0, 20, 0);
    t.lampContacts = kLamps;
    ProgrammingDialog dialog(t, line_, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto lamps = [&] {
      return std::array<bool, 3>{Item<widgets::CheckLamp>(&dialog, 250)->On(),
                                 Item<widgets::CheckLamp>(&dialog, 251)->On(),
                                 Item<widgets::CheckLamp>(&dialog, 252)->On()};
    };
    line_.blinking = true;  // programming mode: the yellow lamp blinks
    Drive(&dialog, 9);
    QVERIFY(dialog.Model().UsesLamps());
    line_.blinking = false;
    line_.lamps = {false, true, true};  // at position 1
    Drive(&dialog, 12);
    QCOMPARE(dialog.Model().State(), 12);
    QCOMPARE(Text(&dialog, 103), QStringLiteral("Gespeicherte Position 1 erreicht"));
    QCOMPARE(lamps(), (std::array<bool, 3>{false, true, true}));
    line_.lamps = {true, false, true};  // turning
    dialog.OnTick();
    QCOMPARE(lamps(), (std::array<bool, 3>{true, false, true}));
    line_.lamps = {false, false, true};  // ready at every step
    Drive(&dialog);
    QCOMPARE(dialog.Model().Outcome(), TurntableProgramming::Result::Finished);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(line_.Count(33, 225), 1 + 4);
    QCOMPARE(line_.sent.back().command, 0x20);
    QCOMPARE(line_.sent[line_.sent.size() - 2].address, 225);
  }
};

QTEST_MAIN(TurntableDialogsTest)
#include "turntable_dialogs_test.moc"
