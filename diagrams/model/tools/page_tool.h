#pragma once
// One editing tool of a page: what a left click, a drag, a release and a double
// click do while it is chosen. Every handler takes diagram pixels and the key state
// and answers whether the tool took the event. The right button, the keyboard and
// the route dialog are the editor's own, the same under every tool.
#include "platform/gdi.h"

namespace taviro {

class Element;
class PageEditor;

// The editing tools of a page (the page's stored tool number).
inline constexpr int kToolOperate = 0;
inline constexpr int kToolSelect = 1;
inline constexpr int kToolInsert = 2;
inline constexpr int kToolDelete = 3;
inline constexpr int kToolContactTrack = 8;

// Key state bits handed with a mouse event (and on to the elements).
inline constexpr unsigned MK_LBUTTON = 1;
inline constexpr unsigned MK_RBUTTON = 2;
inline constexpr unsigned MK_SHIFT = 4;
inline constexpr unsigned MK_CONTROL = 8;

// The pointer a tool shows over a point of the page.
enum class PageCursor { Arrow, Move, Cross, Forbidden };

class PageTool {
 public:
  explicit PageTool(PageEditor& editor) : editor_(editor) {}
  virtual ~PageTool() = default;
  PageTool(const PageTool&) = delete;
  PageTool& operator=(const PageTool&) = delete;

  virtual bool LeftDown(platform::Point point, unsigned keys) = 0;
  virtual bool MouseMove(platform::Point /*point*/, unsigned /*keys*/) { return false; }
  virtual bool LeftUp(platform::Point /*point*/, unsigned /*keys*/) { return false; }
  // By default the properties of the selected element under the point.
  virtual bool DoubleClick(platform::Point point, unsigned keys);
  virtual PageCursor CursorAt(platform::Point /*point*/) const { return PageCursor::Arrow; }

  // The element leaves the selection or the page: the tool lets go of it.
  virtual void Forget(const Element& /*element*/) {}
  // The selection was cleared or another tool chosen.
  virtual void Reset() {}

 protected:
  PageEditor& editor_;
};

}  // namespace taviro
