/*
 * Turns mouse, keyboard and menu commands into changes of one page's element list. Events go to
 * the tool that the page's tool number selects, while the right button operates elements directly.
 * Changes to the page's elements pass through a few shared steps: elements are inserted and linked
 * by AddElement, removed by DeleteElement, and reported by MarkModified, which also records the
 * undo step. Selection, route points, tools and history hold plain pointers to elements the list
 * owns, so an element must be forgotten everywhere before it is destroyed. The page and view are
 * held by reference and must outlive the editor.
 */
#include "diagrams/model/page_editor.h"

#include <algorithm>
#include <typeinfo>

#include "elements/clipboard_records.h"
#include "elements/element.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/solenoid/solenoid_article.h"
#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// The candidates a placed element may link to: those whose columns meet its own.
std::vector<Element*> Neighbours(const ElementList& list, const Element& e) {
  std::vector<Element*> found;
  // One pixel of gap still counts. With e at X 100 and 20 wide, an element at X 121 passes (120 <=
  // 120) and one at 122 does not. Rows are not compared, so the result is only a preselection for
  // ConnectToNeighbours.
  for (const auto& other : list.Elements())
    if (other.get() != &e && other->X - 1 <= e.X + e.Width && e.X - 1 <= other->X + other->Width)
      found.push_back(other.get());
  return found;
}

}  // namespace

PageEditor::PageEditor(PageDocument& page, PageView& view, PropertyDialogService* properties)
    : page_(page), view_(view), properties_(properties) {
  // Elements() dereferences this pointer unchecked, so the list must exist before anything else in
  // the editor runs.
  if (!page_.client.elements) page_.client.elements = std::make_unique<ElementList>();
  history_.Reset();
}

PageEditor::~PageEditor() {
  LeaveContactAssignment();
}

void PageEditor::LeaveContactAssignment() {
  if (contactEditor == nullptr || !contactEditor->IsOpen()) return;
  // The dialog's own track is not passed to Forget. It is only noted in the loop, and the
  // assignment closes once the page's other elements have been forgotten.
  const Element* track = contactEditor->DialogElement();
  bool holdsTrack = false;
  for (const auto& e : page_.Elements().Elements()) {
    if (e.get() == track)
      holdsTrack = true;
    else
      contactEditor->Forget(*e);
  }
  if (holdsTrack) contactEditor->Close();
}

// Tool numbers are not indices into tools_: the contact-track tool has number 8 but sits in slot
// 4. The event handlers treat null as an event not taken.
PageTool* PageEditor::ToolNumbered(int tool) const {
  switch (tool) {
    case kToolOperate:
      return tools_[0];
    case kToolSelect:
      return tools_[1];
    case kToolInsert:
      return tools_[2];
    case kToolDelete:
      return tools_[3];
    case kToolContactTrack:
      return tools_[4];
    default:
      return nullptr;
  }
}

void PageEditor::SetTool(int tool) {
  if (tool == page_.tool) return;
  ClearSelection();
  page_.tool = tool;
}

void PageEditor::MarkModified() {
  page_.MarkModified();
  view_.PageModified();
  // Undo and redo also end here, through PageRestored. Recording then would add the restored state
  // as a new step.
  if (restoring_) return;
  if (editDepth_ > 0) {
    // The page and view are marked at once; only the history step waits for the outermost scope to
    // end.
    editPending_ = true;
    return;
  }
  history_.Recorded();
}

PageEditor::EditScope::~EditScope() {
  // Scopes nest: going from depth 2 to 1 records nothing, going from 1 to 0 records a single step
  // however many marks came in between. A scope in which nothing was marked leaves no step.
  if (--editor_.editDepth_ == 0 && editor_.editPending_) {
    editor_.editPending_ = false;
    editor_.history_.Recorded();
  }
}

bool PageEditor::Undo() {
  if (!history_.CanUndo()) return false;
  // Stays set through the whole call, because the history calls back into ForgetElement and
  // PageRestored while it works.
  restoring_ = true;
  history_.Undo();
  restoring_ = false;
  return true;
}

