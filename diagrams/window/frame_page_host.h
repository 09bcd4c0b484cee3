#pragma once
// The signal-box frame as the host of its pages: page windows are made in its MDI
// client, they tell it their document state, and the space bar typed on a page
// stops or restarts the layout like the frame's own client.
#include <functional>

#include "diagrams/model/page_host.h"
#include "diagrams/window/diagram_window.h"

namespace taviro {
class SignalBoxFrame;
}

namespace taviro::window {

class FramePageHost : public PageHost {
 public:
  explicit FramePageHost(SignalBoxFrame& frame);

  // A new, empty page window in the frame (shown once the page is ready).
  DiagramWindow* CreateWindow();
  // The page window that shows a document, or null.
  DiagramWindow* WindowOf(const PageDocument& page) const;

  PageDocument* CreatePageWindow() override;
  void PageReady(PageDocument& page) override;
  int CurrentTool() const override;
  bool SaveOperatingStateOnClose() const override;
  void SyncPageState(PageDocument& page) override;
  void SetBusy(bool busy) override;

  // Told of every page window made here, before it is shown (the program connects
  // its contact-track assignment to it).
  std::function<void(DiagramWindow&)> windowCreated;

 private:
  SignalBoxFrame& frame_;
  int busy_ = 0;
};

}  // namespace taviro::window
