#pragma once
// What the page editor needs from the window that shows its page: the owner its
// elements draw through, the repaint of a part of the page, and the news that the
// page grew or shrank or was edited. The drawing window implements it; tests use a
// recorder.
#include "platform/gdi.h"

namespace taviro {

class ElementOwner;

class PageView {
 public:
  virtual ~PageView() = default;
  // The owner a placed element gets (the window that draws it).
  virtual ElementOwner* OwnerOfElements() = 0;
  // A part of the page, in diagram pixels, must be painted again.
  virtual void InvalidateDiagramRect(const platform::Rect& rect) = 0;
  // Elements were added, moved or removed: the page's extent may have changed.
  virtual void ExtentChanged() = 0;
  // An edit marked the page modified.
  virtual void PageModified() = 0;
  // The page's grid or fonts may have changed and every element may be new (an
  // undo or redo): the whole page is painted again.
  virtual void PageReplaced() {}
};

}  // namespace taviro
