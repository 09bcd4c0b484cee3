/*
 * Holds the behaviour elements share: grid geometry and rescaling, marks and frames, links between
 * neighbours, and the stored record. Links are kept on both sides: ConnectToNeighbours looks for
 * equal points with FindMatchingPoint, ConnectTo sets both ends through SetLink, and DetachAll
 * takes the element out of its partners again. A changed state reaches the screen through Redraw,
 * which draws on a context from the owner or, when it gets none, leaves the painting to the owner.
 * Read replaces geometry and state and drops the links, so connecting comes after reading.
 */
#include "elements/element.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "elements/line_routines.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(
      std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Scaled with 32-bit products: a 16-bit product would wrap on large pages and throw
// elements across the diagram; the result is truncated toward zero.
int16_t ScaleValue(int16_t value, int16_t newScale, int16_t oldScale) {
  // Truncation makes rescaling lossy: 15 taken from scale 20 to 25 is 18, and taken back it is 14.
  // oldScale must not be zero, which Rescale checks before calling.
  return Clamp16(static_cast<int32_t>(value) * newScale / oldScale);
}

void Grow(platform::Rect& rect, int x, int y) {
  rect.left = std::min(rect.left, x);
  rect.right = std::max(rect.right, x);
  rect.top = std::min(rect.top, y);
  rect.bottom = std::max(rect.bottom, y);
}

}  // namespace

// Virtual calls made in this constructor run Element's own versions, because the derived part does
// not exist yet; an overridden Layout or LabelGroup has no effect here. A scale of zero or less
// becomes 20, so the element starts with a usable size.
Element::Element(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : Owner(owner), Scale(scale > 0 ? scale : 20), X(x), Y(y), Kind(kind) {
  Width = Height = Scale;
  InsetX = InsetY = 0;
  LabelShown = LabelGroup();
  LabelAngle = 0;
  InPalette = Operable = Captured = 0;
  Mark = kMarkNone;
  ClearLinks();
  State = SavedState = kStateNormal;
  Reserved = {255, 255, 255, 255};
  ResetRouteSearch();
  Layout();
}

// Neighbours hold plain pointers to this element, so their links to it must be cleared before its
// memory goes.
Element::~Element() {
  UnregisterContacts();
  DetachAll();
}

// With full set and no mark, DrawMark is still called but matches none of its cases and draws
// nothing.
void Element::Draw(platform::DeviceContext& dc, bool full) {
  if (Mark >= 0 || full) DrawMark(dc);
}

void Element::DrawFrame(platform::DeviceContext& dc) {
  Lines().DrawElementFrame(dc, Clamp16(X + InsetX - 1), Clamp16(X + Width), Clamp16(Y + InsetY - 1),
                           Clamp16(Y + Height));
}

void Element::DrawDragFrame(platform::DeviceContext& dc) {
  const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, 3, platform::RGB(127, 127, 0)});
  // A hollow brush: only the frame is inverted, the element inside stays as it is.
  const platform::Brush oldBrush = dc.SelectBrush({platform::BS_NULL, 0, 0});
  // XOR drawing undoes itself: a second call at the same place removes the frame, which is how
  // ToggleDragFrame can both show and hide it. The element must therefore not move or change size
  // between the two calls.
  const int oldRop = dc.SetROP2(platform::R2_XORPEN);
  dc.Rectangle(X + InsetX - 3, Y + InsetY - 3, X + Width + 2, Y + Height + 2);
  dc.SetROP2(oldRop);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void Element::EditProperties(PropertyDialogService* /*window*/, bool& changed) {
  changed = false;
}

