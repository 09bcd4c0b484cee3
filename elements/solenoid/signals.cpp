/*
 * Implements the signals beside a track piece and the relay upon one: geometry, pictures, reaction
 * to routes and clicks, switching commands and the stored record. A route reaches a signal through
 * SetRoutePosition, which picks an aspect and hands it to ShowRouteAspect; that stores it in
 * setPosition and calls Switch, which queues the commands. The pictures read shownPosition
 * instead, so the aspect wanted and the aspect drawn are separate values. SetGeometry has to run
 * before Layout, because the label anchors are computed from Width and Height. The settings for
 * the slow aspect are one shared object, read afresh at each search and each switching of a
 * three-aspect signal.
 */
#include "elements/solenoid/signals.h"

#include <algorithm>
#include <utility>

#include "elements/solenoid/signal_parameters.h"
#include "platform/codepages.h"

namespace taviro {
namespace {

using platform::Point;

// The function-local static is built on first use, so the order in which source files initialise
// their globals does not matter.
SignalSettings& SettingsStore() {
  static SignalSettings settings;
  return settings;
}

// A loop of tracks must not keep the search going for ever, whatever the setting says.
constexpr int kMaxSearchSteps = 10000;

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);
constexpr platform::COLORREF kGreen = platform::RGB(0, 200, 0);
constexpr platform::COLORREF kYellow = platform::RGB(255, 230, 0);
constexpr platform::COLORREF kScreen = platform::RGB(64, 64, 64);

// As in GDI, the flags name the part of the text that lies on the anchor: text with kRightTop ends
// at the anchor and runs to the left of it.
constexpr unsigned kLeftTop = platform::TA_LEFT | platform::TA_TOP;
constexpr unsigned kLeftBottom = platform::TA_LEFT | platform::TA_BOTTOM;
constexpr unsigned kLeftBaseline = platform::TA_LEFT | platform::TA_BASELINE;
constexpr unsigned kRightTop = platform::TA_RIGHT | platform::TA_TOP;
constexpr unsigned kRightBottom = platform::TA_RIGHT | platform::TA_BOTTOM;
constexpr unsigned kRightBaseline = platform::TA_RIGHT | platform::TA_BASELINE;

// The mast and outline pen for a display state; a white flash erases the whole picture.
platform::COLORREF OutlineColour(uint8_t state) {
  switch (state) {
    case kStateHighlighted:
      return platform::RGB(0, 255, 255);
    case kStateLocked:
      return platform::RGB(0, 255, 0);
    case kStateFlash:
      return kWhite;
    default:
      return kBlack;
  }
}

// The picture of a signal in its own frame: u runs along the governed direction of
// travel from the signal's rear, v across it away from the track.
struct SignalFrame {
  Point origin;
  Point along;
  Point across;
  Point At(int u, int v) const {
    return {origin.x + along.x * u + across.x * v, origin.y + along.y * u + across.y * v};
  }
};

// Gives all four kinds one set of drawing coordinates, with v = 0 at the cell's middle and v =
// Scale half a cell outside it. At X = 100, Y = 40 and scale 20, kind 0 has its origin at (100,
// 50) and At(5, 3) is (105, 53); kind 1 has its origin at (119, 49) and At(5, 3) is (114, 46). The
// -1 in some origins keeps the mirrored pictures on the pixels inside their rectangle.
SignalFrame FrameFor(const Element& e) {
  const int s = e.Scale;
  switch (e.Kind) {
    case 1:  // travel to the left, above the track
      return {{e.X + s - 1, e.Y + s / 2 - 1}, {-1, 0}, {0, -1}};
    case 2:  // travel upward, right of the track
      return {{e.X + s / 2, e.Y + s - 1}, {0, -1}, {1, 0}};
    case 3:  // travel downward, left of the track
      return {{e.X + s / 2 - 1, e.Y}, {0, 1}, {-1, 0}};
    default:  // travel to the right, below the track
      return {{e.X, e.Y + s / 2}, {1, 0}, {0, 1}};
  }
}

// The painter of one picture: pens and brushes in the state's colours, every
// selection undone in reverse order.
class Painter {
 public:
  // Keeps a reference to the device context, so a painter must not outlive the Draw call that made
  // it.
  Painter(platform::DeviceContext& dc, SignalFrame frame, uint8_t state)
      : dc_(dc), frame_(frame), flash_(state == kStateFlash), outline_(OutlineColour(state)) {}

