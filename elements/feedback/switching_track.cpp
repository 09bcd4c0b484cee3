/*
 * Gives a track piece two contacts of its own, one at each end of its line, on top of the line and
 * contact that Track handles. Contacts is the shared state: drawing reads it, ContactChanged
 * updates it from reports, and registering passes it on to the owner. The marks are stored as
 * absolute points, so ComputeMarks has to run after the line, the position or a loaded record
 * changes. Contact numbers may change only between unregistering and registering, because
 * unregistering uses the numbers then in Contacts.
 */
#include "elements/feedback/switching_track.h"

#include <algorithm>

#include "elements/feedback/feedback_registry.h"
#include "elements/property_dialog.h"
#include "platform/ui.h"

namespace taviro {
namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

}  // namespace

SwitchingTrack::SwitchingTrack(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : Track(owner, x, y, scale, kind) {
  Reserved4 = {255, 255, 255, 255};
  // The base constructor could only see the track's own shapes.
  ComputeLine();
  Layout();
}

// This has to happen here: once this destructor has ended, Contacts is gone and virtual calls from
// the base destructors no longer reach this class.
SwitchingTrack::~SwitchingTrack() {
  // The track element's destructor takes care of the element's own contact.
  UnregisterSwitchContacts();
}

// Picks the line end lying furthest toward the direction of end `which`, so it does not matter
// which way round the line is stored. For a line from (100,110) to (120,110), direction 1 gives
// (120,110) and direction 3 gives (100,110). On a tie the start point is returned.
platform::Point SwitchingTrack::EndPoint(int which) const {
  const platform::Point s{X + LineStart.x, Y + LineStart.y};
  const platform::Point e{X + LineEnd.x, Y + LineEnd.y};
  switch (EndDirection(which)) {
    case 0:
      return s.y <= e.y ? s : e;
    case 1:
      return s.x >= e.x ? s : e;
    case 2:
      return s.y >= e.y ? s : e;
    case 3:
      return s.x <= e.x ? s : e;
    default:
      return which == 0 ? s : e;
  }
}

void SwitchingTrack::ComputeLine() {
  Track::ComputeLine();
  ComputeMarks();
}

void SwitchingTrack::MoveTo(int16_t x, int16_t y) {
  Track::MoveTo(x, y);
  ComputeMarks();
}

// Ends (100,110) and (120,110) give the middle (110,110) and the marks (105,110) and (115,110).
void SwitchingTrack::ComputeMarks() {
  // Each mark sits halfway between its end of the line and the line's middle.
  const platform::Point a = EndPoint(0);
  const platform::Point b = EndPoint(1);
  const platform::Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  for (int i = 0; i < 2; ++i) {
    const platform::Point end = i == 0 ? a : b;
    ContactMarks[i] = {static_cast<int16_t>((end.x + mid.x) / 2), static_cast<int16_t>((end.y + mid.y) / 2)};
  }
}

// Only the signs of the distances count, so the triangle does not grow with the line. Mark
// (115,110) with end (120,110) gives the tip (118,110) and the base corners (115,113) and
// (115,107). If mark and end coincide, all three corners fall on one point.
std::array<platform::Point, 3> SwitchingTrack::ContactTriangle(int index) const {
  const int i = std::clamp(index, 0, 1);
  const platform::Point m{ContactMarks[i].x, ContactMarks[i].y};
  const platform::Point end = EndPoint(i);
  const int ux = Sign(end.x - m.x);
  const int uy = Sign(end.y - m.y);
  // Tip three pixels toward the cell's end, the base through the mark across the line.
  return {platform::Point{m.x + 3 * ux, m.y + 3 * uy}, platform::Point{m.x - 3 * uy, m.y + 3 * ux},
          platform::Point{m.x + 3 * uy, m.y - 3 * ux}};
}

void SwitchingTrack::DrawContactMark(platform::DeviceContext& dc, int index) const {
  const auto corners = ContactTriangle(index);
  const bool occupied = Contacts[std::clamp(index, 0, 1)].state == kContactOccupied;
  const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
  const platform::Brush oldBrush = dc.SelectBrush(
      {platform::BS_SOLID, occupied ? platform::RGB(255, 0, 0) : platform::RGB(255, 255, 255), 0});
  dc.Polygon({corners.begin(), corners.end()});
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void SwitchingTrack::Draw(platform::DeviceContext& dc, bool full) {
  // The track comes first, as it could otherwise paint over the marks.
  Track::Draw(dc, full);
  DrawContactMark(dc, 0);
  DrawContactMark(dc, 1);
}

// Uses the caller's context when there is one, else opens one from the owner for this single mark.
// Without either, nothing is drawn until the next Draw.
void SwitchingTrack::RedrawContactMark(platform::DeviceContext* dc, int index) {
  if (dc) {
    DrawContactMark(*dc, index);
    return;
  }
  if (!Owner) return;
  if (auto own = Owner->OpenDrawingContext()) DrawContactMark(*own, index);
}

void SwitchingTrack::ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) {
  const uint8_t decoder = DecoderOf(decoderContact);
  const uint8_t contact = ContactOf(decoderContact);
  if (Decoder != 0 && Contact != 0 && decoder == Decoder && contact == Contact) {
    Track::ContactChanged(decoderContact, occupied, dc);
    return;
  }
  // The loop does not stop at a match, so two contacts with equal numbers both follow the report.
  for (int i = 0; i < 2; ++i) {
    SwitchContact& c = Contacts[i];
    if (!c.Registrable() || c.decoder != decoder || c.contact != contact) continue;
    c.state = occupied ? kContactOccupied : kContactFree;
    const uint8_t end = EndDirection(i);
    // The route is released when the contact at its entry end becomes free. kNoDirection is ruled
    // out first, so an end without a direction cannot match a RouteEntry holding that same value.
    if (!occupied && end != kNoDirection && end == RouteEntry) {
      ReleaseRouteBehind();
      RedrawOn(dc);
    }
    RedrawContactMark(dc, i);
    if (c.blockBorder && occupied) {
      BlockWalk(end, kStateOccupied, true);
      // The train has passed the border behind: that block is free again.
      if (TrackElement* prev = BlockPrev; prev && prev != this) {
        prev->BlockWalk(BlockDirection, kStateNormal, true);
        prev->DropBlockNext();
      }
    }
  }
}

bool SwitchingTrack::IsBlockBorder(int direction) const {
  if (Track::IsBlockBorder(direction)) return true;
  // A border contact stops the walk of trains that leave by its end.
  for (int i = 0; i < 2; ++i)
    if (Contacts[i].blockBorder && Contacts[i].Registrable() && EndDirection(i) == direction) return true;
  return false;
}

void SwitchingTrack::Operate(unsigned keys) {
  if (OnSearchPath) return;
  TrackElement::Operate(keys);
  if (!Owner) return;
  for (const SwitchContact& c : Contacts)
    if (c.Registrable()) Owner->InvertRememberedContact(c.decoder, c.contact);
}

void SwitchingTrack::RegisterSwitchContacts() {
  if (!Owner) return;
  for (const SwitchContact& c : Contacts) {
    if (!c.Registrable()) continue;
    Owner->RegisterContact(*this, c.decoder, c.contact);
    // The owner's remembered state is set from the contact, so a state read from a file or kept
    // across a change of numbers carries over.
    Owner->SetRememberedContact(c.decoder, c.contact, c.state == kContactOccupied);
  }
}

void SwitchingTrack::UnregisterSwitchContacts() {
  if (!Owner) return;
  for (const SwitchContact& c : Contacts)
    if (c.Registrable()) Owner->UnregisterContact(*this, c.decoder, c.contact);
}

void SwitchingTrack::RegisterContacts() {
  TrackElement::RegisterContacts();
  RegisterSwitchContacts();
}

void SwitchingTrack::UnregisterContacts() {
  TrackElement::UnregisterContacts();
  UnregisterSwitchContacts();
}

bool SwitchingTrack::ApplyContacts(const std::array<SwitchContact, 2>& values) {
  if (values[0].SameSettings(Contacts[0]) && values[1].SameSettings(Contacts[1])) return false;
  UnregisterContacts();
  // The proposal's state is not taken: each contact keeps the one it had, and RegisterContacts
  // passes it on under the new numbers.
  for (int i = 0; i < 2; ++i) {
    Contacts[i].decoder = std::min<uint8_t>(values[i].decoder, kHighestModule);
    Contacts[i].contact = std::min<uint8_t>(values[i].contact, kHighestContact);
    Contacts[i].blockBorder = values[i].blockBorder ? 1 : 0;
  }
  RegisterContacts();
  return true;
}

platform::Point SwitchingTrack::DialogPosition() const {
  // At the element's left edge, two element heights above it.
  return PropertyDialogPosition(*this, Y - 2 * Height, 0);
}

void SwitchingTrack::EditProperties(PropertyDialogService* window, bool& changed) {
  changed = false;
  if (!window) return;
  // The dialog works on this copy, so cancelling leaves Contacts and the registration as they
  // were.
  ProposedContacts = Contacts;
  if (window->ShowPropertyDialog(QStringLiteral("SGPARAM"), *this, DialogPosition()) != platform::IDOK)
    return;
  changed = ApplyContacts(ProposedContacts);
  if (changed) InvalidateSelf();
}

std::unique_ptr<Element> SwitchingTrack::Clone(ElementOwner* owner) const {
  auto copy = CopyThroughRecord(*this, owner);
  copy->LabelAngle = LabelAngle;
  return copy;
}

// Adds twelve bytes to the track's record: four for each contact, then the four reserved ones.
// Read takes them in the same order, so both must be changed together.
void SwitchingTrack::Write(platform::OutStream& out) const {
  Track::Write(out);
  for (const SwitchContact& c : Contacts) {
    out.PutByte(c.decoder);
    out.PutByte(c.contact);
    out.PutByte(c.blockBorder);
    out.PutByte(c.state);
  }
  out.PutBytes(Reserved4.data(), static_cast<int>(Reserved4.size()));
}

bool SwitchingTrack::Read(platform::InStream& in) {
  const bool ok = Track::Read(in);
  for (SwitchContact& c : Contacts) {
    c.decoder = in.GetByte();
    c.contact = in.GetByte();
    c.blockBorder = in.GetByte();
    c.state = in.GetByte();
  }
  for (auto& b : Reserved4)
    b = in.GetByte();
  // The marks follow the line as it was stored.
  ComputeMarks();
  return ok && in.Ok();
}

}  // namespace taviro
