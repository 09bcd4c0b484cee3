/*
 * Gives the turnouts their ways, pictures, decoder commands and records. Each class answers one
 * question, where a train entering in a direction leaves for a given position: routing asks it
 * with the set position, drawing with the shown one. Four positions are kept apart: basic, set
 * (wanted or on trial), sent and shown. Switch turns a position into queued commands, and Read
 * restores the record and then repairs positions out of range. The three-way turnout extends the
 * two-way one with a second address; the two-drive slip extends the double slip with a second
 * address and a second set of positions.
 */
#include "elements/solenoid/turnouts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "elements/line_routines.h"
#include "elements/solenoid/address_directory.h"

namespace taviro {
namespace {

using platform::Point;

// Sides and directions share one numbering: 0 up, 1 right, 2 down, 3 left. A train travelling in
// direction d enters at Opposite(d) and, going straight, leaves at side d.
bool IsDirection(int d) {
  return d >= 0 && d <= 3;
}
// Expects 0 to 3. The -1 of an unknown kind would turn into side 1, so callers check the direction
// or Kind first.
int Opposite(int side) {
  return (side + 2) % 4;
}

// The symbol of a two-way turnout: the side of its points, its straight leg, its
// branch, and whether the symbol is drawn as a right-hand turnout.
struct TwoWaySymbol {
  int points;
  int straight;
  int branch;
  bool rightHand;
};
// Indexed by Kind. The hand is seen from the points: kind 0 has its points on the left, so a train
// travels right (1), and the branch at the top (0) is a turn to the left, hence rightHand false.
constexpr TwoWaySymbol kTwoWaySymbols[8] = {
    {3, 1, 0, false}, {3, 1, 2, true}, {1, 3, 0, true}, {1, 3, 2, false},
    {2, 0, 3, false}, {2, 0, 1, true}, {0, 2, 3, true}, {0, 2, 1, false},
};

// The pen of the joined ways for a display state.
platform::COLORREF StateColour(uint8_t state) {
  switch (state) {
    case kStateHighlighted:
      return platform::RGB(0, 255, 255);
    case kStateLocked:
      return platform::RGB(0, 255, 0);
    case kStateOccupied:
      return platform::RGB(255, 0, 0);
    case kStateFlash:
      return platform::RGB(255, 255, 255);
    default:
      return platform::RGB(0, 0, 0);
  }
}

// Used for the unjoined ways of the two-drive slip only; the other turnouts draw theirs in the pen
// already selected.
constexpr platform::COLORREF kUnjoinedGrey = platform::RGB(127, 127, 127);

// The midpoint of a side of a w x h rectangle, relative to its corner.
Point SideMidpoint(int side, int w, int h) {
  // The right and lower sides give w and h, not w - 1 and h - 1. That is the first column or row
  // of the next cell, so two equal cells side by side get the same connection point.
  switch (side) {
    case 0:
      return {w / 2, 0};
    case 1:
      return {w, h / 2};
    case 2:
      return {w / 2, h};
    default:
      return {0, h / 2};
  }
}

// A band of three pixels from a to b (relative to origin) with the drawing library's
// routines. An end on a left or right side meets a horizontal neighbour, one on the
// upper or lower side a vertical one; the routine is chosen so that the band's ends
// line up with those neighbours (a crossing's centre takes what the other end leaves).
void ThickLine(platform::DeviceContext& dc, Point origin, WayEnd a, WayEnd b) {
  // Puts the left end first, or the upper one when both share a column, so that below a comparison
  // of y alone tells a rising band from a falling one.
  if (b.at.x < a.at.x || (b.at.x == a.at.x && b.at.y < a.at.y)) std::swap(a, b);
  const LineRoutines& lines = Lines();
  auto x = [&origin](int v) { return static_cast<int16_t>(origin.x + v); };
  auto y = [&origin](int v) { return static_cast<int16_t>(origin.y + v); };
  if (a.at.y == b.at.y) {
    lines.LineHor3(dc, x(a.at.x), x(b.at.x), y(a.at.y));
    return;
  }
  if (a.at.x == b.at.x) {
    lines.LineVer3(dc, x(a.at.x), y(a.at.y), y(b.at.y));
    return;
  }
  // Does the left end meet a vertical neighbour (shifted along x)?
  bool startAlongX = a.side == 0 || a.side == 2;
  // A side of -1 marks an end inside the cell. If b lies on a left or right side, the inner end is
  // taken as shifted along x, and otherwise along y.
  if (a.side < 0) startAlongX = !(b.side == 0 || b.side == 2);
  if (b.at.y < a.at.y) {  // rising to the right
    if (startAlongX) {
      // A band starting on the lower edge keeps its first row inside the cell.
      const int sx = a.side == 2 ? a.at.x + 1 : a.at.x;
      const int sy = a.side == 2 ? a.at.y - 1 : a.at.y;
      // A start at (10, 20) on the lower side is drawn from (11, 19), one step along the band.
      lines.Line2Diag3(dc, x(sx), y(sy), x(b.at.x), y(b.at.y));
    } else {
      lines.Line3Diag3(dc, x(a.at.x), y(a.at.y), x(b.at.x), y(b.at.y));
    }
  } else if (startAlongX) {
    lines.Line4Diag3(dc, x(a.at.x), y(a.at.y), x(b.at.x), y(b.at.y));
  } else {
    lines.Line5Diag3(dc, x(a.at.x), y(a.at.y), x(b.at.x), y(b.at.y));
  }
}

// A way not joined: one pixel in the pen the context holds.
void ThinLine(platform::DeviceContext& dc, Point origin, WayEnd a, WayEnd b) {
  dc.MoveTo(origin.x + a.at.x, origin.y + a.at.y);
  dc.LineTo(origin.x + b.at.x, origin.y + b.at.y);
}

// Every field is written, so a repeated Layout leaves nothing over from an earlier one.
void Place(LabelLayout& label, int x, int y, unsigned align, int dx) {
  label.offsetX = static_cast<int16_t>(x);
  label.offsetY = static_cast<int16_t>(y);
  label.align = static_cast<int16_t>(align);
  label.extraX = static_cast<int16_t>(dx);
  label.extraY = 0;
}

constexpr unsigned kLeftTop = platform::TA_LEFT | platform::TA_TOP;
constexpr unsigned kLeftBottom = platform::TA_LEFT | platform::TA_BOTTOM;
constexpr unsigned kRightTop = platform::TA_RIGHT | platform::TA_TOP;
constexpr unsigned kRightBottom = platform::TA_RIGHT | platform::TA_BOTTOM;

// For the keyword OBEN the text ends in " (OBEN?) !".
QString KeywordError(const QString& head, const QString& keyword) {
  return head + QStringLiteral(" (") + keyword + QStringLiteral("?) !");
}

// Copies an element through its record, as a saved page would carry it.
template <class T>
std::unique_ptr<Element> CloneThroughRecord(const T& self, ElementOwner* owner) {
  // T must be the element's own class, which is why each class has its own Clone. LabelAngle is
  // set by hand, so the clone has it whatever the record carries.
  auto copy = CopyThroughRecord(self, owner);
  copy->LabelAngle = self.LabelAngle;
  return copy;
}

// Works for drives with two positions only: any value other than 0 becomes 0, so the result is 0
// or 1.
int8_t ToggledPosition(int8_t position) {
  return position == 0 ? int8_t{1} : int8_t{0};
}

}  // namespace

// ---------------------------------------------------------------- TwoWayTurnout

TwoWayTurnout::TwoWayTurnout(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : SolenoidArticle(owner, x, y, scale, kind) {
  // A new turnout lies straight: "LINKS" for a right-hand one, "RECHTS" for a left-hand one.
  const bool right = kind == 1 || kind == 2 || kind == 5 || kind == 6;
  // The kinds listed above are those with rightHand set in kTwoWaySymbols; the two must stay in
  // step.
  rightHand = right ? 1 : 0;
  // All four positions start equal, so what is wanted, sent and shown agree from the beginning.
  setPosition = basicPosition = shownPosition = sentPosition = right ? kTurnoutLeft : kTurnoutRight;
  LabelShown = kTurnoutLabelGroup;
  Layout();
}

// An unknown kind gives -1 here and in the next two methods. No side has that number, so a
// comparison with a side fails without a further check.
int TwoWayTurnout::PointsSide() const {
  return Kind < 8 ? kTwoWaySymbols[Kind].points : -1;
}
int TwoWayTurnout::StraightSide() const {
  return Kind < 8 ? kTwoWaySymbols[Kind].straight : -1;
}
int TwoWayTurnout::BranchSide() const {
  return Kind < 8 ? kTwoWaySymbols[Kind].branch : -1;
}
// Follows the hand the symbol is drawn with, not the rightHand field that the dialog can change,
// because the drawn legs do not move with that field.
int8_t TwoWayTurnout::SymbolDivergingPosition() const {
  return Kind < 8 && kTwoWaySymbols[Kind].rightHand ? kTurnoutRight : kTurnoutLeft;
}

uint8_t TwoWayTurnout::CommandFor(int position) const {
  // 34 drives the diverging way: "LINKS" of a left-hand turnout, "RECHTS" of a right-hand one.
  const int p = position == kTurnoutRight ? 1 : 0;
  // A left-hand turnout gets 34 for "LINKS" and 33 for "RECHTS". For a right-hand one (p + 1) % 2
  // swaps them: 33 for "LINKS", 34 for "RECHTS".
  return static_cast<uint8_t>(kCommandRed - (rightHand ? (p + 1) % 2 : p));
}

// A train coming in at the points can be sent any way the turnout has; from a leg there is one
// way, whatever the position.
int16_t TwoWayTurnout::PathCount(int16_t direction) const {
  return EntersAtPoints(direction) ? PositionCount() : 1;
}

bool TwoWayTurnout::EntersAtPoints(int16_t direction) const {
  return IsDirection(direction) && Opposite(direction) == PointsSide();
}

bool TwoWayTurnout::EntersAtBranch(int16_t direction) const {
  if (!IsDirection(direction) || Kind >= 8) return false;
  // Which end counts as diverging follows the hand set in the dialog: with the hand
  // of the symbol it is the branch, with the other hand the straight leg.
  const bool symbolHand = (rightHand != 0) == kTwoWaySymbols[Kind].rightHand;
  // Kind 0 with its own hand counts the upper end, entered in direction 2. With rightHand set to 1
  // it counts the right end instead, entered in direction 3.
  return Opposite(direction) == (symbolHand ? BranchSide() : StraightSide());
}

// The result is a direction of travel, which is also the side the train leaves by. Kind 0 entered
// in direction 1 gives 0 (up) in the diverging position and 1 otherwise. Entered from the branch
// it leads to the points in either position, and a direction that fits no way comes back
// unchanged.
int16_t TwoWayTurnout::ExitFor(int16_t direction, int position) const {
  if (!IsDirection(direction) || Kind >= 8) return direction;
  const int enter = Opposite(direction);
  if (enter == PointsSide()) return position == SymbolDivergingPosition() ? BranchSide() : direction;
  if (enter == BranchSide()) return static_cast<int16_t>(PointsSide());
  return direction;
}

int16_t TwoWayTurnout::ExitDirection(int16_t direction) const {
  // Uses the set position, which a route search changes while trying ways; the picture keeps to
  // shownPosition meanwhile.
  return ExitFor(direction, setPosition);
}

bool TwoWayTurnout::IsTrackEnd(int direction) const {
  const auto d = static_cast<int16_t>(direction);
  // The diverging position follows the dialog's rightHand here, as EntersAtBranch does, whereas
  // ExitFor follows the symbol.
  const int8_t diverging = rightHand ? kTurnoutRight : kTurnoutLeft;
  return (EntersAtPoints(d) && setPosition == diverging) || EntersAtBranch(d);
}

int16_t TwoWayTurnout::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (!IsDirection(direction) || Kind >= 8) return 0;
  // A two-way turnout leaves one side of its cell without track. For kind 0 that is side 2, where
  // the answer is 0 and points stays untouched.
  if (direction != PointsSide() && direction != StraightSide() && direction != BranchSide()) return 0;
  const Point p = SideMidpoint(direction, Width, Height);
  points[0] = {X + p.x, Y + p.y};
  return 1;
}

bool TwoWayTurnout::HitTest(platform::Point p) const {
  if (!Element::HitTest(p)) return false;
  // In the palette, while marked or with its label shown, the turnout takes the whole cell; the
  // label lies in the very part that is given up otherwise.
  if (InPalette || Mark != kMarkNone || LabelShown != 0) return true;
  // On a page the quarter of the cell away from the branch belongs to the neighbours.
  const int W = Width;
  const int H = Height;
  switch (Kind) {
    case 0:
    case 2:
      // The branch is at the top, so the lower quarter is left out: with H = 20 the rows Y to Y +
      // 14 hit.
      return p.y < Y + H - H / 4;
    case 1:
    case 3:
      return p.y >= Y + H / 4;
    case 4:
    case 6:
      return p.x < X + W - W / 4;
    case 5:
    case 7:
      return p.x >= X + W / 4;
    default:
      return true;
  }
}

void TwoWayTurnout::DrawWays(platform::DeviceContext& dc, int position) {
  if (Kind >= 8) return;
  const Point origin{X, Y};
  const WayEnd points{SideMidpoint(PointsSide(), Width, Height), PointsSide()};
  const WayEnd straight{SideMidpoint(StraightSide(), Width, Height), StraightSide()};
  const WayEnd branch{SideMidpoint(BranchSide(), Width, Height), BranchSide()};
  // Entered at the points, the shown position leads into one of the two legs.
  const int16_t exit = ExitFor(static_cast<int16_t>(Opposite(PointsSide())), position);
  // Any position other than the symbol's diverging one is drawn straight.
  const bool diverging = exit == BranchSide();
  // The way not joined first, so the joined one lies on top where they meet.
  ThinLine(dc, origin, points, diverging ? straight : branch);
  // The caller's pen is kept and selected again at the end; the thin line above relies on that pen
  // still being in place.
  const platform::Pen old = dc.SelectPen({platform::PS_SOLID, 1, StateColour(State)});
  ThickLine(dc, origin, points, diverging ? branch : straight);
  dc.SelectPen(old);
}

void TwoWayTurnout::Draw(platform::DeviceContext& dc, bool full) {
  SolenoidArticle::Draw(dc, full);
  // Drawn from shownPosition, so a position that is only being tried does not appear on the page.
  DrawWays(dc, shownPosition);
}

// The label starts at the points end and lies in the half away from the branch. Kind 0 has points
// on the left and its branch at the top: the text's upper left corner sits at (0, h / 2) and it
// runs through the lower half.
void TwoWayTurnout::Layout() {
  SolenoidArticle::Layout();
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      Place(LabelRecord, 0, h / 2, kLeftTop, 1);
      break;
    case 1:
      Place(LabelRecord, 0, h / 2, kLeftBottom, 1);
      break;
    case 2:
      Place(LabelRecord, w, h / 2, kRightTop, -1);
      break;
    case 3:
      Place(LabelRecord, w, h / 2, kRightBottom, -1);
      break;
    case 4:
      Place(LabelRecord, w / 2, h, kLeftBottom, 2);
      break;
    case 5:
      Place(LabelRecord, w / 2, h, kRightBottom, -1);
      break;
    case 6:
      Place(LabelRecord, w / 2, 0, kLeftTop, 2);
      break;
    case 7:
      Place(LabelRecord, w / 2, 0, kRightTop, -1);
      break;
    default:
      break;
  }
}

