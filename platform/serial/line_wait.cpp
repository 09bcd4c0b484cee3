/*
 * Provides bounded waits that keep Qt events running on the application's thread and use plain
 * poll elsewhere. SleepOnLine sleeps once in a nested event loop, while WaitUntil repeats short
 * polls and tests a condition between them. Deadlines use the steady clock, so changes to the
 * system time do not stretch or cut a wait.
 */
#include "platform/serial/line_wait.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <memory>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "platform/clock.h"

namespace platform::comm {
namespace {

bool OnApplicationThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

}  // namespace

SteadyTime Now() {
  return std::chrono::steady_clock::now();
}

int MsLeft(SteadyTime deadline) {
  // Truncates to whole milliseconds, so a remainder under 1 ms counts as expired.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

void SleepOnLine(int fd, int ms, bool wakeOnInput) {
  if (!OnApplicationThread()) {
    pollfd pfd{fd, POLLIN, 0};
    ::poll(wakeOnInput ? &pfd : nullptr, wakeOnInput ? 1 : 0, ms);
    return;
  }
  QEventLoop loop;
  std::unique_ptr<QSocketNotifier> notifier;
  if (wakeOnInput) {
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  }
  // With loop as context, the timer is dropped if input ends the wait first.
  QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(WaitEventFlags());
}

bool WaitUntil(SteadyTime deadline, const std::function<bool()>& ready, int pollFd, short events,
               int sliceMs) {
  for (;;) {
    // Tested before the deadline, so a condition already met succeeds even when time is up.
    if (ready()) return true;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    int slice = std::min(left, sliceMs);
    if (pollFd >= 0) {
      pollfd pfd{pollFd, events, 0};
      ::poll(&pfd, 1, slice);
    } else {
      ::poll(nullptr, 0, slice);
    }
    if (OnApplicationThread()) QCoreApplication::processEvents(WaitEventFlags());
  }
}

}  // namespace platform::comm
