#pragma once
// The drawing window of a page ("TavClient"): paints the elements on the grid with
// the scroll origin applied, scrolls and zooms, and hands the mouse and the keys to
// the page's editor as diagram points and key bits. Elements reach it as their
// ElementOwner, and their contacts the program's feedback registry through it.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "diagrams/model/page_document.h"
#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_view.h"
#include "elements/element.h"
#include "elements/feedback/feedback_registry.h"

namespace taviro::window {

// Private messages of the drawing window.
inline constexpr unsigned WM_INVALIDATEELEMENT = 1074;  // wParam flags, lParam element
inline constexpr unsigned WM_APPLYTEXTFONT = 1075;      // lParam element

// Scroll ranges stay inside what a 16-bit scroll bar took.
inline constexpr int kMaxScrollRange = 31000;

class DiagramClient : public QAbstractScrollArea, public FeedbackOwner, private PageView {
  Q_OBJECT
 public:
  explicit DiagramClient(PageDocument& page, PageServices services = {}, QWidget* parent = nullptr);
  ~DiagramClient() override;

  PageDocument& Page() { return page_; }
  const PageDocument& Page() const { return page_; }
  // The selection, the tools and the route points of the page.
  PageEditor& Editor() { return editor_; }
  const PageEditor& Editor() const { return editor_; }

  // The private messages 1074 and 1075.
  long HandleMessage(unsigned message, unsigned wParam, Element* element);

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
  // The whole window is painted again from the elements.
  void InvalidateAll();
  bool ScrollBarsShown() const { return barsShown_; }
  // While the editing palettes are shown the scroll bars stay and reach a window
  // beyond the last element, so that the page can grow.
  void SetEditing(bool editing);
  bool Editing() const { return editing_; }
  platform::Point ScrollPosition() const;
  void ScrollTo(int x, int y);
  // Diagram point of a window point.
  platform::Point ToDiagram(QPoint windowPoint) const;
  // The key bits of a mouse event.
  static unsigned Keys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

  // The picture of the drawing window as painted (for tests).
  QImage Picture();

  // ElementOwner
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override;
  void InvalidateElement(const Element& element, unsigned flags) override;
  platform::Point ScrollOrigin() const override { return ScrollPosition(); }
  platform::Point ScreenOrigin() const override;
  void OpenContactTrackDialog(Element& element) override;
  void ApplyTextFont(Element& element) override { HandleMessage(WM_APPLYTEXTFONT, 0, &element); }
  void ElementsEdited() override { MarkModified(); }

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
  // PageView
  ElementOwner* OwnerOfElements() override { return this; }
  void InvalidateDiagramRect(const platform::Rect& rect) override;
  void ExtentChanged() override { UpdateExtent(); }
  void PageModified() override { emit Modified(); }
  void PageReplaced() override;

  void MarkModified();
  void UpdateCursor(platform::Point point);
  void EnsureBacking();

  PageDocument& page_;
  PageEditor editor_;
  QTimer routeWait_;  // the double-click time after a route end was chosen
  platform::Size extent_;
  bool barsShown_ = false;
  bool editing_ = false;
  // What is on the screen: paints repaint the invalid part from the elements,
  // while an element's own drawing (a switched position, an XOR mark) goes straight
  // into it, as on a window that keeps its pixels.
  QImage backing_;
  QRegion invalid_;
  bool painting_ = false;
};

}  // namespace taviro::window
