#pragma once
// Tool 2, inserting: a click places a copy of the palette's element at the grid
// cell under it (nothing without a choice); the editor refuses a duplicate.
// Without an element of its own the tool copies the program's chosen sample, the
// one the element palette shows chosen (none while no palette is open).
#include <memory>

#include "diagrams/model/tools/page_tool.h"

namespace taviro {

// The sample chosen in the element palette, shared by every page of the program.
const Element* ChosenSample();
void SetChosenSample(const Element* sample);

class InsertTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
  PageCursor CursorAt(platform::Point) const override { return PageCursor::Cross; }

  void SetSample(std::unique_ptr<Element> sample);
  const Element* Sample() const { return sample_ ? sample_.get() : ChosenSample(); }

 private:
  std::unique_ptr<Element> sample_;
};

}  // namespace taviro
