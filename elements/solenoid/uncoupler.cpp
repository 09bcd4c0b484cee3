#include "elements/solenoid/uncoupler.h"

#include <algorithm>

#include "elements/line_routines.h"
#include "elements/property_dialog.h"
#include "elements/solenoid/address_directory.h"
#include "platform/ui.h"

namespace taviro {
namespace {

using platform::Point;

constexpr platform::COLORREF kMagenta = platform::RGB(255, 0, 255);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

constexpr unsigned kLeftTop = platform::TA_LEFT | platform::TA_TOP;
// The dialog takes the interface's addresses only.
constexpr uint16_t kMaxUncouplerAddress = 256;

struct ArrowFrame {
  Point tip;      // the connection point on the track
  Point outward;  // from the tip along the arrow's body (the lift of the released arrow)
};

ArrowFrame FrameFor(int kind, int w, int h) {
  // The arrow lies on the side away from the label and points at the track.
  switch (kind) {
    case 1:  // on a vertical track, from the right
      return {{w / 2, h / 2}, {1, 0}};
    case 2:  // on the falling diagonal, from above right
      return {{w * 3 / 4, h * 3 / 4}, {1, -1}};
    case 3:  // on the rising diagonal, from below right
      return {{w / 4, h * 3 / 4}, {1, 1}};
    default:  // on a horizontal track, from above
      return {{w / 2, h / 2}, {0, -1}};
  }
}

}  // namespace

Uncoupler::Uncoupler(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : SolenoidArticle(owner, x, y, scale, kind) {
  LabelShown = kUncouplerLabelGroup;
  FitOneCell(scale);
}

Uncoupler::~Uncoupler() {
  if (Captured != 0) Release();
}

int Uncoupler::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  return SolenoidArticle::PositionFromKeyword(keyword, errorText);
}

int16_t Uncoupler::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (direction != -2) return 0;
  const ArrowFrame f = FrameFor(Kind, Width, Height);
  points[0] = {X + f.tip.x, Y + f.tip.y};
  return 1;
}

void Uncoupler::Layout() {
  TrackElement::Layout();
  const int w = Width;
  const int h = Height;
  LabelRecord.align = static_cast<int16_t>(kLeftTop);
  auto place = [this](int x, int y, int dx, int dy, int16_t angle) {
    LabelRecord.offsetX = static_cast<int16_t>(x);
    LabelRecord.offsetY = static_cast<int16_t>(y);
    LabelRecord.extraX = static_cast<int16_t>(dx);
    LabelRecord.extraY = static_cast<int16_t>(dy);
    LabelAngle = angle;
  };
  switch (Kind) {
    case 1:
      place(w / 2, h / 4, -2, 0, -900);
      break;
    case 2:
      place(w - w / 2, h, 3, 0, 450);
      break;
    case 3:
      place(0, h / 2, 0, 3, -450);
      break;
    default:
      place(w / 4, h / 2, 0, 2, 0);
      break;
  }
}

void Uncoupler::Rescale(int16_t newScale) {
  RescaleOneCell(newScale);
}

