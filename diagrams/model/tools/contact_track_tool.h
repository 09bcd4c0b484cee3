#pragma once
// Tool 8, assigning tracks to a contact track: while the assignment is open a click
// adds the element under it to the contact track's tracks or takes it out; a double
// click only beeps (it would open a second dialog over the assignment).
#include "diagrams/model/tools/page_tool.h"

namespace taviro {

class ContactTrackTool : public PageTool {
 public:
  using PageTool::PageTool;
  bool LeftDown(platform::Point point, unsigned keys) override;
  bool DoubleClick(platform::Point point, unsigned keys) override;
};

}  // namespace taviro