  void Line(int u0, int v0, int u1, int v1, int width) {
    const platform::Pen old = dc_.SelectPen({platform::PS_SOLID, width, outline_});
    const Point a = frame_.At(u0, v0);
    const Point b = frame_.At(u1, v1);
    dc_.MoveTo(a.x, a.y);
    dc_.LineTo(b.x, b.y);
    dc_.SelectPen(old);
  }
  // A lamp of radius r centred at (u, v).
  void Lamp(int u, int v, int r, platform::COLORREF colour) {
    Shape(true, u - r, v - r, u + r, v + r, colour);
  }
  void Box(int u0, int v0, int u1, int v1, platform::COLORREF colour) {
    Shape(false, u0, v0, u1, v1, colour);
  }

 private:
  // Takes any two opposite corners in frame coordinates. Frames that run left or upward swap them
  // on the screen, hence the min and max; the added 1 takes in the far pixel row and column, as
  // GDI leaves out the right and bottom edge.
  void Shape(bool round, int u0, int v0, int u1, int v1, platform::COLORREF colour) {
    const Point a = frame_.At(u0, v0);
    const Point b = frame_.At(u1, v1);
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x) + 1;
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y) + 1;
    const platform::Pen oldPen = dc_.SelectPen({platform::PS_SOLID, 1, outline_});
    // While flashing, the fill is white whatever colour was asked for; together with the white
    // outline this blanks lamps and boxes too, not just the mast.
    const platform::Brush oldBrush = dc_.SelectBrush({platform::BS_SOLID, flash_ ? kWhite : colour});
    if (round) {
      dc_.Ellipse(left, top, right, bottom);
    } else {
      dc_.Rectangle(left, top, right, bottom);
    }
    dc_.SelectBrush(oldBrush);
    dc_.SelectPen(oldPen);
  }

  platform::DeviceContext& dc_;
  SignalFrame frame_;
  bool flash_;
  platform::COLORREF outline_;
};

// Copies by way of the stored record, so a field that a class leaves out of Write and Read does
// not travel by itself. LabelAngle is therefore set explicitly afterwards.
template <class T>
std::unique_ptr<Element> CloneThroughRecord(const T& self, ElementOwner* owner) {
  auto copy = CopyThroughRecord(self, owner, self.pictureStyle);
  copy->LabelAngle = self.LabelAngle;
  return copy;
}

// Every position other than stop maps to green, the slow aspect (2) included. That is how a
// SlowSignal sends its slow aspect through the plain Signal::Switch.
uint8_t StopOrProceed(int position) {
  return position == kSignalStop ? kCommandRed : kCommandGreen;
}

}  // namespace

// Returns a reference to the live object, not a snapshot: a later SetSignalSettings shows through
// a reference already held.
const SignalSettings& CurrentSignalSettings() {
  return SettingsStore();
}

void SetSignalSettings(const SignalSettings& settings) {
  SettingsStore() = settings;
}

// A null element gives false, which the slow-aspect search relies on when a track piece has no
// signal linked to it.
bool IsMainSignal(const Element* element) {
  return dynamic_cast<const MainSignal*>(element) != nullptr;
}

// ---------------------------------------------------------------- Signal

Signal::Signal(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind, uint8_t style)
    : SolenoidArticle(owner, x, y, scale, kind) {
  // A style above 1 falls back to 0 here, so a new signal starts with one of the two pictures.
  pictureStyle = style <= 1 ? style : 0;
  trainControl = 1;
  setPosition = basicPosition = shownPosition = sentPosition = kSignalStop;
  LabelShown = kSignalLabelGroup;
  SetGeometry();
  // Inside this constructor the call reaches Signal::Layout even for a derived class, since
  // virtual calls do not go further down during construction. Derived classes with anchors of
  // their own call Layout again in their constructors.
  Layout();
}