bool PageEditor::Redo() {
  if (!history_.CanRedo()) return false;
  restoring_ = true;
  history_.Redo();
  restoring_ = false;
  return true;
}

void PageEditor::ForgetElement(Element& element) {
  Deselect(element);
  ForgetEverywhere(element);
}

void PageEditor::PageRestored() {
  view_.PageReplaced();
  view_.InvalidateDiagramRect({0, 0, INT_MAX / 2, INT_MAX / 2});
  view_.ExtentChanged();
  // Runs with restoring_ set during undo and redo, so it marks the page without adding a step. It
  // must come before the saved-step check, which may take the mark back.
  MarkModified();
  // Back where the file on disk is: nothing is unsaved.
  if (history_.AtSavedStep()) {
    page_.modified = false;
    view_.PageModified();
  }
}

// --- the clipboard commands ---

QByteArray PageEditor::CopySelection() const {
  if (selection_.Empty()) return {};
  std::vector<const Element*> elements(selection_.Elements().begin(), selection_.Elements().end());
  return WriteClipboardElements(elements);
}

bool PageEditor::DeleteSelection() {
  if (selection_.Empty()) return false;
  EditScope edit(*this);
  ClearRoutePoints();
  // A copy, because each DeleteElement deselects its element and so changes the selection's own
  // vector during the loop.
  const std::vector<Element*> selected = selection_.Elements();
  for (Element* e : selected)
    DeleteElement(*e);
  return true;
}

platform::Point PageEditor::PastePlace(const Element& element, platform::Point minimum,
                                       platform::Point scroll, int16_t grid) {
  // A scale below 1 would divide by zero or turn the distance round.
  const int scale = std::max<int>(element.Scale, 1);
  const int originX = scroll.x - scroll.x % grid;
  const int originY = scroll.y - scroll.y % grid;
  // The division drops part cells. With scale 20, X 140, minimum 100, scroll 37 and grid 16, the
  // origin is 32, the distance is 2 cells or 32 pixels, and the element lands at 64.
  return {(element.X - minimum.x) / scale * grid + originX, (element.Y - minimum.y) / scale * grid + originY};
}

int PageEditor::Paste(std::vector<std::unique_ptr<Element>> elements, platform::Point scroll) {
  if (elements.empty()) return 0;
  const int16_t grid = page_.gridSize;
  platform::Point minimum{INT_MAX, INT_MAX};
  for (const auto& e : elements) {
    minimum.x = std::min<int>(minimum.x, e->X);
    minimum.y = std::min<int>(minimum.y, e->Y);
  }
  // The whole paste is refused when a part of it would leave the page or the file.
  std::vector<platform::Point> places;
  for (const auto& e : elements) {
    const platform::Point p = PastePlace(*e, minimum, scroll, grid);
    // The longer side in cells of the element's own scale, plus one for a remainder, used for both
    // axes. A 60 by 20 element at scale 20 counts as 4 cells, so with grid 16 it needs 64 pixels
    // to the right and below.
    const int cells = std::max(e->Width, e->Height) / std::max<int>(e->Scale, 1) + 1;
    if (p.x < 0 || p.y < 0 || p.x + cells * grid > kFarthestPosition ||
        p.y + cells * grid > kFarthestPosition) {
      platform::CurrentUi().Beep(0);
      return 0;
    }
    places.push_back(p);
  }
  // The last check that can refuse. Everything up to here leaves page, selection and tool
  // untouched, so a refused paste changes nothing.
  if (page_.Elements().Count() + static_cast<int>(elements.size()) > ElementList::kMaxCount) {
    platform::CurrentUi().Beep(0);
    return 0;
  }
  // Only what was pasted is selected afterwards, ready to be moved into place.
  ClearSelection();
  if (page_.tool == kToolInsert || page_.tool == kToolDelete) {
    if (toolRequest)
      toolRequest(kToolSelect);
    else
      SetTool(kToolSelect);
  }
  EditScope edit(*this);
  const int count = static_cast<int>(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    std::unique_ptr<Element> e = std::move(elements[i]);
    // The casts cannot overflow, since the place was checked against kFarthestPosition above.
    e->PlaceAt(static_cast<int16_t>(places[i].x), static_cast<int16_t>(places[i].y), grid);
    // Links and mark from the source are dropped first; AddElement then links the element to its
    // neighbours here.
    e->ClearLinks();
    e->Mark = kMarkNone;
    Element& placed = AddElement(std::move(e));
    // The tool is read again because toolRequest or SetTool may have changed it above. Under the
    // operating or contact-track tool nothing is selected.
    if (page_.tool == kToolSelect) Select(placed, kMarkSelected);
  }
  // Runs over the whole page, and only once every pasted element is in the list, as taking over a
  // loaded page does.
  for (const auto& e : page_.Elements().Elements())
    e->RestoreBlockLink();
  // AddElement does not mark the page, so this does. The step itself is recorded when the scope
  // ends on return.
  MarkModified();
  return count;
}

