/*
 * Turns mouse, key and button events into changes of a vehicle and, in double heading, of its
 * partner, and works out what must be redrawn. A click first serves help mode, then has to pass
 * MayAct, and only then reaches SetTargetSpeed, RunButton or the stop and reverse calls, which are
 * handed the send queue. Notify translates change flags into marked rectangles, and Paint draws
 * from the current vehicle data without keeping a copy. The field partner_ decides the size, the
 * caption, the buttons and who receives commands, so CoupleWith and Separate set it before they
 * refresh the window.
 */
#include "locos/throttle/throttle_model.h"

#include <algorithm>
#include <cstdlib>

#include <QPainter>

#include "libs/locoicons/piktora.h"
#include "locos/model/send_queue.h"
#include "locos/model/vehicle_list.h"
#include "locos/throttle/throttle_host.h"
#include "locos/throttle/throttle_registry.h"
#include "locos/throttle/throttle_state_text.h"
#include "platform/broadcast.h"
#include "platform/ui.h"

namespace morant {

namespace {

constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);
constexpr platform::COLORREF kGrey = platform::RGB(127, 127, 127);
constexpr platform::COLORREF kCyan = platform::RGB(0, 255, 255);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);

platform::Brush Solid(platform::COLORREF color) {
  return {platform::BS_SOLID, color, 0};
}

bool IsFunctionButton(int id) {
  return id >= kFunctionButtonId && id < kFunctionButtonId + 4;
}

}  // namespace

platform::LogFont ThrottleFont() {
  platform::LogFont font;
  font.height = 15;  // cell height, like the system font of a VGA screen
  font.weight = platform::FW_NORMAL;
  font.pitchAndFamily = 0x22;  // variable pitch, swiss
  font.SetFace(QStringLiteral("Arial"));
  return font;
}

// The style is fixed here, so a later change of the screen setting does not reach an open
// throttle. The surface is only stored and not called, which lets a window pass itself in while it
// is still being built.
ThrottleModel::ThrottleModel(Vehicle& vehicle, ThrottleHost& host, ThrottleSurface& surface)
    : vehicle_(vehicle), host_(host), surface_(surface) {
  style_.kind = vehicle.ThrottleType();
  style_.lowScreen = host.LowScreen();
  helpContext = static_cast<uint16_t>(ClassHelpContext(style_.kind, vehicle.HasAuxFunction()));
  vehicle_.throttle = this;
  host_.Registry().Add(this);
  activationSerial = host_.Registry().NextSerial();
}

ThrottleModel::~ThrottleModel() {
  host_.MenuState(2);
  // Each pointer is cleared only while it still names this throttle; one that has passed to
  // another throttle in the meantime must survive.
  if (vehicle_.throttle == this) vehicle_.throttle = nullptr;
  if (partner_ != nullptr && partner_->throttle == this) partner_->throttle = nullptr;
  host_.Registry().Remove(this);
}

std::vector<ButtonSpec> ThrottleModel::Buttons() const {
  return ThrottleButtons(style_, vehicle_, partner_);
}

int ThrottleModel::DefaultHeight() const {
  return morant::DefaultHeight(style_);
}

platform::Size ThrottleModel::WindowSize() const {
  return morant::WindowSize(style_, partner_ != nullptr);
}

QString ThrottleModel::Caption() const {
  return ThrottleCaption(vehicle_, partner_);
}

bool ThrottleModel::IsActive() const {
  return host_.Registry().Active() == this;
}

// Null for function cars and generic vehicles, so a null check on the result also serves as the
// test whether this throttle can drive at all.
DeltaLoco* ThrottleModel::Loco() const {
  return style_.IsLoco() ? dynamic_cast<DeltaLoco*>(&vehicle_) : nullptr;
}

// Casting a null partner_ yields null, so callers need no separate test for double heading.
DeltaLoco* ThrottleModel::PartnerLoco() const {
  return dynamic_cast<DeltaLoco*>(partner_);
}

// --- activation ------------------------------------------------------------------

void ThrottleModel::Activate() {
  activationSerial = host_.Registry().NextSerial();
  surface_.TakeFocus();
  host_.Registry().SetActive(this);
  // Marks that the next click may be the one that activated the window. The click and key handlers
  // clear it when they finish, after MayAct has had its chance to read it.
  justActivated = true;
  host_.MenuState(surface_.IsMinimised() ? 0 : 1);
}

