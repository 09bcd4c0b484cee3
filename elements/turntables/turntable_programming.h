#pragma once
// The programming of a 7686 turntable decoder, as a state machine without its
// window: the user switches the layout's power off and on, the decoder goes into
// programming mode, position 1 is fixed and the bridge is stepped once round the
// circle, storing every position with a track. A window timer calls Tick; when the
// check lamps are wired to feedback contacts the machine follows them instead of
// fixed waits. Every way out, Cancel included, ends the programming mode on the line.
#include <array>
#include <cstdint>

#include <QString>

#include "elements/turntables/digital_turntable.h"

namespace taviro {

// What the programming needs of the line: direct commands, the two power probes,
// and the feedback modules.
class ProgrammingLine {
 public:
  virtual ~ProgrammingLine() = default;
  // Another transfer is under way: the tick is skipped.
  virtual bool Busy() const = 0;
  virtual void SendSwitchCommand(uint8_t command, uint16_t address) = 0;
  virtual void SendSwitchOff() = 0;
  // Without Go: whether the port reports no error (the power is on). With Go: sends
  // the Go byte and answers whether it was written.
  virtual bool ProbeInterface(bool withGo) = 0;
  virtual void FlushInput() = 0;
  // Polls the feedback modules into the contact tables; true when a contact changed.
  virtual bool PollFeedback() = 0;
  virtual bool ContactActive(uint8_t decoder, uint8_t contact) const = 0;
  virtual void ClearContactMemory(uint8_t decoder, uint8_t contact) = 0;
  // An interface port is open.
  virtual bool PortOpen() const = 0;
  // While programming runs the program's own cycle (switch queue, feedback polling,
  // automation) does nothing.
  virtual void SetProgrammingActive(bool active) = 0;
};

// The line of the running program; the program registers it, tests their fakes.
ProgrammingLine* CurrentProgrammingLine();
void SetProgrammingLine(ProgrammingLine* line);

// Holds the program's cycle for its lifetime.
class ProgrammingScope {
 public:
  explicit ProgrammingScope(ProgrammingLine& line) : line_(line) { line_.SetProgrammingActive(true); }
  ~ProgrammingScope() { line_.SetProgrammingActive(false); }
  ProgrammingScope(const ProgrammingScope&) = delete;
  ProgrammingScope& operator=(const ProgrammingScope&) = delete;

 private:
  ProgrammingLine& line_;
};

// The texts of the string table the programming uses (7686 to 7715); empty for others.
QString ProgrammingText(int number);

// True when every lamp row has a decoder 1..31 and a contact 1..16.
bool LampContactsValid(const std::array<uint8_t, 6>& lampContacts);

// The questions before the programming starts. keyboardField is what the
// parameter dialog's field holds; useLamps tells whether the lamps are to be used.
// False when the programming must not start (a message or an answer said so).
bool ConfirmProgrammingStart(bool portOpen, int keyboardField, const std::array<uint8_t, 6>& lampContacts,
                             bool& useLamps);

class TurntableProgramming {
 public:
  enum class Result { Running, Finished, Cancelled };

  // The timer's period until step 8.
  static constexpr int kSlowTimer = 2000;

  TurntableProgramming(DigitalTurntable& turntable, ProgrammingLine& line, bool useLamps,
                       const std::array<uint8_t, 6>& lampContacts);

  // One timer tick: the current step's action.
  void Tick();
  // The direction keys 241 and 242: a single step in step 12, a beep otherwise.
  void DirectionKey(int id);
  // "Weiter" (247): from step 12 on to storing the positions.
  void Continue();
  // Cancel, at any step.
  void Cancel();

  int State() const { return state_; }
  Result Outcome() const { return result_; }
  bool UsesLamps() const { return useLamps_; }
  // The timer's period now; 0 while it is stopped.
  int TimerInterval() const { return timerInterval_; }
  bool ContinueEnabled() const { return continueEnabled_; }
  const QString& UpperText() const { return upper_; }
  const QString& MiddleText() const { return middle_; }
  const QString& LowerText() const { return lower_; }
  const std::array<bool, 3>& Lamps() const { return lamps_; }

 private:
  uint16_t A(int n) const { return static_cast<uint16_t>(a0_ + n); }
  // Command, five hundredths of a second, and (unless told otherwise) the switch-off.
  void Pulse(uint8_t command, uint16_t address, bool switchOff = true);
  void Close(Result result);
  void Dots(int textNumber);
  bool Lamp(int lamp) const;
  // Polls and takes the lamps over when something changed.
  void PollLamps();
  void StepOn();
  uint32_t SinceStepStart() const;

  DigitalTurntable& turntable_;
  ProgrammingLine& line_;
  uint16_t a0_;
  int state_ = 0;
  bool useLamps_;
  std::array<uint8_t, 6> lampContacts_;
  uint32_t stepStart_;
  int timerInterval_ = kSlowTimer;
  bool continueEnabled_ = false;
  QString upper_ = QStringLiteral("bitte warten");
  QString middle_ = QStringLiteral("Initialisierung");
  QString lower_;
  QString waitText_;
  std::array<bool, 3> lamps_{};
  Result result_ = Result::Running;
};

}  // namespace taviro
