/*
 * Turns a click into a choice among the buttons and reports it only when the tool changes; an open
 * assignment answers with a beep instead.
 */
#include "diagrams/palettes/model/tools_palette_model.h"

#include "platform/ui.h"

namespace taviro {

int ToolsPaletteModel::ButtonAt(platform::Point point) {
  if (point.y < 5 || point.y > 37) return 0;
  // Neighbours share an edge: x = 38 belongs to buttons 1 and 2, and the lower number wins.
  for (int i = 1; i <= kButtons; ++i)
    if (point.x >= 33 * i - 28 && point.x <= 33 * i + 5) return i;
  return 0;
}

bool ToolsPaletteModel::Click(platform::Point point, int frameTool) {
  if (frameTool >= kFirstAssignmentTool) {
    platform::CurrentUi().Beep(0);
    return false;
  }
  const int button = ButtonAt(point);
  if (button == 0 || button == tool_) return false;
  // Set before the callback, which repaints from Tool().
  tool_ = button;
  if (toolChosen) toolChosen(button);
  return true;
}

}  // namespace taviro
