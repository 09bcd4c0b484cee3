/*
 * Keeps what the turntables share: the settings, the registered dialog service, the queue helpers
 * and a table of neighbours per side and connection point. Slot 0 of a side is its centre and is
 * mirrored in Links, which the track element base works with; the other slots live in sideLinks_
 * alone, so linking, unlinking and detaching have to treat both. Operate creates the control
 * dialog's model on demand, and hold buttons pass through that model to the element's HoldPress
 * and HoldRelease.
 */
#include "elements/turntables/turntable_base.h"

#include <algorithm>

#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"

namespace taviro {
namespace {

using platform::Point;

TurntableSettings& SettingsStore() {
  static TurntableSettings settings;
  return settings;
}

// Returns a reference to the pointer so that the setter can replace it. The service is not owned
// here, and stays null until one is registered.
TurntableControlService*& ServiceStore() {
  static TurntableControlService* service = nullptr;
  return service;
}

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);

// Into the element from side d.
Point Inward(int d) {
  // Sides run 0 top, 1 right, 2 bottom and 3 left, with y growing downwards.
  switch (d) {
    case 0:
      return {0, 1};
    case 1:
      return {-1, 0};
    case 2:
      return {0, -1};
    default:
      return {1, 0};
  }
}

}  // namespace

const TurntableSettings& CurrentTurntableSettings() {
  return SettingsStore();
}

void SetTurntableSettings(const TurntableSettings& settings) {
  SettingsStore() = settings;
  // Raises short intervals to 55 ms: 10 is stored as 55, while 110 stays as it is.
  SettingsStore().timerInterval = std::max(55, settings.timerInterval);
}

TurntableControlService* CurrentTurntableControlService() {
  return ServiceStore();
}

void SetTurntableControlService(TurntableControlService* service) {
  ServiceStore() = service;
}

SwitchCommand TurntableCommand(uint8_t command, uint16_t address) {
  return {command, address, nullptr, static_cast<int8_t>(-1), kRedrawNone, 0};
}

void QueueInFront(uint8_t command, uint16_t address) {
  // Calls made one after the other are sent in reverse order, so the command that should go out
  // first is queued last.
  CurrentSwitchQueue().Insert(0, TurntableCommand(command, address));
}

void QueueAtEnd(uint8_t command, uint16_t address) {
  CurrentSwitchQueue().Append(TurntableCommand(command, address));
}

// ---------------------------------------------------------------- TurntableBase

TurntableBase::TurntableBase(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TrackElement(owner, x, y, scale, kind) {
  // Virtual calls in a constructor do not reach a derived class, so this sizes by the
  // three-by-three cells of the base. A class with other cell counts has to call Shape again in
  // its own constructor.
  Shape();
}

TurntableBase::~TurntableBase() {
  // Too late for a hold-button element: a held button would call HoldRelease after the derived
  // part is gone. Such classes therefore drop the dialog in their own destructors.
  DropControlDialog();
  // The base's destructor reaches only the centre points: the neighbours at the
  // other points are told here.
  TurntableBase::DetachAll();
}

void TurntableBase::Shape() {
  InsetX = InsetY = 0;
  Width = static_cast<int16_t>(Scale * CellsAcross());
  Height = static_cast<int16_t>(Scale * CellsDown());
}

void TurntableBase::DropControlDialog() {
  if (!controlDialog) return;
  // The service is told while the model still exists, so that its window can let go of it first.
  if (TurntableControlService* service = CurrentTurntableControlService())
    service->ForgetControlDialog(*this);
  controlDialog.reset();
}

int16_t TurntableBase::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (direction < 0 || direction > 3) return 0;
  const bool horizontal = direction == 0 || direction == 2;
  const int length = horizontal ? Width : Height;
  // The centre must come first, as slot 0 is treated as the centre elsewhere. A side of 60 pixels
  // gives 30, 10 and 50.
  const int along[3] = {length / 2, length / 6, length - length / 6};
  for (int i = 0; i < 3; ++i) {
    switch (direction) {
      case 0:
        points[i] = {X + along[i], Y};
        break;
      case 1:
        points[i] = {X + Width, Y + along[i]};
        break;
      case 2:
        points[i] = {X + along[i], Y + Height};
        break;
      default:
        points[i] = {X, Y + along[i]};
        break;
    }
  }
  return 3;
}

void TurntableBase::ConnectTo(Element& other, int myIndex, int otherIndex, Point myPoint, Point otherPoint,
                              int& pointsLeft) {
  // Every point of a side takes a neighbour of its own.
  SetLink(myIndex, &other, myPoint);
  other.SetLink(otherIndex, this, otherPoint);
  --pointsLeft;
}

void TurntableBase::SetLink(int index, Element* element, Point point) {
  if (index < 0 || index > 3) {
    TrackElement::SetLink(index, element, point);
    return;
  }
  ConnectionPoints points{};
  const int n = std::min<int>(GetConnectionPoints(index, points), kMaxSidePoints);
  for (int slot = 0; slot < n; ++slot) {
    // The slot is found by exact coordinates; a point that matches none of the side's points
    // changes nothing.
    if (points[slot].x != point.x || points[slot].y != point.y) continue;
    Element* old = sideLinks_[index][slot];
    if (old && old != element) {
      // The old neighbour forgets every link to this one, so this one must forget
      // it at its other points too, or it would keep a neighbour that may go away
      // without telling it.
      old->Unlink(this);
      Unlink(old);
    }
    // Stored after the unlinking above, which clears every slot that held the old neighbour.
    sideLinks_[index][slot] = element;
    if (slot == 0) Links[index] = element;
    return;
  }
}

