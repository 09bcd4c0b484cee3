#pragma once
// The drawing window of a page ("TavClient"): paints the elements on the grid with
// the scroll origin applied, scrolls and zooms, and turns the mouse into element
// operations by the page's tool. Elements reach it as their ElementOwner.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

#include "diagrams/model/page_document.h"
#include "elements/element.h"
#include "elements/element_owner.h"

class QDialog;

namespace taviro {
class ContactTrackEditor;
class FeedbackRegistry;
class PropertyDialogService;
}  // namespace taviro

namespace taviro::window {

// Private messages of the drawing window.
inline constexpr unsigned WM_INVALIDATEELEMENT = 1074;  // wParam flags, lParam element
inline constexpr unsigned WM_APPLYTEXTFONT = 1075;      // lParam element

// The editing tools of a page.
inline constexpr int kToolOperate = 0;
inline constexpr int kToolSelect = 1;
inline constexpr int kToolInsert = 2;
inline constexpr int kToolDelete = 3;
inline constexpr int kToolContactTrack = 8;

// Grid sizes a page zooms between, in steps of two pixels.
inline constexpr int16_t kMinGridSize = 14;
inline constexpr int16_t kMaxGridSize = 50;
inline constexpr int16_t kGridStep = 2;
// Scroll ranges stay inside what a 16-bit scroll bar took.
inline constexpr int kMaxScrollRange = 31000;

// Key state bits handed to the elements with a mouse event.
inline constexpr unsigned MK_LBUTTON = 1;
inline constexpr unsigned MK_RBUTTON = 2;
inline constexpr unsigned MK_SHIFT = 4;
inline constexpr unsigned MK_CONTROL = 8;

// The letters that send the train across the page.
inline constexpr char kTrainSequence[] = "Dampflokzug";

class DiagramClient : public QAbstractScrollArea, public ElementOwner {
  Q_OBJECT
 public:
  explicit DiagramClient(PageDocument& page, QWidget* parent = nullptr);
  ~DiagramClient() override;

  PageDocument& Page() { return page_; }
  const PageDocument& Page() const { return page_; }

  // The program's feedback registry, shared by every page (none in most tests).
  static void SetFeedbackRegistry(FeedbackRegistry* registry);
  // Where EditProperties shows the element dialogs (none: every dialog is cancelled).
  static void SetPropertyDialogService(PropertyDialogService* service);

  // The private messages 1074 and 1075.
  long HandleMessage(unsigned message, unsigned wParam, Element* element);

  int Tool() const { return page_.tool; }
  void SetTool(int tool);

  // The element tool 2 inserts: the palette's choice (none: clicks insert nothing).
  void SetInsertSample(std::unique_ptr<Element> sample);
  const Element* InsertSample() const { return sample_.get(); }

  const std::vector<Element*>& Selection() const { return selection_; }
  void Select(Element& element, int16_t mark);
  void Deselect(Element& element);
  void ClearSelection();

  // Places a copy of sample at the diagram point; false (and a beep) when an element
  // of the same class, kind and place is there already.
  bool InsertAt(const Element& sample, platform::Point point);
  // Puts an element on the page as it is placed: linked to its neighbours, its
  // contacts registered, shown, and the extent grown (the page is not marked).
  Element& AddElement(std::unique_ptr<Element> element);
  // Takes the element off the page and destroys it.
  void DeleteElement(Element& element);
  // The topmost element the point (diagram pixels) hits; with `unmarkedOnly` the
  // marked ones are passed over, with `operableOnly` those that cannot be operated.
  Element* ElementAt(platform::Point point, bool unmarkedOnly = false, bool operableOnly = false) const;

  // Zoom: false when the grid is at its limit already.
  bool ZoomIn();
  bool ZoomOut();
  bool SetGridSize(int16_t gridSize);
  bool CanZoomIn() const { return page_.gridSize < kMaxGridSize; }
  bool CanZoomOut() const { return page_.gridSize > kMinGridSize; }