void TwoWayTurnout::Rescale(int16_t newScale) {
  SolenoidArticle::Rescale(newScale);
  // The label offsets are fractions of Width and Height, so they must be worked out again after
  // the size changes.
  Layout();
}

std::unique_ptr<Element> TwoWayTurnout::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

// The resource name is the one TurnoutDialogFor gives for this class; change both together.
void TwoWayTurnout::EditProperties(PropertyDialogService* window, bool& changed) {
  EditTurnoutProperties(*this, Proposed, QStringLiteral("WPARAM"), window, changed);
}

// The comparison is case-sensitive and errorText is written only on failure. A caller must check
// for -1 before passing the result on, since SetPosition of the two-drive slip reads -1 as "keep
// the current position".
int TwoWayTurnout::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  if (keyword == QLatin1String("LINKS")) return kTurnoutLeft;
  if (keyword == QLatin1String("RECHTS")) return kTurnoutRight;
  errorText =
      KeywordError(QStringLiteral("\n\rUngültige Stellung bei Weiche %1 ").arg(decoderAddress), keyword);
  return -1;
}

void TwoWayTurnout::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  const int8_t p = Resolve(position);
  // The queued position and the command byte both come from the resolved value, so they cannot
  // disagree.
  QueueCommands(dueTick, p, CommandFor(p), decoderAddress, redrawMode);
}