// --- the selection ---

void PageEditor::SelectionMayHaveChanged(bool wasEmpty) {
  // Reports only the change between empty and not empty: selecting a second element calls nothing.
  if (wasEmpty != selection_.Empty() && selectionChanged) selectionChanged(!selection_.Empty());
}

void PageEditor::Select(Element& element, int16_t mark) {
  const bool wasEmpty = selection_.Empty();
  selection_.Add(element, mark);
  SelectionMayHaveChanged(wasEmpty);
}

void PageEditor::Deselect(Element& element) {
  const bool wasEmpty = selection_.Empty();
  if (!selection_.Remove(element)) return;
  SelectionMayHaveChanged(wasEmpty);
  for (PageTool* tool : tools_)
    tool->Forget(element);
  if (&element == routeStart_) routeStart_ = nullptr;
  if (&element == routeEnd_) routeEnd_ = nullptr;
}

void PageEditor::ClearSelection() {
  const bool wasEmpty = selection_.Empty();
  selection_.Clear();
  SelectionMayHaveChanged(wasEmpty);
  for (PageTool* tool : tools_)
    tool->Reset();
  // The restart point survives here; ClearRoutePoints and ForgetEverywhere drop it.
  routeStart_ = nullptr;
  routeEnd_ = nullptr;
}

void PageEditor::ClearRoutePoints() {
  routeStart_ = nullptr;
  routeEnd_ = nullptr;
  routeRestart_ = nullptr;
}

void PageEditor::RequestRouteSearch() {
  routeSearchPending_ = true;
  if (routeSearchRequested) {
    routeSearchRequested();
  } else {
    RunPendingRouteSearch();
  }
}

void PageEditor::RunPendingRouteSearch() {
  if (!routeSearchPending_) return;
  // Cleared before the search starts, so that a request made during the search is kept and
  // LeftDown no longer refuses clicks on its account.
  routeSearchPending_ = false;
  // The points may have gone meanwhile (an element deleted, another tool chosen).
  if (routeSearch && routeStart_ != nullptr && routeEnd_ != nullptr) routeSearch(*this);
}

// --- elements ---

void PageEditor::InsertIntoPage(std::unique_ptr<Element> element) {
  ElementList& list = page_.Elements();
  Element& placed = list.Insert(std::move(element));
  ConnectToNeighbours(placed, Neighbours(list, placed));
}

std::unique_ptr<Element> PageEditor::TakeFromPage(Element& element) {
  // Unlinked while still on the page, so that no neighbour stays linked to an element whose
  // ownership passes to the caller.
  element.DetachAll();
  return page_.Elements().Remove(&element);
}

void PageEditor::Relink(Element& element) {
  element.DetachAll();
  ConnectToNeighbours(element, Neighbours(page_.Elements(), element));
}

Element* PageEditor::ElementAt(platform::Point point, bool unmarkedOnly, bool operableOnly) const {
  const auto& elements = page_.Elements().Elements();
  // The list is in painting order, so searching from its end finds the element painted last, on
  // top, first.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    Element& e = **it;
    if (unmarkedOnly && e.Mark != kMarkNone) continue;
    if (operableOnly && e.Operable == 0) continue;
    if (e.HitTest(point)) return &e;
  }
  return nullptr;
}