// Width and Height run from X, Y to the far edge, while the insets tell where the picture begins.
// At scale 20, kind 0 gets Height 30 and InsetY 10, so the picture covers Y + 10 to Y + 30; kind 1
// gets Height 10 and InsetY -10, covering Y - 10 to Y + 10.
void Signal::SetGeometry() {
  const int16_t s = Scale;
  const auto half = static_cast<int16_t>(s / 2);
  // Starting from a full square without insets leaves an unknown kind with a usable rectangle.
  Width = Height = s;
  InsetX = InsetY = 0;
  switch (Kind) {
    case 0:  // the cell's middle down to half a cell below it
      Height = static_cast<int16_t>(s + half);
      InsetY = half;
      break;
    case 1:  // half a cell above the cell down to its middle
      Height = half;
      InsetY = static_cast<int16_t>(-half);
      break;
    case 2:  // the cell's middle to half a cell to the right
      Width = static_cast<int16_t>(s + half);
      InsetX = half;
      break;
    case 3:  // half a cell to the left to the cell's middle
      Width = half;
      InsetX = static_cast<int16_t>(-half);
      break;
    default:
      break;
  }
}

int16_t Signal::GovernedDirection() const {
  // Directions count 0 up, 1 right, 2 down, 3 left, matching the travel directions in FrameFor:
  // kind 0 governs 1, kind 1 governs 3.
  static constexpr int16_t kGoverned[4] = {1, 3, 0, 2};
  return Kind < 4 ? kGoverned[Kind] : static_cast<int16_t>(kNoDirection);
}

int16_t Signal::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (direction != AttachmentIndex() || Kind >= 4) return 0;
  // The point is the middle of the cell, not of the half-cell picture, so that it meets the track
  // piece in the same cell. It is offered for the one link index that suits the kind: -1 for even
  // kinds, -2 for odd ones.
  points[0] = {X + Scale / 2, Y + Scale / 2};
  return 1;
}

void Signal::ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                       platform::Point otherPoint, int& pointsLeft) {
  // Another signal in the same cell offers the same point; the track piece is meant.
  if (dynamic_cast<const Signal*>(&other)) return;
  SolenoidArticle::ConnectTo(other, myIndex, otherIndex, myPoint, otherPoint, pointsLeft);
}

void Signal::GetBounds(platform::Rect& rect) const {
  SolenoidArticle::GetBounds(rect);
  // The half cell before the element's corner belongs to it too.
  rect.left = std::min<int>(rect.left, X + InsetX);
  // Taking the minimum can only widen the rectangle: kind 1 at Y = 40 and scale 20 pulls the top
  // to 30, while the positive inset of kind 0 must not cut anything off.
  rect.top = std::min<int>(rect.top, Y + InsetY);
}

void Signal::Draw(platform::DeviceContext& dc, bool full) {
  SolenoidArticle::Draw(dc, full);
  // The picture comes after the base drawing and so lies on top of it. Any style other than 0
  // draws as style 1.
  if (pictureStyle == 0) {
    DrawStyle0(dc);
  } else {
    DrawStyle1(dc);
  }
}

void Signal::PlaceLabel(int x, int y, unsigned align, int dx, int dy) {
  LabelRecord.offsetX = static_cast<int16_t>(x);
  LabelRecord.offsetY = static_cast<int16_t>(y);
  LabelRecord.align = static_cast<int16_t>(align);
  LabelRecord.extraX = static_cast<int16_t>(dx);
  LabelRecord.extraY = static_cast<int16_t>(dy);
}

void Signal::Layout() {
  SolenoidArticle::Layout();
}

void Signal::Rescale(int16_t newScale) {
  SolenoidArticle::Rescale(newScale);
  if (newScale <= 0) return;
  // SetGeometry works from Scale and replaces Width and Height, so it must follow the base's
  // rescaling and precede Layout, which places the anchors by the new size.
  SetGeometry();
  Layout();
}

std::unique_ptr<Element> Signal::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

void Signal::EditProperties(PropertyDialogService* window, bool& changed) {
  EditSignalProperties(*this, window, changed);
}

bool Signal::RouteClears(int16_t entry, int16_t mode) const {
  // A nonzero trainControl clears the signal for any entry and mode. With trainControl 0, a signal
  // of kind 0 clears for entry 1 in mode kTrainRoute, but stays at stop for entry 3 or for
  // kShuntingRoute.
  return trainControl != 0 || (entry == GovernedDirection() && mode == kTrainRoute);
}

void Signal::SetRoutePosition(int16_t entry, int16_t mode) {
  SolenoidArticle::SetRoutePosition(entry, mode);
}