void TwoWayTurnout::SanitizePositions() {
  // A damaged record must not make up command bytes: keep the positions the class has,
  // falling back to the straight way ("MITTE" of a three-way turnout, which has three).
  const int8_t fallback = PositionCount() > 2 ? kTurnoutMiddle : rightHand ? kTurnoutLeft : kTurnoutRight;
  if (setPosition < 0 || setPosition >= PositionCount()) setPosition = fallback;
  if (basicPosition < 0 || basicPosition >= PositionCount()) basicPosition = fallback;
  // What is shown and what counts as sent start from the position just read, after it has been
  // repaired.
  shownPosition = sentPosition = setPosition;
}

// Read takes the fields in this same order. The reserved bytes go out as they came in, which keeps
// the record's layout.
void TwoWayTurnout::Write(platform::OutStream& out) const {
  SolenoidArticle::Write(out);
  out.PutByte(rightHand);
  out.PutBytes(TurnoutReserved.data(), static_cast<int>(TurnoutReserved.size()));
}

bool TwoWayTurnout::Read(platform::InStream& in) {
  const bool ok = SolenoidArticle::Read(in);
  // Must be read before SanitizePositions, whose fallback depends on the hand.
  rightHand = in.GetByte();
  for (auto& b : TurnoutReserved)
    b = in.GetByte();
  SanitizePositions();
  // A failure in the base part does not stop the reading above; it is kept in ok and makes the
  // whole result false.
  return ok && in.Ok();
}

// ---------------------------------------------------------------- ThreeWayTurnout