bool PageEditor::InsertAt(const Element& sample, platform::Point point) {
  if (point.x < 0 || point.y < 0 || point.x > kFarthestPosition || point.y > kFarthestPosition) {
    platform::CurrentUi().Beep(0);
    return false;
  }
  std::unique_ptr<Element> clone = sample.Clone(view_.OwnerOfElements());
  if (!clone) return false;
  clone->PlaceAt(static_cast<int16_t>(point.x), static_cast<int16_t>(point.y), page_.gridSize);
  // A text field writes in the page's text font from the start; a speed field keeps
  // the font its box was measured for.
  if (dynamic_cast<TextField*>(clone.get()) != nullptr && dynamic_cast<SpeedField*>(clone.get()) == nullptr)
    ApplyTextFont(*clone);
  // Compares the position PlaceAt gave the clone, not the raw point, so it has to follow the
  // placing. The class must match exactly; a derived class does not count as the same.
  for (const auto& e : page_.Elements().Elements()) {
    if (typeid(*e) == typeid(*clone) && e->X == clone->X && e->Y == clone->Y && e->Kind == clone->Kind) {
      platform::CurrentUi().Beep(0);
      return false;
    }
  }
  AddElement(std::move(clone)).OnInterfaceOpened();
  MarkModified();
  return true;
}

Element& PageEditor::AddElement(std::unique_ptr<Element> element) {
  element->Owner = view_.OwnerOfElements();
  // Taken before the move empties the pointer. It stays valid because the list holds pointers, and
  // growing or sorting it does not move the elements themselves.
  Element& placed = *element;
  InsertIntoPage(std::move(element));
  placed.RegisterContacts();
  placed.InvalidateSelf();
  view_.ExtentChanged();
  return placed;
}

// Covers the pointers that Deselect leaves alone. Both callers run Deselect first, and the element
// must still be alive here.
void PageEditor::ForgetEverywhere(const Element& element) {
  history_.Forget(element);
  if (&element == pressed_) pressed_ = nullptr;
  if (&element == routeRestart_) routeRestart_ = nullptr;
  for (PageTool* tool : tools_)
    tool->Forget(element);
  // The assignment must not keep a track that is going away, member or not.
  if (contactEditor != nullptr) contactEditor->Forget(element);
}

void PageEditor::DeleteElement(Element& element) {
  Deselect(element);
  ForgetEverywhere(element);
  platform::Rect bounds;
  // Read before the element is destroyed, since the area has to be repainted once it is gone.
  // After the reset below, the caller's reference is dangling.
  element.GetBounds(bounds);
  std::unique_ptr<Element> gone = TakeFromPage(element);
  gone.reset();  // unregisters its contacts
  view_.InvalidateDiagramRect(bounds);
  view_.ExtentChanged();
  MarkModified();
}

bool PageEditor::EditSelectedProperties() {
  if (selection_.Empty()) return false;
  bool changed = false;
  selection_.Elements().front()->EditProperties(properties_, changed);
  if (changed) MarkModified();
  return changed;
}

PagePropertiesChange PageEditor::ApplyProperties(const PageProperties& values,
                                                 const std::function<void(int16_t)>& setGrid) {
  EditScope scope(*this);
  const PagePropertiesChange change = ApplyPageProperties(page_, values, setGrid);
  if (change.changed) MarkModified();
  return change;
}

void PageEditor::ApplyTextFont(Element& element) {
  const PageFont& text = page_.client.fonts[kFontLabels];
  platform::LogFont font = text.font;
  // Half a cell plus 3: grid 20 gives height 13, grid 14 gives 10 and grid 50 gives 28.
  if (page_.client.automaticFontSize != 0) font.height = static_cast<int16_t>(page_.gridSize / 2 + 3);
  element.SetFont(font, text.colour);
}

bool PageEditor::EditSelectedAt(platform::Point point) {
  Element* hit = nullptr;
  const auto& elements = page_.Elements().Elements();
  // Unlike ElementAt, this passes over unselected elements, so a selected one lying beneath
  // another is still found.
  for (auto it = elements.rbegin(); it != elements.rend() && hit == nullptr; ++it)
    if ((*it)->HitTest(point) && selection_.Contains(**it)) hit = it->get();
  if (hit == nullptr) return false;
  bool changed = false;
  hit->EditProperties(properties_, changed);
  if (changed) MarkModified();
  return true;
}

