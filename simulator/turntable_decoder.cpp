/*
 * Plays the decoder as a small state machine driven by switching commands, power changes and time.
 * Switch turns an address into a function number within the keyboard, changes the state and logs
 * the event; Tick then derives the lamps from that state and the log's clock. Lamp changes leave
 * through the setContact_ callback and so appear as feedback contacts. Configure has to choose a
 * keyboard first, since with keyboard 0 commands, power changes and ticks are ignored.
 */
#include "simulator/turntable_decoder.h"

#include "shared/link/protocol.h"

namespace sim {
namespace {

using comlink::protocol::kSwitchGreen;
using comlink::protocol::kSwitchRed;

// C++ keeps the sign of the dividend in %, so one addition is needed for negative values: -1 gives
// -1 + 24 = 23, while 24 gives 0.
int Wrap(int p) {
  return ((p % TurntableDecoder::kPositions) + TurntableDecoder::kPositions) % TurntableDecoder::kPositions;
}

}  // namespace

void TurntableDecoder::Configure(int keyboard, std::array<LampContact, 3> lamps) {
  // The lamps go out while the old wiring is still in lamps_; after the assignment below the old
  // contacts could no longer be released.
  for (int i = 0; i < 3; ++i)
    SetLamp(i, false);
  keyboard_ = keyboard;
  lamps_ = lamps;
  programming_ = false;
  // Configuring counts as power-on and opens a new programming window.
  poweredAt_ = log_.Now();
  log_.Write(log_.Begin("turntable").Add("event", "configured").Add("keyboard", keyboard));
}

void TurntableDecoder::Event(const char* what, int position) {
  JsonLine line = log_.Begin("turntable");
  line.Add("event", what).Add("bridge", bridge_).Add("programming", programming_);
  if (position >= 0) line.Add("position", position);
  log_.Write(line);
}

void TurntableDecoder::SetLamp(int lamp, bool on) {
  // Only a change reaches the contact, so Tick can set the lamps as often as it likes without
  // repeating reports.
  if (lampOn_[lamp] == on) return;
  lampOn_[lamp] = on;
  const LampContact& c = lamps_[lamp];
  if (c.module > 0 && c.contact > 0 && setContact_) setContact_(c.module, c.contact, on);
}

void TurntableDecoder::PowerChanged(bool on) {
  if (keyboard_ == 0) return;
  if (on) {
    poweredAt_ = log_.Now();
    return;
  }
  // Without power the decoder forgets its mode and its lamps go out.
  if (programming_) Event("programming_lost");
  programming_ = false;
  for (int i = 0; i < 3; ++i)
    SetLamp(i, false);
}

bool TurntableDecoder::Switch(int address, uint8_t byte) {
  if (keyboard_ == 0) return false;
  // Keyboard 14 gives a0 = 208 and so the addresses 209 to 224, keyboard 15 the addresses 225 to
  // 240.
  const int a0 = (keyboard_ - 1) * 16;
  const int n = address - a0;
  if (n < 1 || n > 16) return false;
  const int64_t now = log_.Now();
  switch (n) {
    case 1:
      if (byte == kSwitchGreen) {
        // The same command has two meanings: in programming mode it stores the bridge position,
        // otherwise it asks for the mode, which is granted up to and including 10000 ms after
        // power-on.
        if (programming_) {
          stored_[bridge_] = true;
          ++storedCount_;
          Event("store", bridge_);
        } else if (now - poweredAt_ <= kProgrammingWindowMs) {
          programming_ = true;
          programmingSince_ = now;
          atPositionOne_ = true;
          stored_.fill(false);
          storedCount_ = 0;
          Event("programming_on");
        } else {
          Event("programming_refused");
        }
      } else if (programming_) {
        programming_ = false;
        atPositionOne_ = false;
        Event("programming_off");
      } else {
        paused_ = true;
        Event("pause");
      }
      break;
    case 2:
      if (byte == kSwitchRed && programming_) {
        stored_[bridge_] = true;
        ++storedCount_;
        atPositionOne_ = false;
        Event("store_position_1", bridge_);
      } else if (byte == kSwitchRed) {
        paused_ = false;
        Event("continue");
      } else {
        turningUntil_ = now + kTurnMs;
        Event("turn");
      }
      break;
    case 3:
      bridge_ = Wrap(bridge_ + (byte == kSwitchRed ? 1 : -1));
      turningUntil_ = now + kTurnMs;
      Event("step", bridge_);
      break;
    case 4:
      Event(byte == kSwitchRed ? "direction_up" : "direction_down");
      break;
    // The functions 5 to 16 cover the tracks 1 to 24: n = 7 with red gives 2 * 2 + 1 = 5, with
    // green 6.
    default: {
      // Go to track T: address A0 + 5 + (T - 1) / 2, 34 for odd T.
      const int track = 2 * (n - 5) + (byte == kSwitchRed ? 1 : 2);
      turningUntil_ = now + kTurnMs;
      JsonLine line = log_.Begin("turntable");
      log_.Write(line.Add("event", "goto").Add("track", track));
      break;
    }
  }
  // The lamps follow the command at once instead of waiting for the next timed tick.
  Tick();
  return true;
}

void TurntableDecoder::Tick(bool feedbackRead) {
  if (keyboard_ == 0) return;
  const int64_t now = log_.Now();
  SetLamp(0, now < turningUntil_);
  if (programming_) {
    const int64_t in = now - programmingSince_;
    if (in < kBlinkMs) {
      // Only a feedback read flips the phase; timed ticks leave it alone, so two reads in a row
      // differ however fast they come.
      if (feedbackRead) blinkPhase_ = !blinkPhase_;
      SetLamp(2, blinkPhase_);
    } else {
      SetLamp(2, true);
    }
    // The green lamp stays dark during the blinking even at position 1.
    SetLamp(1, atPositionOne_ && in >= kBlinkMs);
  } else {
    SetLamp(1, false);
    SetLamp(2, false);
  }
}

std::string TurntableDecoder::ToJson() const {
  std::string stored = "[";
  bool first = true;
  for (int p = 0; p < kPositions; ++p) {
    if (!stored_[p]) continue;
    stored += (first ? "" : ",") + std::to_string(p);
    first = false;
  }
  stored += "]";
  return "{\"keyboard\":" + std::to_string(keyboard_) + ",\"bridge\":" + std::to_string(bridge_) +
         ",\"programming\":" + (programming_ ? "true" : "false") + ",\"stored\":" + stored + "}";
}

}  // namespace sim