ThreeWayTurnout::ThreeWayTurnout(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TwoWayTurnout(owner, x, y, scale, kind) {
  setPosition = basicPosition = shownPosition = sentPosition = kTurnoutMiddle;
  secondAddress = 0;
  // The call in the base constructor ran the base's Layout, because this class was not yet
  // constructed. Only this one places the second label.
  Layout();
}

// Kinds 0 to 3 have their points on the left, right, lower and upper side; other kinds give -1.
int ThreeWayTurnout::ThreeWayPointsSide() const {
  static constexpr int kPoints[4] = {3, 1, 2, 0};
  return Kind < 4 ? kPoints[Kind] : -1;
}

bool ThreeWayTurnout::EntersAtPoints(int16_t direction) const {
  return IsDirection(direction) && Opposite(direction) == ThreeWayPointsSide();
}

bool ThreeWayTurnout::EntersAtBranch(int16_t direction) const {
  // Without the Kind test an unknown kind would pass: its points side of -1 equals no entry side,
  // and Opposite(-1) is 1, so entries at the other three sides would count as branches.
  if (!IsDirection(direction) || Kind >= 4) return false;
  const int enter = Opposite(direction);
  return enter != ThreeWayPointsSide() && enter != Opposite(ThreeWayPointsSide());
}

// For kind 0 entered in direction 1, "LINKS" gives (1 + 3) % 4 = 0 (up), "RECHTS" gives 2 (down)
// and "MITTE" keeps 1. Adding 3 instead of subtracting 1 keeps the value from going negative.
int16_t ThreeWayTurnout::ExitFor(int16_t direction, int position) const {
  if (!IsDirection(direction) || Kind >= 4) return direction;
  if (EntersAtPoints(direction)) {
    // "LINKS" and "RECHTS" as seen from the points: a turn to the left or the right.
    if (position == kTurnoutLeft) return static_cast<int16_t>((direction + 3) % 4);
    if (position == kTurnoutRight) return static_cast<int16_t>((direction + 1) % 4);
    return direction;
  }
  if (EntersAtBranch(direction)) return static_cast<int16_t>(ThreeWayPointsSide());
  return direction;
}

bool ThreeWayTurnout::IsTrackEnd(int direction) const {
  const auto d = static_cast<int16_t>(direction);
  // "MITTE" is the one straight way, so either other position counts at the points, and the hand
  // plays no part here.
  return (EntersAtPoints(d) && setPosition != kTurnoutMiddle) || EntersAtBranch(d);
}

int16_t ThreeWayTurnout::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  // All four sides carry track, so a valid direction is enough to get a point.
  if (!IsDirection(direction)) return 0;
  const Point p = SideMidpoint(direction, Width, Height);
  points[0] = {X + p.x, Y + p.y};
  return 1;
}

void ThreeWayTurnout::Draw(platform::DeviceContext& dc, bool full) {
  // Skips TwoWayTurnout::Draw, which would draw a two-way symbol as well, since kinds 0 to 3 are
  // valid there too.
  SolenoidArticle::Draw(dc, full);
  if (Kind >= 4) return;
  const Point origin{X, Y};
  const int pointsSide = ThreeWayPointsSide();
  const auto travel = static_cast<int16_t>(Opposite(pointsSide));
  const WayEnd points{SideMidpoint(pointsSide, Width, Height), pointsSide};
  // The three legs in the order of the positions: "LINKS", "RECHTS", "MITTE".
  const int legs[3] = {(travel + 3) % 4, (travel + 1) % 4, travel};
  const int16_t exit = ExitFor(travel, shownPosition);
  for (int leg : legs) {
    // The two legs the shown position does not reach come first, so the joined way is drawn over
    // them at the points.
    if (leg != exit) ThinLine(dc, origin, points, {SideMidpoint(leg, Width, Height), leg});
  }
  const platform::Pen old = dc.SelectPen({platform::PS_SOLID, 1, StateColour(State)});
  ThickLine(dc, origin, points, {SideMidpoint(exit, Width, Height), exit});
  dc.SelectPen(old);
}

// The first number lies on the side of "LINKS" as seen from the points, the second on that of
// "RECHTS". For kind 0 they stand above and below the middle line; for kind 1, travelled the other
// way, they change places.
void ThreeWayTurnout::Layout() {
  TrackElement::Layout();
  SecondLabelRecord = LabelLayout{};
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      Place(LabelRecord, w / 2, h / 2, kLeftBottom, 0);
      Place(SecondLabelRecord, w / 2, h / 2, kLeftTop, 0);
      break;
    case 1:
      Place(LabelRecord, w / 2, h / 2, kRightTop, 0);
      Place(SecondLabelRecord, w / 2, h / 2, kRightBottom, 0);
      break;
    case 2:
      Place(LabelRecord, w / 2, h - 2, kRightTop, -1);
      // Both numbers of this kind hang from h - 2 and so reach below the cell.
      Place(SecondLabelRecord, w / 2, h - 2, kLeftTop, 2);
      break;
    case 3:
      Place(LabelRecord, w / 2, 2, kLeftBottom, 2);
      Place(SecondLabelRecord, w / 2, 2, kRightBottom, -1);
      break;
    default:
      break;
  }
}

void ThreeWayTurnout::GetBounds(platform::Rect& rect) const {
  TwoWayTurnout::GetBounds(rect);
  // The second label can stand outside the cell; without it in the bounds, a repaint would miss
  // that part.
  IncludeLabel(rect, SecondLabelRecord);
}

void ThreeWayTurnout::Rescale(int16_t newScale) {
  TwoWayTurnout::Rescale(newScale);
}

std::unique_ptr<Element> ThreeWayTurnout::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

void ThreeWayTurnout::EditProperties(PropertyDialogService* window, bool& changed) {
  EditTurnoutProperties(*this, Proposed, QStringLiteral("3WPARAM"), window, changed);
}

void ThreeWayTurnout::DrawLabels(platform::DeviceContext& dc) {
  SolenoidArticle::DrawLabels(dc);
  // Address 0 means that no second number is drawn, even with labels shown.
  if (LabelShown != 0 && secondAddress != 0) DrawNumber(dc, secondAddress, SecondLabelRecord);
}

int ThreeWayTurnout::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  if (keyword == QLatin1String("LINKS")) return kTurnoutLeft;
  if (keyword == QLatin1String("RECHTS")) return kTurnoutRight;
  if (keyword == QLatin1String("MITTE")) return kTurnoutMiddle;
  errorText = KeywordError(QStringLiteral("\n\rUngültige Stellung bei Dreiwegweiche %1/%2 ")
                               .arg(decoderAddress)
                               .arg(secondAddress),
                           keyword);
  return -1;
}

// One position needs a command at each of the two addresses; both sets are made from the same
// resolved value.
void ThreeWayTurnout::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  const int8_t p = Resolve(position);
  QueueCommands(dueTick, p, FirstCommandFor(p), decoderAddress, redrawMode);
  QueueCommands(dueTick, p, SecondCommandFor(p), secondAddress, redrawMode);
}

