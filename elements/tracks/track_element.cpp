/*
 * Keeps the state shared by elements on the track and spreads changes of it along the links. The
 * walks repeat one step, asking an element for its ExitDirection and then for its Link that way,
 * and differ in what stops them. Operate covers a contact section or locked stretch,
 * ReleaseRouteBehind frees a route backwards, and BlockWalk looks for the next block border.
 * Borders found that way are paired through BlockNext and BlockPrev; the record holds just a
 * direction, from which RestoreBlockLink finds the partner again once the links exist.
 */
#include "elements/tracks/track_element.h"

#include <algorithm>
#include <limits>

namespace taviro {
namespace {

// Walks along the track never take more steps than this, even on a page whose
// links form a loop that the state tests would not end.
constexpr int kMaxWalkSteps = 10000;

TrackElement* AsTrackElement(Element* e) {
  return dynamic_cast<TrackElement*>(e);
}

// The product is formed in 32 bits and clamped, so a large offset stops at the limit instead of
// changing sign: 30000 from scale 10 to 20 gives 32767. oldScale must not be 0.
int16_t ScaleOffset(int16_t value, int16_t newScale, int16_t oldScale) {
  const int32_t v = static_cast<int32_t>(value) * newScale / oldScale;
  return static_cast<int16_t>(
      std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

TrackElement::TrackElement(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : Element(owner, x, y, scale, kind) {
  Operable = 1;
  Decoder = Contact = BlockBorder = TravelDirection = 0;
  BlockDirection = StoredBlockDirection = RouteEntry = kNoDirection;
  Reserved2 = {255, 255, 255, 255};
  LabelShown = LabelGroup();
  Layout();
}

TrackElement::~TrackElement() {
  // The base destructor only reaches the base's operations: unregister here.
  UnregisterContacts();
  DropBlockNext();
  // The border behind holds its pointer to this one in its own BlockNext, so it has to let go
  // itself, or it would keep the address of a destroyed object.
  if (BlockPrev) BlockPrev->DropBlockNext();
}

void TrackElement::Draw(platform::DeviceContext& dc, bool full) {
  Element::Draw(dc, full);
  // Redraws after a state change pass full = false and so leave the numbers alone.
  if (full) DrawLabels(dc);
}

// Walks without applying a state, so loading restores the partner but no colours change. The
// stored direction is cleared even if no border is found, and a second call then does nothing.
void TrackElement::RestoreBlockLink() {
  if (StoredBlockDirection == kNoDirection) return;
  BlockWalk(StoredBlockDirection, 0, false);
  StoredBlockDirection = kNoDirection;
}

void TrackElement::SetRoutePosition(int16_t entry, int16_t /*mode*/) {
  RouteEntry = static_cast<uint8_t>(entry);
}

bool TrackElement::CanRestartRoute() const {
  return OnSearchPath && PathCount(EntryDirection) > 1;
}

void TrackElement::GetBounds(platform::Rect& rect) const {
  Element::GetBounds(rect);
  IncludeLabel(rect, LabelRecord);
}

void TrackElement::Layout() {
  LabelRecord = LabelLayout{};
}

void TrackElement::ContactChanged(uint16_t /*decoderContact*/, bool occupied, platform::DeviceContext* dc) {
  if (occupied) {
    State = kStateOccupied;
  } else {
    State = kStateNormal;
    if (RouteEntry != kNoDirection) ReleaseRouteBehind();
  }
  RedrawWithCrossing(dc);
}

// Switches a section by hand: normal becomes occupied, and every other state becomes normal. The
// old state is kept in a local because the neighbours are compared with it after this element has
// changed.
void TrackElement::Operate(unsigned /*keys*/) {
  if (OnSearchPath) return;
  const uint8_t old = State;
  const uint8_t now = old == kStateNormal ? kStateOccupied : kStateNormal;
  State = now;
  RouteEntry = kNoDirection;
  RedrawWithCrossing(nullptr);
  for (int which = 0; which <= 1; ++which) {
    int d = EndDirection(which);
    if (d == kNoDirection) continue;
    Element* n = Link(d);
    for (int steps = 0; n && n != this && steps < kMaxWalkSteps; ++steps) {
      TrackElement* t = AsTrackElement(n);
      if (!t) break;
      // A locked stretch may run over several contacts, so there the state alone decides;
      // otherwise the contact must match too.
      const bool sameSection =
          old == kStateLocked ? t->State == kStateLocked : t->State == old && SameContact(*t);
      if (!sameSection) break;
      t->State = now;
      // A freed stretch is no longer part of a set route.
      if (old == kStateLocked) t->RouteEntry = kNoDirection;
      t->RedrawWithCrossing(nullptr);
      d = t->ExitDirection(static_cast<int16_t>(d));
      if (d < 0 || d > 3) break;
      n = t->Link(d);
    }
  }
  // The next poll then reports the contact again and the picture follows the layout.
  if (old != kStateLocked && Owner && Decoder != 0 && Contact != 0)
    Owner->InvertRememberedContact(Decoder, Contact);
}

void TrackElement::RegisterContacts() {
  if (Owner && Decoder != 0 && Contact != 0) Owner->RegisterContact(*this, Decoder, Contact);
}

void TrackElement::UnregisterContacts() {
  if (Owner && Decoder != 0 && Contact != 0) Owner->UnregisterContact(*this, Decoder, Contact);
}

void TrackElement::Rescale(int16_t newScale) {
  const int16_t old = Scale;
  Element::Rescale(newScale);
  if (old > 0 && newScale > 0) {
    LabelRecord.offsetX = ScaleOffset(LabelRecord.offsetX, newScale, old);
    LabelRecord.offsetY = ScaleOffset(LabelRecord.offsetY, newScale, old);
  }
}

void TrackElement::PlaceAt(int16_t x, int16_t y, int16_t scale) {
  Element::PlaceAt(x, y, scale);
  Operable = 1;
}

void TrackElement::DrawNumber(platform::DeviceContext& dc, int number, LabelLayout& label) {
  // Cleared first, so that a number that is hidden or 0 leaves no size from an earlier drawing.
  label.width = label.height = 0;
  if (LabelShown == 0 || number == 0) return;
  DrawLabelText(dc, QString::asprintf("%d", number), label);
}

void TrackElement::DrawLabelText(platform::DeviceContext& dc, const QString& text, LabelLayout& label) {
  const platform::Size extent = dc.GetTextExtent(text);
  label.width = static_cast<int16_t>(extent.cx);
  label.height = static_cast<int16_t>(extent.cy);
  const unsigned oldAlign = dc.SetTextAlign(static_cast<uint16_t>(label.align));
  dc.TextOut(X + label.offsetX + label.extraX, Y + label.offsetY + label.extraY, text);
  dc.SetTextAlign(oldAlign);
}

void TrackElement::ReleaseRouteBehind() {
  if (RouteEntry > 3) {
    RouteEntry = kNoDirection;
    State = kStateNormal;
    return;
  }
  // Must be worked out before RouteEntry is cleared. Adding 2 turns the direction round: a route
  // entered towards the right (1) is released towards the left (3), up to the first element that
  // is not locked or has no route entry.
  int d = (RouteEntry + 2) % 4;
  State = kStateNormal;
  RouteEntry = kNoDirection;
  Element* n = Link(d);
  for (int steps = 0; n && n != this && steps < kMaxWalkSteps; ++steps) {
    TrackElement* t = AsTrackElement(n);
    if (!t || t->State != kStateLocked || t->RouteEntry == kNoDirection) break;
    t->State = kStateNormal;
    t->RouteEntry = kNoDirection;
    t->RedrawWithCrossing(nullptr);
    d = t->ExitDirection(static_cast<int16_t>(d));
    if (d < 0 || d > 3) break;
    n = t->Link(d);
  }
}

// The numbers run clockwise from the top, which is why opposite directions differ by 2.
QString TrackElement::EndDirectionName(int which) const {
  switch (EndDirection(which)) {
    case 0:
      return QStringLiteral("nach oben");
    case 1:
      return QStringLiteral("nach rechts");
    case 2:
      return QStringLiteral("nach unten");
    case 3:
      return QStringLiteral("nach links");
    default:
      return QStringLiteral("ungültig");
  }
}

void TrackElement::Write(platform::OutStream& out) const {
  Element::Write(out);
  out.PutByte(Decoder);
  out.PutByte(Contact);
  out.PutByte(BlockBorder > 1 ? 1 : BlockBorder);
  out.PutByte(TravelDirection);
  // A partner found on this page is stored by its direction; one that was read but
  // not yet found again keeps the direction it was read with.
  out.PutByte(BlockNext ? BlockNext->BlockDirection : StoredBlockDirection);
  out.PutByte(RouteEntry);
  out.PutBytes(Reserved2.data(), static_cast<int>(Reserved2.size()));
}

bool TrackElement::Read(platform::InStream& in) {
  const bool ok = Element::Read(in);
  Decoder = in.GetByte();
  Contact = in.GetByte();
  BlockBorder = in.GetByte();
  TravelDirection = in.GetByte();
  StoredBlockDirection = in.GetByte();
  RouteEntry = in.GetByte();
  for (auto& b : Reserved2)
    b = in.GetByte();
  // Every element on the track answers the right mouse button, loaded or new.
  Operable = 1;
  // Pointers cannot come from the record; RestoreBlockLink finds the partner later from
  // StoredBlockDirection.
  BlockPrev = BlockNext = nullptr;
  BlockDirection = kNoDirection;
  return ok && in.Ok();
}

// Collects the elements up to the next border before touching them, so nothing changes when no
// border lies within the step limit, which is 50 without an owner. The border itself keeps its
// state. With apply false, just the pairing is made.
void TrackElement::BlockWalk(uint8_t direction, uint8_t state, bool apply) {
  if (direction > 3) return;
  const int limit = Owner ? Owner->SearchBlockEnd() : 50;
  std::vector<Element*> block;
  int d = direction;
  Element* n = Link(d);
  TrackElement* border = nullptr;
  for (int steps = 0; n && n != this && steps < limit; ++steps) {
    d = n->ExitDirection(static_cast<int16_t>(d));
    if (d < 0 || d > 3) break;
    if (n->IsBlockBorder(d)) {
      border = AsTrackElement(n);
      break;
    }
    block.push_back(n);
    n = n->Link(d);
  }
  if (!border) return;
  SetBlockNext(border, direction);
  if (!apply) return;
  for (Element* e : block) {
    if (e->State == state) continue;
    e->State = state;
    if (TrackElement* t = AsTrackElement(e)) {
      t->RedrawWithCrossing(nullptr);
    } else {
      e->Redraw();
    }
  }
}

void TrackElement::SetBlockNext(TrackElement* next, uint8_t direction) {
  // The partnership is kept one to one, so that deleting either side leaves no
  // pointer behind in the other.
  if (BlockNext != next) DropBlockNext();
  // A border has one predecessor, so an earlier one gives it up before this one takes its place.
  if (next && next->BlockPrev && next->BlockPrev != this) next->BlockPrev->DropBlockNext();
  BlockNext = next;
  if (next) {
    next->BlockPrev = this;
    next->BlockDirection = direction;
  }
}

void TrackElement::DropBlockNext() {
  // The partner's side is cleared only while it still points back here, so a newer pairing is not
  // broken.
  if (BlockNext && BlockNext->BlockPrev == this) {
    BlockNext->BlockPrev = nullptr;
    BlockNext->BlockDirection = kNoDirection;
  }
  BlockNext = nullptr;
}

void TrackElement::RedrawOn(platform::DeviceContext* dc) {
  if (dc) {
    Draw(*dc, false);
  } else {
    Redraw();
  }
}

// The element linked at -3 shares the cell, and painting this one can cover its line, so it is
// drawn again afterwards.
void TrackElement::RedrawWithCrossing(platform::DeviceContext* dc) {
  RedrawOn(dc);
  if (Element* crossing = Link(-3)) {
    if (dc) {
      crossing->Draw(*dc, false);
    } else {
      crossing->Redraw();
    }
  }
}

}  // namespace taviro
