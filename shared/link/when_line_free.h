#pragma once
// What the user asked for while the line was in use, carried out as soon as it is
// free. The windows answer during the link's waits, but a command chosen then must
// not run inside the wait: a dialog would keep the operation (and the other
// program) waiting as long as it stays open, and a port change or the end of the
// program would pull the port from under it.
#include <functional>
#include <vector>

#include <QTimer>

namespace comlink {

class WhenLineFree {
 public:
  // busy: whether the line is in use now (the link's busy flag, a cycle under way).
  explicit WhenLineFree(std::function<bool()> busy);
  WhenLineFree(const WhenLineFree&) = delete;
  WhenLineFree& operator=(const WhenLineFree&) = delete;

  // Runs action now when the line is free (true), or keeps it for later (false).
  bool RunOrDefer(std::function<void()> action);
  // The same for an ask that waits at most once (closing the window): while one
  // waits (`pending`), another is dropped; `pending` is cleared as it runs.
  void RunOrDeferOnce(bool& pending, std::function<void()> action);
  // Runs what waited, in the order asked, while the line stays free. The cycles call
  // it before they start, so that polling back to back never starves it; a timer
  // calls it otherwise.
  void RunDue();
  bool Waiting() const { return !waiting_.empty(); }
  // Forgets what waited (the program is ending).
  void Clear();

 private:
  std::function<bool()> busy_;
  std::vector<std::function<void()>> waiting_;
  QTimer retry_;
  bool running_ = false;
};

}  // namespace comlink
