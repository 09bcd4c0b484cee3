/*
 * Runs a turntable from a 48-slot map of the tracks round the circle; the bridge has 24 positions,
 * each joining slot p to slot p + 24. The map and the home position give the track numbers, and
 * these select the decoder's go-to commands, so the numbers must be recomputed after a change to
 * either. The control dialog works on the element by reference: it queues commands, moves the
 * target position and then confirms it so that the drawn bridge follows. Contact reports travel
 * the other way, to the bridge's colour or the dialog's lamps. Commands put in front of the queue
 * leave in reverse order of the calls.
 */
#include "elements/turntables/digital_turntable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/feedback/feedback_registry.h"
#include "elements/property_dialog.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/ui.h"

namespace taviro {
namespace {

using platform::Point;

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);
constexpr platform::COLORREF kBlue = platform::RGB(0, 0, 255);
constexpr platform::COLORREF kGreen = platform::RGB(0, 255, 0);
constexpr platform::COLORREF kLight = platform::RGB(255, 255, 192);

// The tables run from -2 to 25 so that the bridge's front wedge (p - 2, p + 2) and
// the positions next to both ends need no wrap.
struct AngleTables {
  // Slot i + 2 holds the value for position i, so slot 0 is position -2 and slot 27 is position
  // 25.
  std::array<double, 28> cos{};
  std::array<double, 28> sin{};
  AngleTables() {
    for (int i = -2; i <= 25; ++i) {
      cos[i + 2] = std::cos(i * std::numbers::pi / 24);
      sin[i + 2] = std::sin(i * std::numbers::pi / 24);
    }
  }
};

const AngleTables& Tables() {
  static const AngleTables tables;
  return tables;
}

// The % operator keeps the sign of the dividend, so m is added before the second %: -1 with m = 24
// gives 23. m must be positive.
int Mod(int a, int m) {
  return ((a % m) + m) % m;
}

// Any connection position, brought into the tables' range.
int TableIndex(int i) {
  i = Mod(i, kConnectionPositions);
  // Positions above 25 become their negative equivalents: 47 turns into -1, which has a table
  // slot, while 30 turns into -18, which has none.
  return i <= 25 ? i : i - kConnectionPositions;
}

}  // namespace

double PositionCos(int i) {
  const int t = TableIndex(i);
  // Indices from -22 to -3 lie before the table, so their cosine is computed directly; without
  // this test the array would be read below its start.
  return t < -2 ? std::cos(t * std::numbers::pi / 24) : Tables().cos[t + 2];
}

double PositionSin(int i) {
  const int t = TableIndex(i);
  return t < -2 ? std::sin(t * std::numbers::pi / 24) : Tables().sin[t + 2];
}

bool ChooseHomePosition(DigitalTurntableParameters& p, int bridgePosition) {
  const int b = Mod(bridgePosition, kBridgePositions);
  // Either end is enough: a track at slot 44 alone makes bridge position 20 eligible. On refusal p
  // stays unchanged.
  if (p.trackConnected[b] == 0 && p.trackConnected[b + kBridgePositions] == 0) return false;
  p.homePosition = static_cast<int16_t>(b);
  return true;
}

void RotateConnections(DigitalTurntableParameters& p, int bridgeSteps) {
  // The turned pattern is built in a second array, since moving flags in place would overwrite
  // slots that are still to be read.
  std::array<uint8_t, kConnectionPositions> turned{};
  for (int i = 0; i < kConnectionPositions; ++i)
    turned[Mod(i + bridgeSteps, kConnectionPositions)] = p.trackConnected[i];
  p.trackConnected = turned;
  // The home position wraps at 24 while the connections wrap at 48. A turn of 24 steps therefore
  // swaps the two ends of each track and leaves home where it was; 6 steps from home 20 give 2.
  p.homePosition = static_cast<int16_t>(Mod(p.homePosition + bridgeSteps, kBridgePositions));
}

