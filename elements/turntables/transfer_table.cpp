/*
 * Drives a transfer table with hold buttons: a press queues the polarity and the step command and
 * counts the platform on by one, and a release queues the stop and redraws. The position is only
 * this count of presses, not a report from the layout. Kinds below 2 take their tracks at the left
 * and right edges, the others at the top and bottom; kinds 1 and 3 count from the opposite end,
 * which both the buttons and the drawing must respect. The addresses are capped when parameters
 * are applied, while the position is clamped on a press and the track again when drawn.
 */
#include "elements/turntables/transfer_table.h"

#include <algorithm>

#include "elements/line_routines.h"
#include "elements/property_dialog.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/ui.h"

namespace taviro {
namespace {

using platform::Point;

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kPit = platform::RGB(224, 224, 224);
constexpr platform::COLORREF kCabin = platform::RGB(255, 255, 160);
constexpr uint16_t kMaxAddress = 256;
// The release lets at most this many waiting commands go before it.
constexpr int kReleaseAfter = 3;

}  // namespace

TransferTable::TransferTable(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : HoldButtonElement(owner, x, y, scale, kind) {
  Shape();
}

// Gives five points on each long side, in the middle of each track's strip: at scale 20 they lie
// 10, 30, 50, 70 and 90 from the corner. For the two short sides it returns 0 and leaves points
// untouched, so callers must go by the count.
int16_t TransferTable::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  const bool upright = Kind < 2;  // tracks enter from left and right
  const int s = Scale;
  if (upright && (direction == 1 || direction == 3)) {
    const int x = direction == 1 ? X + Width : X;
    for (int i = 0; i < 5; ++i)
      points[i] = {x, Y + i * s + s / 2};
    return 5;
  }
  if (!upright && (direction == 0 || direction == 2)) {
    const int y = direction == 2 ? Y + Height : Y;
    for (int i = 0; i < 5; ++i)
      points[i] = {X + i * s + s / 2, y};
    return 5;
  }
  return 0;
}

void TransferTable::OnInterfaceOpened() {
  // The same command that a release sends, placed behind anything already waiting.
  QueueAtEnd(kCommandRed, stepAddress);
}

void TransferTable::HoldPress(HoldButtonControl& control, int button) {
  const uint8_t polarity = button == 241 ? kCommandGreen : kCommandRed;
  // Sent in the order: polarity 2, polarity 1 (when the direction changed), step.
  QueueInFront(kCommandGreen, stepAddress);
  // The polarity is sent only when the direction differs from that of the last press; a repeated
  // press queues just the step.
  if (control.lastDirection != button) {
    QueueInFront(polarity, polarityAddress1);
    QueueInFront(polarity, polarityAddress2);
    control.lastDirection = button;
  }
  // Button 241 counts up for kinds 1 and 3 and down for 0 and 2; button 242 does the opposite.
  const bool countsUp = (Kind == 1 || Kind == 3) == (button == 241);
  platformPosition = static_cast<int16_t>(platformPosition + (countsUp ? 1 : -1));
  // At either end the count stays put, although the commands above have been queued all the same.
  platformPosition = std::clamp<int16_t>(platformPosition, 0, kMaxPlatformPosition);
}

void TransferTable::HoldRelease(HoldButtonControl& /*control*/, int /*button*/) {
  SwitchQueue& queue = CurrentSwitchQueue();
  // A press with a new direction puts three commands in front, at places 0 to 2, so the release
  // goes in at 3, right behind the step. Put at the very front it would overtake the step it has
  // to end. With fewer waiting it goes to the end, at place 0 in an empty queue.
  queue.Insert(std::min(kReleaseAfter, queue.Length()), TurntableCommand(kCommandRed, stepAddress));
  RedrawOn(nullptr);
}

void TransferTable::Draw(platform::DeviceContext& dc, bool full) {
  // With a positive mark the base drawing goes beneath the table, otherwise on top at the end.
  if (Mark > 0) TrackElement::Draw(dc, full);
  const bool upright = Kind < 2;
  const int s = Scale;
  // The five tracks of each long side enter the pit.
  const int stub = std::max(3, s / 3);
  ConnectionPoints points{};
  for (int d = 0; d < 4; ++d) {
    const int n = GetConnectionPoints(d, points);
    for (int i = 0; i < n; ++i) {
      const Point p = points[i];
      if (upright) {
        // Stubs run inward from the edge, so on the right side they start one stub length before
        // the point.
        const int x0 = d == 3 ? p.x : p.x - stub;
        Lines().LineHor3(dc, static_cast<int16_t>(x0), static_cast<int16_t>(x0 + stub),
                         static_cast<int16_t>(p.y));
      } else {
        const int y0 = d == 0 ? p.y : p.y - stub;
        Lines().LineVer3(dc, static_cast<int16_t>(p.x), static_cast<int16_t>(y0),
                         static_cast<int16_t>(y0 + stub));
      }
    }
  }
  // The pit between the stubs.
  const platform::Rect pit = upright ? platform::Rect{X + stub, Y, X + Width - stub, Y + Height}
                                     : platform::Rect{X, Y + stub, X + Width, Y + Height - stub};
  const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, 1, kBlack});
  const platform::Brush oldBrush = dc.SelectBrush({platform::BS_SOLID, kPit});
  dc.Rectangle(pit.left, pit.top, pit.right, pit.bottom);
  // The platform over its track, counted from the end kinds 0 and 2 count from; an
  // odd position lies 3 pixels further along than the even one at the same track.
  const int track = std::clamp(PlatformTrack(), 0, 4);
  const int index = (Kind == 1 || Kind == 3) ? 4 - track : track;
  // Kinds 1 and 3 mirror both the track and the shift. At scale 20 an odd position on track 1 is
  // centred at 33 for kind 0 and at 67 for kind 1, the same distance from opposite ends. Testing
  // for nonzero also catches negative odd values, whose remainder is -1.
  const int shift = (platformPosition % 2 != 0) ? ((Kind == 1 || Kind == 3) ? -3 : 3) : 0;
  const int centre = index * s + s / 2 + shift;
  // Small scales get a narrower platform, so that the rails stay within their own track's strip.
  const int railGap = s < 15 ? 2 : 4;
  if (upright) {
    const int y = Y + centre;
    dc.MoveTo(pit.left, y - railGap);
    dc.LineTo(pit.right, y - railGap);
    dc.MoveTo(pit.left, y + railGap);
    dc.LineTo(pit.right, y + railGap);
    Lines().LineHor3(dc, static_cast<int16_t>(pit.left), static_cast<int16_t>(pit.right),
                     static_cast<int16_t>(y));
    // The old brush was saved before the pit was drawn, so this second change needs no saving of
    // its own.
    dc.SelectBrush({platform::BS_SOLID, kCabin});
    dc.Rectangle(pit.right - s / 2, y - railGap - 2, pit.right - 1, y + railGap + 3);
  } else {
    const int x = X + centre;
    dc.MoveTo(x - railGap, pit.top);
    dc.LineTo(x - railGap, pit.bottom);
    dc.MoveTo(x + railGap, pit.top);
    dc.LineTo(x + railGap, pit.bottom);
    Lines().LineVer3(dc, static_cast<int16_t>(x), static_cast<int16_t>(pit.top),
                     static_cast<int16_t>(pit.bottom));
    dc.SelectBrush({platform::BS_SOLID, kCabin});
    dc.Rectangle(x - railGap - 2, pit.bottom - s / 2, x + railGap + 3, pit.bottom - 1);
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  if (Mark <= 0) TrackElement::Draw(dc, full);
}

