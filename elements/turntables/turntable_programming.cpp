/*
 * Leads the user through programming the digital turntable's decoder. ConfirmProgrammingStart asks
 * the questions beforehand; TurntableProgramming then runs as a state machine in which repeated
 * Tick calls watch the power go off and on, enter the programming mode, wait for position 1 to be
 * confirmed and go once round the bridge, storing the positions that have a track. Progress is
 * judged by the lamp contacts when they prove usable, and by elapsed time otherwise. Commands go
 * straight to the programming line, and Close ends the mode whatever the outcome.
 */
#include "elements/turntables/turntable_programming.h"

#include "elements/solenoid/solenoid_article.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "shared/link/protocol.h"

namespace taviro {
namespace {

using comlink::protocol::kPulseMs;

const QString kCaption = QStringLiteral("Digitale Drehscheibe");
// How often the yellow lamp is sampled to see it blink.
constexpr int kBlinkSamples = 51;
// The middle box's dots start again beyond this length.
constexpr int kMaxDotsText = 34;

ProgrammingLine*& LineStore() {
  static ProgrammingLine* line = nullptr;
  return line;
}

}  // namespace

ProgrammingLine* CurrentProgrammingLine() {
  return LineStore();
}

void SetProgrammingLine(ProgrammingLine* line) {
  LineStore() = line;
}

// Numbers 7686 to 7690 are the questions before the start, 7700 to 7715 the messages during the
// run. An unknown number gives an empty string.
QString ProgrammingText(int number) {
  switch (number) {
    case 7686:
      return QStringLiteral(
          "Die Programmierung des Drehscheibendecoders ist nur bei erstmaliger Verwendung der Drehscheibe "
          "oder "
          "nach Änderungen der Gleisanschlüsse notwendig!  Weiter ?");
    case 7687:
      return QStringLiteral(
          "Sind alle Drehscheibenanschlüsse im Dialogfenster so gesetzt wie auf der realen Drehscheibe?");
    case 7688:
      return QStringLiteral(
          "Wenn die Funktionskontrolle (rot/grün/gelb) an Rückmeldedecoder angeschlossen wären, ginge die "
          "Programmierung schneller! Wollen Sie die Rückmeldeadressen noch eingeben?");
    case 7689:
      return QStringLiteral(
          "Während der Programmierung dürfen keine Züge fahren! Signale und Weichen können nicht gestellt "
          "werden, "
          "Automatikbefehle werden nicht ausgeführt. Weiter ?");
    case 7690:
      return QStringLiteral(
          "Die Stromversorgung der Modellbahn muß zeitweise abgeschaltet werden. (Die Drehscheibe kann nur "
          "direkt "
          "nach dem Einschalten in den Programmiermodus gehen.)  Weiter ?");
    case 7700:
      return QStringLiteral(
          "Schalten Sie nun die Stromversorgung der Modellbahn ab! (Der Computer muß natürlich an bleiben!)");
    case 7701:
      return QStringLiteral("Warten auf Abschalten ");
    case 7702:
      return QStringLiteral("Strom abgeschaltet.");
    case 7703:
      return QStringLiteral("bitte warten (ca. 5 Sekunden)");
    case 7704:
      return QStringLiteral("Schalten Sie nun die Stromversorgung der Modellbahn wieder ein!");
    case 7705:
      return QStringLiteral("Warten auf Einschalten ");
    case 7706:
      return QStringLiteral("Strom wieder eingeschaltet.");
    case 7707:
      return QStringLiteral("bitte warten");
    case 7708:
      return QStringLiteral("Programmiermodus einschalten");
    case 7709:
      return QStringLiteral("Position 1 wird angefahren");
    case 7710:
      return QStringLiteral("Programmiermodus eingeschaltet");
    case 7711:
      return QStringLiteral(
          "Wenn die Drehscheibe richtig in Position 1 steht, \"Weiter\" klicken! Wenn nicht, dann mit den "
          "Richtungsschaltern die gewünschte Position 1 anfahren!");
    case 7712:
      return QStringLiteral("Position 1 festlegen");
    case 7713:
      return QStringLiteral("Gespeicherte Position 1 erreicht");
    case 7714:
      return QStringLiteral("Gleisanschlußpositionen speichern");
    case 7715:
      return QStringLiteral("Position 1 gespeichert");
    default:
      return {};
  }
}

// The array holds three pairs of decoder (1..31) and contact (1..16). One pair out of range, such
// as a 0 for not entered, makes the whole set unusable.
bool LampContactsValid(const std::array<uint8_t, 6>& lamps) {
  for (int i = 0; i < 3; ++i) {
    const int decoder = lamps[2 * i];
    const int contact = lamps[2 * i + 1];
    if (decoder < 1 || decoder > 31 || contact < 1 || contact > 16) return false;
  }
  return true;
}

bool ConfirmProgrammingStart(bool portOpen, int keyboardField, const std::array<uint8_t, 6>& lampContacts,
                             bool& useLamps) {
  platform::UserInterface& ui = platform::CurrentUi();
  const unsigned info = platform::MB_OK | platform::MB_ICONINFORMATION;
  if (!portOpen) {
    ui.MessageBox(QStringLiteral("Keine Interface-Schnittstelle eingestellt, Programmierung nicht möglich!"),
                  kCaption, info);
    return false;
  }
  // Checked before the questions, so that the user is not led through them for nothing.
  if (keyboardField != 14 && keyboardField != 15) {
    ui.MessageBox(QStringLiteral("Ungültige Decoderadresse eingestellt, Programmierung nicht möglich!"),
                  kCaption, info);
    return false;
  }
  const auto ask = [&ui](int number) {
    return ui.MessageBox(ProgrammingText(number), kCaption,
                         platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  };
  if (ask(7686) != platform::IDYES) return false;
  if (ask(7687) != platform::IDYES) return false;
  // Set after the first two questions are answered with Yes; an earlier return leaves the caller's
  // value untouched.
  useLamps = LampContactsValid(lampContacts);
  // Without wired lamps only No goes on (without them); the other answers go back
  // so that the user can enter the contacts.
  if (!useLamps && ask(7688) != platform::IDNO) return false;
  if (ask(7689) != platform::IDYES) return false;
  return ask(7690) == platform::IDYES;
}

TurntableProgramming::TurntableProgramming(DigitalTurntable& turntable, ProgrammingLine& line, bool useLamps,
                                           const std::array<uint8_t, 6>& lampContacts)
    : turntable_(turntable),
      line_(line),
      a0_(turntable.BaseAddress()),
      useLamps_(useLamps && LampContactsValid(lampContacts)),
      lampContacts_(lampContacts),
      stepStart_(platform::GetTickCount()) {}

uint32_t TurntableProgramming::SinceStepStart() const {
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
  // 512 ms.
  return platform::GetTickCount() - stepStart_;
}

// Blocks for the length of the pulse. With switchOff false the output is left on for the next
// command to follow directly.
void TurntableProgramming::Pulse(uint8_t command, uint16_t address, bool switchOff) {
  line_.SendSwitchCommand(command, address);
  platform::CurrentClock().Wait(kPulseMs);
  if (switchOff) line_.SendSwitchOff();
}

bool TurntableProgramming::Lamp(int lamp) const {
  return line_.ContactActive(lampContacts_[2 * lamp], lampContacts_[2 * lamp + 1]);
}

void TurntableProgramming::PollLamps() {
  // Without new feedback lamps_ keeps its previous values, so a state may be looking at an older
  // picture.
  if (!line_.PollFeedback()) return;
  for (int i = 0; i < 3; ++i)
    lamps_[i] = Lamp(i);
}

void TurntableProgramming::Dots(int textNumber) {
  // The length is tested before adding. The 22 characters of text 7701 grow by two per call up to
  // 36, and the next call starts again at 22.
  if (waitText_.size() > kMaxDotsText) {
    waitText_ = ProgrammingText(textNumber);
  } else {
    waitText_ += QStringLiteral(" .");
  }
  middle_ = waitText_;
}

void TurntableProgramming::StepOn() {
  // Wraps from the last position to 0. It moves the program's count and restarts the step clock;
  // the command that moves the bridge has to be sent by the caller.
  turntable_.targetPosition = static_cast<int16_t>((turntable_.targetPosition + 1) % kBridgePositions);
  turntable_.ConfirmPosition();
  stepStart_ = platform::GetTickCount();
}

void TurntableProgramming::Close(Result result) {
  // The first result stands. It is set before the blocking pulse below, so a Tick or Cancel
  // arriving meanwhile would do nothing and the mode is ended once.
  if (result_ != Result::Running) return;
  result_ = result;
  timerInterval_ = 0;
  continueEnabled_ = false;
  // Ends the programming mode, whichever way the dialog closes.
  Pulse(kCommandRed, A(1));
}

void TurntableProgramming::Cancel() {
  Close(Result::Cancelled);
}

void TurntableProgramming::DirectionKey(int id) {
  if (result_ != Result::Running) return;
  // The bridge may be moved by hand just while state 12 waits for position 1. These pulses leave
  // targetPosition alone, because wherever the user stops becomes the home position.
  if (state_ != 12 || (id != 241 && id != 242)) {
    platform::CurrentUi().Beep(0);
    return;
  }
  Pulse(id == 241 ? kCommandGreen : kCommandRed, A(3));
}

void TurntableProgramming::Continue() {
  if (result_ != Result::Running || state_ != 12) return;
  // Just moves the state on; the next Tick that finds the line free sends the commands.
  state_ = 13;
  continueEnabled_ = false;
}

void TurntableProgramming::Tick() {
  if (result_ != Result::Running) return;
  // A busy line postpones the step: the state stays, and the next call tries again.
  if (line_.Busy()) return;
  const TurntableSettings& settings = CurrentTurntableSettings();
  switch (state_) {
    case 0:
      upper_ = ProgrammingText(7700);
      middle_ = waitText_ = ProgrammingText(7701);
      lower_.clear();
      state_ = 1;
      break;
    case 1:
      platform::CurrentUi().Beep(0);
      // An answer means that the power is still on, so the wait goes on; silence leads to state 2.
      // State 5 reads the probe the other way round.
      if (line_.ProbeInterface(false)) {
        Dots(7701);
      } else {
        lower_ = ProgrammingText(7702);
        state_ = 2;
      }
      break;
    case 2:
      upper_ = ProgrammingText(7703);
      middle_.clear();
      stepStart_ = platform::GetTickCount();
      state_ = 3;
      break;
    case 3:
      // Counts from the tick that ran state 2. The power is asked for again after more than 3000
      // ms.
      if (SinceStepStart() > 3000) state_ = 4;
      break;
    case 4:
      upper_ = ProgrammingText(7704);
      middle_ = waitText_ = ProgrammingText(7705);
      state_ = 5;
      break;
    case 5:
      platform::CurrentUi().Beep(0);
      if (line_.ProbeInterface(true)) {
        lower_ = ProgrammingText(7706);
        state_ = 6;
      } else {
        Dots(7705);
      }
      break;
    case 6:
      line_.FlushInput();
      upper_ = ProgrammingText(7707);
      middle_ = ProgrammingText(7708);
      Pulse(kCommandGreen, A(1));  // programming mode on
      state_ = 7;
      break;
    case 7:
      // The texts get a tick of their own, because state 8 takes all its samples within one call.
      middle_ = ProgrammingText(7709);
      lower_ = ProgrammingText(7710);
      state_ = 8;
      break;
    case 8: {
      timerInterval_ = 0;
      if (useLamps_) {
        for (int i = 0; i < 3; ++i)
          line_.ClearContactMemory(lampContacts_[2 * i], lampContacts_[2 * i + 1]);
        line_.FlushInput();
        // Both counts must reach 2. A steady lamp gives 51 and 0, a single stray reading 50 and 1;
        // both drop the lamps and continue by time at state 11.
        int on = 0;
        int off = 0;
        for (int i = 0; i < kBlinkSamples; ++i) {
          line_.PollFeedback();
          (Lamp(kLampYellow) ? on : off)++;
        }
        // Only a blinking yellow lamp shows that the contacts really are the decoder's.
        useLamps_ = on > 1 && off > 1;
      }
      timerInterval_ = settings.timerInterval;
      state_ = useLamps_ ? 9 : 11;
      break;
    }
    case 9:
    case 10:
      if (line_.ProbeInterface(false)) {
        PollLamps();
        // The picture of red off with green and yellow on must be seen in two ticks, one for state
        // 9 and one for state 10. A different picture in between does not go back to 9.
        if (!lamps_[kLampRed] && lamps_[kLampGreen] && lamps_[kLampYellow]) ++state_;
      }
      break;
    case 11:
      upper_ = ProgrammingText(7711);
      middle_ = ProgrammingText(7712);
      lower_ = useLamps_ ? ProgrammingText(7713) : QString();
      // The count starts at the home position, which state 14 later uses to recognise the full
      // turn.
      turntable_.targetPosition = turntable_.homePosition;
      turntable_.ConfirmPosition();
      continueEnabled_ = true;
      state_ = 12;
      break;
    case 12:
      if (useLamps_) PollLamps();
      break;
    case 13:
      upper_ = ProgrammingText(7707);
      middle_ = ProgrammingText(7714);
      // Stores position 1, then steps on.
      Pulse(kCommandRed, A(2), false);
      // The pulse before leaves its output on. SendSwitchOff names no address, so the one after
      // this pulse serves both.
      Pulse(kCommandRed, A(3));
      StepOn();
      lower_ = ProgrammingText(7715);
      state_ = 14;
      break;
    case 14: {
      if (useLamps_) PollLamps();
      // With lamps, yellow alone means arrived, and there is no time limit; without them, stepTime
      // must have passed, 2000 ms by default.
      const bool ready = useLamps_ ? (!lamps_[kLampRed] && !lamps_[kLampGreen] && lamps_[kLampYellow])
                                   : SinceStepStart() > static_cast<uint32_t>(settings.stepTime);
      // The 700 ms minimum also applies with lamps, since lamps_ may still hold the ready picture
      // of the previous stop.
      if (!ready || SinceStepStart() <= 700) break;
      const int p = turntable_.targetPosition;
      // Positions without a track are passed without storing. The home position does not come up
      // here, as state 13 has stored it.
      if (turntable_.HasTrack(p)) {
        Pulse(kCommandGreen, A(1));
        platform::CurrentClock().Wait(kPulseMs);
        lower_ = QString::asprintf("Position %d gespeichert", turntable_.trackNumber[p]);
      }
      Pulse(kCommandRed, A(3));
      StepOn();
      // Compared after the step. With home at 0, state 13 steps to 1, this state handles 1 to the
      // last position, and the step from there wraps to 0 and ends the round.
      if (turntable_.targetPosition == turntable_.homePosition) state_ = 15;
      break;
    }
    case 15:
      // Leaves time for the last step home: green off and more than 2000 ms with lamps, or
      // stepTime plus 2000 without, 4000 ms by default.
      if (useLamps_) {
        PollLamps();
        if (!lamps_[kLampGreen] && SinceStepStart() > 2000) Close(Result::Finished);
      } else if (SinceStepStart() > static_cast<uint32_t>(settings.stepTime + 2000)) {
        Close(Result::Finished);
      }
      break;
    default:
      break;
  }
}

}  // namespace taviro