QString Signal::LabelText() const {
  const auto* bytes = reinterpret_cast<const char*>(labelText.data());
  // The search stops after five bytes, so a stored label whose sixth byte is not zero still cannot
  // run past the array.
  const auto length = static_cast<qsizetype>(
      std::find(labelText.begin(), labelText.begin() + kLabelTextLength, uint8_t{0}) - labelText.begin());
  return platform::AnsiToUnicode(QByteArray(bytes, length));
}

void Signal::SetLabelText(const QString& text) {
  const QByteArray ansi = platform::UnicodeToAnsi(text.left(kLabelTextLength));
  // Clearing all six bytes first removes the rest of a longer old label, and since at most five
  // are copied the last byte stays zero. The length is limited again after the conversion because
  // the limit on characters need not hold for bytes.
  labelText.fill(0);
  std::copy_n(ansi.constData(), std::min<qsizetype>(ansi.size(), kLabelTextLength), labelText.begin());
}

void Signal::DrawLabels(platform::DeviceContext& dc) {
  const QString text = LabelText();
  // The signal's own text takes the place of the base's label only when labels are shown and the
  // text is not empty; otherwise the base decides what to draw.
  if (LabelShown == 0 || text.isEmpty()) {
    SolenoidArticle::DrawLabels(dc);
    return;
  }
  DrawLabelText(dc, text, LabelRecord);
}

int Signal::KeywordPosition(const QString& keyword) const {
  // The comparison is exact, so keywords have to arrive in upper case. Overrides check their own
  // words first and then fall back to this table.
  if (keyword == QLatin1String("ROT")) return kSignalStop;
  if (keyword == QLatin1String("GRUEN") || keyword == QStringLiteral("GRÜN")) return kSignalProceed;
  return -1;
}

QString Signal::KeywordErrorHead() const {
  return QStringLiteral("\n\rUngültige Stellung bei Signal %1 ").arg(decoderAddress);
}

// Table and message head are both virtual, so a class changes either without repeating this
// method. errorText is written only on failure: "BLAU" at address 17 gives -1 and a message ending
// in "17  (BLAU?) !".
int Signal::PositionFromKeyword(const QString& keyword, QString& errorText) const {
  const int position = KeywordPosition(keyword);
  if (position >= 0) return position;
  errorText = KeywordErrorHead() + QStringLiteral(" (") + keyword + QStringLiteral("?) !");
  return -1;
}

void Signal::ShowRouteAspect(int8_t position) {
  // An aspect that is already set queues nothing, so setting the same route again sends no further
  // commands.
  if (position == setPosition) return;
  // Must be stored before the call: Switch is told to use the current position and is not given
  // the new one.
  setPosition = position;
  Switch(0, kCurrentPosition, kRedrawElement);
}

void Signal::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  // The position is resolved once, so that the queued position and the command byte derived from
  // it always belong together.
  const int8_t p = Resolve(position);
  QueueCommands(dueTick, p, StopOrProceed(p), decoderAddress, redrawMode);
}

// ValidPosition is virtual, so the class decides: a stored 2 becomes stop in a two-aspect signal
// but stays the slow aspect in a three-aspect one.
void Signal::SanitizePositions() {
  // A damaged record must not make up command bytes: stop is always a position of the class.
  if (!ValidPosition(setPosition)) setPosition = kSignalStop;
  if (!ValidPosition(basicPosition)) basicPosition = kSignalStop;
  // Has to follow the checks above, as it spreads the set position. A loaded signal thus shows its
  // stored aspect and counts it as sent, without queuing a command.
  shownPosition = sentPosition = setPosition;
}

// Order and sizes are the record format and must match Read: after the base's part come 1 byte
// trainControl, 1 byte style, 6 label bytes and 4 reserved bytes, 12 in all.
void Signal::Write(platform::OutStream& out) const {
  SolenoidArticle::Write(out);
  out.PutByte(trainControl);
  out.PutByte(pictureStyle);
  out.PutBytes(labelText.data(), static_cast<int>(labelText.size()));
  out.PutBytes(SignalReserved.data(), static_cast<int>(SignalReserved.size()));
}

