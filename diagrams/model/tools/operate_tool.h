#pragma once
// Tool 0, operating: the first click marks a route's start, a click on another
// element its end, which runs the route search; a click beside every element drops
// both. Elements themselves are operated with the right button under any tool.
#include "diagrams/model/tools/page_tool.h"

namespace taviro {

class OperateTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
};

}  // namespace taviro
