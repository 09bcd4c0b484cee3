/*
 * Looks up the element under a click and leaves its removal to the page editor.
 */
#include "diagrams/model/tools/delete_tool.h"

#include "diagrams/model/page_editor.h"

namespace taviro {

bool DeleteTool::LeftDown(platform::Point point, unsigned) {
  Element* hit = editor_.ElementAt(point);
  if (hit == nullptr) return false;
  editor_.DeleteElement(*hit);
  return true;
}

}  // namespace taviro
