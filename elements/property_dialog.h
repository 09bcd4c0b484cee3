#pragma once
// Where an element's parameter dialog appears: beside the element, kept on the
// screen. The dialogs themselves are windows; the model reaches them through
// PropertyDialogService, which the program's GUI registers and tests fake.
#include <QString>

#include "platform/gdi.h"
#include "platform/ui.h"

namespace taviro {

class Element;

class PropertyDialogService {
 public:
  virtual ~PropertyDialogService() = default;
  // Shows the dialog of the resource `resource` for `element`, its top-left corner at
  // `position` (screen pixels; the service keeps it on the screen with
  // KeepDialogOnScreen once its size is known). Returns the dialog's answer
  // (platform::IDOK, platform::IDCANCEL ...); modeless dialogs return IDOK at once.
  virtual int ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) = 0;
};

// The first position of a dialog beside an element: x is two cells to the right of
// the element's left edge, y its bottom edge, both on the screen and never negative.
platform::Point PropertyDialogPosition(platform::Point ownerScreenOrigin, platform::Point scrollOrigin, int x,
                                       int bottom, int width);

// The same for `element` on the window that shows its page (the screen and scroll
// origins of its owner, none without one): x from the element's left edge and
// `width`, y at `bottom` (page pixels).
platform::Point PropertyDialogPosition(const Element& element, int bottom, int width);

// Moves a dialog that would pass the right or bottom edge of the screen back onto it:
// to the left side of the element (three cells back), or up to the screen's bottom.
platform::Point KeepDialogOnScreen(platform::Point position, platform::Size dialog, platform::Size screen,
                                   int cellWidth);

// Opens `resource` for `element` beside it through `service`; returns the answer,
// or platform::IDCANCEL without a service.
int OpenPropertyDialog(PropertyDialogService* service, const QString& resource, Element& element);

// The round of a parameter dialog that edits a copy of the element's values: without
// a service nothing happens and nothing changed; otherwise `proposal` takes `current`,
// the dialog opens at `position` on it, and OK hands it to `apply`, whose answer
// (whether anything changed) lands in `changed`.
template <class Values, class Apply>
void EditParameters(PropertyDialogService* service, const QString& resource, Element& element,
                    platform::Point position, Values& proposal, const Values& current, Apply apply,
                    bool& changed) {
  changed = false;
  if (!service) return;
  proposal = current;
  if (service->ShowPropertyDialog(resource, element, position) != platform::IDOK) return;
  changed = apply(proposal);
}

}  // namespace taviro