void ThreeWayTurnout::Write(platform::OutStream& out) const {
  TwoWayTurnout::Write(out);
  // The second address follows the complete two-way record, so Read must let the base finish
  // before it takes this word.
  out.PutWord(secondAddress);
}

bool ThreeWayTurnout::Read(platform::InStream& in) {
  const bool ok = TwoWayTurnout::Read(in);
  secondAddress = in.GetWord();
  return ok && in.Ok();
}

// ---------------------------------------------------------------- DoubleSlip

DoubleSlip::DoubleSlip(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : SolenoidArticle(owner, x, y, scale, kind) {
  // Kinds 0 and 1 are two cells wide, the others two cells tall; at scale 20 that makes a Width or
  // Height of 40. This must be set before Layout, which measures from it.
  if (kind <= 1) {
    Width = static_cast<int16_t>(2 * scale);
  } else {
    Height = static_cast<int16_t>(2 * scale);
  }
  setPosition = basicPosition = shownPosition = sentPosition = kSlipCrossing;
  impulseCount = 2;
  LabelShown = kTurnoutLabelGroup;
  Layout();
}

// Two ends sit in the middle of the short sides, the other two a quarter in from opposite corners.
// Kind 0 at 40 x 20 has its upper end at (10, 0), right (40, 10), lower (30, 20) and left (0, 10),
// so both crossing ways pass through the centre (20, 10).
WayEnd DoubleSlip::EndAt(int side) const {
  const int w = Width;
  const int h = Height;
  const bool wide = Kind <= 1;
  switch (side) {
    case 0:
      if (wide) return {{Kind == 0 ? w / 4 : w - w / 4, 0}, 0};
      return {{w / 2, 0}, 0};
    case 1:
      if (wide) return {{w, h / 2}, 1};
      return {{w, Kind == 2 ? h / 4 : h - h / 4}, 1};
    case 2:
      if (wide) return {{Kind == 0 ? w - w / 4 : w / 4, h}, 2};
      return {{w / 2, h}, 2};
    default:
      if (wide) return {{0, h / 2}, 3};
      return {{0, Kind == 2 ? h - h / 4 : h / 4}, 3};
  }
}

bool DoubleSlip::EndInFirstCell(int side) const {
  const WayEnd end = EndAt(side);
  // The first cell is the left one of a wide slip and the upper one of a tall slip.
  if (Kind <= 1) return end.at.x < Width / 2 || (end.at.x == Width / 2 && side == 3);
  return end.at.y < Height / 2 || (end.at.y == Height / 2 && side == 0);
}

int DoubleSlip::DivergingPartnerOfSide(int side) const {
  // Kinds 1 and 2 join up with left and down with right; kinds 0 and 3 up with right
  // and down with left.
  static constexpr int kKinds12[4] = {3, 2, 1, 0};
  static constexpr int kKinds03[4] = {1, 0, 3, 2};
  // The pairs work both ways: for kind 0 side 3 gives 2 and side 2 gives 3. A diverging way thus
  // joins an end in one cell with an end in the other.
  if (!IsDirection(side)) return -1;
  return (Kind == 1 || Kind == 2) ? kKinds12[side] : kKinds03[side];
}

int16_t DoubleSlip::ExitForPosition(int16_t direction, int position) const {
  if (!IsDirection(direction) || Kind >= 4 || position != kSlipDiverging) return direction;
  // Kind 0 entered in direction 1 comes in at side 3, whose partner is 2, so the train leaves
  // downwards.
  return static_cast<int16_t>(DivergingPartnerOfSide(Opposite(direction)));
}

int16_t DoubleSlip::ExitDirection(int16_t direction) const {
  return ExitForPosition(direction, setPosition);
}

bool DoubleSlip::IsTrackEnd(int /*direction*/) const {
  // In the diverging position each of the four entries turns off, so the direction does not
  // matter.
  return setPosition == kSlipDiverging;
}

int16_t DoubleSlip::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (!IsDirection(direction) || Kind >= 4) return 0;
  const WayEnd end = EndAt(direction);
  points[0] = {X + end.at.x, Y + end.at.y};
  return 1;
}

// Here joined(from, to) answers whether a train entering at side from leaves at side to. With
// halves set, each way is cut in two so that either end can show the position of its own drive;
// otherwise one answer serves the whole way.
template <class Joined>
void DoubleSlip::DrawSlipWays(platform::DeviceContext& dc, bool halves, Joined joined) {
  if (Kind >= 4) return;
  const Point origin{X, Y};
  const platform::Pen statePen{platform::PS_SOLID, 1, StateColour(State)};
  const platform::Pen grey{platform::PS_SOLID, 1, kUnjoinedGrey};
  // The four ways: straight across, diagonal across, and the two diverging ones.
  const int straightA = Kind <= 1 ? 3 : 0;
  const int diagonalA = Kind <= 1 ? 0 : 3;
  // For kind 0 straightA is 3 and d1 is 2, which makes the ways 3-1, 0-2, 3-2 and 1-0.
  const int d1 = DivergingPartnerOfSide(straightA);
  const std::pair<int, int> ways[4] = {{straightA, Opposite(straightA)},
                                       {diagonalA, Opposite(diagonalA)},
                                       {straightA, d1},
                                       {Opposite(straightA), DivergingPartnerOfSide(Opposite(straightA))}};
  struct Piece {
    WayEnd from;
    WayEnd to;
    bool thick;
  };
  std::vector<Piece> pieces;
  // The side of -1 tells ThickLine that this end touches no neighbour.
  const WayEnd centre{{Width / 2, Height / 2}, -1};
  for (const auto& [p, q] : ways) {
    const WayEnd a = EndAt(p);
    const WayEnd b = EndAt(q);
    const bool crossing = q == Opposite(p);
    const WayEnd middle = crossing ? centre : WayEnd{{(a.at.x + b.at.x) / 2, (a.at.y + b.at.y) / 2}, -1};
    if (halves) {
      pieces.push_back({a, middle, joined(p, q)});
      // Asked from the other end, which may belong to the other drive; the two halves of a way can
      // therefore differ.
      pieces.push_back({middle, b, joined(q, p)});
    } else if (crossing && a.at.x != b.at.x && a.at.y != b.at.y) {
      // The diagonal in two bands that meet at the centre, so both ends line up.
      const bool thick = joined(p, q);
      pieces.push_back({a, centre, thick});
      pieces.push_back({centre, b, thick});
    } else {
      pieces.push_back({a, b, joined(p, q)});
    }
  }
  // Ways not joined first, so the joined ones lie on top where they meet.
  if (halves) {
    // The grey pen is selected for split ways only, and the old pen is put back before the state
    // pen is taken.
    const platform::Pen old = dc.SelectPen(grey);
    for (const Piece& piece : pieces)
      if (!piece.thick) ThinLine(dc, origin, piece.from, piece.to);
    dc.SelectPen(old);
  } else {
    for (const Piece& piece : pieces)
      if (!piece.thick) ThinLine(dc, origin, piece.from, piece.to);
  }
  const platform::Pen old = dc.SelectPen(statePen);
  for (const Piece& piece : pieces)
    if (piece.thick) ThickLine(dc, origin, piece.from, piece.to);
  dc.SelectPen(old);
}