void ThrottleModel::Deactivate() {
  // Ends a drag in progress, so later mouse moves cannot change the speed of a throttle that is no
  // longer active.
  captured_ = false;
  host_.MenuState(surface_.IsMinimised() ? 0 : 1);
}

void ThrottleModel::MinimisedChanged(bool minimised) {
  // A minimised throttle may leave others open, so the host is asked with 2 to look at all of them
  // instead of simply disabling the menu item.
  host_.MenuState(minimised ? 2 : 1);
}

// Unless the setting allows it, the click that activates a window does nothing else, so bringing a
// throttle to the front cannot change a speed by accident.
bool ThrottleModel::MayAct() const {
  return host_.FirstClick() || !justActivated;
}

// True means the click was spent on help and the caller must not act on it. The mode ends before
// the help is shown, so it covers a single click.
bool ThrottleModel::OpenHelp(uint32_t context) {
  if (!host_.HelpMode()) return false;
  host_.EndHelpMode();
  platform::CurrentUi().ShowHelp(host_.HelpFile(), context);
  return true;
}

// --- mouse -------------------------------------------------------------------------

uint32_t ThrottleModel::HelpContextAt(platform::Point p) const {
  if (kIconBox.Contains(p) || (partner_ != nullptr && kPartnerIconBox.Contains(p)))
    return throttle_help::kIcon;
  if (style_.IsLoco()) {
    if (kSpeedArea.Contains(p)) return throttle_help::kSpeed;
    if (vehicle_.HasAuxFunction() && kAuxDisplay.Contains(p)) return throttle_help::kAux;
    if (partner_ != nullptr && partner_->HasAuxFunction() && kPartnerAuxDisplay.Contains(p))
      return throttle_help::kAux;
  }
  // Anything without an entry of its own, such as the function state displays, leads to the help
  // of the throttle's class.
  return helpContext;
}

uint32_t ThrottleModel::ButtonHelpContext(int id) {
  switch (id) {
    case kStopButtonId:
      return throttle_help::kStop;
    case kReverseButtonId:
      return throttle_help::kReverse;
    case kAuxButtonId:
    case kPartnerAuxButtonId:
      return throttle_help::kAux;
    case kSeparateButtonId:
      return throttle_help::kSeparate;
    default:
      return IsFunctionButton(id) ? throttle_help::kFunction : 0;
  }
}

void ThrottleModel::SetTargetSpeed(int step) {
  DeltaLoco* loco = Loco();
  // Mouse moves within the same 18 pixels end here and queue nothing.
  if (loco == nullptr || step == loco->targetSpeed) return;
  DeltaLoco* other = PartnerLoco();
  // During an emergency stop nothing is queued, but the new target is still stored and shown.
  if (!host_.StopActive()) {
    const int steps = std::abs(step - loco->targetSpeed);
    // One entry is queued per step, alternating with the partner: going from 3 to 6 appends loco,
    // partner, loco, partner, loco, partner. The count comes from the leading loco alone.
    for (int i = 0; i < steps; ++i) {
      host_.Queue().Append(loco);
      if (other != nullptr) host_.Queue().Append(other);
    }
  }
  // The partner takes over the same absolute target, even if its own was different before. The
  // narrowing is harmless because callers pass only 0 to 14: SpeedStepAt limits clicks, and Key
  // tests the bounds.
  loco->targetSpeed = static_cast<uint8_t>(step);
  if (other != nullptr) other->targetSpeed = static_cast<uint8_t>(step);
  Notify(change::kSpeed);
}

void ThrottleModel::LeftDown(platform::Point p) {
  if (OpenHelp(HelpContextAt(p))) {
    justActivated = false;
    return;
  }
  if (Loco() != nullptr && kSpeedArea.Contains(p) && MayAct()) {
    // From here on LeftMove follows x alone, without testing the area or MayAct again. A drag may
    // leave the speed area; past its ends it gives 0 or 14.
    captured_ = true;
    SetTargetSpeed(SpeedStepAt(p.x));
  }
  justActivated = false;
}

void ThrottleModel::LeftMove(platform::Point p) {
  if (captured_) SetTargetSpeed(SpeedStepAt(p.x));
}

void ThrottleModel::LeftUp() {
  captured_ = false;
  justActivated = false;
}

void ThrottleModel::MiddleDown() {
  DeltaLoco* loco = Loco();
  // Unlike a left click in the speed area, this works anywhere in the window, and therefore also
  // requires the throttle to be the active one.
  if (loco != nullptr && IsActive() && MayAct()) {
    loco->StopNow(host_.Queue());
    if (DeltaLoco* other = PartnerLoco()) other->StopNow(host_.Queue());
  }
  justActivated = false;
}