void Uncoupler::Draw(platform::DeviceContext& dc, bool full) {
  SolenoidArticle::Draw(dc, full);
  const ArrowFrame f = FrameFor(Kind, Width, Height);
  const int s = std::max<int>(Scale, 8);
  // The arrow's length and half width along the outward direction; the diagonals
  // are drawn a little shorter so that they stay inside the cell.
  const bool diagonal = Kind >= 2;
  const int len = diagonal ? s * 3 / 10 : s * 2 / 5;
  const int half = diagonal ? s / 6 : s / 5;
  const int lift = Captured != 0 ? 0 : (diagonal ? 2 : 3);
  const Point o = f.outward;
  const Point across{-o.y, o.x};
  const Point tip{X + f.tip.x + o.x * lift, Y + f.tip.y + o.y * lift};
  auto at = [&](int along, int side) {
    return Point{tip.x + o.x * along + across.x * side, tip.y + o.y * along + across.y * side};
  };
  // Four corners: the tip, one barb, the notch of the tail, the other barb.
  const std::vector<Point> arrow{at(0, 0), at(len, half), at(len * 3 / 4, 0), at(len, -half)};
  const platform::Pen oldPen =
      dc.SelectPen({platform::PS_SOLID, 1, State == kStateFlash ? kWhite : kMagenta});
  const platform::Brush oldBrush =
      dc.SelectBrush({platform::BS_SOLID, State == kStateFlash ? kWhite : kMagenta});
  dc.Polygon(arrow);
  if (Captured == 0) {
    // The released arrow is crossed by two white lines.
    dc.SelectPen({platform::PS_SOLID, 1, kWhite});
    const Point a = at(len / 3, half / 2);
    const Point b = at(len, -half / 2);
    const Point c = at(len / 3, -half / 2);
    const Point d = at(len, half / 2);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    dc.MoveTo(c.x, c.y);
    dc.LineTo(d.x, d.y);
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void Uncoupler::DrawMark(platform::DeviceContext& dc) {
  if (Mark != kMarkRouteStart) {
    SolenoidArticle::DrawMark(dc);
    return;
  }
  if (Kind < 2) {
    Lines().MarkGreenPoint(dc, static_cast<int16_t>(X + Width / 2), static_cast<int16_t>(Y + Height / 2),
                           static_cast<int16_t>(Width / 2 - 1));
  } else {
    const int x = Kind == 2 ? X + Width * 2 / 3 : X + Width / 3;
    Lines().MarkGreenPoint(dc, static_cast<int16_t>(x), static_cast<int16_t>(Y + Height * 2 / 3),
                           static_cast<int16_t>(Width / 3));
  }
}

QString Uncoupler::LabelText() const {
  if (decoderAddress == 0) return {};
  return QString::number(decoderAddress) +
         (socketCommand == kCommandRed ? QLatin1Char('r') : QLatin1Char('g'));
}

void Uncoupler::DrawLabels(platform::DeviceContext& dc) {
  LabelRecord.width = LabelRecord.height = 0;
  if (LabelShown == 0 || decoderAddress == 0) return;
  DrawLabelText(dc, LabelText(), LabelRecord);
}

void Uncoupler::MouseDown(unsigned /*keys*/) {
  if (Captured != 0) return;  // the button came back onto the element while held
  if (!CurrentSwitchQueue().HoldOutput(socketCommand, decoderAddress)) {
    platform::CurrentUi().Beep(0);
    return;
  }
  Captured = 1;
  RedrawOn(nullptr);
}

void Uncoupler::Operate(unsigned /*keys*/) {
  // A release without a press that took (refused during a stop or a busy line)
  // has nothing to end: the queue may be held by another element.
  if (Captured == 0) return;
  Release();
  RedrawOn(nullptr);
}

void Uncoupler::Release() {
  CurrentSwitchQueue().ReleaseHeldOutput();
  Captured = 0;
}

UncouplerParameters Uncoupler::Parameters() const {
  return {decoderAddress, socketCommand, LabelShown != 0};
}

bool Uncoupler::ApplyParameters(const UncouplerParameters& p) {
  const UncouplerParameters before = Parameters();
  UncouplerParameters wanted = p;
  wanted.decoderAddress = std::min<uint16_t>(wanted.decoderAddress, kMaxUncouplerAddress);
  wanted.socketCommand = wanted.socketCommand == kCommandRed ? kCommandRed : kCommandGreen;
  if (wanted == before) return false;
  if (Owner) Owner->InvalidateElement(*this, kInvalidateErase | kInvalidateBounds);
  const bool onPage = InPalette == 0;
  const bool moved = wanted.decoderAddress != decoderAddress;
  if (moved && onPage) UnregisterContacts();
  decoderAddress = wanted.decoderAddress;
  if (moved && onPage) RegisterContacts();
  socketCommand = wanted.socketCommand;
  LabelShown = wanted.labelShown ? LabelGroup() : 0;
  InvalidateSelf();
  return true;
}

void Uncoupler::EditProperties(PropertyDialogService* window, bool& changed) {
  // Two element heights above the element, as for the other solenoid articles.
  EditParameters(
      window, QStringLiteral("EPARAM"), *this, PropertyDialogPosition(*this, Y - 2 * Height, Width), Proposed,
      Parameters(), [this](const UncouplerParameters& p) { return ApplyParameters(p); }, changed);
}

std::unique_ptr<Element> Uncoupler::Clone(ElementOwner* owner) const {
  return CopyThroughRecord(*this, owner);
}

void Uncoupler::Write(platform::OutStream& out) const {
  SolenoidArticle::Write(out);
  out.PutByte(socketCommand);
  out.PutBytes(UncouplerReserved.data(), static_cast<int>(UncouplerReserved.size()));
}

bool Uncoupler::Read(platform::InStream& in) {
  const bool ok = SolenoidArticle::Read(in);
  socketCommand = in.GetByte();
  for (auto& b : UncouplerReserved)
    b = in.GetByte();
  Captured = 0;
  return ok && in.Ok();
}

}  // namespace taviro