bool TransferTable::ApplyParameters(const TransferTableParameters& p) {
  // Capping comes before the comparison: an entry of 300 becomes 256 and is no change if 256 is
  // already set.
  const TransferTableParameters wanted{std::min(p.stepAddress, kMaxAddress),
                                       std::min(p.polarityAddress1, kMaxAddress),
                                       std::min(p.polarityAddress2, kMaxAddress)};
  if (wanted == Parameters()) return false;
  stepAddress = wanted.stepAddress;
  polarityAddress1 = wanted.polarityAddress1;
  polarityAddress2 = wanted.polarityAddress2;
  return true;
}

void TransferTable::EditProperties(PropertyDialogService* window, bool& changed) {
  EditParameters(
      window, QStringLiteral("S7294PARAM"), *this, PropertyDialogPosition(*this, Y, Width / 2), Proposed,
      Parameters(), [this](const TransferTableParameters& p) { return ApplyParameters(p); }, changed);
}

void TransferTable::Write(platform::OutStream& out) const {
  // The three addresses and the position follow the base part in the order in which Read takes
  // them; changing one side alone would shift the fields.
  TurntableBase::Write(out);
  out.PutWord(stepAddress);
  out.PutWord(polarityAddress1);
  out.PutWord(polarityAddress2);
  out.PutInt16(platformPosition);
}

bool TransferTable::Read(platform::InStream& in) {
  // Reading goes on after a failed base part, and the result is true only if that part and the
  // stream are both in order.
  const bool ok = TurntableBase::Read(in);
  stepAddress = in.GetWord();
  polarityAddress1 = in.GetWord();
  polarityAddress2 = in.GetWord();
  platformPosition = in.GetInt16();
  // Kept as read so that the record writes back byte for byte; the drawing clamps.
  return ok && in.Ok();
}

}  // namespace taviro