bool ToggleConnection(DigitalTurntableParameters& p, int connectionPosition) {
  const int i = Mod(connectionPosition, kConnectionPositions);
  const int home = Mod(p.homePosition, kBridgePositions);
  // The opposite end of the same bridge position. Away from home both ends may be cleared, and the
  // position then gets no number at the next recount.
  const int other = i < kBridgePositions ? i + kBridgePositions : i - kBridgePositions;
  // Track 1 always has a track at one end at least.
  if (p.trackConnected[i] != 0 && i % kBridgePositions == home && p.trackConnected[other] == 0) return false;
  p.trackConnected[i] = p.trackConnected[i] != 0 ? 0 : 1;
  return true;
}

// ---------------------------------------------------------------- the element

DigitalTurntable::DigitalTurntable(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TurntableBase(owner, x, y, scale, kind) {
  // Slots 0 and 24 are two ends of one position and slot 45 is the far end of position 21, so with
  // home at 0 the positions 0, 12, 20, 21 and 22 become tracks 1 to 5.
  for (int i : {0, 12, 20, 22, 24, 45})
    trackConnected[i] = 1;
  RecomputeTrackNumbers();
  Layout();
}

void DigitalTurntable::Layout() {
  TurntableBase::Layout();
  // PointAt and PositionAt measure from these two values, which is why Draw runs Layout first. The
  // circle stays 2 pixels inside half the width.
  radius = Width / 2.0 - 2;
  centre = {X + Width / 2, Y + Height / 2};
}

bool DigitalTurntable::HasTrack(int p) const {
  p = Mod(p, kBridgePositions);
  return trackConnected[p] != 0 || trackConnected[p + kBridgePositions] != 0;
}

// Counts upward from home and wraps at 24; a position without a track gets 0, which the searches
// and the drawing read as "no number". With tracks at 0, 12, 20, 21 and 22 and home at 20,
// position 20 is track 1, 0 is track 4 and 12 is track 5.
void DigitalTurntable::RecomputeTrackNumbers() {
  int16_t n = 0;
  for (int k = 0; k < kBridgePositions; ++k) {
    const int p = Mod(homePosition + k, kBridgePositions);
    trackNumber[p] = HasTrack(p) ? ++n : 0;
  }
}

DecoderCommand DigitalTurntable::GoToTrack(int track) const {
  // Two tracks share an address, the odd one on red and the even one on green. On keyboard 15 the
  // base address is 224, so track 1 is red at 229, track 2 green at 229 and track 24 green at 240.
  // The track must be at least 1, as 0 would yield the command of track 2.
  const uint16_t address = static_cast<uint16_t>(BaseAddress() + 5 + (track - 1) / 2);
  return {track % 2 == 1 ? kCommandRed : kCommandGreen, address};
}

int DigitalTurntable::NextNumbered(int p, bool up) const {
  // The search runs the full 24 steps, so it ends at p itself. With no numbered position at all it
  // also returns p.
  for (int k = 1; k <= kBridgePositions; ++k) {
    const int q = Mod(up ? p + k : p - k, kBridgePositions);
    if (trackNumber[q] != 0) return q;
  }
  return Mod(p, kBridgePositions);
}

int DigitalTurntable::NearestNumbered(int p) const {
  p = Mod(p, kBridgePositions);
  if (trackNumber[p] != 0) return p;
  for (int k = 1; k < kBridgePositions; ++k) {
    // The upward neighbour is tested first and wins a tie: from 6, with tracks at 0 and 12 both 6
    // steps away, the result is 12.
    if (trackNumber[Mod(p + k, kBridgePositions)] != 0) return Mod(p + k, kBridgePositions);
    if (trackNumber[Mod(p - k, kBridgePositions)] != 0) return Mod(p - k, kBridgePositions);
  }
  return p;
}

bool DigitalTurntable::ShorterIsIncreasing(int from, int to) {
  // From 22 to 2 it is 4 steps up and 20 down, so the result is true. For exactly opposite
  // positions, such as 0 and 12, both ways are 12 steps and the result is false, meaning downward.
  return Mod(to - from, kBridgePositions) < Mod(from - to, kBridgePositions);
}

// Screen y grows downward, so the sine is subtracted: position 0 points right, 12 points up, and
// the numbers run anticlockwise.
Point DigitalTurntable::PointAt(int i, double r) const {
  return {centre.x + static_cast<int>(std::lround(r * PositionCos(i))),
          centre.y - static_cast<int>(std::lround(r * PositionSin(i)))};
}

int DigitalTurntable::PositionAt(Point point) const {
  const double angle = std::atan2(-(point.y - centre.y), point.x - centre.x);
  const int i = static_cast<int>(std::lround(angle * 24 / std::numbers::pi));
  // The angle covers the whole circle but a bridge position covers both ends, so the result folds
  // at 24: straight up gives 12, straight down gives -12 and thus 12 as well.
  return Mod(i, kBridgePositions);
}

void DigitalTurntable::OnInterfaceOpened() {
  if (!HasTrack(targetPosition)) targetPosition = homePosition;
  const int track = trackNumber[Mod(targetPosition, kBridgePositions)];
  // Home may lack a track too; without this return GoToTrack would be called with 0.
  if (track == 0) return;
  // The go-to command is appended behind whatever is waiting, three times over, and the shown
  // bridge position is not touched here.
  const DecoderCommand go = GoToTrack(track);
  for (int i = 0; i < 3; ++i)
    QueueAtEnd(go.first, go.second);
}

// Until this is called the bridge is still drawn at its old position, even though the target has
// already changed.
void DigitalTurntable::ConfirmPosition() {
  shownBridgePosition = targetPosition;
  RedrawOn(nullptr);
}

void DigitalTurntable::ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) {
  // A decoder or contact number of 0 means that none is assigned. The lamps are still checked
  // after a match, so one contact may serve both the bridge and a lamp.
  if (Decoder != 0 && Contact != 0 && decoderContact == MakeDecoderContact(Decoder, Contact)) {
    State = occupied ? kStateOccupied : kStateNormal;
    RedrawOn(dc);
  }
  for (int lamp = 0; lamp < 3; ++lamp) {
    const uint8_t d = lampContacts[2 * lamp];
    const uint8_t c = lampContacts[2 * lamp + 1];
    // Lamp reports reach the control dialog only while one exists; the element itself keeps no
    // lamp state.
    if (d != 0 && c != 0 && decoderContact == MakeDecoderContact(d, c) && Control())
      Control()->SetLamp(lamp, occupied);
  }
}