void DoubleSlip::Draw(platform::DeviceContext& dc, bool full) {
  SolenoidArticle::Draw(dc, full);
  const int position = shownPosition;
  DrawSlipWays(dc, false, [this, position](int from, int to) {
    // The callback gets the side of entry, while ExitForPosition wants the direction of travel,
    // hence Opposite.
    return ExitForPosition(static_cast<int16_t>(Opposite(from)), position) == to;
  });
}

void DoubleSlip::Layout() {
  SolenoidArticle::Layout();
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      // In a wide slip h is the width of one cell, so (h / 2, h / 2) is the middle of the first
      // cell.
      Place(LabelRecord, h / 2, h / 2, kRightBottom, -1);
      break;
    case 1:
      Place(LabelRecord, h / 2, h / 2, kRightTop, -1);
      break;
    case 2:
      Place(LabelRecord, w / 4, 0, kRightTop, 1);
      break;
    case 3:
      Place(LabelRecord, w - w / 4, 0, kLeftTop, 0);
      break;
    default:
      break;
  }
}

void DoubleSlip::Rescale(int16_t newScale) {
  SolenoidArticle::Rescale(newScale);
  Layout();
}

std::unique_ptr<Element> DoubleSlip::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

void DoubleSlip::EditProperties(PropertyDialogService* window, bool& changed) {
  EditTurnoutProperties(*this, Proposed, QStringLiteral("DKWPARAM"), window, changed);
}

int DoubleSlip::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  if (keyword == QLatin1String("ABZWEIG")) return kSlipDiverging;
  if (keyword == QLatin1String("KREUZEN")) return kSlipCrossing;
  errorText = KeywordError(QStringLiteral("\n\rUngültige Stellung bei DKW %1 ").arg(decoderAddress), keyword);
  return -1;
}

void DoubleSlip::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  const int8_t p = Resolve(position);
  QueueCommands(dueTick, p, CommandFor(p), decoderAddress, redrawMode);
}

void DoubleSlip::SanitizePositions() {
  // Only 0 and 1 exist for a slip. Anything else from a record falls back to crossing, so no
  // command is made from a stray value.
  if (setPosition < 0 || setPosition > 1) setPosition = kSlipCrossing;
  if (basicPosition < 0 || basicPosition > 1) basicPosition = kSlipCrossing;
  shownPosition = sentPosition = setPosition;
}

void DoubleSlip::Write(platform::OutStream& out) const {
  SolenoidArticle::Write(out);
  out.PutBytes(SlipReserved.data(), static_cast<int>(SlipReserved.size()));
}

bool DoubleSlip::Read(platform::InStream& in) {
  const bool ok = SolenoidArticle::Read(in);
  // The reserved bytes must be taken even though nothing here uses them, or the fields a derived
  // class reads next would be out of place.
  for (auto& b : SlipReserved)
    b = in.GetByte();
  SanitizePositions();
  return ok && in.Ok();
}

// ---------------------------------------------------------------- DoubleSlipTwoDrives

DoubleSlipTwoDrives::DoubleSlipTwoDrives(ElementOwner* owner, int16_t x, int16_t y, int16_t scale,
                                         uint8_t kind)
    : DoubleSlip(owner, x, y, scale, kind) {
  // The start value leaves the way along the slip's long side straight at both drives: in kind 1,
  // position 1 ("RECHTS") diverges only at the upper and lower ends.
  const int8_t start = (kind % 2) ? int8_t{1} : int8_t{0};
  setPosition = basicPosition = shownPosition = sentPosition = start;
  driveBSetPosition = driveBBasicPosition = driveBShownPosition = driveBSentPosition = start;
  driveBAddress = 0;
  // Needed again for drive b's label, which the base constructor's Layout does not place.
  Layout();
}

// Tells which drive a train meets first: the one in the cell it enters. AdvancePosition and
// BeginTrials take false to mean drive b.
bool DoubleSlipTwoDrives::DriveAServes(int16_t direction) const {
  return IsDirection(direction) && Kind < 4 && EndInFirstCell(Opposite(direction));
}

bool DoubleSlipTwoDrives::InDriveACell(int x, int y) const {
  // The left cell of a wide slip, the upper cell of a tall one.
  if (Kind <= 1) return x < X + Height;
  return y < Y + Width;
}

int16_t DoubleSlipTwoDrives::ExitForDrives(int16_t direction, int a, int b) const {
  if (!IsDirection(direction) || Kind >= 4) return direction;
  const int enter = Opposite(direction);
  // Only the drive at the entry end decides the way; the other drive's position has no influence
  // on the result.
  const int drive = EndInFirstCell(enter) ? a : b;
  // Each end diverges in one position of the drive at its end: for kinds 0 and 3
  // the upper and lower ends in "LINKS", the side ends in "RECHTS"; kinds 1 and 2
  // the other way round.
  const bool upperOrLower = enter % 2 == 0;
  const bool kinds03 = Kind == 0 || Kind == 3;
  const int divergesAt = (upperOrLower == kinds03) ? kTurnoutLeft : kTurnoutRight;
  // For kind 0 entered in direction 1, the end is side 3 at drive a, which diverges in "RECHTS".
  // With a in that position the exit is 2 (down), otherwise 1.
  return drive == divergesAt ? static_cast<int16_t>(DivergingPartnerOfSide(enter)) : direction;
}

int16_t DoubleSlipTwoDrives::ExitDirection(int16_t direction) const {
  return ExitForDrives(direction, setPosition, driveBSetPosition);
}

