#pragma once
// Tool 1, selecting and moving: a click selects the element under it alone, with
// Shift or Control it adds it to (or takes it from) the selection; dragging moves
// the whole selection in steps of its coarsest element, and releasing links the
// moved elements to their new neighbours.
#include "diagrams/model/tools/page_tool.h"

namespace taviro {

class SelectTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
  bool MouseMove(platform::Point point, unsigned keys) override;
  bool LeftUp(platform::Point point, unsigned keys) override;
  PageCursor CursorAt(platform::Point point) const override;
  void Forget(const Element& element) override;
  void Reset() override;

  bool Dragging() const { return dragging_; }

 private:
  void DragTo(platform::Point point);
  void FinishDrag();

  // The element the drag holds, and where it stood when the drag began.
  Element* anchor_ = nullptr;
  platform::Point anchorStart_;
  bool dragging_ = false;
};

}  // namespace taviro