void PageEditor::ShowLabels(uint8_t group, bool shown) {
  bool any = false;
  for (const auto& e : page_.Elements().Elements()) {
    if (e->LabelGroup() != group) continue;
    const uint8_t wanted = shown ? group : 0;
    if (e->LabelShown == wanted) continue;
    // Invalidated before and after the layout, because the label can change the area the element
    // covers.
    e->InvalidateSelf();
    e->LabelShown = wanted;
    e->Layout();
    e->InvalidateSelf();
    any = true;
  }
  if (any) MarkModified();
}

// --- events ---

bool PageEditor::LeftDown(platform::Point point, unsigned keys) {
  // The route dialog takes no second start point, nor does a search about to start.
  if (RouteDialogOpen() || routeSearchPending_) return false;
  PageTool* tool = ToolNumbered(page_.tool);
  return tool != nullptr && tool->LeftDown(point, keys);
}

bool PageEditor::MouseMove(platform::Point point, unsigned keys) {
  PageTool* tool = ToolNumbered(page_.tool);
  return tool != nullptr && tool->MouseMove(point, keys);
}

bool PageEditor::LeftUp(platform::Point point, unsigned keys) {
  PageTool* tool = ToolNumbered(page_.tool);
  return tool != nullptr && tool->LeftUp(point, keys);
}

bool PageEditor::DoubleClick(platform::Point point, unsigned keys) {
  if (RouteDialogOpen()) return false;
  // The second click of a double click chose a route end: no search, the properties.
  const bool dropped = routeSearchPending_;
  routeSearchPending_ = false;
  PageTool* tool = ToolNumbered(page_.tool);
  const bool taken = tool != nullptr && tool->DoubleClick(point, keys);
  // Only after the tool has run, because its double click looks for a selected element under the
  // point.
  if (dropped) ClearSelection();
  return taken || dropped;
}

bool PageEditor::RightDown(platform::Point point, unsigned keys) {
  pressed_ = ElementAt(point, false, true);
  if (pressed_ == nullptr) return false;
  pressed_->MouseDown(keys);
  return true;
}

bool PageEditor::RightUp(platform::Point point, unsigned keys) {
  Element* pressed = pressed_;
  // Cleared whatever the release leads to, so a press is used at most once.
  pressed_ = nullptr;
  if (pressed == nullptr) return false;
  // Released elsewhere, the press counts as cancelled unless the element captured the mouse.
  if (!pressed->HitTest(point) && pressed->Captured == 0) return false;
  if (RouteDialogOpen() && pressed->CanRestartRoute()) {
    routeRestart_ = pressed;
    routeDialogDone(2);
    return true;
  }
  // A solenoid article chooses its position by where it was clicked (the two drives
  // of a double slip have a cell each).
  if (auto* article = dynamic_cast<SolenoidArticle*>(pressed)) {
    article->OperateAt(keys, point);
    return true;
  }
  pressed->Operate(keys);
  return true;
}

bool PageEditor::KeyTyped(char16_t character) {
  if (character == u' ') {
    // The space bar leaves the letter count as it is.
    if (emergencyKey) emergencyKey();
    return true;
  }
  if (character == static_cast<char16_t>(kTrainSequence[sequence_])) {
    ++sequence_;
    // The terminating zero marks a complete match after 11 letters. The count returns to 0 at
    // once, so the index never passes the end of the string. Upper and lower case must match.
    if (kTrainSequence[sequence_] == '\0') {
      sequence_ = 0;
      if (trainRequested) trainRequested();
    }
  } else {
    sequence_ = 0;
  }
  return true;
}

PageCursor PageEditor::CursorAt(platform::Point point) const {
  const PageTool* tool = ToolNumbered(page_.tool);
  return tool != nullptr ? tool->CursorAt(point) : PageCursor::Arrow;
}

// The tools' common double click.
bool PageTool::DoubleClick(platform::Point point, unsigned) {
  return editor_.EditSelectedAt(point);
}

}  // namespace taviro
