/*
 * Turns left-button events into selection changes and moves of the whole selection. LeftDown picks
 * an anchor element, MouseMove shifts everything by the anchor's distance to the pointer's grid
 * cell, and LeftUp relinks and reports the change once. Forget and Reset drop the anchor, after
 * which DragTo and FinishDrag move and link nothing.
 */
#include "diagrams/model/tools/select_tool.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "diagrams/model/page_editor.h"
#include "elements/element.h"

namespace taviro {

bool SelectTool::LeftDown(platform::Point point, unsigned keys) {
  Element* hit = editor_.ElementAt(point);
  // Shift, or Control as elsewhere on the desktop, adds to the selection.
  if ((keys & (MK_SHIFT | MK_CONTROL)) != 0) {
    if (hit == nullptr) return true;
    if (editor_.IsSelected(*hit)) {
      editor_.Deselect(*hit);
      return true;
    }
    editor_.Select(*hit, kMarkSelected);
  } else {
    // A plain click always starts from an empty selection, so dragging several elements has to
    // begin with the Shift or Control click that adds the last one.
    editor_.ClearSelection();
    if (hit == nullptr) return true;
    editor_.Select(*hit, kMarkSelected);
  }
  anchor_ = hit;
  anchorStart_ = {hit->X, hit->Y};
  dragging_ = true;
  return true;
}

bool SelectTool::MouseMove(platform::Point point, unsigned keys) {
  if ((keys & MK_LBUTTON) == 0 || !dragging_) return false;
  DragTo(point);
  return true;
}

bool SelectTool::LeftUp(platform::Point, unsigned) {
  FinishDrag();
  return true;
}

PageCursor SelectTool::CursorAt(platform::Point point) const {
  const Element* hit = editor_.ElementAt(point);
  return hit != nullptr && editor_.IsSelected(*hit) ? PageCursor::Move : PageCursor::Arrow;
}

void SelectTool::Forget(const Element& element) {
  if (&element == anchor_) anchor_ = nullptr;
}

void SelectTool::Reset() {
  anchor_ = nullptr;
  dragging_ = false;
}

void SelectTool::DragTo(platform::Point point) {
  const std::vector<Element*>& selection = editor_.Selection();
  if (anchor_ == nullptr || selection.empty()) return;
  int step = 0;
  for (Element* e : selection)
    step = std::max<int>(step, e->MoveStep());
  if (step <= 0) return;
  // The pointer is rounded down to the step: with step 20, x = 47 gives 40. Negative coordinates
  // count as 0.
  const int x = std::max(point.x, 0) / step * step;
  const int y = std::max(point.y, 0) / step * step;
  int dx = x - anchor_->X;
  int dy = y - anchor_->Y;
  if (dx == 0 && dy == 0) return;
  // The selection stops at the page's top and left edges, and before the farthest
  // cell a 16-bit position keeps, as a whole.
  for (Element* e : selection) {
    // Each element narrows the shared offset further. With elements at X 10 and 50, dx = -30
    // becomes -10 at the first and stays so, which keeps their spacing.
    dx = std::clamp(dx, -static_cast<int>(e->X), std::max(0, kFarthestPosition - e->X));
    dy = std::clamp(dy, -static_cast<int>(e->Y), std::max(0, kFarthestPosition - e->Y));
  }
  if (dx == 0 && dy == 0) return;
  std::vector<std::unique_ptr<Element>> moving;
  for (Element* e : selection) {
    platform::Rect old;
    e->GetBounds(old);
    editor_.View().InvalidateDiagramRect(old);
    // Ownership passes to the local list, and every element is off the page before the first goes
    // back in at its new position.
    moving.push_back(editor_.TakeFromPage(*e));
  }
  for (auto& e : moving) {
    e->MoveTo(static_cast<int16_t>(e->X + dx), static_cast<int16_t>(e->Y + dy));
    e->Mark = kMarkNone;
  }
  for (auto& e : moving) {
    // The reference is taken first because e is empty after the move.
    Element& placed = *e;
    editor_.InsertIntoPage(std::move(e));
    placed.Mark = kMarkSelected;
    placed.InvalidateSelf();
  }
}

void SelectTool::FinishDrag() {
  dragging_ = false;
  if (anchor_ == nullptr) return;
  // A click that moved nothing ends here, without marking the page modified.
  if (anchor_->X == anchorStart_.x && anchor_->Y == anchorStart_.y) return;
  // Links are made again from where the moved elements came to rest.
  for (Element* e : editor_.Selection())
    editor_.Relink(*e);
  // The new resting place becomes the start, so another release without a move does not link and
  // report again.
  anchorStart_ = {anchor_->X, anchor_->Y};
  editor_.View().ExtentChanged();
  editor_.MarkModified();
}

}  // namespace taviro
