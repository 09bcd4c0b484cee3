#pragma once
// A 7686 turntable decoder on the sixteen addresses of one keyboard, as the
// simulator plays it: it knows the bridge position, goes into programming mode only
// in the first seconds after the power came on, learns the positions it is told to
// store, and shows its three check lamps on feedback contacts:
//   red     the bridge is turning;
//   green   programming: at the stored position 1 (until position 1 is stored again);
//   yellow  programming mode: blinking in its first eight seconds, then steady.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "simulator/event_log.h"

namespace sim {

struct LampContact {
  int module = 0;  // 0: not wired
  int contact = 0;
};

class TurntableDecoder {
 public:
  static constexpr int kPositions = 24;
  // How long a single step or a go-to turns the bridge, in simulator ms.
  static constexpr int64_t kTurnMs = 600;
  // After power-on the decoder takes programming mode for this long.
  static constexpr int64_t kProgrammingWindowMs = 10000;
  // The yellow lamp blinks this long after programming mode came on: long enough for
  // the signal box, whose programming dialog looks four seconds later (two ticks of its
  // two-second timer) and then reads the lamps 51 times over the paced line.
  static constexpr int64_t kBlinkMs = 8000;

  // setContact(module, contact, on) sets a lamp's contact.
  using SetContact = std::function<void(int, int, bool)>;
  TurntableDecoder(EventLog& log, SetContact setContact) : log_(log), setContact_(std::move(setContact)) {}

  // Plays a decoder on keyboard 14 or 15 (0 turns it off), lamps wired to the contacts.
  void Configure(int keyboard, std::array<LampContact, 3> lamps);
  int Keyboard() const { return keyboard_; }
  // A switching command reached the interface; true when it was one of the decoder's.
  bool Switch(int address, uint8_t byte);
  void PowerChanged(bool on);
  // Brings the lamps up to date with the time; a feedback read while the yellow lamp
  // blinks finds it the other way round than the read before (so that a fast line
  // without pacing still sees the blinking).
  void Tick(bool feedbackRead = false);

  bool ProgrammingMode() const { return programming_; }
  int Bridge() const { return bridge_; }
  const std::array<bool, kPositions>& Stored() const { return stored_; }
  std::string ToJson() const;

 private:
  void Event(const char* what, int position = -1);
  void SetLamp(int lamp, bool on);

  EventLog& log_;
  SetContact setContact_;
  int keyboard_ = 0;
  std::array<LampContact, 3> lamps_{};
  std::array<bool, 3> lampOn_{};
  int bridge_ = 0;
  bool programming_ = false;
  bool atPositionOne_ = false;
  bool paused_ = false;
  int64_t poweredAt_ = 0;
  int64_t programmingSince_ = 0;
  int64_t turningUntil_ = 0;
  std::array<bool, kPositions> stored_{};
  int storedCount_ = 0;
  bool blinkPhase_ = false;
};

}  // namespace sim