void DigitalTurntable::RegisterContacts() {
  TrackElement::RegisterContacts();
  if (!Owner) return;
  // The same test for nonzero pairs is used when unregistering, so the two stay in step as long as
  // lampContacts does not change in between. ApplyParameters keeps to this by unregistering before
  // it assigns.
  for (int lamp = 0; lamp < 3; ++lamp) {
    const uint8_t d = lampContacts[2 * lamp];
    const uint8_t c = lampContacts[2 * lamp + 1];
    if (d != 0 && c != 0) Owner->RegisterContact(*this, d, c);
  }
}

void DigitalTurntable::UnregisterContacts() {
  TrackElement::UnregisterContacts();
  if (!Owner) return;
  for (int lamp = 0; lamp < 3; ++lamp) {
    const uint8_t d = lampContacts[2 * lamp];
    const uint8_t c = lampContacts[2 * lamp + 1];
    if (d != 0 && c != 0) Owner->UnregisterContact(*this, d, c);
  }
}

void DigitalTurntable::DrawBridge(platform::DeviceContext& dc, platform::COLORREF colour, int rasterMode) {
  const int p = Mod(shownBridgePosition, kBridgePositions);
  // These are the diagonal positions, from 30 to 60 and from 120 to 150 degrees at 7.5 degrees a
  // step; they get a pen of 2 pixels instead of 3.
  const bool steep = (p >= 4 && p <= 8) || (p >= 16 && p <= 20);
  // The element's state overrides the colour passed in, so the caller's colour shows only in the
  // remaining states.
  if (State == kStateLocked) colour = kGreen;
  if (State == kStateOccupied) colour = kRed;
  if (State == kStateFlash) colour = kWhite;
  const int oldRop = dc.SetROP2(rasterMode);
  const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, steep ? 2 : 3, colour});
  const Point a = PointAt(p, radius);
  const Point b = PointAt(p + kBridgePositions, radius);
  dc.Polyline({a, b});
  // The front: a thin wedge from the end at p to the circle two positions either side.
  dc.SelectPen({platform::PS_SOLID, 1, colour});
  dc.Polyline({PointAt(p - 2, radius), a, PointAt(p + 2, radius)});
  dc.SelectPen(oldPen);
  dc.SetROP2(oldRop);
}

