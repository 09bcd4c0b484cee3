#pragma once
// The tools palette without its window: four buttons (1 select and move, 2 insert,
// 3 delete, 4 help on editing), the current one, and the click that chooses one and
// tells the frame (message 1034).
#include <functional>

#include "platform/gdi.h"

namespace taviro {

class ToolsPaletteModel {
 public:
  static constexpr int kButtons = 4;
  // The frame's tools from this one on are the contact-track assignment's.
  static constexpr int kFirstAssignmentTool = 5;

  int Tool() const { return tool_; }
  // The frame gave the pages another tool: the palette shows it (nothing is sent).
  void SetTool(int tool) { tool_ = tool; }

  // The outline of button i (1..4), corners included.
  static platform::Rect ButtonRect(int i) { return {33 * i - 28, 5, 33 * i + 5, 38}; }
  // Where the button's picture goes.
  static platform::Point PictureAt(int i) { return {33 * i - 27, 6}; }
  // The button under the point, 0 for none.
  static int ButtonAt(platform::Point point);

  // The left button at the point, while the pages have frameTool. While a contact
  // track's assignment is open only a beep; otherwise a button other than the
  // current one becomes current and is told (toolChosen). True when it was.
  bool Click(platform::Point point, int frameTool);

  std::function<void(int tool)> toolChosen;

 private:
  int tool_ = 1;
};

}  // namespace taviro
