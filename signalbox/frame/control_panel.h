#pragma once
// The control panel strip at the right edge of the frame: the stop and go
// buttons, the status picture with the poll rate and the switch-queue length, and
// the interface lamps. It keeps its picture in an image so the cycle can draw the
// numbers and lamps between two paint events.
#include <QWidget>

#include <memory>

#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "shared/dialogs/model/panel_button.h"

namespace taviro {

class SignalBoxFrame;

class ControlPanel : public QWidget, public dialogs::PanelOwner {
  Q_OBJECT
 public:
  static constexpr int kStopButton = 210;
  static constexpr int kGoButton = 211;
  static constexpr int kStatusBitmap = 120;

  ControlPanel(SignalBoxFrame& frame, QWidget* parent);
  ~ControlPanel() override;

  // Runs paint on the panel picture in the frame's client coordinates.
  void PaintOnPanel(const std::function<void(platform::DeviceContext&)>& paint);
  void SetStopped(bool stopped);
  dialogs::PanelButtonGroup& Buttons() { return group_; }
  const QImage& Picture();

  // PanelOwner
  void RedrawButton(const dialogs::PanelButton& button) override;
  void ButtonCommand(int id) override { emit Pressed(id); }
  void CaptureMouse(bool capture) override;
  void ShowButtonHelp(uint32_t context) override;

 signals:
  // A released press over a button: its command id.
  void Pressed(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Repaint();
  platform::Point ToClient(const QPointF& local) const;
  int Left() const;

  SignalBoxFrame& frame_;
  dialogs::PanelButtonGroup group_;
  std::unique_ptr<platform::ImageDC> picture_;
};

}  // namespace taviro
