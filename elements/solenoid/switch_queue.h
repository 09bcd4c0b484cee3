#pragma once
// The switch queue: switching commands waiting for the interface, each with the tick
// at which it becomes due. Positions change at once in memory and on the screen;
// the commands trickle out at the pace the interface takes: never two less than
// 50 ms apart, at most one per timer tick, and the energised output is switched off
// before the same command byte goes out again and whenever no command is due.
#include <cstdint>
#include <vector>

#include "shared/link/link_outputs.h"
#include "shared/link/protocol.h"

namespace taviro {

class SolenoidArticle;

// What the queue sends through: the interface link, or a recorder in tests.
using comlink::SwitchOutput;

// Redraw after a command was sent.
inline constexpr uint8_t kRedrawNone = 0;
inline constexpr uint8_t kRedrawElement = 1;
inline constexpr uint8_t kRedrawAddress = 2;

struct SwitchCommand {
  uint8_t command = 0;  // 33 or 34; 0 sends no byte but still sets the position
  uint16_t address = 0;
  SolenoidArticle* element = nullptr;
  int8_t position = 0;
  uint8_t redrawMode = kRedrawNone;
  uint32_t dueTick = 0;  // not sent before this tick; 0 = at once
};

class SwitchQueue {
 public:
  // The least distance between two transmissions, in milliseconds.
  static constexpr uint32_t kMinimumGap = comlink::protocol::kSwitchGapMs;
  // The wait after a switch-off that precedes a repeated command byte.
  static constexpr uint32_t kSwitchOffPause = comlink::protocol::kSwitchOffPauseMs;

  SwitchQueue();
  ~SwitchQueue();
  SwitchQueue(const SwitchQueue&) = delete;
  SwitchQueue& operator=(const SwitchQueue&) = delete;

  // Where commands go; without an output they are processed but nothing is sent.
  void SetOutput(SwitchOutput* output) { output_ = output; }
  SwitchOutput* Output() const { return output_; }

  void Append(const SwitchCommand& command);
  // Puts the command at `index` (clamped to the queue), 0 = sent next: the hold buttons
  // of the turntables jump the queue.
  void Insert(int index, const SwitchCommand& command);
  // Removes every command of the element (it is being destroyed); the others stay in
  // order. The commands go before the queue is next read or changed, all of the
  // elements gone meanwhile in one pass: a page of thousands of articles whose
  // positions still wait closes in one pass over the queue, not one per article.
  void RemoveCommandsOf(const SolenoidArticle* element);

  // One step, called by the timer cycle on every tick unless suspended.
  void ProcessSwitchQueue();

  // While suspended the cycle does not process the queue (an output held by hand).
  void SuspendSwitchQueue(bool flag) { suspended_ = flag; }
  bool Suspended() const { return suspended_; }

  // An output held by hand (the uncoupler, the 7186 turntable's direction switch):
  // refused (false) during an emergency stop or while an operation is under way on
  // the line; otherwise the queue waits and `command` goes out for `address` at once.
  bool HoldOutput(uint8_t command, uint16_t address);
  // Ends the hold: the output is switched off and the queue goes on. Also during an
  // emergency stop: the switch-off byte is harmless on a stopped layout, a coil left
  // energised until after Go would burn. The link sends it as soon as its current
  // exchange ends.
  void ReleaseHeldOutput();

  int Length() const { return static_cast<int>(Pending().size()); }
  bool Empty() const { return Pending().empty(); }
  const std::vector<SwitchCommand>& Commands() const { return Pending(); }
  // The tick of the last transmission (before the first one: -2000, so it goes at once).
  uint32_t LastTransmission() const { return lastTransmission_; }
  // Forgets every command and the pacing (a new run, or tests).
  void Reset();

 private:
  void Transmit(const SwitchCommand& command);
  uint8_t Energised() const { return output_ ? output_->Energised() : 0; }
  void SwitchOff();
  // The commands, without those of the elements gone since the last look.
  const std::vector<SwitchCommand>& Pending() const;

  // Mutable: the commands of gone elements are dropped when the queue is next looked at.
  mutable std::vector<SwitchCommand> commands_;
  mutable std::vector<const SolenoidArticle*> gone_;
  SwitchOutput* output_ = nullptr;
  uint32_t lastTransmission_;
  bool suspended_ = false;
  // The element whose command is on its way; cleared when the element dies meanwhile
  // (a send-error box runs a nested message loop in which the user may delete it).
  SolenoidArticle* inFlight_ = nullptr;
};

// The queue of the running program; a test may install its own.
SwitchQueue& CurrentSwitchQueue();
void SetCurrentSwitchQueue(SwitchQueue* queue);  // nullptr restores the program's own

inline void SuspendSwitchQueue(bool flag) {
  CurrentSwitchQueue().SuspendSwitchQueue(flag);
}
inline void ProcessSwitchQueue() {
  CurrentSwitchQueue().ProcessSwitchQueue();
}

}  // namespace taviro
