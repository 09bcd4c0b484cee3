/*
 * Works out where an element's dialog opens, turning page coordinates into screen coordinates, and
 * passes the request to the dialog service.
 */
#include "elements/property_dialog.h"

#include <algorithm>

#include "elements/element.h"
#include "platform/ui.h"

namespace taviro {

// With the window at x 300, the element at 40, a width of 20 and a scroll of 100, x becomes 300 +
// 40 + 40 - 100 = 280.
platform::Point PropertyDialogPosition(platform::Point ownerScreenOrigin, platform::Point scrollOrigin, int x,
                                       int bottom, int width) {
  return {std::max(0, ownerScreenOrigin.x + x + 2 * width - scrollOrigin.x),
          std::max(0, ownerScreenOrigin.y + bottom - scrollOrigin.y)};
}

platform::Point PropertyDialogPosition(const Element& element, int bottom, int width) {
  platform::Point origin;
  platform::Point scroll;
  if (element.Owner) {
    origin = element.Owner->ScreenOrigin();
    scroll = element.Owner->ScrollOrigin();
  }
  return PropertyDialogPosition(origin, scroll, element.X, bottom, width);
}

platform::Point KeepDialogOnScreen(platform::Point position, platform::Size dialog, platform::Size screen,
                                   int cellWidth) {
  // A dialog that starts two cells right of the element's left edge ends one cell left of it after
  // this step, so it does not cover the element.
  if (position.x + dialog.cx > screen.cx) position.x = std::max(0, position.x - dialog.cx - 3 * cellWidth);
  if (position.y + dialog.cy > screen.cy) position.y = std::max(0, screen.cy - dialog.cy);
  return position;
}

int OpenPropertyDialog(PropertyDialogService* service, const QString& resource, Element& element) {
  if (!service) return platform::IDCANCEL;
  return service->ShowPropertyDialog(
      resource, element, PropertyDialogPosition(element, element.Y + element.Height, element.Width));
}

}  // namespace taviro
