#include "platform/clock.h"

#include <chrono>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {
namespace {

thread_local int t_holdDepth = 0;
// A nested loop ran with user input excluded during the current hold.
thread_local bool t_inputSetAside = false;
// Input may be waiting since the last hold ended.
thread_local bool t_inputDue = false;

void WakeEventLoop() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

class SteadyClock : public Clock {
 public:
  uint32_t TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
  }

  void Wait(uint32_t ms) override {
    if (ms == 0) return;
    if (QCoreApplication::instance() == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return;
    }
    // A nested loop keeps the windows answering while a caller waits; the callers'
    // busy flag keeps their cycles out meanwhile, and user input waits only while
    // the line exchanges bytes (UserInputHold).
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(WaitEventFlags());
  }
};

Clock* g_current = nullptr;

}  // namespace

UserInputHold::UserInputHold() {
  ++t_holdDepth;
}

UserInputHold::~UserInputHold() {
  if (--t_holdDepth > 0 || !t_inputSetAside) return;
  t_inputSetAside = false;
  t_inputDue = true;
  // The window system's source runs only when the loop is woken: without this the
  // input set aside would wait for the next event from the display.
  WakeEventLoop();
}

bool UserInputHeld() {
  return t_holdDepth > 0;
}

QEventLoop::ProcessEventsFlags WaitEventFlags() {
  if (t_holdDepth == 0) return QEventLoop::AllEvents;
  t_inputSetAside = true;
  return QEventLoop::ExcludeUserInputEvents;
}

bool DeliverHeldInput() {
  if (!t_inputDue || t_holdDepth > 0 || QCoreApplication::instance() == nullptr) return false;
  t_inputDue = false;
  WakeEventLoop();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;
}

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

Clock& CurrentClock() {
  return g_current ? *g_current : SystemClock();
}

void SetCurrentClock(Clock* clock) {
  g_current = clock;
}

}  // namespace platform
