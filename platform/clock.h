#pragma once
// The system tick count and waits.
//
// Every wait of the suite (the link's retry pauses, SendDelay, GoDelay, the
// turntable's pulses) goes through the current Clock, so that tests run them
// on a ManualClock in no time and the programs keep their windows alive while
// they wait.
#include <cstdint>

#include <QEventLoop>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some start, wrapping after 2^32 like the Windows tick count.
  virtual uint32_t TickCount() = 0;
  // Waits ms milliseconds. The system clock keeps the event loop running meanwhile.
  virtual void Wait(uint32_t ms) = 0;
};

// The real clock: a monotonic millisecond counter; Wait runs a nested event loop
// when a Qt application exists and sleeps otherwise.
Clock& SystemClock();

// The clock the suite uses; the system clock unless a test installed another.
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);  // nullptr restores the system clock

inline uint32_t GetTickCount() {
  return CurrentClock().TickCount();
}

// A clock that only moves when told to; Wait advances it at once.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t TickCount() override { return now_; }
  void Wait(uint32_t ms) override {
    now_ += ms;
    waited_ += ms;
  }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t now) { now_ = now; }
  // Sum of all waits so far, for tests of pacing.
  uint64_t Waited() const { return waited_; }

 private:
  uint32_t now_;
  uint64_t waited_ = 0;
};

// While the line exchanges bytes (one write, or a feedback request and its answer)
// user input waits: a click handled in the middle of the exchange could open a
// dialog and keep the line (and the other program) waiting for as long as it stays
// open. Painting, timers, the bus and signals go on meanwhile. An exchange lasts
// milliseconds (a 31-module answer about 300 ms); the input that arrived meanwhile
// is handed to the windows as soon as the outermost hold ends.
class UserInputHold {
 public:
  UserInputHold();
  ~UserInputHold();
  UserInputHold(const UserInputHold&) = delete;
  UserInputHold& operator=(const UserInputHold&) = delete;
};

// True while a UserInputHold is alive on this thread.
bool UserInputHeld();

// The events a wait's nested event loop handles: all of them, except user input
// while it is held.
QEventLoop::ProcessEventsFlags WaitEventFlags();

// Hands the user input that waited for an exchange to the windows now, before the
// caller starts the next one: the line's cycles call it first, so that polling
// back to back never keeps a key or a click waiting. True when there was any.
// Input set aside by a nested loop only reaches the windows when the window
// system's event source runs again, which can be never while the line is kept
// busy; this runs it.
bool DeliverHeldInput();

// Installs a clock for the lifetime of the object (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { SetCurrentClock(&clock); }
  ~ScopedClock() { SetCurrentClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
