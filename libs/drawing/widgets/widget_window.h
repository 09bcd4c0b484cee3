#pragma once
// The train's window for a Qt widget. A widget can only be painted from its own
// paint event, so the train is drawn into a picture of the widget and shown by a
// child that covers it; when the train has passed, the child goes and the widget
// paints its own content again.
#include <memory>

#include <QPointer>
#include <QWidget>

#include "libs/drawing/animation_window.h"
#include "platform/image_dc.h"

namespace veldrix {

class WidgetWindow : public AnimationWindow {
 public:
  explicit WidgetWindow(QWidget* widget);
  ~WidgetWindow() override;

  platform::Rect ClientRect() override;
  platform::DeviceContext* GetDC() override;
  void ReleaseDC(platform::DeviceContext* dc) override;
  void Flush() override;
  void InvalidateRect(const platform::Rect& rect, bool erase) override;
  void UpdateWindow() override;
  bool IsAlive() override;

 private:
  class Overlay;
  void RemoveOverlay();
  QPointer<QWidget> widget_;
  QPointer<QWidget> overlay_;
  std::unique_ptr<platform::ImageDC> dc_;
};

// Runs the train across the bottom of the widget.
void RunTrain(QWidget* widget);

}  // namespace veldrix
