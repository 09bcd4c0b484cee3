#pragma once
// Tool 2, inserting: a click places a copy of the palette's element at the grid
// cell under it (nothing without a choice); the editor refuses a duplicate.
#include <memory>

#include "diagrams/model/tools/page_tool.h"

namespace taviro {

class InsertTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
  PageCursor CursorAt(platform::Point) const override { return PageCursor::Cross; }

  void SetSample(std::unique_ptr<Element> sample);
  const Element* Sample() const { return sample_.get(); }

 private:
  std::unique_ptr<Element> sample_;
};

}  // namespace taviro
