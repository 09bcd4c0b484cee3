/*
 * Draws, links and hit-tests a one-cell piece of track whose geometry follows from Shape(), a
 * number from 0 to 13. ComputeLine turns shape and size into two end points that DrawLine paints
 * in the colour of the current State, so it has to run again after a change of size. EndDirection,
 * GetConnectionPoints and ExitDirection describe the same shapes as tables and must agree, because
 * walks along the track follow links and exits. ContactChanged adds the block handling of borders
 * to the state change made by TrackElement.
 */
#include "elements/tracks/track.h"

#include "elements/line_routines.h"

namespace taviro {
namespace {

bool IsHorizontalShape(uint8_t kind) {
  return kind == 0 || kind == 6 || kind == 7;
}
bool IsVerticalShape(uint8_t kind) {
  return kind == 1 || kind == 8 || kind == 9;
}

}  // namespace

Track::Track(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TrackElement(owner, x, y, scale, kind) {
  // Virtual calls made while a base constructor runs do not reach this class, so the label group
  // and layout are set again here. A subclass with its own Shape has to repeat the calls for the
  // same reason.
  Reserved3 = {255, 255, 255, 255};
  LabelShown = LabelGroup();
  ComputeLine();
  Layout();
}

// Stubs 10 to 13 keep the slope of diagonals 2 to 5 but cover about half their length. At Scale 20
// in a 20 by 20 cell, shape 2 runs from (11, 19) to (20, 10) and shape 10 from (11, 19) to (16,
// 14).
void Track::ComputeLine() {
  const int16_t h = Scale / 2;
  const int16_t q = Scale / 4;
  const int16_t W = Width;
  const int16_t H = Height;
  auto set = [this](int x1, int y1, int x2, int y2) {
    LineStart = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
    LineEnd = {static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
  };
  switch (Shape()) {
    case 0:
      set(0, h, W, h);
      break;
    case 1:
      set(h, 0, h, H);
      break;
    case 2:
      set(h + 1, H - 1, W, h);
      break;
    case 3:
      set(0, h, h, 0);
      break;
    case 4:
      set(h, 0, W, h);
      break;
    case 5:
      set(0, h, h, H);
      break;
    case 6:
      set(0, h, h, h);
      break;
    case 7:
      set(h, h, W, h);
      break;
    case 8:
      set(h, 0, h, h);
      break;
    case 9:
      set(h, h, h, H);
      break;
    case 10:
      set(h + 1, H - 1, q + h + 1, H - 1 - q);
      break;
    case 11:
      set(h - q, q, h, 0);
      break;
    case 12:
      set(h, 0, q + h, q);
      break;
    case 13:
      set(h - q, H - q, h, H);
      break;
    default:
      set(0, 0, 0, 0);
      break;  // an unknown shape from a damaged file draws nothing
  }
}

void Track::Layout() {
  TrackElement::Layout();
  ContactLabelRecord = LabelLayout{};
  // Both numbers sit on the side of the cell the line leaves free: the decoder's
  // to the left of (or above) the contact's.
  const int16_t h = Scale / 2;
  auto place = [](LabelLayout& l, int x, int y, unsigned align) {
    l.offsetX = static_cast<int16_t>(x);
    l.offsetY = static_cast<int16_t>(y);
    l.align = static_cast<int16_t>(align);
  };
  using platform::TA_BOTTOM;
  using platform::TA_LEFT;
  using platform::TA_RIGHT;
  using platform::TA_TOP;
  switch (Shape()) {
    case 0:
    case 6:
    case 7:  // above the line
      place(LabelRecord, h - 1, h - 2, TA_RIGHT | TA_BOTTOM);
      place(ContactLabelRecord, h + 1, h - 2, TA_LEFT | TA_BOTTOM);
      break;
    case 1:
    case 8:
    case 9:  // left of the line
      place(LabelRecord, h - 2, h, TA_RIGHT | TA_BOTTOM);
      place(ContactLabelRecord, h - 2, h, TA_RIGHT | TA_TOP);
      break;
    case 2:
    case 5:
    case 10:
    case 13:  // the line runs through the lower half
      place(LabelRecord, h - 1, h - 1, TA_RIGHT | TA_BOTTOM);
      place(ContactLabelRecord, h + 1, h - 1, TA_LEFT | TA_BOTTOM);
      break;
    default:  // 3, 4, 11, 12: the line runs through the upper half
      place(LabelRecord, h - 1, h + 1, TA_RIGHT | TA_TOP);
      place(ContactLabelRecord, h + 1, h + 1, TA_LEFT | TA_TOP);
      break;
  }
}

void Track::Rescale(int16_t newScale) {
  // The old scale is read before the base call replaces it. Offsets are scaled instead of calling
  // Layout, which would reset them: 8 at scale 20 becomes 6 at scale 16.
  const int16_t old = Scale;
  TrackElement::Rescale(newScale);
  if (old > 0 && newScale > 0) {
    ContactLabelRecord.offsetX = static_cast<int16_t>(ContactLabelRecord.offsetX * newScale / old);
    ContactLabelRecord.offsetY = static_cast<int16_t>(ContactLabelRecord.offsetY * newScale / old);
  }
  ComputeLine();
}

void Track::PlaceAt(int16_t x, int16_t y, int16_t scale) {
  TrackElement::PlaceAt(x, y, scale);
  ComputeLine();
}

void Track::GetBounds(platform::Rect& rect) const {
  TrackElement::GetBounds(rect);
  IncludeLabel(rect, ContactLabelRecord);
}

// The route start mark matters only in the highlighted state. When the result is false, colour is
// left untouched and must not be used.
bool Track::StatePenColour(platform::COLORREF& colour) const {
  switch (State) {
    case kStateHighlighted:
      colour = Mark == kMarkRouteStart ? platform::RGB(0, 0, 255) : platform::RGB(0, 255, 255);
      return true;
    case kStateLocked:
      colour = platform::RGB(0, 255, 0);
      return true;
    case kStateOccupied:
      colour = platform::RGB(255, 0, 0);
      return true;
    default:
      return false;
  }
}

void Track::Draw(platform::DeviceContext& dc, bool full) {
  TrackElement::Draw(dc, full);
  DrawLine(dc);
}

void Track::DrawLine(platform::DeviceContext& dc) {
  platform::COLORREF colour = 0;
  const bool ownPen = StatePenColour(colour);
  platform::Pen old;
  if (ownPen) old = dc.SelectPen({platform::PS_SOLID, 1, colour});
  const int16_t x1 = static_cast<int16_t>(X + LineStart.x);
  const int16_t y1 = static_cast<int16_t>(Y + LineStart.y);
  const int16_t x2 = static_cast<int16_t>(X + LineEnd.x);
  const int16_t y2 = static_cast<int16_t>(Y + LineEnd.y);
  const LineRoutines& lines = Lines();
  switch (Shape()) {
    case 0:
    case 6:
    case 7:
      lines.LineHor3(dc, x1, x2, y1);
      break;
    case 1:
    case 8:
    case 9:
      lines.LineVer3(dc, x1, y1, y2);
      break;
    case 2:
    case 10:
      lines.Line2Diag3(dc, x1, y1, x2, y2);
      break;
    case 3:
    case 11:
      lines.Line3Diag3(dc, x1, y1, x2, y2);
      break;
    case 4:
    case 12:
      lines.Line4Diag3(dc, x1, y1, x2, y2);
      break;
    case 5:
    case 13:
      lines.Line5Diag3(dc, x1, y1, x2, y2);
      break;
    default:
      break;
  }
  const int W = Width;
  const int H = Height;
  // The bar of a buffer stop spans the middle half of the cell. LineTo leaves out its end point,
  // hence the + 1: with H = 20 it covers 5 to 15.
  if (Shape() == 6 || Shape() == 7) {
    dc.MoveTo(X + H / 2, Y + H / 4);
    dc.LineTo(X + H / 2, Y + 3 * H / 4 + 1);
  } else if (Shape() == 8 || Shape() == 9) {
    dc.MoveTo(X + W / 4, Y + H / 2);
    dc.LineTo(X + 3 * W / 4 + 1, Y + H / 2);
  } else if (Shape() >= 10 && Shape() <= 13) {
    // Two short strokes across the stub at its inner end, one pixel apart along it.
    // t runs along the stub from the cell edge inwards; p is across it.
    const int q = Scale / 4;
    const int h = Scale / 2;
    int ex = 0, ey = 0, tx = 0, ty = 0;
    // (ex, ey) repeats the inner end of the stub from ComputeLine, so a change to the stubs there
    // has to be made here too.
    switch (Shape()) {
      case 10:
        ex = q + h + 1;
        ey = H - 1 - q;
        tx = 1;
        ty = -1;
        break;
      case 11:
        ex = h - q;
        ey = q;
        tx = -1;
        ty = 1;
        break;
      case 12:
        ex = q + h;
        ey = q;
        tx = 1;
        ty = 1;
        break;
      default:
        ex = h - q;
        ey = H - q;
        tx = -1;
        ty = -1;
        break;
    }
    // p is t turned by a quarter. For shape 10 at scale 20 in a 20 by 20 cell, t is (1, -1) and p
    // is (1, 1), so the first stroke goes from (14, 12) to (19, 17), end point excluded.
    const int px = -ty;
    const int py = tx;
    for (int back = 0; back <= 1; ++back) {
      const int cx = X + ex - back * tx;
      const int cy = Y + ey - back * ty;
      dc.MoveTo(cx - 2 * px, cy - 2 * py);
      dc.LineTo(cx + 3 * px, cy + 3 * py);
    }
  }
  if (ownPen) dc.SelectPen(old);
}

void Track::DrawMark(platform::DeviceContext& dc) {
  TrackElement::DrawMark(dc);
  // The white frame that erases a selection also covers the line's end pixels.
  if (Mark == kMarkDeselecting) DrawLine(dc);
}

void Track::DrawLabels(platform::DeviceContext& dc) {
  if (Decoder != 0 && Contact != 0) {
    DrawNumber(dc, Decoder, LabelRecord);
    DrawNumber(dc, Contact, ContactLabelRecord);
  } else {
    LabelRecord.width = LabelRecord.height = 0;
    ContactLabelRecord.width = ContactLabelRecord.height = 0;
  }
}

// Plain shapes have two ends, 0 and 1; buffers and stubs have one, and the other index gives
// kNoDirection. Shape 2 answers down for end 0 and right for end 1, shape 6 left for end 0 and
// nothing for end 1.
uint8_t Track::EndDirection(int which) const {
  if (which == 1) {
    switch (Shape()) {
      case 0:
      case 2:
      case 4:
      case 7:
        return 1;
      case 1:
      case 3:
      case 8:
      case 11:
        return 0;
      case 5:
      case 13:
        return 2;
      default:
        return kNoDirection;
    }
  }
  if (which == 0) {
    switch (Shape()) {
      case 0:
      case 3:
      case 5:
      case 6:
        return 3;
      case 1:
      case 2:
      case 9:
      case 10:
        return 2;
      case 4:
      case 12:
        return 0;
      default:
        return kNoDirection;
    }
  }
  return kNoDirection;
}

// The result is the number of points written, 0 or 1. Outer points use the full Width or Height,
// so the right end at X + W coincides with the left end of a neighbour placed at X + W.
int16_t Track::GetConnectionPoints(int d, ConnectionPoints& points) const {
  const int W = Width;
  const int H = Height;
  auto one = [&points](int x, int y) {
    points[0] = {x, y};
    return static_cast<int16_t>(1);
  };
  switch (d) {
    case 0:
      if (Shape() == 1 || Shape() == 3 || Shape() == 4 || Shape() == 8 || Shape() == 11 || Shape() == 12)
        return one(X + W / 2, Y);
      return 0;
    case 1:
      if (Shape() == 0 || Shape() == 2 || Shape() == 4 || Shape() == 7) return one(X + W, Y + H / 2);
      return 0;
    case 2:
      if (Shape() == 1 || Shape() == 2 || Shape() == 5 || Shape() == 9 || Shape() == 10 || Shape() == 13)
        return one(X + W / 2, Y + H);
      return 0;
    case 3:
      if (Shape() == 0 || Shape() == 3 || Shape() == 5 || Shape() == 6) return one(X, Y + H / 2);
      return 0;
    case -1:
    case -2:
    case -3:
      // The inner point is where elements sharing the cell meet, the middle of the line: (15, 15)
      // for shape 2 in a 20 by 20 cell. Buffers and stubs have none.
      switch (Shape()) {
        case 0:
        case 1:
          return one(X + W / 2, Y + H / 2);
        case 2:
          return one(X + W / 2 + W / 4, Y + H / 2 + H / 4);
        case 3:
          return one(X + W / 4, Y + H / 4);
        case 4:
          return one(X + W / 2 + W / 4, Y + H / 4);
        case 5:
          return one(X + W / 4, Y + H / 2 + H / 4);
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// e is the direction of travel, not the side entered. Moving up into shape 2 means coming in from
// below and leaving to the right, so 0 becomes 1. Combinations not listed go straight on, buffers
// and stubs included, so a walk ends there for want of a link.
int16_t Track::ExitDirection(int16_t e) const {
  switch (e) {
    case 0:
      if (Shape() == 0 || Shape() == 5) return 3;
      if (Shape() == 2) return 1;
      break;
    case 1:
      if (Shape() == 1 || Shape() == 3) return 0;
      if (Shape() == 5) return 2;
      break;
    case 2:
      if (Shape() == 0 || Shape() == 4) return 1;
      if (Shape() == 3) return 3;
      break;
    case 3:
      if (Shape() == 1 || Shape() == 2) return 2;
      if (Shape() == 4) return 0;
      break;
    default:
      break;
  }
  return e;
}

bool Track::IsBlockBorder(int direction) const {
  // A border stops the walk of trains that pass it in its own direction of travel.
  return BlockBorder != 0 && Decoder != 0 && Contact != 0 && TravelDirection == direction;
}

void Track::ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                      platform::Point otherPoint, int& pointsLeft) {
  const Track* track = dynamic_cast<const Track*>(&other);
  if (!track) {
    TrackElement::ConnectTo(other, myIndex, otherIndex, myPoint, otherPoint, pointsLeft);
    return;
  }
  // A horizontal and a vertical track in one cell cross; they do not join.
  if (Shape() + track->Shape() == 1) return;
  // Halving groups 2 with 3 and 4 with 5, the parallel diagonals that fit in one cell, and also
  // puts equal shapes together. Such a partner takes the link even if it is occupied and ends the
  // search by clearing pointsLeft; other shapes must find the link free.
  const bool samePair = Shape() / 2 == track->Shape() / 2;
  if (other.Link(otherIndex) == nullptr || samePair) {
    SetLink(myIndex, &other, myPoint);
    other.SetLink(otherIndex, this, otherPoint);
    if (samePair) pointsLeft = 0;
  }
}

bool Track::HitTest(platform::Point p) const {
  if (!Element::HitTest(p)) return false;
  if (InPalette) return true;
  const int W = Width;
  const int H = Height;
  // An unmarked straight track answers only in the middle half of its cell, leaving the rest to a
  // track crossing it; once marked it answers everywhere in the cell.
  if (IsHorizontalShape(Shape())) return Mark != kMarkNone || (Y + H / 4 <= p.y && p.y <= Y + H - H / 4);
  if (IsVerticalShape(Shape())) return Mark != kMarkNone || (X + W / 4 <= p.x && p.x <= X + W - W / 4);
  // Two parallel diagonals can share a cell, so each takes the half its line lies in. With W = 20,
  // the point (12, 14) from the corner has the sum 26 and hits shape 2, while (4, 5) with 9 hits
  // shape 3.
  switch (Shape()) {
    case 2:
    case 10:
      return p.x + p.y >= X + Y + W;
    case 3:
    case 11:
      return p.x + p.y <= X + Y + W;
    case 4:
    case 12:
      return p.y - Y <= p.x - X;
    case 5:
    case 13:
      return p.y - Y >= p.x - X;
    default:
      return true;
  }
}

std::unique_ptr<Element> Track::Clone(ElementOwner* owner) const {
  // The record also serves the clipboard.
  auto copy = CopyThroughRecord(*this, owner);
  // Neither Write here nor the one in TrackElement stores the angle itself, so it is carried over
  // separately.
  copy->LabelAngle = LabelAngle;
  return copy;
}

void Track::EditProperties(PropertyDialogService* /*window*/, bool& changed) {
  changed = false;
  if (Owner) Owner->OpenContactTrackDialog(*this);
}

// A direction that is already one of the ends is kept. A new horizontal track starts with 0, which
// is neither 3 nor 1, and gets 1; a buffer of shape 6 has no second end and gets 3.
void Track::UpdateTravelDirection() {
  // Pages made before trains had a direction at their borders get the second end,
  // the one the dialog offers as "nach rechts".
  const uint8_t first = EndDirection(0);
  const uint8_t second = EndDirection(1);
  if (TravelDirection == first || TravelDirection == second) return;
  if (second != kNoDirection) {
    TravelDirection = second;
  } else if (first != kNoDirection) {
    TravelDirection = first;
  }
}

QString Track::DisplayName() const {
  return Shape() > 5 ? QStringLiteral(" Prellbock") : QStringLiteral(" Gleis");
}

void Track::ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) {
  TrackElement::ContactChanged(decoderContact, occupied, dc);
  if (!BlockBorder || !occupied) return;
  Element* ahead = Link(TravelDirection);
  const TrackElement* next = dynamic_cast<const TrackElement*>(ahead);
  // If the track ahead has the same contact, the train is still within one section, so the walk
  // into the next block is left out.
  if (ahead && (!next || !SameContact(*next))) BlockWalk(TravelDirection, kStateOccupied, true);
  // The train has reached this border: the block behind it is free again.
  if (TrackElement* prev = BlockPrev) {
    prev->BlockWalk(BlockDirection, kStateNormal, true);
    // This has to follow the walk: on reaching this border again, BlockWalk renews the pairing
    // through SetBlockNext, and dropping it earlier would leave the two linked.
    prev->DropBlockNext();
  }
}

// Appends four 16-bit coordinates and four reserved bytes to the base record; Read must take them
// in the same order. The contact label's layout is not among them.
void Track::Write(platform::OutStream& out) const {
  TrackElement::Write(out);
  out.PutInt16(LineStart.x);
  out.PutInt16(LineStart.y);
  out.PutInt16(LineEnd.x);
  out.PutInt16(LineEnd.y);
  out.PutBytes(Reserved3.data(), static_cast<int>(Reserved3.size()));
}

bool Track::Read(platform::InStream& in) {
  const bool ok = TrackElement::Read(in);
  LineStart.x = in.GetInt16();
  LineStart.y = in.GetInt16();
  LineEnd.x = in.GetInt16();
  LineEnd.y = in.GetInt16();
  for (auto& b : Reserved3)
    b = in.GetByte();
  return ok && in.Ok();
}

}  // namespace taviro
