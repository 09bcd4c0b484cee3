#pragma once
// Element: the common base of everything placed on a track-diagram page. It keeps
// the element's place on the grid, its selection mark and display state, the eight
// links to its neighbours, the scratch fields of the route search and the element
// part of every record in a diagram file (type 2600).
//
// The virtual operations are declared in a fixed order: the element families
// override them by that order, and the route search, the page window and the file
// reader call them through this base.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "elements/element_owner.h"
#include "platform/gdi.h"
#include "platform/stream.h"

namespace taviro {

class PropertyDialogService;

inline constexpr uint16_t kElementStreamType = 2600;
inline constexpr uint8_t kNoDirection = 255;
inline constexpr int kMaxConnectionPoints = 16;
// No element is larger than five cells, nor stored at a grid twice the largest zoom;
// a record beyond these is damaged, however well it reads.
inline constexpr int kMaxElementCells = 8;
inline constexpr int16_t kMaxElementScale = 100;

// Display states.
inline constexpr uint8_t kStateNormal = 0;
inline constexpr uint8_t kStateHighlighted = 1;
inline constexpr uint8_t kStateLocked = 10;
inline constexpr uint8_t kStateOccupied = 12;
inline constexpr uint8_t kStateFlash = 15;

// Selection marks.
inline constexpr int16_t kMarkNone = -1;
inline constexpr int16_t kMarkRouteStart = 0;
inline constexpr int16_t kMarkSelected = 1;
inline constexpr int16_t kMarkDeselecting = 2;

// The caption of the element's own questions.
inline const QString kApplicationTitle = QStringLiteral("Gleisbildstellwerk");
// The clipboard format of copied elements.
inline const QString kClipboardFormatName = QStringLiteral("TAV_Baustein");

// Layout of a label: its measured extent, text alignment and anchor offsets from X, Y.
struct LabelLayout {
  int16_t width = 0;
  int16_t height = 0;
  int16_t align = 0;  // TA_* flags
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t extraX = 0;
  int16_t extraY = 0;
  static constexpr int kRecordSize = 14;
  friend bool operator==(const LabelLayout&, const LabelLayout&) = default;
};

using ConnectionPoints = std::array<platform::Point, kMaxConnectionPoints>;
using Outline = std::array<platform::Point, 5>;

// The eight neighbours, indexed -4..3: 0..3 are up, right, down, left; the negative
// ones are the diagonal connections, paired -1 with -2 and -3 with -4.
class LinkArray {
 public:
  Element*& operator[](int index) { return links_[Slot(index)]; }
  Element* operator[](int index) const { return links_[Slot(index)]; }
  static bool Valid(int index) { return index >= -4 && index <= 3; }

 private:
  static int Slot(int index) { return Valid(index) ? index + 4 : 8; }
  // The ninth entry absorbs out-of-range indexes so a bad index never writes elsewhere.
  std::array<Element*, 9> links_{};
};

class Element : public platform::Streamable {
 public:
  Element(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20, uint8_t kind = 0);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // --- the virtual operations, in their fixed order ---
  ~Element() override;                                                              // 0
  virtual int16_t PositionCount() const { return 1; }                               // 1
  virtual int16_t PathCount(int16_t /*entry*/) const { return 1; }                  // 2
  virtual void RestoreBlockLink() {}                                                // 3
  virtual void UpdateTravelDirection() {}                                           // 4
  virtual void Draw(platform::DeviceContext& dc, bool full);                        // 5
  virtual void DrawFrame(platform::DeviceContext& dc);                              // 6
  virtual void DrawDragFrame(platform::DeviceContext& dc);                          // 7
  virtual void EditProperties(PropertyDialogService* window, bool& changed);        // 8
  virtual void IncludeLabel(platform::Rect& rect, const LabelLayout& label) const;  // 9
  virtual void SetRoutePosition(int16_t /*entry*/, int16_t /*mode*/) {}             // 10
  virtual void ShowState(platform::DeviceContext* dc, uint8_t state);               // 11
  virtual void ResetRouteSearch();                                                  // 12
  virtual void UndoTrialPosition() {}                                               // 13
  virtual bool AllPathsTried() { return false; }                                    // 14
  virtual void BeginTrials(int16_t /*entry*/) { TrialPath = 0; }                    // 15
  virtual bool IsRouteLocked() const { return false; }                              // 16
  virtual bool CanRestartRoute() const { return false; }                            // 17
  virtual int16_t MoveStep() const { return Scale; }                                // 18
  virtual Element* Link(int index) const { return Links[index]; }                   // 19
  virtual QString DisplayName() const { return QStringLiteral(" nichts"); }         // 20
  virtual void GetBounds(platform::Rect& rect) const;                               // 21
  virtual void ApplyPageFont() {}                                                   // 22
  virtual void GetFrameRect(platform::Rect& rect) const;                            // 23
  virtual int16_t GetConnectionPoints(int /*direction*/, ConnectionPoints& /*points*/) const {
    return 0;
  }                                                                      // 24
  virtual bool HasLinks() const;                                         // 25
  virtual bool IsConnectable() const { return false; }                   // 26
  virtual void OnInterfaceOpened() {}                                    // 27
  virtual void SyncPosition() {}                                         // 28
  virtual void Layout() {}                                               // 29
  virtual bool IsBlockBorder(int /*direction*/) const { return false; }  // 30
  // decoderContact: the decoder in the low byte, the contact in the high byte; dc may be null.
  virtual void ContactChanged(uint16_t /*decoderContact*/, bool /*occupied*/,
                              platform::DeviceContext* /*dc*/) {}     // 31
  virtual bool IsTrackEnd(int /*direction*/) const { return false; }  // 32
  virtual void ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                         platform::Point otherPoint, int& pointsLeft);                       // 33
  virtual void DrawMark(platform::DeviceContext& dc);                                        // 34
  virtual void Unlink(const Element* element);                                               // 35
  virtual void DetachAll();                                                                  // 36
  virtual void ClearLinks();                                                                 // 37
  virtual int16_t ExitDirection(int16_t entry) const { return entry; }                       // 38
  virtual std::unique_ptr<Element> Clone(ElementOwner* /*owner*/) const { return nullptr; }  // 39
  virtual int16_t DrawOrder() const { return 0; }                                            // 40
  virtual bool HitTest(platform::Point point) const;                                         // 41
  virtual bool DrawsOwnSelection() const { return false; }                                   // 42
  virtual void MouseDown(unsigned /*keys*/) {}                                               // 43
  virtual void Operate(unsigned keys);                                                       // 44
  virtual void RegisterContacts() {}                                                         // 45
  virtual void UnregisterContacts() {}                                                       // 46
  virtual void ToggleDragFrame(platform::DeviceContext& dc) { DrawDragFrame(dc); }           // 47
  virtual void Rescale(int16_t newScale);                                                    // 48
  virtual void SetStoredPosition(char /*which*/, uint16_t /*address*/, int8_t /*value*/) {}  // 49
  virtual void MoveTo(int16_t x, int16_t y) {
    X = x;
    Y = y;
  }                                                                                          // 50
  virtual void PlaceAt(int16_t x, int16_t y, int16_t scale);                                 // 51
  virtual void GetOutline(Outline& points) const;                                            // 52
  virtual void SetLink(int index, Element* element, platform::Point point);                  // 53
  virtual void SwitchCompleted() {}                                                          // 54
  virtual void SetFont(const platform::LogFont& /*font*/, platform::COLORREF /*colour*/) {}  // 55
  virtual uint8_t LabelGroup() const { return 0; }                                           // 56
  virtual void ConfirmPosition() {}                                                          // 57
  virtual void ConfirmPositionForAddress() {}                                                // 58