void DoubleSlipTwoDrives::Draw(platform::DeviceContext& dc, bool full) {
  // Skips DoubleSlip::Draw, which would draw whole ways for a single position.
  SolenoidArticle::Draw(dc, full);
  const int a = shownPosition;
  const int b = driveBShownPosition;
  DrawSlipWays(dc, true, [this, a, b](int from, int to) {
    return ExitForDrives(static_cast<int16_t>(Opposite(from)), a, b) == to;
  });
}

void DoubleSlipTwoDrives::Layout() {
  // Places drive a's number in the first cell; drive b's follows below, mirrored through the
  // centre of the slip into the second cell.
  DoubleSlip::Layout();
  DriveBLabelRecord = LabelLayout{};
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      Place(DriveBLabelRecord, w - h / 2, h / 2, kLeftTop, 2);
      break;
    case 1:
      Place(DriveBLabelRecord, w - h / 2, h / 2, kLeftBottom, 0);
      break;
    case 2:
      Place(DriveBLabelRecord, w - w / 4, h, kLeftBottom, -1);
      break;
    case 3:
      Place(DriveBLabelRecord, w / 4, h, kRightBottom, 1);
      break;
    default:
      break;
  }
}

void DoubleSlipTwoDrives::GetBounds(platform::Rect& rect) const {
  DoubleSlip::GetBounds(rect);
  // Drive b's number can reach past the slip as well, so it has to count for repainting.
  IncludeLabel(rect, DriveBLabelRecord);
}

void DoubleSlipTwoDrives::Rescale(int16_t newScale) {
  DoubleSlip::Rescale(newScale);
}

std::unique_ptr<Element> DoubleSlipTwoDrives::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

void DoubleSlipTwoDrives::EditProperties(PropertyDialogService* window, bool& changed) {
  EditTurnoutProperties(*this, Proposed, QStringLiteral("DKW2PARAM"), window, changed);
}

void DoubleSlipTwoDrives::DrawLabels(platform::DeviceContext& dc) {
  SolenoidArticle::DrawLabels(dc);
  if (LabelShown != 0 && driveBAddress != 0) DrawNumber(dc, driveBAddress, DriveBLabelRecord);
}

int DoubleSlipTwoDrives::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  if (keyword == QLatin1String("LINKS")) return kTurnoutLeft;
  if (keyword == QLatin1String("RECHTS")) return kTurnoutRight;
  errorText = KeywordError(
      QStringLiteral("\n\rUngültige Stellung bei DKW %1/%2 ").arg(decoderAddress).arg(driveBAddress),
      keyword);
  return -1;
}

// Any address other than decoderAddress is taken as drive b's. With the same address on both
// drives only drive a is reached.
void DoubleSlipTwoDrives::SetPosition(uint16_t address, int position, uint32_t dueTick, bool sendNow) {
  if (address == decoderAddress) {
    setPosition = Resolve(position);
  } else {
    driveBSetPosition =
        (position == kCurrentPosition || position == -1) ? driveBSetPosition : static_cast<int8_t>(position);
  }
  // The position has been stored above, so this sends what both drives now hold, not only the one
  // that was addressed.
  if (sendNow) Switch(dueTick, kCurrentPosition, kRedrawAddress);
}

void DoubleSlipTwoDrives::AdvancePosition(int16_t direction) {
  // Only the drive at the entry end is turned, because the other one does not affect where this
  // train goes.
  if (DriveAServes(direction)) {
    setPosition = ToggledPosition(setPosition);
  } else {
    driveBSetPosition = ToggledPosition(driveBSetPosition);
  }
}

bool DoubleSlipTwoDrives::IsInPosition(uint16_t address, int position) const {
  // Compares with what was sent, not with what is set or shown, so a position that is merely on
  // trial does not count.
  if (address == decoderAddress) return Resolve(position) == sentPosition;
  const int p = (position == kCurrentPosition || position == -1) ? driveBSetPosition : position;
  return p == driveBSentPosition;
}

void DoubleSlipTwoDrives::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  // 255 takes each drive's own set position; an explicit one goes to both drives.
  const bool own = position == kCurrentPosition || position == -1;
  const int8_t a = own ? setPosition : static_cast<int8_t>(position);
  const int8_t b = own ? driveBSetPosition : static_cast<int8_t>(position);
  // Drive a's commands carry no redraw; the requested one goes with drive b's, which are queued
  // last.
  QueueCommands(dueTick, a, DriveCommandFor(a), decoderAddress, kRedrawNone);
  QueueCommands(dueTick, b, DriveCommandFor(b), driveBAddress, redrawMode);
}

void DoubleSlipTwoDrives::PositionForClick(int x, int y) {
  // Changes the set position only. Showing it is left to the caller, as TurnoutPictureClicked
  // does.
  if (InDriveACell(x, y)) {
    setPosition = ToggledPosition(setPosition);
  } else {
    driveBSetPosition = ToggledPosition(driveBSetPosition);
  }
}

void DoubleSlipTwoDrives::SetStoredPosition(char which, uint16_t address, int8_t value) {
  if (address == decoderAddress) {
    SolenoidArticle::SetStoredPosition(which, address, value);
    return;
  }
  // The value -1 stands for drive b's set position. kCurrentPosition is 255 and becomes -1 as an
  // int8_t, so it means the same.
  const int8_t v = value == -1 ? driveBSetPosition : value;
  // A is the shown, R the sent and S the set position, in either case of letter; another letter
  // changes nothing.
  switch (which) {
    case 'A':
    case 'a':
      driveBShownPosition = v;
      break;
    case 'R':
    case 'r':
      driveBSentPosition = v;
      break;
    case 'S':
    case 's':
      driveBSetPosition = v;
      break;
    default:
      break;
  }
}

void DoubleSlipTwoDrives::SetRoutePosition(int16_t entry, int16_t mode) {
  TrackElement::SetRoutePosition(entry, mode);
  // Commands still queued from the route's first pass are not queued again.
  const bool aDue = sentPosition != setPosition && !Queued(decoderAddress, setPosition);
  // A drive is due when its set position has not been sent and is not waiting in the queue at that
  // drive's address either.
  const bool bDue = driveBSentPosition != driveBSetPosition && !Queued(driveBAddress, driveBSetPosition);
  if (aDue) Switch(0, kCurrentPosition, kRedrawNone);
  if (bDue) Switch(0, kCurrentPosition, kRedrawNone);
}