bool Signal::Read(platform::InStream& in) {
  // A failure is remembered but reading goes on, so the positions are still checked and the layout
  // done before false is returned.
  const bool ok = SolenoidArticle::Read(in);
  trainControl = in.GetByte();
  pictureStyle = in.GetByte();
  for (auto& b : labelText)
    b = in.GetByte();
  for (auto& b : SignalReserved)
    b = in.GetByte();
  SanitizePositions();
  // Being virtual, this reaches the anchors of the actual class once the record's values are in
  // place.
  Layout();
  return ok && in.Ok();
}

// ---------------------------------------------------------------- MainSignal

void MainSignal::Layout() {
  // Goes straight to the TrackElement layout, past the solenoid base's, and then sets its own
  // anchors. For kind 0 at scale 20, Width is 20 and Height 30, so h / 3 = 10 is the middle of the
  // cell and the label starts at (20, 10).
  TrackElement::Layout();
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      PlaceLabel(w, h / 3, kLeftTop, -3);
      break;
    case 1:
      PlaceLabel(0, h, kRightBottom, 3);
      break;
    case 2:
      PlaceLabel(w / 3, 0, kLeftBaseline, 3);
      break;
    case 3:
      PlaceLabel(w, h - h / 5, kRightTop, -1);
      break;
    default:
      break;
  }
}

void MainSignal::DrawPicture(platform::DeviceContext& dc, int style) {
  if (Kind >= 4) return;
  const int s = Scale;
  const int mid = s / 2;
  // The lower limits here and on the other lamps keep them visible at small scales, where the
  // division would give 0 or 1.
  const int r = std::max(2, s / 5);
  Painter paint(dc, FrameFor(*this), State);
  const int8_t p = shownPosition;
  // The slow aspect counts as green here; its yellow lamp is drawn in addition, not instead.
  const platform::COLORREF main = p == kSignalStop ? kRed : kGreen;
  // The foot across the mast at the signal's rear, the mast towards the head.
  paint.Line(s / 6, s / 4, s / 6, s - s / 4, 3);
  if (style == 0) {
    // A light signal: the lamp at the head of the mast, the slow aspect's yellow lamp beside it.
    paint.Line(s / 6, mid, s - 2 * r - 2, mid, 2);
    // At scale 20 the radius is 4, so the mast ends at u = 10 where the lamp, centred at u = 14,
    // begins. The yellow lamp sits at v = 18 with radius 3.
    paint.Lamp(s - r - 2, mid, r, main);
    if (p == kSignalSlow) paint.Lamp(s - r - 2, mid + 2 * r, std::max(1, r - 1), kYellow);
  } else {
    // A signal screen with its lamps, the slow aspect's yellow lamp below the green one.
    const int lamp = std::max(1, s / 8);
    paint.Line(s / 6, mid, s / 3, mid, 2);
    paint.Box(s / 3, s / 6, s - 2, s - s / 6, kScreen);
    // The middle of the screen. At scale 20 the box spans u 6 to 18 and v 3 to 17, giving u = 12,
    // with the lamps of radius 2 at v = 7 and v = 13.
    const int u = (s / 3 + s - 2) / 2;
    paint.Lamp(u, mid - lamp - 1, lamp, main);
    if (p == kSignalSlow) paint.Lamp(u, mid + lamp + 1, lamp, kYellow);
  }
}

// ---------------------------------------------------------------- TwoAspectSignal

TwoAspectSignal::TwoAspectSignal(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind,
                                 uint8_t style)
    : MainSignal(owner, x, y, scale, kind, style) {
  // Repeated because the base constructor could not yet reach MainSignal::Layout; without it a new
  // signal would keep the base's label anchor.
  Layout();
}

void TwoAspectSignal::SetRoutePosition(int16_t entry, int16_t mode) {
  // Calls TrackElement directly, because the aspect is chosen here and not by the solenoid base's
  // handling of routes.
  TrackElement::SetRoutePosition(entry, mode);
  ShowRouteAspect(RouteClears(entry, mode) ? kSignalProceed : kSignalStop);
}

std::unique_ptr<Element> TwoAspectSignal::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

// ---------------------------------------------------------------- SlowSignal

SlowSignal::SlowSignal(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind, uint8_t style)
    : MainSignal(owner, x, y, scale, kind, style) {
  Layout();
}

void SlowSignal::SetRoutePosition(int16_t entry, int16_t mode) {
  TrackElement::SetRoutePosition(entry, mode);
  // Clears to slow, never to plain proceed. The command is still green at the signal's one
  // address, by way of StopOrProceed.
  ShowRouteAspect(RouteClears(entry, mode) ? kSignalSlow : kSignalStop);
}