  // The largest right and bottom edge of the elements, and the scroll bars from it.
  platform::Size Extent() const { return extent_; }
  void UpdateExtent();
  void UpdateScrollBars();
  bool ScrollBarsShown() const { return barsShown_; }
  // While the editing palettes are shown the scroll bars stay and reach a window
  // beyond the last element, so that the page can grow.
  void SetEditing(bool editing);
  bool Editing() const { return editing_; }
  platform::Point ScrollPosition() const;
  void ScrollTo(int x, int y);
  // Diagram point of a window point.
  platform::Point ToDiagram(QPoint windowPoint) const;

  // "Eigenschaften..." of the selected element (the first of the selection).
  bool EditSelectedProperties();
  // Every element's label group `group` (1..4) shown or hidden.
  void ShowLabels(uint8_t group, bool shown);

  // Route search hooks: the end point chosen runs `routeSearch`; while the route
  // dialog is open the left button is ignored and a right click on an element that
  // can restart a route ends the dialog with 2.
  Element* RouteStart() const { return routeStart_; }
  Element* RouteEnd() const { return routeEnd_; }
  Element* RouteRestart() const { return routeRestart_; }
  void ClearRoutePoints();
  std::function<void(DiagramClient&)> routeSearch;
  QPointer<QDialog> routeDialog;
  // The open contact-track dialog's editor (tool 8).
  ContactTrackEditor* contactEditor = nullptr;
  // The page goes away: the assignment forgets its tracks, and closes when its own
  // track is one of them.
  void LeaveContactAssignment();

  // The picture of the drawing window as painted (for tests).
  QImage Picture();
  // Typed characters of the train sequence matched so far.
  int SequenceMatched() const { return sequence_; }

  // ElementOwner
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override;
  void InvalidateElement(const Element& element, unsigned flags) override;
  platform::Point ScrollOrigin() const override { return ScrollPosition(); }
  platform::Point ScreenOrigin() const override;
  void RegisterContact(Element& element, uint8_t decoder, uint8_t contact) override;
  void UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) override;
  void InvertRememberedContact(uint8_t decoder, uint8_t contact) override;
  void SetRememberedContact(uint8_t decoder, uint8_t contact, bool occupied) override;
  void OpenContactTrackDialog(Element& element) override;

 signals:
  void Modified();             // an edit marked the page modified
  void GridChanged(int grid);  // after a zoom
  void SpaceTyped();           // the emergency-stop key
  void TrainRequested();       // the last letter of the sequence
  void ContactDialogRequested(Element* element);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class BackingDC;
  void MarkModified();
  void LeftDown(platform::Point point, unsigned keys);
  void DragTo(platform::Point point);
  void FinishDrag();
  void InvalidateDiagramRect(const platform::Rect& rect);
  void InsertIntoPage(std::unique_ptr<Element> element);
  std::unique_ptr<Element> TakeFromPage(Element& element);
  void UpdateCursor(platform::Point point);
  void EnsureBacking();
  static unsigned Keys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

  PageDocument& page_;
  std::unique_ptr<Element> sample_;
  std::vector<Element*> selection_;
  platform::Size extent_;
  bool barsShown_ = false;
  bool editing_ = false;
  Element* routeStart_ = nullptr;
  Element* routeEnd_ = nullptr;
  Element* routeRestart_ = nullptr;
  Element* pressed_ = nullptr;
  Element* anchor_ = nullptr;
  platform::Point anchorStart_;
  bool dragging_ = false;
  int sequence_ = 0;
  // What is on the screen: paints repaint the invalid part from the elements,
  // while an element's own drawing (a switched position, an XOR mark) goes straight
  // into it, as on a window that keeps its pixels.
  QImage backing_;
  QRegion invalid_;
  bool painting_ = false;
};

}  // namespace taviro::window
