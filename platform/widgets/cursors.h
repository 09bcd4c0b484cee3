#pragma once
// Cursors shown over the whole program while something runs or a mode is on.
#include <Qt>

namespace platform {

// Shows a cursor for the lifetime of the object; nested ones stack.
class ScopedCursor {
 public:
  explicit ScopedCursor(Qt::CursorShape shape);
  ~ScopedCursor();
  ScopedCursor(const ScopedCursor&) = delete;
  ScopedCursor& operator=(const ScopedCursor&) = delete;

 private:
  bool active_ = false;
};

// The hourglass while the program is busy (loading a page, opening the port).
class WaitCursor : public ScopedCursor {
 public:
  WaitCursor() : ScopedCursor(Qt::WaitCursor) {}
};

}  // namespace platform
