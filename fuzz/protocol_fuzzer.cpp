// The byte stream a program sends the interface, as the simulator receives it: every
// byte is decoded and applied to the layout, and a feedback request is answered
// with exactly two bytes per module asked for.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "simulator/event_log.h"
#include "simulator/protocol_decoder.h"
#include "simulator/simulator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t now = 0;
  sim::EventLog log([&now] { return now; }, nullptr);
  sim::Simulator simulator(log);
  sim::ProtocolDecoder decoder;
  for (size_t i = 0; i < size; ++i) {
    const std::optional<sim::Command> command = decoder.Feed(data[i]);
    const std::vector<uint8_t> answer = simulator.Receive(data[i]);
    // Without power the interface answers nothing at all.
    if (command && command->kind == sim::CommandKind::FeedbackRequest)
      fuzzing::Require(answer.empty() || answer.size() == static_cast<size_t>(2 * command->moduleCount),
                       "a feedback request is answered with two bytes per module");
    else
      fuzzing::Require(answer.empty(), "only a feedback request is answered");
    now += data[i] % 16;
    if (data[i] == 0xFF) simulator.SetPowered((now & 1) != 0);
    simulator.Tick();
  }
  (void)decoder.Flush();
  simulator.LineReset();
  (void)simulator.StateJson();
  return 0;
}