void ThrottleModel::RightDown() {
  // In help mode a right click only cancels the mode; it neither opens help nor reverses the loco.
  if (host_.HelpMode()) {
    host_.EndHelpMode();
  } else if (DeltaLoco* loco = Loco(); loco != nullptr && IsActive() && MayAct()) {
    Reverse(*loco, PartnerLoco(), host_.Queue());
  }
  justActivated = false;
}

// --- buttons -----------------------------------------------------------------------

void ThrottleModel::ButtonClicked(int id) {
  if (!OpenHelp(ButtonHelpContext(id)) && MayAct()) RunButton(id);
  justActivated = false;
}

// Carries out a button without asking for help mode or MayAct. ButtonClicked makes those checks
// first, while PressByKey and ToggleFunctionButton come here directly.
void ThrottleModel::RunButton(int id) {
  SendQueue& queue = host_.Queue();
  DeltaLoco* loco = Loco();
  // Handled before the loco test below, since a function car has these buttons but no loco.
  if (IsFunctionButton(id)) {
    const int i = id - kFunctionButtonId + 1;
    if (!ToggleFunction(vehicle_, i, queue)) return;
    // The partner is toggled, not set. The two stay equal because CoupleWith has copied the states
    // beforehand.
    if (style_.kind == ThrottleKind::MultiFunction && dynamic_cast<MultiFunctionLoco*>(partner_) != nullptr)
      ToggleFunction(*partner_, i, queue);
    // The function number travels in the low bits of the flags, so Notify can redraw just that
    // display.
    Notify(static_cast<uint16_t>(change::kFunction | i));
    return;
  }
  if (loco == nullptr) return;
  switch (id) {
    case kStopButtonId:
      loco->StopNow(queue);
      if (DeltaLoco* other = PartnerLoco()) other->StopNow(queue);
      break;
    case kReverseButtonId:
      Reverse(*loco, PartnerLoco(), queue);
      break;
    case kAuxButtonId:
      if (auto* f = dynamic_cast<FunctionLoco*>(loco)) {
        f->ToggleAuxFunction(queue);
        Notify(change::kAux);
      }
      break;
    // Each aux function is switched on its own; unlike functions 1 to 4, the partner's does not
    // follow the vehicle's.
    case kPartnerAuxButtonId:
      if (auto* f = dynamic_cast<FunctionLoco*>(partner_)) {
        f->ToggleAuxFunction(queue);
        Notify(change::kPartnerAux);
      }
      break;
    case kSeparateButtonId: {
      // The former partner's own throttle opens right below the shrunk window.
      if (Vehicle* former = Separate()) {
        // Read only after Separate has resized the window. Taken earlier, the bottom edge would
        // still belong to the taller coupled window, 133 instead of 110 high for a plain loco on a
        // normal screen.
        const platform::Rect frame = surface_.FrameRect();
        host_.OpenThrottleAt(*former, frame.left, frame.bottom);
      }
      break;
    }
    default:
      break;
  }
}

void ThrottleModel::PressByKey(int id) {
  surface_.ShowButtonPressed(id);
  RunButton(id);
}

// --- keys --------------------------------------------------------------------------