void DigitalTurntable::Draw(platform::DeviceContext& dc, bool full) {
  Layout();
  // A selected or deselecting element has the base drawing beneath the table; an unmarked one or a
  // route start has it on top, at the end.
  if (Mark == kMarkSelected || Mark == kMarkDeselecting) TrackElement::Draw(dc, full);
  if (drawParts & kDrawStubs) DrawStubs(dc);
  const int r = static_cast<int>(radius);
  if (drawParts & kDrawTicks) {
    for (int i = 0; i < kConnectionPositions; ++i) {
      // A connected slot gets a thick tick and an empty one a thin tick, 4 to 10 pixels outside
      // the circle.
      const platform::Pen old = dc.SelectPen({platform::PS_SOLID, trackConnected[i] ? 3 : 1, kBlack});
      dc.Polyline({PointAt(i, radius + 4), PointAt(i, radius + 10)});
      dc.SelectPen(old);
    }
  }
  if (drawParts & kDrawNumbers) {
    const unsigned oldAlign = dc.SetTextAlign(platform::TA_CENTER | platform::TA_TOP);
    for (int p = 0; p < kBridgePositions; ++p) {
      if (trackNumber[p] == 0) continue;
      // Each number is written at both ends of its position, red where a track is connected and
      // blue where the end is blind.
      for (int end : {p, p + kBridgePositions}) {
        const Point at = PointAt(end, radius + 16);
        const bool first = trackNumber[p] == 1 && highlightTrackOne == 0;
        const platform::COLORREF oldText = dc.SetTextColor(trackConnected[end] ? kRed : kBlue);
        const int oldMode = dc.SetBkMode(first ? platform::OPAQUE : platform::TRANSPARENT);
        // The background colour shows only in opaque mode, that is, behind track 1 when
        // highlightTrackOne is 0.
        const platform::COLORREF oldBk = dc.SetBkColor(kLight);
        dc.TextOut(at.x, at.y - 6, first ? QStringLiteral("1 ") : QString::number(trackNumber[p]));
        dc.SetBkColor(oldBk);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldText);
      }
    }
    dc.SetTextAlign(oldAlign);
  }
  if (drawParts & kDrawCircle) {
    const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, 1, kBlack});
    const platform::Brush oldBrush = dc.SelectBrush({platform::BS_SOLID, kWhite});
    // The right and bottom edges of the rectangle are exclusive, hence the added 1. The white fill
    // covers the inside of the circle, so the bridge has to be drawn after it.
    dc.Ellipse(centre.x - r, centre.y - r, centre.x + r + 1, centre.y + r + 1);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
  if (drawParts & kDrawBridge) DrawBridge(dc, kBlack, platform::R2_COPYPEN);
  if (Mark == kMarkNone || Mark == kMarkRouteStart) TrackElement::Draw(dc, full);
}

DigitalTurntableParameters DigitalTurntable::Parameters() const {
  // The values are matched by position, so their order must follow the fields of
  // DigitalTurntableParameters.
  return {keyboardNumber, homePosition, trackConnected, lampContacts, Decoder, Contact};
}

bool DigitalTurntable::ApplyParameters(const DigitalTurntableParameters& wanted) {
  DigitalTurntableParameters p = wanted;
  // Values are normalised before the comparison, so that keyboard 20, which is clamped to 15, does
  // not count as a change when 15 is already set.
  p.keyboardNumber = std::clamp<uint16_t>(p.keyboardNumber, 14, 15);
  p.homePosition = static_cast<int16_t>(Mod(p.homePosition, kBridgePositions));
  for (auto& flag : p.trackConnected)
    flag = flag != 0 ? 1 : 0;
  const DigitalTurntableParameters before = Parameters();
  if (p == before) return false;
  const bool contactsChanged = p.lampContacts != before.lampContacts ||
                               p.bridgeDecoder != before.bridgeDecoder ||
                               p.bridgeContact != before.bridgeContact;
  const bool onPage = InPalette == 0;
  // The old contacts must be given up while the fields still hold them; after the assignment they
  // could no longer be found. Elements in the palette skip both steps.
  if (contactsChanged && onPage) UnregisterContacts();
  keyboardNumber = p.keyboardNumber;
  homePosition = p.homePosition;
  trackConnected = p.trackConnected;
  lampContacts = p.lampContacts;
  Decoder = p.bridgeDecoder;
  Contact = p.bridgeContact;
  if (contactsChanged && onPage) RegisterContacts();
  RecomputeTrackNumbers();
  // The target may have lost its track, in which case the bridge goes to home. This has to precede
  // the copy to the shown position.
  if (!HasTrack(targetPosition)) targetPosition = homePosition;
  shownBridgePosition = targetPosition;
  // An existing control dialog still holds the old picture position and lamp states; EnsureControl
  // creates a fresh one when needed.
  DropControlDialog();
  InvalidateSelf();
  return true;
}

