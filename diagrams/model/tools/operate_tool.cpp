/*
 * Reads from the editor's RouteStart whether a click begins or ends a route, since the tool keeps
 * no state. Clicking the start again only sets it once more.
 */
#include "diagrams/model/tools/operate_tool.h"

#include "diagrams/model/page_editor.h"
#include "elements/element.h"

namespace taviro {

bool OperateTool::LeftDown(platform::Point point, unsigned) {
  Element* hit = editor_.ElementAt(point, true);
  if (hit == nullptr) {
    editor_.ClearSelection();
    return true;
  }
  editor_.Select(*hit, kMarkRouteStart);
  if (editor_.RouteStart() != nullptr && editor_.RouteStart() != hit) {
    editor_.SetRouteEnd(hit);
    editor_.RequestRouteSearch();
  } else {
    editor_.SetRouteStart(hit);
  }
  return true;
}

}  // namespace taviro
