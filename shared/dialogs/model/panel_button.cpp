/*
 * Runs the press, drag and release cycle of buttons painted on a window. MouseDown marks the hit
 * button as captured, MouseMove switches its state as the pointer leaves and re-enters it, and
 * MouseUp sends the command only if it is still pressed. State changes paint nothing themselves
 * but ask the owner for a redraw. DrawButtons sets the visible flag that hit testing relies on, so
 * a new button takes no press before it has been drawn.
 */
#include "shared/dialogs/model/panel_button.h"

#include "libs/utility/haldo.h"

namespace dialogs {

PanelButton::PanelButton(PanelOwner* owner_, int id_, int x_, int y_, int width_, int height_,
                         int bitmapBase_, int state_, uint32_t helpContext_)
    : owner(owner_),
      id(id_),
      x(x_),
      y(y_),
      width(width_),
      height(height_),
      bitmapBase(bitmapBase_),
      state(state_),
      helpContext(helpContext_) {}

void PanelButton::SetState(int newState) {
  if (state == newState) return;
  state = newState;
  if (owner) owner->RedrawButton(*this);
}

void PanelButton::SetActive(bool active) {
  // A button that goes inactive while held loses its capture: its release must send nothing.
  if (!active && captured) {
    captured = false;
    if (owner) owner->CaptureMouse(false);
  }
  SetState(active ? kNormal : kInactive);
}

void PanelButton::Move(int newX, int newY) {
  if (owner) owner->RedrawButton(*this);  // the old place
  x = newX;
  y = newY;
  if (owner) owner->RedrawButton(*this);
}

PanelButtonGroup::PanelButtonGroup(QString module, int bottomLimit)
    : module_(std::move(module)), bottomLimit_(bottomLimit) {
  buttons_.reserve(5);
}

// The reference stays valid when later additions make the vector grow, because the button itself
// lives on the heap.
PanelButton& PanelButtonGroup::Add(std::unique_ptr<PanelButton> button) {
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

PanelButton* PanelButtonGroup::Find(int id) const {
  for (const auto& button : buttons_)
    if (button->id == id) return button.get();
  return nullptr;
}

void PanelButtonGroup::DrawButtons(platform::DeviceContext& dc) {
  const QByteArray module = module_.toUtf8();
  for (const auto& button : buttons_) {
    // The comparison is strict: with a limit of 100, a button at y 80 with height 20 is hidden,
    // one with height 19 is shown.
    button->visible = button->y + button->height < bottomLimit_;
    if (button->visible)
      DRAWBITMAP(module.constData(), &dc, button->BitmapId(), button->x, button->y, button->width,
                 button->height, platform::SRCCOPY);
  }
}

// Relies on the flag from the last DrawButtons, so a changed limit does not count here until then.
void PanelButtonGroup::DrawButton(platform::DeviceContext& dc, const PanelButton& button) const {
  if (!button.visible) return;
  DRAWBITMAP(module_.toUtf8().constData(), &dc, button.BitmapId(), button.x, button.y, button.width,
             button.height, platform::SRCCOPY);
}

PanelButton* PanelButtonGroup::Captured() const {
  for (const auto& button : buttons_)
    if (button->captured) return button.get();
  return nullptr;
}

bool PanelButtonGroup::MouseDown(platform::Point p, bool helpMode) {
  for (const auto& entry : buttons_) {
    PanelButton& button = *entry;
    // Visibility is that of the last drawing, checked again against the limit now.
    if (!button.visible || button.y + button.height >= bottomLimit_ || !button.Contains(p)) continue;
    if (helpMode) {
      // Help also answers for inactive buttons; without a help context the click is still
      // consumed.
      if (button.helpContext != 0 && button.owner) button.owner->ShowButtonHelp(button.helpContext);
      return true;
    }
    if (button.state == PanelButton::kNormal) {
      button.state = PanelButton::kPressed;
      if (button.owner) button.owner->RedrawButton(button);
      button.captured = true;
      if (button.owner) button.owner->CaptureMouse(true);
    }
    // An inactive button swallows the press too, but captures nothing.
    return true;
  }
  return false;
}

bool PanelButtonGroup::MouseMove(platform::Point p) {
  PanelButton* button = Captured();
  if (!button) return false;
  const bool inside = button->Contains(p);
  int next = button->state;
  if (inside && button->state == PanelButton::kNormal) next = PanelButton::kPressed;
  if (!inside && button->state == PanelButton::kPressed) next = PanelButton::kNormal;
  if (next != button->state) {
    button->state = next;
    if (button->owner) button->owner->RedrawButton(*button);
  }
  return true;
}

bool PanelButtonGroup::MouseUp() {
  PanelButton* button = Captured();
  if (!button) return false;
  // No position is passed in: the state left by the last MouseDown or MouseMove tells whether the
  // pointer was over the button.
  const bool send = button->state == PanelButton::kPressed;
  if (send) {
    button->state = PanelButton::kNormal;
    if (button->owner) button->owner->RedrawButton(*button);
  }
  button->captured = false;
  if (button->owner) {
    button->owner->CaptureMouse(false);
    // Last: the command may change or delete the panel's buttons.
    if (send) button->owner->ButtonCommand(button->id);
  }
  return true;
}

}  // namespace dialogs