void DoubleSlipTwoDrives::ShowState(platform::DeviceContext* dc, uint8_t state) {
  // A dropped route shows the drives where they were sent, but leaves their trial
  // positions alone: the search may still go on from them to the next way.
  const int8_t a = state == kStateNormal ? sentPosition : setPosition;
  const int8_t b = state == kStateNormal ? driveBSentPosition : driveBSetPosition;
  // The white flash comes only when the picture changes, and before the shown positions are
  // replaced, while they still describe the old ways.
  if (shownPosition != a || driveBShownPosition != b) {
    FlashWhite(dc);
    shownPosition = a;
    driveBShownPosition = b;
  }
  if (state != kStateNormal) {
    SavedState = State;
    State = state;
  } else {
    // An occupied turnout goes back to occupied. If a highlighted one was then locked, SavedState
    // holds the highlight of the same route, which must not return, so it becomes normal.
    State = SavedState == kStateLocked || SavedState == kStateHighlighted ? kStateNormal : SavedState;
  }
  RedrawOn(dc);
  Mark = kMarkNone;
}

void DoubleSlipTwoDrives::UndoTrialPosition() {
  // Both drives go back to what was last sent, since a search may have turned either of them.
  setPosition = sentPosition;
  driveBSetPosition = driveBSentPosition;
}

void DoubleSlipTwoDrives::BeginTrials(int16_t entry) {
  DoubleSlip::BeginTrials(entry);
  // Drive b starts from its basic position only if the train enters at its end. Otherwise it keeps
  // its set position, as AdvancePosition will then turn drive a.
  if (!DriveAServes(entry)) driveBSetPosition = driveBBasicPosition;
}

bool DoubleSlipTwoDrives::AllPathsTried() {
  // Saved and put back around the base's check, so that asking the question leaves drive b where
  // the search had it.
  const int8_t driveB = driveBSetPosition;
  const bool all = DoubleSlip::AllPathsTried();
  driveBSetPosition = driveB;
  return all;
}

void DoubleSlipTwoDrives::SyncPosition() {
  // Nothing is queued when both drives are set to their basic positions; if one is not, the single
  // Switch below sends both.
  if (setPosition == basicPosition && driveBSetPosition == driveBBasicPosition) return;
  setPosition = basicPosition;
  driveBSetPosition = driveBBasicPosition;
  Switch(0, kCurrentPosition, kRedrawElement);
}

void DoubleSlipTwoDrives::Operate(unsigned keys) {
  SolenoidArticle::Operate(keys);
  if (IsRouteLocked()) return;
  // The base redraws the other pictures of drive a's address; drive b's may be
  // shown elsewhere as well, and its commands go out without a redraw.
  const AddressDirectory& directory = CurrentAddressDirectory();
  // Applies when this slip is at most the only article at drive a's address while drive b's
  // address is shared, say address 5 used here alone and 6 also by another picture.
  if (directory.List(decoderAddress).size() <= 1 && directory.List(driveBAddress).size() > 1)
    ConfirmPositionForAddress();
}

// Flashes the old ways first, then shows the new ones. State has to be restored before the second
// repaint, or the new ways would appear in the flash colour too.
void DoubleSlipTwoDrives::ConfirmPosition() {
  const uint8_t old = State;
  State = kStateFlash;
  RepaintFrameNow();
  State = old;
  shownPosition = setPosition;
  driveBShownPosition = driveBSetPosition;
  RepaintFrameNow();
}

void DoubleSlipTwoDrives::ConfirmPositionForAddress() {
  // Every picture of either drive follows; nothing more is queued.
  bool self = false;
  const auto follow = [&self, this](uint16_t address, int8_t p) {
    // The loop runs over its own copy of the list, so a change to the directory by a called method
    // would not disturb it.
    const std::vector<SolenoidArticle*> list = CurrentAddressDirectory().List(address);
    for (SolenoidArticle* e : list) {
      if (e == this) self = true;
      // With sendNow false the position is only stored; marking it as sent and confirming it then
      // brings that picture in line without new commands.
      e->SetPosition(address, p, 0, false);
      e->SetStoredPosition('R', address, p);
      e->ConfirmPosition();
    }
  };
  follow(decoderAddress, setPosition);
  follow(driveBAddress, driveBSetPosition);
  // A slip that is not in the directory was not reached by the loops and has to confirm itself.
  if (!self) ConfirmPosition();
}

void DoubleSlipTwoDrives::RegisterContacts() {
  DoubleSlip::RegisterContacts();
  // The slip is one physical article at two addresses: either finds it. (Deleting it
  // needs nothing here; the directory forgets it under every address.)
  CurrentAddressDirectory().Add(driveBAddress, *this);
}

void DoubleSlipTwoDrives::UnregisterContacts() {
  // Removes the entry under the address held now, so this must run before driveBAddress is
  // changed, as ApplyTurnoutParameters does.
  CurrentAddressDirectory().Remove(driveBAddress, *this);
  DoubleSlip::UnregisterContacts();
}

void DoubleSlipTwoDrives::DriveBSanitize() {
  // The same start value as in the constructor: 1 for odd kinds, 0 for even ones.
  const int8_t fallback = (Kind % 2) ? int8_t{1} : int8_t{0};
  if (setPosition < 0 || setPosition > 1) setPosition = fallback;
  if (basicPosition < 0 || basicPosition > 1) basicPosition = fallback;
  if (driveBSetPosition < 0 || driveBSetPosition > 1) driveBSetPosition = fallback;
  if (driveBBasicPosition < 0 || driveBBasicPosition > 1) driveBBasicPosition = fallback;
  shownPosition = sentPosition = setPosition;
  // Drive b's shown and sent positions are not part of what Write stores below, so they are
  // derived from the set one.
  driveBShownPosition = driveBSentPosition = driveBSetPosition;
}

void DoubleSlipTwoDrives::Write(platform::OutStream& out) const {
  DoubleSlip::Write(out);
  out.PutWord(driveBAddress);
  out.PutByte(static_cast<uint8_t>(driveBSetPosition));
  out.PutByte(static_cast<uint8_t>(driveBBasicPosition));
}

bool DoubleSlipTwoDrives::Read(platform::InStream& in) {
  const bool ok = DoubleSlip::Read(in);
  driveBAddress = in.GetWord();
  // A byte such as 200 becomes -56 here, which DriveBSanitize then replaces with the fallback.
  driveBSetPosition = static_cast<int8_t>(in.GetByte());
  driveBBasicPosition = static_cast<int8_t>(in.GetByte());
  DriveBSanitize();
  return ok && in.Ok();
}

}  // namespace taviro
