#pragma once
// The throttle windows: the client part of an MDI child of the loco control's
// frame, one class per kind of vehicle. The behaviour lives in ThrottleModel; the
// window turns Qt's mouse, key and paint events into its calls and keeps the
// buttons (object names "id122" ...) in step with it.
#include <map>
#include <memory>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "locos/throttle/throttle_model.h"

class QPushButton;

namespace morant {

class ThrottleHost;

class Throttle : public QWidget, public ThrottleSurface {
  Q_OBJECT
 public:
  Throttle(Vehicle& vehicle, ThrottleHost& host, QWidget* parent = nullptr);
  ~Throttle() override;

  ThrottleModel& Model() { return *model_; }
  Vehicle& vehicle() const { return model_->vehicle(); }
  QPushButton* Button(int id) const;

  // The operations of every throttle class.
  bool CoupleWith(Vehicle* other) { return model_->CoupleWith(other); }
  QString StateText() const { return model_->StateText(); }
  int DefaultHeight() const { return model_->DefaultHeight(); }
  Vehicle* Separate() { return model_->Separate(); }
  void UseVehicleIcon() { model_->UseVehicleIcon(); }
  void Notify(uint16_t flags) { model_->Notify(flags); }
  // "&Fahrzeugparameter ..." and a double click on the caption.
  void EditParameters();

  // Told by the frame (a focus change reaches Activated by itself).
  void Activated();
  void Deactivated();

  // ThrottleSurface
  void Invalidate(const platform::Rect& rect) override;
  void UpdateNow() override;
  void SetCaption(const QString& caption) override;
  void ButtonsChanged() override;
  void ShowButtonPressed(int id) override;
  void ResizeWindow(int width, int height) override;
  void SetIcon(const QImage& icon) override;
  void TakeFocus() override;
  bool IsMinimised() const override;
  platform::Rect ScreenRect() const override;
  platform::Rect FrameRect() const override;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The MDI child around this client, or the widget itself when it stands alone.
  QWidget* Window() const;

  ThrottleHost& host_;
  std::unique_ptr<ThrottleModel> model_;
  std::map<int, QPushButton*> buttons_;
  QRegion dirty_;
  bool watchingWindow_ = false;
};

class LocoThrottle : public Throttle {
  Q_OBJECT
 public:
  using Throttle::Throttle;
};

class FunctionCarThrottle : public Throttle {
  Q_OBJECT
 public:
  using Throttle::Throttle;
  void ToggleFunctionButton(int i) { Model().ToggleFunctionButton(i); }
};

class MultiFunctionThrottle : public LocoThrottle {
  Q_OBJECT
 public:
  using LocoThrottle::LocoThrottle;
  void ToggleFunctionButton(int i) { Model().ToggleFunctionButton(i); }
};

// Builds the throttle of the vehicle's class at (x, y), width and height from the
// arguments or the defaults when 0; y advances by 42 for the next window. The
// caller shows it.
Throttle* CreateThrottle(Vehicle& vehicle, ThrottleHost& host, QWidget* parent, int x, int& y, int width = 0,
                         int height = 0);

}  // namespace morant
