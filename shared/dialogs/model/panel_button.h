#pragma once
// Buttons drawn on a window's client area (not child windows): the program's
// control panel. The owner passes its mouse messages to the group and gets back
// a command with the button's id when a press is released over the button.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/gdi.h"

namespace dialogs {

class PanelButton;

// What a panel needs from the window it is drawn on.
class PanelOwner {
 public:
  virtual ~PanelOwner() = default;
  virtual void RedrawButton(const PanelButton& button) = 0;  // repaint its area soon
  virtual void ButtonCommand(int id) = 0;                    // a command from a control, wParam = id
  virtual void CaptureMouse(bool capture) = 0;
  virtual void ShowButtonHelp(uint32_t context) = 0;
};

class PanelButton {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kPressed = 1;
  static constexpr int kInactive = 3;

  PanelButton(PanelOwner* owner, int id, int x, int y, int width, int height, int bitmapBase, int state,
              uint32_t helpContext);

  // The bitmap of the current state: base, base + 2000 pressed, base + 6000 inactive.
  int BitmapId() const { return bitmapBase + 2000 * state; }
  bool Contains(platform::Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  platform::Rect Area() const { return {x, y, x + width, y + height}; }
  void SetActive(bool active);
  void Move(int newX, int newY);

  PanelOwner* owner;
  int id;
  int x, y, width, height;
  int bitmapBase;
  int state;
  bool visible = false;
  bool captured = false;
  uint32_t helpContext;

 private:
  void SetState(int newState);
};

// SetButtonActive / MoveButton of the program shells.
inline void SetButtonActive(PanelButton& button, bool active) {
  button.SetActive(active);
}
inline void MoveButton(PanelButton& button, int x, int y) {
  button.Move(x, y);
}

class PanelButtonGroup {
 public:
  // module: whose bitmap resources the buttons show ("taviro", "morant").
  explicit PanelButtonGroup(QString module, int bottomLimit = 0x7FFF);

  PanelButton& Add(std::unique_ptr<PanelButton> button);
  const std::vector<std::unique_ptr<PanelButton>>& Buttons() const { return buttons_; }
  PanelButton* Find(int id) const;

  // A button is drawn and pressable only while y + height < the bottom limit.
  void SetBottomLimit(int limit) { bottomLimit_ = limit; }
  int BottomLimit() const { return bottomLimit_; }

  void DrawButtons(platform::DeviceContext& dc);
  // Draws one button in its current state, if it is visible.
  void DrawButton(platform::DeviceContext& dc, const PanelButton& button) const;
  bool MouseDown(platform::Point p, bool helpMode);
  bool MouseMove(platform::Point p);
  bool MouseUp();

 private:
  PanelButton* Captured() const;

  QString module_;
  int bottomLimit_;
  std::vector<std::unique_ptr<PanelButton>> buttons_;
};

}  // namespace dialogs