void SlowSignal::PositionForClick(int /*x*/, int /*y*/) {
  // Changes only the set position and queues nothing itself. From either clear position, 1 or 2, a
  // click leads back to stop; from stop it leads to slow.
  setPosition = setPosition == kSignalStop ? kSignalSlow : kSignalStop;
}

std::unique_ptr<Element> SlowSignal::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

int SlowSignal::KeywordPosition(const QString& keyword) const {
  // The slow signal's yellow comes by keyword as plain proceed: the same command.
  if (keyword == QLatin1String("GELB")) return kSignalProceed;
  return Signal::KeywordPosition(keyword);
}

// ---------------------------------------------------------------- BlockingSignal

BlockingSignal::BlockingSignal(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind,
                               uint8_t style)
    : Signal(owner, x, y, scale, kind, style) {
  Layout();
}

// The anchors lie at the opposite end from those of a main signal of the same kind: for kind 0 the
// text ends at the left edge, where a main signal's starts at the right one.
void BlockingSignal::Layout() {
  TrackElement::Layout();
  const int w = Width;
  const int h = Height;
  switch (Kind) {
    case 0:
      PlaceLabel(0, h / 3, kRightTop, 0);
      break;
    case 1:
      PlaceLabel(w, h, kLeftBottom, 0);
      break;
    case 2:
      PlaceLabel(w / 3, h, kLeftTop, 3);
      break;
    case 3:
      PlaceLabel(w, 0, kRightBaseline, -1);
      break;
    default:
      break;
  }
}

void BlockingSignal::SetRoutePosition(int16_t entry, int16_t mode) {
  TrackElement::SetRoutePosition(entry, mode);
  // Any route in the governed direction clears it, a shunting route included.
  const bool clears = trainControl != 0 || entry == GovernedDirection();
  // RouteClears is not used, as it would hold the signal at stop for a shunting route. The mode
  // only goes to the base call above.
  ShowRouteAspect(clears ? kSignalProceed : kSignalStop);
}

void BlockingSignal::DrawStyle0(platform::DeviceContext& dc) {
  if (Kind >= 4) return;
  // A dwarf signal: a low square head on a short foot, its lamp red or white.
  const int s = Scale;
  Painter paint(dc, FrameFor(*this), State);
  const platform::COLORREF lamp = shownPosition == kSignalStop ? kRed : kWhite;
  paint.Line(s / 4, s / 4, s / 4, s - s / 4, 3);
  paint.Box(s / 4 + 2, s / 4, s - s / 4, s - s / 4, kScreen);
  const int r = std::max(1, s / 8);
  // Centres the lamp in the head: at scale 20 the box spans u 7 to 15, so the lamp lies at u = 11,
  // v = 10 with radius 2.
  paint.Lamp((s / 4 + 2 + s - s / 4) / 2, s / 2, r, lamp);
}

void BlockingSignal::DrawStyle1(platform::DeviceContext& dc) {
  if (Kind >= 4) return;
  // A blocking disc: red with a white bar for stop, white with a black bar turned for proceed.
  const int s = Scale;
  Painter paint(dc, FrameFor(*this), State);
  const bool stop = shownPosition == kSignalStop;
  paint.Line(s / 6, s / 2, s / 3, s / 2, 2);
  const int r = std::max(2, s / 3);
  // The disc begins where the foot ends. At scale 20 the foot ends at u = 6 and r is 6, so the
  // centre is u = 12; the stop bar runs from u = 9 to 15, the proceed bar diagonally from (9, 7)
  // to (15, 13).
  const int u = s / 3 + r;
  paint.Lamp(u, s / 2, r, stop ? kRed : kWhite);
  if (stop) {
    paint.Line(u - r / 2, s / 2, u + r / 2, s / 2, 2);
  } else {
    paint.Line(u - r / 2, s / 2 - r / 2, u + r / 2, s / 2 + r / 2, 2);
  }
}

std::unique_ptr<Element> BlockingSignal::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

int BlockingSignal::KeywordPosition(const QString& keyword) const {
  if (keyword == QLatin1String("WEISS") || keyword == QStringLiteral("WEIß")) return kSignalProceed;
  return Signal::KeywordPosition(keyword);
}