void DigitalTurntable::EditProperties(PropertyDialogService* window, bool& changed) {
  changed = false;
  if (!window) return;
  const DigitalTurntableParameters before = Parameters();
  // The dialog edits this copy, which reaches the element only after OK.
  Proposed = before;
  const platform::Point at = PropertyDialogPosition(*this, Y - 2 * Height, Width / 2);
  if (window->ShowPropertyDialog(QStringLiteral("D7686PARAM"), *this, at) == platform::IDOK)
    ApplyParameters(Proposed);
  // A programming run from the dialog leaves the connections the decoder learnt in
  // the element, Cancel or not: they count as a change of the page as well.
  changed = Parameters() != before;
  // The go-to command is queued again after OK and Cancel alike.
  OnInterfaceOpened();
}

std::unique_ptr<TurntableControl> DigitalTurntable::CreateControlDialog() {
  return std::make_unique<DigitalTurntableControl>(*this);
}

DigitalTurntableControl& DigitalTurntable::EnsureControl() {
  // The dialog is created on first use and kept. Control() casts without a check, so an override
  // of CreateControlDialog must still return a DigitalTurntableControl.
  if (!controlDialog) controlDialog = CreateControlDialog();
  return *Control();
}

// The order and sizes here must match Read exactly, since no field carries a tag.
void DigitalTurntable::Write(platform::OutStream& out) const {
  TurntableBase::Write(out);
  out.PutWord(keyboardNumber);
  out.PutInt16(targetPosition);
  out.PutInt16(homePosition);
  out.PutBytes(trackConnected.data(), kConnectionPositions);
  // The lamp block three times over, as the files have always held it.
  for (int copy = 0; copy < 3; ++copy)
    out.PutBytes(lampContacts.data(), static_cast<int>(lampContacts.size()));
  out.PutBytes(DigitalReserved.data(), static_cast<int>(DigitalReserved.size()));
}

bool DigitalTurntable::Read(platform::InStream& in) {
  // A failure in the base part does not stop the reading; it is only combined with the stream's
  // state at the end, so the fields below are still assigned.
  const bool ok = TurntableBase::Read(in);
  keyboardNumber = in.GetWord();
  targetPosition = in.GetInt16();
  homePosition = in.GetInt16();
  for (auto& flag : trackConnected)
    flag = in.GetByte();
  // Every copy is read; the last one counts.
  for (int copy = 0; copy < 3; ++copy)
    for (auto& b : lampContacts)
      b = in.GetByte();
  for (auto& b : DigitalReserved)
    b = in.GetByte();
  // A damaged record must not point outside the tables.
  if (targetPosition < 0 || targetPosition >= kBridgePositions) targetPosition = 0;
  // Both values are checked before the recount and the bridge drawing use them. A home of 24 or
  // more becomes 0 here, whereas ApplyParameters would wrap it.
  if (homePosition < 0 || homePosition >= kBridgePositions) homePosition = 0;
  RecomputeTrackNumbers();
  Layout();
  shownBridgePosition = targetPosition;
  highlightTrackOne = 1;
  drawParts = kDrawDiagram;
  return ok && in.Ok();
}

// ---------------------------------------------------------------- control dialog

