#pragma once
// The signal box's periodic cycle: feedback polling, the switch queue, the
// automation and the control panel's numbers and lamps, run on every timer tick
// and whenever the program is idle.
#include <cstdint>
#include <functional>

#include "signalbox/shell/panel_layout.h"

namespace comlink {
class InterfaceLink;
}
namespace platform {
class DeviceContext;
}

namespace taviro {

// What the cycle drives. The switch queue, the feedback registry and the
// automation runner implement it; with nothing on the layout it does nothing.
class CycleParticipants {
 public:
  virtual ~CycleParticipants() = default;
  virtual bool SwitchQueueSuspended() const { return false; }
  virtual void ProcessSwitchQueue() {}
  virtual int SwitchQueueLength() const { return 0; }
  // Reads the contact modules, adds 1 to pollCount for every successful read;
  // true when a contact changed.
  virtual bool PollFeedback(uint16_t& pollCount) {
    (void)pollCount;
    return false;
  }
  virtual bool LastSwitched() const { return false; }
  virtual void ClearLastSwitched() {}
  virtual void RunAutomation() {}
};

// Where the panel update draws: the frame hands out a device context on its panel.
class PanelSurface {
 public:
  virtual ~PanelSurface() = default;
  virtual void PaintPanel(const std::function<void(platform::DeviceContext&)>& paint) = 0;
  virtual PanelLayout Layout() const = 0;
};

class SignalBoxCycle {
 public:
  SignalBoxCycle(comlink::InterfaceLink& link, CycleParticipants& parts, PanelSurface& panel);

  void OnTimer() { Run(true); }
  void OnIdle() { Run(false); }
  // Draws what changed since the last drawing (the panel numbers and lamps).
  void UpdatePanel();
  // After a full repaint the numbers are drawn anew at the next update.
  void ForgetDrawnNumbers();

  // Inside a run (which may wait on the line with the event loop running).
  bool Running() const { return running_; }
  uint16_t PollsShown() const { return pollsShown_; }
  uint16_t PollsCounting() const { return pollsCounting_; }
  uint32_t SecondStart() const { return secondStart_; }

  // The texts of the two panel numbers.
  static QString QueueText(int length);
  static QString PollText(int polls);

 private:
  void Run(bool timer);
  bool Idle() const;

  comlink::InterfaceLink& link_;
  CycleParticipants& parts_;
  PanelSurface& panel_;
  uint16_t pollsShown_ = 0;
  uint16_t pollsCounting_ = 0;
  uint16_t pollsDrawn_ = 0;
  int queueDrawn_ = 0;
  uint32_t secondStart_ = 0;
  bool lampsDrawn_[2] = {false, false};
  bool numbersValid_ = false;
  bool tickOwed_ = false;  // a timer tick skipped during a feedback wait
  bool running_ = false;   // inside Run: a nested event loop must not start another
};

}  // namespace taviro