void TurntableBase::Unlink(const Element* element) {
  TrackElement::Unlink(element);
  for (auto& side : sideLinks_)
    for (Element*& e : side)
      if (e == element) e = nullptr;
}

void TurntableBase::DetachAll() {
  // A neighbour linked at several points is told once for each, so its Unlink has to bear repeated
  // calls.
  for (auto& side : sideLinks_)
    for (Element* e : side)
      if (e) e->Unlink(this);
  TrackElement::DetachAll();
}

void TurntableBase::ClearLinks() {
  TrackElement::ClearLinks();
  for (auto& side : sideLinks_)
    side.fill(nullptr);
}

Element* TurntableBase::SideLink(int direction, int slot) const {
  if (direction < 0 || direction > 3 || slot < 0 || slot >= kMaxSidePoints) return nullptr;
  return sideLinks_[direction][slot];
}

void TurntableBase::Rescale(int16_t newScale) {
  TrackElement::Rescale(newScale);
  // A scale of zero or less keeps the present size. Otherwise Shape sets width and height from the
  // cell counts after the base has rescaled.
  if (newScale <= 0) return;
  Shape();
  Layout();
}

void TurntableBase::Operate(unsigned /*keys*/) {
  // An existing model is used again, so the last direction sent survives closing and reopening the
  // window.
  if (!controlDialog) controlDialog = CreateControlDialog();
  if (!controlDialog) return;
  if (TurntableControlService* service = CurrentTurntableControlService()) service->ShowControlDialog(*this);
}

void TurntableBase::DrawStub(platform::DeviceContext& dc, Point p, Point inward, int length) {
  const platform::Pen old = dc.SelectPen({platform::PS_SOLID, 1, kBlack});
  // Swapping the components turns the direction by a right angle. From (10, 0) inward (0, 1), the
  // lines start at x 7, 9, 11 and 13.
  const Point across{inward.y, inward.x};
  // Two rails and the two lines of the track between them.
  for (int offset : {-3, -1, 1, 3}) {
    const Point a{p.x + across.x * offset, p.y + across.y * offset};
    dc.MoveTo(a.x, a.y);
    dc.LineTo(a.x + inward.x * length, a.y + inward.y * length);
  }
  dc.SelectPen(old);
}

void TurntableBase::DrawStubs(platform::DeviceContext& dc) {
  const int length = std::max(3, Scale / 2);
  for (int d = 0; d < 4; ++d) {
    ConnectionPoints points{};
    const int n = std::min<int>(GetConnectionPoints(d, points), kMaxSidePoints);
    // Starts at 1 because the stubs are for the points off the centre.
    for (int slot = 1; slot < n; ++slot) {
      if (sideLinks_[d][slot]) DrawStub(dc, points[slot], Inward(d), length);
    }
  }
}

void TurntableBase::Draw(platform::DeviceContext& dc, bool full) {
  TrackElement::Draw(dc, full);
  DrawStubs(dc);
}

void TurntableBase::Write(platform::OutStream& out) const {
  TrackElement::Write(out);
  out.PutBytes(TurntableReserved.data(), static_cast<int>(TurntableReserved.size()));
}

bool TurntableBase::Read(platform::InStream& in) {
  const bool ok = TrackElement::Read(in);
  for (auto& b : TurntableReserved)
    b = in.GetByte();
  return ok && in.Ok();
}

// ---------------------------------------------------------------- hold buttons

HoldButtonControl::~HoldButtonControl() {
  // A dialog that goes away under a held button lets it go first.
  if (held) Release(*held);
}

void HoldButtonControl::Press(int button) {
  if (button != 241 && button != 242) return;
  // One button at a time: a second press, of the same or the other button, is ignored until the
  // release.
  if (held) return;
  held = button;
  element_.HoldPress(*this, button);
}

void HoldButtonControl::Release(int button) {
  // Ignores a release that has no matching press, so leaving the button and then lifting the
  // pointer sends one release. Clearing held first keeps the destructor from repeating it.
  if (!held || *held != button) return;
  held.reset();
  element_.HoldRelease(*this, button);
}

HoldButtonControl& HoldButtonElement::Control() {
  if (!controlDialog) controlDialog = CreateControlDialog();
  // The cast holds as long as an overriding CreateControlDialog still returns a HoldButtonControl
  // or a class derived from it.
  return static_cast<HoldButtonControl&>(*controlDialog);
}

void RegisterTurntableTypes(platform::TypeRegistry& registry) {
  // A key has to match the class's StreamType, or a stored record would be made into the wrong
  // element.
  registry.Register(kTurntableBaseStreamType, [] { return std::make_unique<TurntableBase>(); });
  registry.Register(kTurntable7186StreamType, [] { return std::make_unique<Turntable7186>(); });
  registry.Register(kTransferTableStreamType, [] { return std::make_unique<TransferTable>(); });
  registry.Register(kDigitalTurntableStreamType, [] { return std::make_unique<DigitalTurntable>(); });
}

}  // namespace taviro
