#pragma once
// A frame and a window surface that record what a throttle asks of them.
#include <vector>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle_list.h"
#include "locos/throttle/throttle_host.h"
#include "locos/throttle/throttle_model.h"
#include "locos/throttle/throttle_registry.h"

namespace morant::test {

class FakeHost : public ThrottleHost {
 public:
  SendQueue& Queue() override { return queue; }
  const VehicleList& Vehicles() const override { return vehicles; }
  ThrottleRegistry& Registry() override { return registry; }
  bool FirstClick() const override { return firstClick; }
  bool LowScreen() const override { return lowScreen; }
  bool StopActive() const override { return stopActive; }
  bool HelpMode() const override { return helpMode; }
  void EndHelpMode() override { helpMode = false; }
  QString HelpFile() const override { return QStringLiteral("MORANT.HLP"); }
  void ActivateThrottle(ThrottleModel& throttle) override {
    activated.push_back(&throttle);
    throttle.Activate();
  }
  // The model is only noted here, not destroyed. A test that needs it gone must delete it itself.
  void CloseThrottle(ThrottleModel& throttle) override { closed.push_back(&throttle); }
  void OpenThrottleAt(Vehicle& vehicle, int x, int y) override { opened.push_back({&vehicle, x, y}); }
  void EditParameters(Vehicle& vehicle) override { edited.push_back(&vehicle); }
  void MenuState(int state) override { menuStates.push_back(state); }

  struct Opened {
    Vehicle* vehicle;
    int x;
    int y;
  };
  SendQueue queue;
  VehicleList vehicles;
  ThrottleRegistry registry;
  bool firstClick = true;
  bool lowScreen = false;
  bool stopActive = false;
  bool helpMode = false;
  std::vector<ThrottleModel*> activated;
  std::vector<ThrottleModel*> closed;
  std::vector<Opened> opened;
  std::vector<Vehicle*> edited;
  std::vector<int> menuStates;
};

class FakeSurface : public ThrottleSurface {
 public:
  void Invalidate(const platform::Rect& rect) override { invalid.push_back(rect); }
  void UpdateNow() override { ++updates; }
  void SetCaption(const QString& text) override { caption = text; }
  void ButtonsChanged() override { ++buttonChanges; }
  void ShowButtonPressed(int id) override { pressed.push_back(id); }
  // The top left corner stays put; only the right and bottom edges move.
  void ResizeWindow(int width, int height) override {
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
  }
  void SetIcon(const QImage& image) override { icon = image; }
  void TakeFocus() override { ++focus; }
  bool IsMinimised() const override { return minimised; }
  // Shifted by (10, 20) from FrameRect, so a result shows which of the two was used: the default
  // frame gives 10, 20, 290, 130.
  platform::Rect ScreenRect() const override {
    return {frame.left + 10, frame.top + 20, frame.right + 10, frame.bottom + 20};
  }
  platform::Rect FrameRect() const override { return frame; }

  std::vector<platform::Rect> invalid;
  int updates = 0;
  QString caption;
  int buttonChanges = 0;
  std::vector<int> pressed;
  QImage icon;
  int focus = 0;
  bool minimised = false;
  platform::Rect frame{0, 0, 280, 110};
};

}  // namespace morant::test
