#pragma once
// Tool 3, deleting: a click takes the topmost element under it off the page.
#include "diagrams/model/tools/page_tool.h"

namespace taviro {

class DeleteTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
  PageCursor CursorAt(platform::Point) const override { return PageCursor::Forbidden; }
};

}  // namespace taviro