// Builds the text box around the label's anchor, turns its corners by LabelAngle and widens rect
// to hold them. The rect is only ever enlarged, so it must already hold a valid area; a label
// without any extent leaves it unchanged.
void Element::IncludeLabel(platform::Rect& rect, const LabelLayout& label) const {
  const int w = label.width;
  const int h = label.height;
  if (w == 0 && h == 0) return;
  const int ax = X + label.offsetX + label.extraX;
  const int ay = Y + label.offsetY + label.extraY;
  const unsigned align = static_cast<uint16_t>(label.align);
  // The text box relative to the anchor, along the text (u) and across it (v).
  int u0 = 0;
  int u1 = w;
  // TA_CENTER is 6 and contains the 2 of TA_RIGHT, so it has to be tested first. A text 30 wide
  // spans -15 to 15 when centred and -30 to 0 when right-aligned.
  if ((align & 6) == 6) {
    u0 = -w / 2;
    u1 = w / 2;
  } else if (align & 2) {
    u0 = -w;
    u1 = 0;
  }
  int v0 = 0;
  int v1 = h;
  // TA_BOTTOM is 8: the anchor lies at the lower edge and the box reaches upward from it.
  // TA_BASELINE, 24, contains the same bit and is measured alike.
  if (align & 8) {
    v0 = -h;
    v1 = 0;
  }
  if (LabelAngle == 0) {
    Grow(rect, ax + u0, ay + v0);
    Grow(rect, ax + u1, ay + v1);
    return;
  }
  // The program's own rounded values, not the exact ones.
  double c = 1.0;
  double s = 0.0;
  switch (LabelAngle) {
    case 450:
      c = 0.71;
      s = 0.71;
      break;
    case -450:
      c = 0.71;
      s = -0.71;
      break;
    case -900:
      c = 0.0;
      s = -1.0;
      break;
    case 900:
      c = 0.0;
      s = 1.0;
      break;
    default: {
      const double a = LabelAngle / 10.0 * 3.14159265358979 / 180.0;
      c = std::cos(a);
      s = std::sin(a);
    }
  }
  // Counter-clockwise on a y-down screen: along the text is (c, -s), down the text (s, c).
  for (int u : {u0, u1}) {
    for (int v : {v0, v1}) {
      // At 900, c is 0 and s is 1, so the far end of a text 40 wide (u 40, v 0) lands at 0, -40
      // from the anchor: the text runs upward.
      Grow(rect, ax + static_cast<int>(u * c + v * s), ay + static_cast<int>(-u * s + v * c));
    }
  }
}

// A non-zero state is shown and the present one saved; zero brings the saved one back. Only one
// level is kept: from normal, showing 10, then 12, then 0 ends at 10, not at normal.
void Element::ShowState(platform::DeviceContext* dc, uint8_t state) {
  if (state != 0) {
    SavedState = State;
    State = state;
  } else {
    State = SavedState;
  }
  if (dc) {
    Draw(*dc, false);
  } else {
    Redraw();
  }
  // Cleared last, so that a draw made above still sees the mark; a deselecting element needs it to
  // paint over its dotted outline.
  Mark = kMarkNone;
}

// TrialPath rests at 1, while BeginTrials sets it to 0.
void Element::ResetRouteSearch() {
  TrialPath = 1;
  OnSearchPath = 0;
  EntryDirection = 0;
  TriedExits = {0, 0, 0, 0};
}

void Element::GetBounds(platform::Rect& rect) const {
  rect = {X, Y, X + Width, Y + Height};
}

void Element::GetFrameRect(platform::Rect& rect) const {
  rect = {X + InsetX - 1, Y + InsetY - 1, X + Width + 1, Y + Height + 1};
}

// Counts only the four straight links; an element joined by diagonals alone answers false.
bool Element::HasLinks() const {
  return Links[0] || Links[1] || Links[2] || Links[3];
}

// Sets both ends, so that each element can later take itself out of the other. Zeroing pointsLeft
// tells the caller that this direction is done, even if more of its points would match.
void Element::ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                        platform::Point otherPoint, int& pointsLeft) {
  SetLink(myIndex, &other, myPoint);
  other.SetLink(otherIndex, this, otherPoint);
  pointsLeft = 0;
}

void Element::DrawMark(platform::DeviceContext& dc) {
  switch (Mark) {
    case kMarkRouteStart: {
      // Half the smaller free side less 2: a 20 by 20 element without insets gets radius 8 around
      // its middle at 10, 10.
      const int radius = std::min(Width - InsetX, Height - InsetY) / 2 - 2;
      Lines().MarkGreenPoint(dc, Clamp16(X + (InsetX + Width) / 2), Clamp16(Y + (InsetY + Height) / 2),
                             Clamp16(radius));
      break;
    }
    case kMarkSelected:
    case kMarkDeselecting: {
      // The solid white line runs along the same outline as the dotted blue one and so covers it.
      const platform::Pen pen = Mark == kMarkSelected
                                    ? platform::Pen{platform::PS_DOT, 1, platform::RGB(0, 0, 255)}
                                    : platform::Pen{platform::PS_SOLID, 1, platform::RGB(255, 255, 255)};
      const platform::Pen old = dc.SelectPen(pen);
      Outline outline;
      GetOutline(outline);
      dc.Polyline({outline.begin(), outline.end()});
      dc.SelectPen(old);
      break;
    }
    default:
      break;
  }
}

// Works on this side only and clears each slot that holds the element; the other element's own
// links stay as they are.
void Element::Unlink(const Element* element) {
  if (!element) return;
  for (int i = -4; i <= 3; ++i) {
    if (Links[i] == element) Links[i] = nullptr;
  }
}

void Element::DetachAll() {
  for (int i = 0; i <= 3; ++i) {
    if (Links[i]) Links[i]->Unlink(this);
  }
  // The diagonal pairs are cleared at the partner index only, as they were made.
  if (Links[-1] && Links[-1]->Links[-2] == this) Links[-1]->Links[-2] = nullptr;
  if (Links[-2] && Links[-2]->Links[-1] == this) Links[-2]->Links[-1] = nullptr;
  // This pair goes through Unlink, which clears each of the neighbour's slots that holds this
  // element, not just the partner index.
  if (Links[-3]) Links[-3]->Unlink(this);
  if (Links[-4]) Links[-4]->Unlink(this);
  ClearLinks();
}