  // --- the record in a diagram file ---
  uint16_t StreamType() const override { return kElementStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // --- non-virtual operations ---
  // Draws the element on its owner's window now (nothing without an owner or context).
  void Redraw();
  // Asks the owner to repaint the element's rectangle, label included.
  void InvalidateSelf();
  void ReleaseRouteLock();
  bool LinkInAnyDirection() const;
  // Looks in `other`'s connection points of the opposite direction for `point`.
  bool FindMatchingPoint(const Element& other, int direction, platform::Point point, int& otherDirection,
                         platform::Point& otherPoint) const;
  // Manhattan distance of the two corners; 32767 when a is missing.
  static int32_t MarkDistance(const Element* a, const Element& b);
  static void DefaultFont(platform::LogFont& font);
  // The partner index of a link: -1 <-> -2, -3 <-> -4, otherwise the opposite direction.
  static int OppositeIndex(int index);

  // --- fields, in their declaration order ---
  ElementOwner* Owner = nullptr;
  int16_t Scale = 20;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Width = 20;
  int16_t Height = 20;
  int16_t InsetX = 0;
  int16_t InsetY = 0;
  uint8_t Kind = 0;
  uint8_t LabelShown = 0;
  int16_t LabelAngle = 0;  // tenths of a degree: 0, 450, -450 or -900
  uint8_t InPalette = 0;
  uint8_t Operable = 0;
  uint8_t Captured = 0;
  int16_t Mark = kMarkNone;
  uint8_t State = kStateNormal;
  uint8_t SavedState = kStateNormal;
  int16_t TrialPath = 1;
  int16_t EntryDirection = 0;
  uint8_t OnSearchPath = 0;
  std::array<uint8_t, 4> TriedExits{};
  LinkArray Links;
  std::array<uint8_t, 4> Reserved{255, 255, 255, 255};
};

// Links a newly inserted element to the elements of its page: for every direction
// with points, the first candidate (in list order) offering the same point in the
// opposite direction is connected. The page window passes the candidates whose
// columns overlap the element's.
void ConnectToNeighbours(Element& element, const std::vector<Element*>& candidates);

// The copy Clone makes: built at the element's place, scale and kind (and `extra`,
// the further constructor arguments of its class), then read from the element's
// record, so that it carries exactly what a saved page would; it belongs to `owner`.
template <class T, class... Extra>
std::unique_ptr<T> CopyThroughRecord(const T& self, ElementOwner* owner, Extra... extra) {
  platform::OutStream out;
  self.Write(out);
  auto copy = std::make_unique<T>(owner, self.X, self.Y, self.Scale, self.Kind, extra...);
  platform::InStream in(out.Data());
  copy->Read(in);
  copy->Owner = owner;
  return copy;
}

}  // namespace taviro
