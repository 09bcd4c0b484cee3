#pragma once
// The behaviour of a throttle window without the window: what a click, a key or a
// button does to the vehicle, what must be redrawn after a change, how the window
// paints, its saved state and double heading. The window (throttle.h) forwards its
// events here and answers the few questions of ThrottleSurface.
#include <cstdint>
#include <vector>

#include <QChar>
#include <QImage>
#include <QString>

#include "locos/model/vehicle.h"
#include "locos/throttle/throttle_geometry.h"
#include "platform/gdi.h"

namespace morant {

class DeltaLoco;
class ThrottleHost;

// What the model asks of its window.
class ThrottleSurface {
 public:
  virtual ~ThrottleSurface() = default;
  // Marks a client rectangle for redrawing; an empty one means the whole window.
  virtual void Invalidate(const platform::Rect& rect) = 0;
  // Paints what was marked, now.
  virtual void UpdateNow() = 0;
  virtual void SetCaption(const QString& caption) = 0;
  // The set of buttons, their labels or places changed: read Buttons() again.
  virtual void ButtonsChanged() = 0;
  // A key pressed the button: give it the focus and show it pressed for a moment.
  virtual void ShowButtonPressed(int id) = 0;
  virtual void ResizeWindow(int width, int height) = 0;
  virtual void SetIcon(const QImage& icon) = 0;
  virtual void TakeFocus() = 0;
  virtual bool IsMinimised() const = 0;
  // The window's rectangle on the screen, and in its frame's client area.
  virtual platform::Rect ScreenRect() const = 0;
  virtual platform::Rect FrameRect() const = 0;
};

enum class ThrottleKey { Space, Up, Down, Left, Right, Escape, Minus, Letter, Other };

class ThrottleModel : public ThrottleView {
 public:
  // Enters the registry, becomes the vehicle's throttle and takes the next
  // activation serial.
  ThrottleModel(Vehicle& vehicle, ThrottleHost& host, ThrottleSurface& surface);
  // Leaves the registry and clears the throttle fields; the partner links stay.
  ~ThrottleModel() override;
  ThrottleModel(const ThrottleModel&) = delete;
  ThrottleModel& operator=(const ThrottleModel&) = delete;

  void VehicleChanged(uint16_t flags) override { Notify(flags); }

  Vehicle& vehicle() const { return vehicle_; }
  Vehicle* partner() const { return partner_; }
  const ThrottleStyle& Style() const { return style_; }
  ThrottleKind Kind() const { return style_.kind; }
  uint16_t helpContext = 0;
  uint32_t activationSerial = 0;
  bool justActivated = false;

  std::vector<ButtonSpec> Buttons() const;
  int DefaultHeight() const;
  platform::Size WindowSize() const;
  QString Caption() const;
  bool IsActive() const;

  // The window became the active throttle, or stopped being it.
  void Activate();
  void Deactivate();
  // The window was minimised or restored.
  void MinimisedChanged(bool minimised);

  void LeftDown(platform::Point p);
  void LeftMove(platform::Point p);
  void LeftUp();
  void MiddleDown();
  void RightDown();
  // A button clicked with the mouse.
  void ButtonClicked(int id);
  // Function i (1 to 4) toggled, with a multi-function partner, and redrawn.
  void ToggleFunctionButton(int i) { RunButton(kFunctionButtonId + i - 1); }
  // Returns whether the key did something (else it may go on to the frame).
  bool Key(ThrottleKey key, QChar letter = {});

  void Notify(uint16_t flags);
  void Paint(platform::DeviceContext& dc, platform::COLORREF background) const;
  QString StateText() const;

  // Double heading: false when refused (with its message).
  bool CoupleWith(Vehicle* other);
  // Ends it; the former partner, or null when there was none.
  Vehicle* Separate();
  void UseVehicleIcon();
  // The vehicle's picture from the icon library; null when it has none.
  static QImage VehicleIcon(const Vehicle& vehicle);

  // Where a help-mode click at p leads (buttons have their own contexts).
  uint32_t HelpContextAt(platform::Point p) const;
  static uint32_t ButtonHelpContext(int id);
  bool IsCaptured() const { return captured_; }

 private:
  bool MayAct() const;
  bool OpenHelp(uint32_t context);
  void SetTargetSpeed(int step);
  void RunButton(int id);
  void PressByKey(int id);
  DeltaLoco* Loco() const;
  DeltaLoco* PartnerLoco() const;
  void PaintIcon(platform::DeviceContext& dc, const Vehicle& v, const platform::Rect& box,
                 platform::COLORREF background) const;
  void PaintSpeed(platform::DeviceContext& dc, platform::COLORREF background) const;
  void PaintState(platform::DeviceContext& dc, const platform::Rect& rect, bool on) const;
  bool FunctionOn(int i) const;

  Vehicle& vehicle_;
  ThrottleHost& host_;
  ThrottleSurface& surface_;
  ThrottleStyle style_;
  Vehicle* partner_ = nullptr;
  bool captured_ = false;
};

// The font of the scale and the state texts: the variable-pitch system font.
platform::LogFont ThrottleFont();

}  // namespace morant