void Element::ClearLinks() {
  for (int i = -4; i <= 3; ++i)
    Links[i] = nullptr;
}

// Right and bottom edges are excluded: at X 20 with width 20 and no inset, 20 to 39 hit and 40
// belongs to the next cell, so adjoining elements never both claim a point.
bool Element::HitTest(platform::Point p) const {
  return X + InsetX <= p.x && p.x < X + Width && Y + InsetY <= p.y && p.y < Y + Height;
}

// The base is never route-locked, so the question appears only for classes that override
// IsRouteLocked. An answer other than Yes leaves the lock in place.
void Element::Operate(unsigned /*keys*/) {
  if (!IsRouteLocked()) return;
  const int answer = platform::CurrentUi().MessageBox(
      QStringLiteral("Baustein ist durch Fahrstraße verriegelt. Verriegelung lösen?"), kApplicationTitle,
      platform::MB_YESNO | platform::MB_ICONINFORMATION);
  if (answer == platform::IDYES) ReleaseRouteLock();
}

// Every field is scaled from the same old scale, and Scale changes last. A new scale of zero or
// less changes nothing.
void Element::Rescale(int16_t newScale) {
  if (newScale <= 0) return;
  const int16_t s = Scale;
  if (s > 0) {
    X = ScaleValue(X, newScale, s);
    Y = ScaleValue(Y, newScale, s);
    Width = ScaleValue(Width, newScale, s);
    Height = ScaleValue(Height, newScale, s);
    InsetX = ScaleValue(InsetX, newScale, s);
    InsetY = ScaleValue(InsetY, newScale, s);
  }
  Scale = newScale;
}

void Element::PlaceAt(int16_t x, int16_t y, int16_t scale) {
  Rescale(scale);
  if (scale > 0) {
    // Snaps to the grid toward zero: at scale 20, 47 becomes 40 and -7 becomes 0, because the
    // remainder keeps the sign of x.
    X = static_cast<int16_t>(x - x % scale);
    Y = static_cast<int16_t>(y - y % scale);
  } else {
    X = x;
    Y = y;
  }
  InPalette = 0;
}

// The fifth point repeats the first, so that a polyline through them closes. Right and bottom are
// one less than X + Width and Y + Height, the last pixels HitTest still accepts.
void Element::GetOutline(Outline& points) const {
  points = {platform::Point{X + InsetX, Y + InsetY}, platform::Point{X + Width - 1, Y + InsetY},
            platform::Point{X + Width - 1, Y + Height - 1}, platform::Point{X + InsetX, Y + Height - 1},
            platform::Point{X + InsetX, Y + InsetY}};
}

void Element::SetLink(int index, Element* element, platform::Point /*point*/) {
  if (!LinkArray::Valid(index)) return;
  Element* old = Links[index];
  // The former partner must forget this element first, or it would keep a link that is no longer
  // returned. The new partner's side is not set here; ConnectTo does that.
  if (old && old != element) old->Unlink(this);
  Links[index] = element;
}

// Seven 16-bit values, three bytes and the four of Reserved make the 21 bytes that
// ReadClipboardElements counts on as the smallest record. Read must take them in this same order.
void Element::Write(platform::OutStream& out) const {
  out.PutInt16(Scale);
  out.PutInt16(X);
  out.PutInt16(Y);
  out.PutInt16(Width);
  out.PutInt16(Height);
  out.PutInt16(InsetX);
  out.PutInt16(InsetY);
  out.PutByte(Kind);
  out.PutByte(LabelShown);
  out.PutByte(State);
  out.PutBytes(Reserved.data(), static_cast<int>(Reserved.size()));
}

bool Element::Read(platform::InStream& in) {
  Scale = in.GetInt16();
  X = in.GetInt16();
  Y = in.GetInt16();
  Width = in.GetInt16();
  Height = in.GetInt16();
  InsetX = in.GetInt16();
  InsetY = in.GetInt16();
  Kind = in.GetByte();
  LabelShown = in.GetByte();
  State = in.GetByte();
  // A route-search highlight is never a state worth keeping.
  if (State == kStateHighlighted) State = kStateNormal;
  // Without this, ShowState with 0 would go back to a state from before the record was read.
  SavedState = State;
  for (auto& b : Reserved)
    b = in.GetByte();
  // A grid of no size cannot come from a saved page; geometry would divide by it. An
  // extent no element has would make the page a field of one element that everything
  // else on it must be measured against.
  const bool sane = Scale > 0 && Scale <= kMaxElementScale && Width >= 0 && Height >= 0 &&
                    Width <= kMaxElementCells * Scale && Height <= kMaxElementCells * Scale;
  // At scale 20 the largest accepted side is 8 * 20 = 160. Failing the stream makes the caller see
  // a damaged record just as it sees a short one.
  if (in.Ok() && !sane) in.Fail();
  // Even after a failure the element keeps a usable scale and size, since Layout still runs below.
  if (!sane) {
    Scale = 20;
    Width = Height = Scale;
  }
  LabelAngle = 0;
  InPalette = Operable = Captured = 0;
  Mark = kMarkNone;
  // Links are not part of the record, and this clears only the element's own side, so reading
  // belongs before connecting.
  ClearLinks();
  ResetRouteSearch();
  Layout();
  return in.Ok();
}