// ---------------------------------------------------------------- ThreeAspectSignal

ThreeAspectSignal::ThreeAspectSignal(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind,
                                     uint8_t style)
    : MainSignal(owner, x, y, scale, kind, style) {
  slowAddress = 0;
  slowCommand = kCommandGreen;
  // Two passes by default, so each change of aspect sends its commands twice.
  impulseCount = 2;
  Layout();
}

// Walks from the attached track piece in the governed direction, link by link. The first piece
// whose IsTrackEnd answers true gives the slow aspect; another main signal, a missing link, an
// exit direction outside 0 to 3 or the step limit gives false. With a limit of 25 at most 25
// pieces are looked at, with 0 none.
bool ThreeAspectSignal::SlowAspectAhead() const {
  int16_t d = GovernedDirection();
  if (d < 0 || d > 3) return false;
  const int limit = std::clamp(CurrentSignalSettings().hp2Search, 0, kMaxSearchSteps);
  const Element* e = AttachedTrack();
  for (int counter = 0; e && counter < limit; ++counter) {
    // Tested before the signal check, so a piece that meets both conditions still gives the slow
    // aspect.
    if (e->IsTrackEnd(d)) return true;
    // The next main signal for this direction of travel ends the search.
    if (counter > 0 && IsMainSignal(e->Link(d == 0 || d == 1 ? -2 : -1))) return false;
    // The piece may turn the way, so the direction is renewed before stepping on; the next piece
    // is asked with the direction in which it is entered.
    d = e->ExitDirection(d);
    if (d < 0 || d > 3) return false;
    e = e->Link(d);
  }
  return false;
}

void ThreeAspectSignal::SetRoutePosition(int16_t entry, int16_t mode) {
  TrackElement::SetRoutePosition(entry, mode);
  int8_t p = kSignalStop;
  // The search runs only when the route clears the signal, and it depends on the track ahead at
  // this moment: a later change there does not alter the aspect by itself.
  if (RouteClears(entry, mode)) p = SlowAspectAhead() ? kSignalSlow : kSignalProceed;
  ShowRouteAspect(p);
}

void ThreeAspectSignal::PositionForClick(int /*x*/, int /*y*/) {
  if (setPosition != kSignalStop) {
    setPosition = kSignalStop;
  } else {
    // Leaving stop takes the aspect a cleared route would give, so a click cannot choose between
    // proceed and slow.
    setPosition = SlowAspectAhead() ? kSignalSlow : kSignalProceed;
  }
}

// Replaces the base version because the slow aspect has an address of its own. With impulseCount 2
// and hp2Hp1Kombi on, slow queues green at decoderAddress, then slowCommand at slowAddress, and
// both again: four entries. Without the setting it is two, and stop or proceed always takes one
// per pass.
void ThreeAspectSignal::Switch(uint32_t dueTick, int position, uint8_t redrawMode) {
  const int8_t p = Resolve(position);
  // A stored count of 0 still gives one pass, and a large one cannot flood the queue.
  const int passes = std::clamp<int>(impulseCount, 1, kMaxImpulses);
  // Only the two switching bytes ever go out, whatever a damaged record holds.
  const uint8_t slow = slowCommand == kCommandRed ? kCommandRed : kCommandGreen;
  const bool kombi = CurrentSignalSettings().hp2Hp1Kombi;
  SwitchQueue& queue = CurrentSwitchQueue();
  for (int pass = 0; pass < passes; ++pass) {
    // Later passes only repeat the impulse; the picture has been taken care of by the first.
    const uint8_t redraw = pass == 0 ? redrawMode : kRedrawNone;
    if (p == kSignalSlow) {
      // Queued first so that the proceed command goes ahead of the one that adds the slow aspect.
      if (kombi) queue.Append({kCommandGreen, decoderAddress, this, p, redraw, dueTick});
      queue.Append({slow, slowAddress, this, p, redraw, dueTick});
    } else {
      queue.Append({StopOrProceed(p), decoderAddress, this, p, redraw, dueTick});
    }
  }
}

std::unique_ptr<Element> ThreeAspectSignal::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