bool ThrottleModel::Key(ThrottleKey key, QChar letter) {
  const QChar upper = letter.toUpper();
  const std::vector<ButtonSpec> buttons = Buttons();
  auto pressMnemonic = [&](auto wanted) {
    for (const ButtonSpec& b : buttons) {
      // The null test matters: a blank label has a null mnemonic, which would otherwise equal the
      // null letter of a key that brings none.
      if (wanted(b.id) && !upper.isNull() && Mnemonic(b.label) == upper) {
        PressByKey(b.id);
        return true;
      }
    }
    return false;
  };
  bool done = false;
  if (key == ThrottleKey::Letter && style_.HasFunctions()) done = pressMnemonic(IsFunctionButton);
  DeltaLoco* loco = Loco();
  if (!done && loco != nullptr) {
    switch (key) {
      case ThrottleKey::Left:
        // At the end of the range the key still counts as used, so it does not go on to the frame.
        // The same holds for Right at 14.
        if (loco->targetSpeed > 0) SetTargetSpeed(loco->targetSpeed - 1);
        done = true;
        break;
      case ThrottleKey::Right:
        if (loco->targetSpeed <= kMaxSpeed - 1) SetTargetSpeed(loco->targetSpeed + 1);
        done = true;
        break;
      case ThrottleKey::Minus:
        PressByKey(kReverseButtonId);
        done = true;
        break;
      case ThrottleKey::Letter:
        // These letters are fixed here and do not follow the labels in ThrottleButtons. Without a
        // partner, E is free for the vehicle's aux function; S stops the loco even if an aux name
        // begins with it.
        if (upper == QLatin1Char('E') && partner_ != nullptr) {
          PressByKey(kSeparateButtonId);
          done = true;
        } else if (upper == QLatin1Char('S')) {
          PressByKey(kStopButtonId);
          done = true;
        } else {
          done = pressMnemonic([](int id) { return id == kAuxButtonId || id == kPartnerAuxButtonId; });
        }
        break;
      default:
        break;
    }
  }
  if (!done) {
    switch (key) {
      case ThrottleKey::Space:
        // Both programs stop (or continue) when the broadcast comes back to them.
        platform::CurrentBus().Broadcast(platform::RegisterWindowMessage(QStringLiteral("Notbremse_Msg")),
                                         host_.StopActive() ? 1 : 0, 0);
        done = true;
        break;
      case ThrottleKey::Down:
      case ThrottleKey::Up: {
        ThrottleRegistry& registry = host_.Registry();
        const std::vector<ThrottleModel*>& open = registry.Open();
        std::vector<int32_t> keys;
        // Stays -1 if the active throttle is not in the list. Keys are added in the order of the
        // open list, so the index returned below fits both.
        int active = -1;
        for (ThrottleModel* t : open) {
          if (t == registry.Active()) active = static_cast<int>(keys.size());
          keys.push_back(ThrottleSortKey(t->surface_.ScreenRect(), host_.Vehicles().IndexOf(&t->vehicle_)));
        }
        const int next = NeighbourThrottle(keys, active, key == ThrottleKey::Up);
        if (next >= 0 && open[static_cast<size_t>(next)] != registry.Active())
          host_.ActivateThrottle(*open[static_cast<size_t>(next)]);
        done = true;
        break;
      }
      case ThrottleKey::Escape:
        // Outside help mode Escape is left unused and may go on to the frame.
        if (host_.HelpMode()) {
          host_.EndHelpMode();
          done = true;
        }
        break;
      default:
        break;
    }
  }
  // Any key, used or not, ends the waiting for the activating click; the next mouse click then
  // acts.
  justActivated = false;
  return done;
}

// --- changes -----------------------------------------------------------------------

void ThrottleModel::Notify(uint16_t flags) {
  if (flags & change::kName) surface_.SetCaption(Caption());
  if (flags & change::kSymbol) {
    surface_.Invalidate(kIconBox);
    if (partner_ != nullptr) surface_.Invalidate(kPartnerIconBox);
    UseVehicleIcon();
  }
  if (style_.IsLoco()) {
    if (flags & change::kSpeed) surface_.Invalidate(kSpeedArea);
    // The partner's own changes reach this window too, and carry the same flags as
    // the vehicle's: redraw both displays.
    if (flags & (change::kAux | change::kPartnerAux)) {
      surface_.Invalidate(kAuxDisplay);
      if (partner_ != nullptr) surface_.Invalidate(kPartnerAuxDisplay);
    }
    if (flags & change::kAuxName) surface_.ButtonsChanged();
  }
  if (style_.HasFunctions()) {
    if (flags & change::kFunction) {
      // 3 marks only the third display; 0 or a number outside 1 to 4 marks all four.
      const int which = flags & 0x7F;
      for (int i = 1; i <= 4; ++i)
        if (which < 1 || which > 4 || which == i) surface_.Invalidate(FunctionStateRect(style_, i));
    }
    if (flags & change::kFunctionName) surface_.ButtonsChanged();
  }
  surface_.UpdateNow();
}

// --- painting ----------------------------------------------------------------------

QImage ThrottleModel::VehicleIcon(const Vehicle& vehicle) {
  // A symbol the library cannot load gives a null image. PaintIcon then leaves the box empty,
  // while UseVehicleIcon hands the null image on to the window.
  PIKTORA_HICON handle = LOADPIKTORA(false, vehicle.symbol, nullptr);
  if (handle == nullptr) return {};
  return piktora::IconImage(handle);
}

void ThrottleModel::UseVehicleIcon() {
  surface_.SetIcon(VehicleIcon(vehicle_));
}

