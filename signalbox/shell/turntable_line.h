#pragma once
// The turntable programming's line in the running signal box: its direct commands
// and probes go to the interface link, its polls to the feedback registry, and it
// holds the program's cycle while it runs. The interface counts as powered only
// while it answers a feedback request.
#include "elements/feedback/feedback_registry.h"
#include "elements/turntables/turntable_programming.h"

namespace comlink {
class InterfaceLink;
}

namespace taviro {

class TurntableLine : public ProgrammingLine {
 public:
  TurntableLine(comlink::InterfaceLink& link, FeedbackRegistry& feedback)
      : link_(link), feedback_(feedback) {}

  bool Busy() const override;
  void SendSwitchCommand(uint8_t command, uint16_t address) override;
  void SendSwitchOff() override;
  bool ProbeInterface(bool withGo) override;
  void FlushInput() override;
  bool PollFeedback() override;
  bool ContactActive(uint8_t decoder, uint8_t contact) const override;
  void ClearContactMemory(uint8_t decoder, uint8_t contact) override;
  bool PortOpen() const override;
  void SetProgrammingActive(bool active) override;

 private:
  comlink::InterfaceLink& link_;
  FeedbackRegistry& feedback_;
  uint16_t polls_ = 0;
  // A probe's answer changed a contact that no poll has reported yet.
  bool changeUnreported_ = false;
};

}  // namespace taviro
