/*
 * Turns the presses and releases of two hold buttons into commands for a catch magnet and a
 * direction output. With the Dauerkontakt setting on, the queue holds the direction output until
 * the release; otherwise the commands go to the front of the queue. holdingDirection_ carries from
 * press to release whether an output has to be let go. The bridge is drawn level, whatever
 * commands were sent.
 */
#include "elements/turntables/turntable_7186.h"

#include <algorithm>

#include "elements/line_routines.h"
#include "elements/property_dialog.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/ui.h"

namespace taviro {
namespace {

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kLightGrey = platform::RGB(192, 192, 192);
constexpr uint16_t kMaxAddress = 256;

}  // namespace

Turntable7186::Turntable7186(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : HoldButtonElement(owner, x, y, scale, kind) {
  Shape();
}

void Turntable7186::OnInterfaceOpened() {
  // The catch magnet holds the bridge at its track.
  QueueAtEnd(kCommandGreen, catchMagnetAddress);
}

void Turntable7186::HoldPress(HoldButtonControl& control, int button) {
  const uint8_t direction = button == 241 ? kCommandGreen : kCommandRed;
  if (CurrentTurntableSettings().lrDauerkontakt) {
    // The flag is set just when the queue took the output, so a refused press leaves HoldRelease
    // nothing to let go.
    if (CurrentSwitchQueue().HoldOutput(direction, directionAddress)) holdingDirection_ = true;
    return;
  }
  // Both jump the queue: the direction (when it changed) goes first, then the catch
  // magnet lets the bridge go.
  QueueInFront(kCommandRed, catchMagnetAddress);
  // The command queued last is sent first. A first press of 241 leaves direction green, then
  // magnet red; a second press of 241 queues magnet red alone.
  if (control.lastDirection != button) {
    QueueInFront(direction, directionAddress);
    control.lastDirection = button;
  }
}

void Turntable7186::HoldRelease(HoldButtonControl& /*control*/, int /*button*/) {
  // Tested before the setting, so that a held output is let go even if the setting was switched
  // off meanwhile.
  if (holdingDirection_) {
    holdingDirection_ = false;
    CurrentSwitchQueue().ReleaseHeldOutput();
    return;
  }
  if (CurrentTurntableSettings().lrDauerkontakt) return;  // the press did not take
  QueueInFront(kCommandGreen, catchMagnetAddress);
}

void Turntable7186::Draw(platform::DeviceContext& dc, bool full) {
  // Calls TrackElement::Draw directly, as TurntableBase::Draw would add the stubs again. It runs
  // once: beneath the turntable when Mark is positive, over it otherwise.
  if (Mark > 0) TrackElement::Draw(dc, full);
  DrawStubs(dc);
  const int w = Width;
  const int h = Height;
  const int s = Scale;
  const platform::Pen oldPen = dc.SelectPen({platform::PS_SOLID, 1, kBlack});
  const platform::Brush oldBrush = dc.SelectBrush({platform::BS_SOLID, kWhite});
  dc.Ellipse(X, Y, X + w, Y + h);
  dc.SelectPen({platform::PS_SOLID, 1, kLightGrey});
  dc.SelectBrush({platform::BS_NULL, kWhite});
  dc.Ellipse(X + s, Y + s, X + w - s, Y + h - s);
  // The bridge: two light-grey sides 0.71 of a cell apart, white over its middle third.
  const int cy = Y + h / 2;
  // Scale 20 gives 20 * 71 / 200 = 7, so the sides lie 14 pixels apart.
  const int half = s * 71 / 200;
  dc.MoveTo(X, cy - half);
  dc.LineTo(X + w, cy - half);
  dc.MoveTo(X, cy + half);
  dc.LineTo(X + w, cy + half);
  dc.FillRect({X + w / 3, cy - half + 1, X + w - w / 3, cy + half}, {platform::BS_SOLID, kWhite});
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  Lines().LineHor3(dc, X, static_cast<int16_t>(X + w), static_cast<int16_t>(cy));
  if (Mark <= 0) TrackElement::Draw(dc, full);
}

bool Turntable7186::ApplyParameters(const Turntable7186Parameters& p) {
  // Clamped before the comparison: 300 entered over a stored 256 becomes 256 and counts as no
  // change.
  const Turntable7186Parameters wanted{std::min(p.catchMagnetAddress, kMaxAddress),
                                       std::min(p.directionAddress, kMaxAddress)};
  if (wanted == Parameters()) return false;
  catchMagnetAddress = wanted.catchMagnetAddress;
  directionAddress = wanted.directionAddress;
  return true;
}

void Turntable7186::EditProperties(PropertyDialogService* window, bool& changed) {
  EditParameters(
      window, QStringLiteral("D7186PARAM"), *this, PropertyDialogPosition(*this, Y - 2 * Height, Width / 2),
      Proposed, Parameters(), [this](const Turntable7186Parameters& p) { return ApplyParameters(p); },
      changed);
}

void Turntable7186::Write(platform::OutStream& out) const {
  TurntableBase::Write(out);
  out.PutWord(catchMagnetAddress);
  out.PutWord(directionAddress);
  out.PutBytes(Reserved7186.data(), static_cast<int>(Reserved7186.size()));
}

// Must read in the order Write uses. It goes on after a failed base read, so the fields may be
// overwritten even when the result is false.
bool Turntable7186::Read(platform::InStream& in) {
  const bool ok = TurntableBase::Read(in);
  catchMagnetAddress = in.GetWord();
  directionAddress = in.GetWord();
  for (auto& b : Reserved7186)
    b = in.GetByte();
  return ok && in.Ok();
}

}  // namespace taviro