DigitalTurntableControl::DigitalTurntableControl(DigitalTurntable& element) : element_(element) {
  pictureBridge = element.targetPosition;
  // With no lamp lit the decoder is idle and may be paused.
  pauseEnabled = true;
}

void DigitalTurntableControl::SetLamp(int lamp, bool on) {
  if (lamp < 0 || lamp > 2) return;
  lamps[lamp] = on;
  // The red lamp switches the pause button on and off, but not during a pause: then the button
  // stays disabled until 247 ends the pause.
  if (lamp == kLampRed && !paused) pauseEnabled = on;
}

void DigitalTurntableControl::Button(int id) {
  const uint16_t a0 = element_.BaseAddress();
  const auto a = [a0](int n) { return static_cast<uint16_t>(a0 + n); };
  switch (id) {
    case 241:
    case 242: {
      const uint8_t byte = id == 241 ? kCommandGreen : kCommandRed;
      // During a pause the direction buttons send only the command at base + 4 and leave the
      // target alone.
      if (paused) {
        QueueInFront(byte, a(4));
        return;
      }
      QueueInFront(byte, a(3));
      // Button 242 goes up and 241 down. From position 12, with the next track at 20, button 242
      // on keyboard 15 sends red to 227 and makes 20 the target.
      element_.targetPosition =
          static_cast<int16_t>(element_.NextNumbered(element_.targetPosition, id == 242));
      element_.ConfirmPosition();
      pictureBridge = element_.targetPosition;
      return;
    }
    case 244:
    case 245: {
      const uint8_t byte = id == 244 ? kCommandGreen : kCommandRed;
      if (paused) {
        QueueInFront(byte, a(4));
        return;
      }
      // Sent in this order: the direction, then the turn.
      QueueInFront(kCommandGreen, a(2));
      QueueInFront(byte, a(4));
      // The target is unchanged by these two buttons, so the picture returns to it.
      pictureBridge = element_.targetPosition;
      return;
    }
    case 246:
      if (paused) return;
      QueueInFront(kCommandRed, a(1));
      paused = true;
      pauseEnabled = false;
      continueEnabled = true;
      return;
    case 247:
      if (!paused) return;
      QueueInFront(kCommandRed, a(2));
      paused = false;
      continueEnabled = false;
      pauseEnabled = true;
      return;
    default:
      // Other numbers, 243 among them, do nothing.
      return;
  }
}

void DigitalTurntableControl::PicturePress(int p) {
  dragging = true;
  pictureBridge = p;
  arrowShown = p != element_.targetPosition;
  // When the press is on the target itself there is no way to choose, and the earlier direction
  // stays until the bridge is moved off.
  if (arrowShown) increasing = DigitalTurntable::ShorterIsIncreasing(element_.targetPosition, p);
}

void DigitalTurntableControl::PictureMove(int p) {
  if (!dragging || p == pictureBridge) return;
  // The way round is chosen anew only when the bridge leaves the target.
  if (pictureBridge == element_.targetPosition && p != element_.targetPosition)
    increasing = DigitalTurntable::ShorterIsIncreasing(element_.targetPosition, p);
  pictureBridge = p;
  arrowShown = p != element_.targetPosition;
}

void DigitalTurntableControl::PictureRelease(int p) {
  if (!dragging) return;
  dragging = false;
  arrowShown = false;
  // The bridge snaps to a numbered position. Let go at 3 with tracks at 0 and 12, it lands on 0,
  // because 3 steps down beat 9 steps up.
  const int q = element_.NearestNumbered(p);
  pictureBridge = q;
  if (q == element_.targetPosition) return;
  // The direction must be worked out before the target is overwritten, as it needs the old one.
  // From 22 to 0 it is 2 steps up, so red goes to base + 4.
  increasing = DigitalTurntable::ShorterIsIncreasing(element_.targetPosition, q);
  element_.targetPosition = static_cast<int16_t>(q);
  const DecoderCommand go = element_.GoToTrack(element_.trackNumber[q]);
  // Both jump the queue: the direction goes first, then the go-to.
  QueueInFront(go.first, go.second);
  QueueInFront(increasing ? kCommandRed : kCommandGreen, static_cast<uint16_t>(element_.BaseAddress() + 4));
  element_.ConfirmPosition();
}

}  // namespace taviro