void Element::Redraw() {
  if (!Owner) return;
  std::unique_ptr<platform::DeviceContext> dc = Owner->OpenDrawingContext();
  if (dc) {
    Draw(*dc, false);
  } else {
    // The window is drawing already (a feedback change paints its elements through one
    // context): it paints this element with its next picture instead.
    Owner->InvalidateElement(*this, 0);
  }
}

void Element::InvalidateSelf() {
  if (Owner) Owner->InvalidateElement(*this, kInvalidateErase | kInvalidateUpdateNow | kInvalidateBounds);
}

void Element::ReleaseRouteLock() {
  State = kStateNormal;
  Redraw();
}

// Asks through the virtual Link, so a class that answers it differently is heard, whereas HasLinks
// reads the stored array.
bool Element::LinkInAnyDirection() const {
  return Link(0) || Link(1) || Link(2) || Link(3);
}

int Element::OppositeIndex(int index) {
  switch (index) {
    case -1:
      return -2;
    case -2:
      return -1;
    case -3:
      return -4;
    case -4:
      return -3;
    default:
      // Straight directions turn by half a circle: up 0 gives 2, and left 3 gives 5 % 4 = 1.
      return (index + 2) % 4;
  }
}

// Points match only when exactly equal, and the two output arguments are written only on a match.
// The count is clamped because it comes from an override and must not lead past the 16 places of
// the array.
bool Element::FindMatchingPoint(const Element& other, int direction, platform::Point point,
                                int& otherDirection, platform::Point& otherPoint) const {
  if (&other == this) return false;
  const int opposite = OppositeIndex(direction);
  ConnectionPoints points{};
  const int count = std::clamp<int>(other.GetConnectionPoints(opposite, points), 0, kMaxConnectionPoints);
  for (int i = 0; i < count; ++i) {
    if (points[i] == point) {
      otherDirection = opposite;
      otherPoint = points[i];
      return true;
    }
  }
  return false;
}

int32_t Element::MarkDistance(const Element* a, const Element& b) {
  if (!a) return 32767;
  return std::abs(a->Y - b.Y) + std::abs(a->X - b.X);
}

void Element::DefaultFont(platform::LogFont& font) {
  font = platform::LogFont{};
  font.height = 13;
  font.width = 0;
  font.escapement = 0;
  font.orientation = 0;
  font.weight = platform::FW_NORMAL;
  font.pitchAndFamily = 34;  // variable pitch, Swiss family
  font.faceName.fill(0);
  // Copies the five letters without a terminator; the zeros filled in just before end the name.
  std::memcpy(font.faceName.data(), "Arial", 5);
}

// The element's points are fetched once, with directions -4 to 3 stored at 0 to 7.
// ConnectionIndex::ConnectAndAdd has to make the same links in the same order, so a change to the
// matching here concerns it too.
void ConnectToNeighbours(Element& element, const std::vector<Element*>& candidates) {
  std::array<ConnectionPoints, 8> points{};
  std::array<int, 8> count{};
  std::array<int, 8> left{};
  for (int d = -4; d <= 3; ++d) {
    count[d + 4] = std::clamp<int>(element.GetConnectionPoints(d, points[d + 4]), 0, kMaxConnectionPoints);
    left[d + 4] = count[d + 4];
  }
  for (Element* candidate : candidates) {
    if (!candidate || candidate == &element) continue;
    for (int d = -4; d <= 3; ++d) {
      // ConnectTo sets left to 0, which ends this direction for all later candidates, so the
      // earliest match wins. An override that leaves it above zero lets the search go on.
      for (int i = 0; i < count[d + 4] && left[d + 4] > 0; ++i) {
        int otherDirection = 0;
        platform::Point otherPoint;
        const platform::Point p = points[d + 4][i];
        if (element.FindMatchingPoint(*candidate, d, p, otherDirection, otherPoint)) {
          element.ConnectTo(*candidate, d, otherDirection, p, otherPoint, left[d + 4]);
        }
      }
    }
  }
}

}  // namespace taviro
