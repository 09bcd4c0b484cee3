#pragma once
// The editing of one page without a window: the selection, the five tools
// (operating 0, selecting and moving 1, inserting 2, deleting 3, assigning tracks to
// a contact track 8), the right button that operates an element under any tool, the
// route's start, end and restart points, and the keys typed on the page. The
// drawing window turns its mouse and keyboard into the calls below and paints;
// every handler answers whether the page took the event.
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>

#include "diagrams/model/page_document.h"
#include "diagrams/model/page_history.h"
#include "diagrams/model/page_properties.h"
#include "diagrams/model/page_view.h"
#include "diagrams/model/selection.h"
#include "diagrams/model/tools/contact_track_tool.h"
#include "diagrams/model/tools/delete_tool.h"
#include "diagrams/model/tools/insert_tool.h"
#include "diagrams/model/tools/operate_tool.h"
#include "diagrams/model/tools/page_tool.h"
#include "diagrams/model/tools/select_tool.h"

namespace taviro {

class ContactTrackEditor;
class Element;
class FeedbackRegistry;
class PropertyDialogService;

// What a page's window hands its editor and elements: the program's feedback
// registry (the elements' contacts) and where EditProperties shows the element
// dialogs. Either may be missing (tests, the converter): contacts are then not
// registered and every dialog counts as cancelled.
struct PageServices {
  FeedbackRegistry* registry = nullptr;
  PropertyDialogService* properties = nullptr;
};

// Grid sizes a page zooms between, in steps of two pixels. A cell beyond the
// farthest position would not fit the 16-bit positions of the file.
inline constexpr int16_t kMinGridSize = 14;
inline constexpr int16_t kMaxGridSize = 50;
inline constexpr int16_t kGridStep = 2;
inline constexpr int kFarthestPosition = INT16_MAX - 2 * kMaxGridSize;

// The letters that send the train across the page.
inline constexpr char kTrainSequence[] = "Dampflokzug";

class PageEditor {
 public:
  PageEditor(PageDocument& page, PageView& view, PropertyDialogService* properties = nullptr);
  ~PageEditor();
  PageEditor(const PageEditor&) = delete;
  PageEditor& operator=(const PageEditor&) = delete;

  PageDocument& Page() { return page_; }
  const PageDocument& Page() const { return page_; }
  PageView& View() { return view_; }
  void SetPropertyService(PropertyDialogService* properties) { properties_ = properties; }

  // --- tools ---
  int Tool() const { return page_.tool; }
  // Choosing another tool clears the selection.
  void SetTool(int tool);
  // The element tool 2 inserts: the palette's choice (none: clicks insert nothing).
  void SetInsertSample(std::unique_ptr<Element> sample) { insert_.SetSample(std::move(sample)); }
  const Element* InsertSample() const { return insert_.Sample(); }
  bool Dragging() const { return select_.Dragging(); }

  // --- the selection ---
  const std::vector<Element*>& Selection() const { return selection_.Elements(); }
  bool IsSelected(const Element& element) const { return selection_.Contains(element); }
  void Select(Element& element, int16_t mark);
  // Unmarks the element; it is no longer a route point either.
  void Deselect(Element& element);
  void ClearSelection();

  // --- elements ---
  // Places a copy of sample at the diagram point; false (and a beep) when the point
  // is off the page or an element of the same class, kind and place is there already.
  bool InsertAt(const Element& sample, platform::Point point);
  // Puts an element on the page as it is placed: owned by the view, linked to its
  // neighbours, its contacts registered, shown, and the extent grown (the page is
  // not marked modified).
  Element& AddElement(std::unique_ptr<Element> element);
  // Takes the element off the page and destroys it; the page is marked.
  void DeleteElement(Element& element);
  // The topmost element the point (diagram pixels) hits; with `unmarkedOnly` the
  // marked ones are passed over, with `operableOnly` those that cannot be operated.
  Element* ElementAt(platform::Point point, bool unmarkedOnly = false, bool operableOnly = false) const;
  // Into the sorted list and linked to the neighbours it meets; and back out, unlinked.
  void InsertIntoPage(std::unique_ptr<Element> element);
  std::unique_ptr<Element> TakeFromPage(Element& element);
  // Drops the element's links and links it again where it stands now.
  void Relink(Element& element);
  // "Eigenschaften..." of the first selected element; true when it changed.
  bool EditSelectedProperties();
  // The page dialog's values taken over as one edit, undone in one step; setGrid
  // rescales the elements and the window to a new grid.
  PagePropertiesChange ApplyProperties(const PageProperties& values,
                                       const std::function<void(int16_t)>& setGrid);
  // A text field takes the page's text font and colour (at the size the page's
  // labels have when the font follows the grid).
  void ApplyTextFont(Element& element);
  // Every element's label group `group` (1..4) shown or hidden.
  void ShowLabels(uint8_t group, bool shown);
  // Every edit ends here: the page is marked modified and, unless an edit scope is
  // open, the page as it stands becomes a step of its history.
  void MarkModified();

