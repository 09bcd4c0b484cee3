#include "platform/clock.h"

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {
namespace {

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
    // A nested loop keeps windows painting and the bus delivering while a caller
    // waits on the line; the callers' busy flag keeps their cycles out meanwhile.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
};

Clock* g_current = nullptr;

}  // namespace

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
