/*
 * Holds actions back while busy_ reports the line in use; the retry timer or an outside call to
 * RunDue then runs them in order.
 */
#include "shared/link/when_line_free.h"

namespace comlink {
namespace {

constexpr int kRetryMs = 20;

}  // namespace

WhenLineFree::WhenLineFree(std::function<bool()> busy) : busy_(std::move(busy)) {
  retry_.setInterval(kRetryMs);
  QObject::connect(&retry_, &QTimer::timeout, [this] { RunDue(); });
}

bool WhenLineFree::RunOrDefer(std::function<void()> action) {
  // Anything already waiting goes first, even when the line is free.
  if (waiting_.empty() && !busy_()) {
    action();
    return true;
  }
  waiting_.push_back(std::move(action));
  if (!retry_.isActive()) retry_.start();
  return false;
}

void WhenLineFree::RunOrDeferOnce(bool& pending, std::function<void()> action) {
  if (pending) return;
  pending = true;
  RunOrDefer([&pending, action = std::move(action)] {
    pending = false;
    action();
  });
}

void WhenLineFree::RunDue() {
  // An action may run an event loop in which the timer fires again; that inner call ends here.
  if (running_) return;
  running_ = true;
  while (!waiting_.empty() && !busy_()) {
    // Taken out before it runs, because the action may itself queue or clear entries.
    std::function<void()> action = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    action();
  }
  if (waiting_.empty()) retry_.stop();
  running_ = false;
}

void WhenLineFree::Clear() {
  waiting_.clear();
  retry_.stop();
}

}  // namespace comlink
