#pragma once
// The column at the right edge of the loco control's frame: a separating line, the
// four picture buttons and the interface status picture with its lamps. The
// picture is kept in an image and redrawn when the lamps change.
#include <QWidget>

#include <memory>

#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "shared/dialogs/model/panel_button.h"

namespace comlink {
class InterfaceLink;
}

namespace morant {

class SideColumn : public QWidget, public dialogs::PanelOwner {
  Q_OBJECT
 public:
  static constexpr int kWidth = 33;
  static constexpr int kStopButton = 210;
  static constexpr int kContinueButton = 211;
  static constexpr int kChoiceButton = 212;
  static constexpr int kExitButton = 213;
  static constexpr int kStatusFromBottom = 65;
  static constexpr uint32_t kStatusHelpContext = 3011;

  SideColumn(comlink::InterfaceLink& link, QWidget* parent);
  ~SideColumn() override;

  void SetStopped(bool stopped);
  // "&Lokwahl" waits for its dialog; until then the button is grey like its menu item.
  void SetChoiceEnabled(bool enabled);
  // The vehicle choice is open: its button shows pressed.
  void SetChoicePressed(bool pressed);
  void SetHelpMode(bool on) { helpMode_ = on; }
  dialogs::PanelButtonGroup& Buttons() { return group_; }
  // The lamps as last drawn; Redraw when the link's differ.
  bool LampsChanged() const;
  void Redraw();
  const QImage& Picture();
  int StatusTop() const { return height() - kStatusFromBottom; }

  // PanelOwner
  void RedrawButton(const dialogs::PanelButton& button) override;
  void ButtonCommand(int id) override { emit Pressed(id); }
  void CaptureMouse(bool capture) override;
  void ShowButtonHelp(uint32_t context) override { emit HelpRequested(context); }

 signals:
  void Pressed(int id);
  // A click in help mode on a button or the status picture.
  void HelpRequested(uint32_t context);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  comlink::InterfaceLink& link_;
  dialogs::PanelButtonGroup group_;
  std::unique_ptr<platform::ImageDC> picture_;
  bool drawnLinkLamp_ = false;
  bool drawnFeedbackLamp_ = false;
  bool helpMode_ = false;
};

}  // namespace morant