void ThrottleModel::PaintIcon(platform::DeviceContext& dc, const Vehicle& v, const platform::Rect& box,
                              platform::COLORREF background) const {
  // Filled before the picture is looked up, so an old icon disappears even when there is no new
  // one.
  dc.FillRect(box, Solid(background));
  const QImage icon = VehicleIcon(v);
  if (icon.isNull()) return;
  // The icons have transparent parts: put them on the background first.
  QImage picture(icon.size(), QImage::Format_RGB32);
  picture.fill(QColor(platform::GetRValue(background), platform::GetGValue(background),
                      platform::GetBValue(background)));
  {
    // The inner block ends the painter before the picture is copied to the device.
    QPainter p(&picture);
    p.drawImage(0, 0, icon);
  }
  dc.BitBlt(box.left, box.top, picture.width(), picture.height(), picture, 0, 0, platform::SRCCOPY);
}

void ThrottleModel::PaintState(platform::DeviceContext& dc, const platform::Rect& rect, bool on) const {
  // Clears the whole display; the opaque text background covers only the text itself, and the two
  // state texts can differ in width.
  dc.FillRect(rect, Solid(kCyan));
  dc.SetBkMode(platform::OPAQUE);
  dc.SetBkColor(kCyan);
  dc.SetTextColor(kBlack);
  dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
  dc.TextOut(rect.left, rect.top, OnOffText(on));
}

// Needs a throttle with a loco, because Loco() is used without a null check; Paint makes sure of
// it.
void ThrottleModel::PaintSpeed(platform::DeviceContext& dc, platform::COLORREF background) const {
  const DeltaLoco* loco = Loco();
  // Limiting both values to 14 keeps the bars inside the speed area.
  const int current = std::min<int>(loco->currentSpeed, kMaxSpeed);
  const int target = std::min<int>(loco->targetSpeed, kMaxSpeed);
  const platform::Rect currentBar = CurrentSpeedBar(current);
  const platform::Rect targetBar = TargetSpeedBar(target);
  dc.FillRect(currentBar, Solid(kRed));
  // Grey fills the rest of the row, so a falling speed leaves no red behind: at speed 5 red runs
  // from 6 to 104 and grey from there to 268.
  dc.FillRect({currentBar.right, currentBar.top, kSpeedArea.right, currentBar.bottom}, Solid(kGrey));
  dc.FillRect(targetBar, Solid(kRed));
  dc.FillRect({targetBar.right, targetBar.top, kSpeedArea.right, targetBar.bottom}, Solid(kGrey));
  // The numbers are drawn transparently, so the strip beneath the bars has to be cleared first.
  dc.FillRect({0, targetBar.bottom, kSpeedArea.right + 4, kSpeedArea.bottom}, Solid(background));
  dc.SetBkMode(platform::TRANSPARENT);
  dc.SetTextColor(kBlack);
  // Right alignment makes x the right edge of a number: the 5 ends at 102, close to the end of the
  // bar for speed 5 at 104.
  dc.SetTextAlign(platform::TA_RIGHT | platform::TA_TOP);
  for (int i = 0; i <= kMaxSpeed; ++i)
    dc.TextOut(ScaleNumberRight(i), kScaleBaseline, QString::number(i));
}

bool ThrottleModel::FunctionOn(int i) const {
  const FunctionSet* set = vehicle_.Functions();
  return set != nullptr && set->states[static_cast<size_t>(i - 1)] != 0;
}

// Draws all parts on each call, whatever was marked. The font is selected once for the scale and
// the state texts, and the caller's font is put back at the end.
void ThrottleModel::Paint(platform::DeviceContext& dc, platform::COLORREF background) const {
  const platform::LogFont oldFont = dc.SelectFont(ThrottleFont());
  PaintIcon(dc, vehicle_, kIconBox, background);
  if (partner_ != nullptr) PaintIcon(dc, *partner_, kPartnerIconBox, background);
  if (const DeltaLoco* loco = Loco()) {
    PaintSpeed(dc, background);
    if (loco->HasAuxFunction()) PaintState(dc, kAuxDisplay, loco->auxBit != 0);
    if (const DeltaLoco* other = PartnerLoco(); other != nullptr && other->HasAuxFunction())
      PaintState(dc, kPartnerAuxDisplay, other->auxBit != 0);
  }
  if (style_.HasFunctions())
    for (int i = 1; i <= 4; ++i)
      PaintState(dc, FunctionStateRect(style_, i), FunctionOn(i));
  dc.SelectFont(oldFont);
}

