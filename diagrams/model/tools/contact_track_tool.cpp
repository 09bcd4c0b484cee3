/*
 * Passes clicks to the editor's open contact editor; with no element hit or no contact editor set,
 * LeftDown answers that it did not take the event.
 */
#include "diagrams/model/tools/contact_track_tool.h"

#include "diagrams/model/page_editor.h"
#include "elements/feedback/contact_track_editor.h"
#include "platform/ui.h"

namespace taviro {

bool ContactTrackTool::LeftDown(platform::Point point, unsigned) {
  Element* hit = editor_.ElementAt(point);
  if (hit == nullptr || editor_.contactEditor == nullptr) return false;
  editor_.contactEditor->ToggleMember(*hit);
  return true;
}

bool ContactTrackTool::DoubleClick(platform::Point, unsigned) {
  platform::CurrentUi().Beep(0);
  return true;
}

}  // namespace taviro