int ThreeAspectSignal::KeywordPosition(const QString& keyword) const {
  // Here yellow is the slow position itself, unlike in SlowSignal, because Switch must tell it
  // from proceed to use the slow address.
  if (keyword == QLatin1String("GELB")) return kSignalSlow;
  return Signal::KeywordPosition(keyword);
}

void ThreeAspectSignal::Write(platform::OutStream& out) const {
  Signal::Write(out);
  // Appended after the signal's part, so Read must call Signal::Read first and then take a word
  // and a byte.
  out.PutWord(slowAddress);
  out.PutByte(slowCommand);
}

bool ThreeAspectSignal::Read(platform::InStream& in) {
  const bool ok = Signal::Read(in);
  slowAddress = in.GetWord();
  // Taken as stored; Switch narrows it to one of the two command bytes when sending.
  slowCommand = in.GetByte();
  return ok && in.Ok();
}

// ---------------------------------------------------------------- Relay

Relay::Relay(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind, uint8_t style)
    : Signal(owner, x, y, scale, kind, style) {
  trainControl = 0;
  SignalReserved = {0, 0, 0, 0};
  // The base constructor has set the half-cell rectangle of a signal; a relay takes up a single
  // cell instead.
  FitOneCell(scale);
}

int16_t Relay::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  // Always the link -1, whatever the kind, since a relay lies on its track piece and has no side
  // or direction.
  if (direction != -1) return 0;
  points[0] = {X + Width / 2, Y + Height / 2};
  return 1;
}

void Relay::Layout() {
  TrackElement::Layout();
  const int w = Width;
  const int h = Height;
  // Only kinds 0 and 1 place an anchor: to the left of the cell at half height, or below it from
  // the middle.
  if (Kind == 0) {
    PlaceLabel(0, h / 2, kRightTop, 0);
  } else if (Kind == 1) {
    PlaceLabel(w / 2, h, kLeftTop, 3, -1);
  }
}

void Relay::Rescale(int16_t newScale) {
  // Signal::Rescale is passed over, because its SetGeometry would bring back the half-cell
  // rectangle.
  RescaleOneCell(newScale);
}

void Relay::Draw(platform::DeviceContext& dc, bool full) {
  SolenoidArticle::Draw(dc, full);
  // Drawn over the middle of the track piece it switches: red for 0, green for 1.
  const int s = Scale;
  // This frame has no mirroring: u and v are simply pixels right of and below the cell's corner.
  // At scale 20 the box runs from 5 to 14 both ways and the contact from (6, 13) to (13, 6).
  Painter paint(dc, {{X, Y}, {1, 0}, {0, 1}}, State);
  const platform::COLORREF colour = shownPosition == 0 ? kRed : kGreen;
  const int a = s / 4;
  const int b = s - s / 4 - 1;
  if (pictureStyle == 0) {
    paint.Box(a, a, b, b, colour);
    // The switching contact drawn across the box.
    paint.Line(a + 1, b - 1, b - 1, a + 1, 2);
  } else {
    paint.Lamp(s / 2, s / 2, std::max(2, s / 4), colour);
  }
}

std::unique_ptr<Element> Relay::Clone(ElementOwner* owner) const {
  return CloneThroughRecord(*this, owner);
}

void Relay::EditProperties(PropertyDialogService* window, bool& changed) {
  EditSignalProperties(*this, window, changed);
}

QString Relay::KeywordErrorHead() const {
  return QStringLiteral("\n\rUngültige Stellung bei Relais %1 ").arg(decoderAddress);
}

// ---------------------------------------------------------------- registration

void RegisterSignalTypes(platform::TypeRegistry& registry) {
  // Each number must equal the StreamType of the class made here, or a written record would come
  // back as another class. The factories give default elements without an owner. MainSignal is
  // absent because it has no record type of its own.
  registry.Register(kSignalStreamType, [] { return std::make_unique<Signal>(); });
  registry.Register(kTwoAspectSignalStreamType, [] { return std::make_unique<TwoAspectSignal>(); });
  registry.Register(kBlockingSignalStreamType, [] { return std::make_unique<BlockingSignal>(); });
  registry.Register(kThreeAspectSignalStreamType, [] { return std::make_unique<ThreeAspectSignal>(); });
  registry.Register(kSlowSignalStreamType, [] { return std::make_unique<SlowSignal>(); });
  registry.Register(kRelayStreamType, [] { return std::make_unique<Relay>(); });
}

}  // namespace taviro