QString ThrottleModel::StateText() const {
  ThrottleSavedState state;
  // Vehicles are saved by their position in the list, so the text fits only a list in the same
  // order. A partner index of -1 stands for no double heading.
  state.vehicleIndex = host_.Vehicles().IndexOf(&vehicle_);
  state.rect = surface_.ScreenRect();
  state.partnerIndex = partner_ != nullptr ? host_.Vehicles().IndexOf(partner_) : -1;
  state.minimised = surface_.IsMinimised();
  return FormatThrottleState(state);
}

// --- double heading ----------------------------------------------------------------

bool ThrottleModel::CoupleWith(Vehicle* other) {
  auto refuse = [](const char* text) {
    platform::CurrentUi().MessageBox(QString::fromUtf8(text), QStringLiteral("Fehler"),
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  };
  DeltaLoco* loco = Loco();
  if (loco == nullptr) return refuse("Vorspann zu dem aktuell aktiven Fahrzeugtyp nicht möglich!");
  if (other == nullptr) return false;
  if (other == &vehicle_) return refuse("Fahrzeug kann nicht sich selbst vorgespannt werden!");
  if (partner_ != nullptr) return refuse("Der aktive Tacho befindet sich bereits im Vorspannmodus !");
  auto* otherThrottle = dynamic_cast<ThrottleModel*>(other->throttle);
  // Catches the other vehicle in either role: a leading loco's throttle has a partner, and
  // CoupleWith lets a partner's throttle field point to that same throttle.
  if (otherThrottle != nullptr && otherThrottle->partner_ != nullptr)
    return refuse("Gewünschte Vorspannlok bereits mit anderer Lok zusammengespannt !");
  auto* otherLoco = dynamic_cast<DeltaLoco*>(other);
  if (otherLoco == nullptr) return refuse("Vorspann mit Funktionsmodellen nicht möglich!");

  // Closing destroys the other model, so otherThrottle must not be used after this. It comes
  // before the links are set, so that the vehicle is free when this throttle takes it over.
  if (otherThrottle != nullptr) host_.CloseThrottle(*otherThrottle);
  // Stale links of earlier pairs would leave a third vehicle pointing at one of these.
  if (other->partner != nullptr && other->partner != &vehicle_) other->partner->partner = nullptr;
  if (vehicle_.partner != nullptr && vehicle_.partner != other) vehicle_.partner->partner = nullptr;
  // A pair is held together by four links: partner_ here, the partner's throttle, and the partner
  // fields of both vehicles. Separate has to undo all of them.
  partner_ = other;
  other->throttle = this;
  vehicle_.partner = other;
  other->partner = &vehicle_;
  // Both locos receive the same targets, so they must also accelerate alike. Separate does not
  // restore the partner's former value.
  otherLoco->acceleration = loco->acceleration;

  if (style_.kind == ThrottleKind::MultiFunction) {
    auto* mine = dynamic_cast<MultiFunctionLoco*>(&vehicle_);
    auto* theirs = dynamic_cast<MultiFunctionLoco*>(other);
    // The vehicle's states win. Nothing is queued when they already agree.
    if (mine != nullptr && theirs != nullptr && theirs->functions.states != mine->functions.states) {
      theirs->functions.states = mine->functions.states;
      // The partner's decoder must show what its display now says.
      host_.Queue().Append(theirs);
    }
  }
  // Depends on partner_, so it must follow the links above; a plain loco on a normal screen now
  // asks for 290 x 133.
  const platform::Size size = WindowSize();
  surface_.ResizeWindow(size.cx, size.cy);
  surface_.SetCaption(Caption());
  surface_.ButtonsChanged();
  surface_.Invalidate({});
  surface_.UpdateNow();
  return true;
}

// Changes nothing and returns null without a partner. Otherwise it only breaks the pair; opening a
// throttle for the returned vehicle is left to the caller, and both keep their speeds and
// functions.
Vehicle* ThrottleModel::Separate() {
  if (Loco() == nullptr || partner_ == nullptr) return nullptr;
  Vehicle* former = partner_;
  partner_ = nullptr;
  vehicle_.partner = nullptr;
  former->partner = nullptr;
  // Leaves the vehicle without a throttle, so that a new one can take it over; a pointer to a
  // different throttle stays.
  if (former->throttle == this) former->throttle = nullptr;
  const platform::Size size = WindowSize();
  surface_.ButtonsChanged();
  surface_.ResizeWindow(size.cx, size.cy);
  surface_.SetCaption(Caption());
  surface_.Invalidate({});
  surface_.UpdateNow();
  return former;
}

}  // namespace morant