  // --- the clipboard commands (the records go through the system clipboard) ---
  // The clipboard body of the selection, in selection order; empty for none.
  QByteArray CopySelection() const;
  // Deletes every selected element as one edit; false when nothing was selected.
  bool DeleteSelection();
  // Pastes elements read from the clipboard (made for this page's owner): the one
  // farthest up and left lands at the top left of the visible part (scroll, in
  // diagram pixels), the rest keep their places relative to it, in whole cells of
  // this page's grid. They are selected in the select tool. Returns how many were
  // pasted; none (and a beep) when they would not fit the page.
  int Paste(std::vector<std::unique_ptr<Element>> elements, platform::Point scroll);
  // Where a pasted element lands: its distance from the left and upper edge of the
  // pasted elements (minimum) in cells of its own grid, as cells of the page's grid,
  // from the visible part's top left corner.
  static platform::Point PastePlace(const Element& element, platform::Point minimum, platform::Point scroll,
                                    int16_t grid);
  // Asks the frame to give every page a tool (message 1034); without it only this page.
  std::function<void(int tool)> toolRequest;
  // The selection became empty or not empty (the selection commands follow it).
  std::function<void(bool any)> selectionChanged;

  // --- undo and redo ---
  PageHistory& History() { return history_; }
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  bool Undo();
  bool Redo();
  // The page as it stands is where undoing stops (after loading).
  void ResetHistory() { history_.Reset(); }
  // Several changes that make one edit: the step is recorded when the last scope ends.
  class EditScope {
   public:
    explicit EditScope(PageEditor& editor) : editor_(editor) { ++editor_.editDepth_; }
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

   private:
    PageEditor& editor_;
  };
  // Called by the history: the element leaves the page in an undo or redo.
  void ForgetElement(Element& element);
  // Called by the history after it put the page back: repaint, extent, modified.
  void PageRestored();

  // --- routes ---
  // The operating tool's end point runs `routeSearch`. While the route dialog is
  // open (routeDialogDone set) the left button and double clicks are ignored, and a
  // right click on an element that can restart a route ends the dialog with 2.
  Element* RouteStart() const { return routeStart_; }
  Element* RouteEnd() const { return routeEnd_; }
  Element* RouteRestart() const { return routeRestart_; }
  void SetRouteStart(Element* element) { routeStart_ = element; }
  void SetRouteEnd(Element* element) { routeEnd_ = element; }
  void ClearRoutePoints();
  std::function<void(PageEditor&)> routeSearch;
  std::function<void(int result)> routeDialogDone;
  bool RouteDialogOpen() const { return static_cast<bool>(routeDialogDone); }
  // The end point is chosen. With a window that waits (routeSearchRequested set) the
  // search runs when it calls RunPendingRouteSearch, after the double-click time: a
  // double click before that drops the search and opens the element's properties.
  // Without one the search runs at once.
  void RequestRouteSearch();
  void RunPendingRouteSearch();
  bool RouteSearchPending() const { return routeSearchPending_; }
  std::function<void()> routeSearchRequested;

  // --- the contact-track assignment (tool 8) ---
  // The open assignment's editor, shared by the pages of the frame.
  ContactTrackEditor* contactEditor = nullptr;
  // The page goes away: the assignment forgets its tracks, and closes when its own
  // track is one of them.
  void LeaveContactAssignment();

  // --- events, in diagram pixels ---
  bool LeftDown(platform::Point point, unsigned keys);
  bool MouseMove(platform::Point point, unsigned keys);
  bool LeftUp(platform::Point point, unsigned keys);
  bool DoubleClick(platform::Point point, unsigned keys);
  // The right button operates the element under it, in every tool; the release
  // decides (an element that captured the mouse takes it wherever it ends).
  bool RightDown(platform::Point point, unsigned keys);
  bool RightUp(platform::Point point, unsigned keys);
  // A typed character: the space bar is the emergency key, the letters of the train
  // sequence count towards the train.
  bool KeyTyped(char16_t character);
  PageCursor CursorAt(platform::Point point) const;
  // The properties of the selected element under the point (double click).
  bool EditSelectedAt(platform::Point point);

  std::function<void()> emergencyKey;
  std::function<void()> trainRequested;
  // Typed characters of the train sequence matched so far.
  int SequenceMatched() const { return sequence_; }

 private:
  // The tool of a page's tool number, null for a number without one.
  PageTool* ToolNumbered(int tool) const;
  void ForgetEverywhere(const Element& element);
  void SelectionMayHaveChanged(bool wasEmpty);

  PageDocument& page_;
  PageView& view_;
  PropertyDialogService* properties_;
  taviro::Selection selection_;
  OperateTool operate_{*this};
  SelectTool select_{*this};
  InsertTool insert_{*this};
  DeleteTool delete_{*this};
  ContactTrackTool contactTrack_{*this};
  const std::array<PageTool*, 5> tools_{&operate_, &select_, &insert_, &delete_, &contactTrack_};
  Element* routeStart_ = nullptr;
  Element* routeEnd_ = nullptr;
  Element* routeRestart_ = nullptr;
  Element* pressed_ = nullptr;  // the right button went down on it
  bool routeSearchPending_ = false;
  int sequence_ = 0;
  int editDepth_ = 0;
  bool editPending_ = false;
  bool restoring_ = false;
  PageHistory history_{*this};
};

}  // namespace taviro
