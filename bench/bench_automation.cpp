// One automation pass over 5 000 commands after a poll in which one contact
// changed: every command is looked at, one fires. The cycle runs a pass after
// every such poll, so it must stay far below the timer's 110 ms (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "automation/model/command_reader.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace {

void BM_AutomationPass(benchmark::State& state) {
  const int commands = static_cast<int>(state.range(0));
  platform::ManualClock clock;
  platform::SetCurrentClock(&clock);
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);
  taviro::SwitchQueue queue;
  taviro::SetCurrentSwitchQueue(&queue);
  taviro::AddressDirectory directory;
  taviro::SetCurrentAddressDirectory(&directory);
  {
    // Turnouts at 1..200; every fourth command also asks an article condition.
    std::vector<std::unique_ptr<taviro::TwoWayTurnout>> turnouts;
    for (uint16_t a = 1; a <= 200; ++a) {
      turnouts.push_back(std::make_unique<taviro::TwoWayTurnout>());
      turnouts.back()->decoderAddress = a;
      directory.Add(*turnouts.back());
    }
    QByteArray file;
    for (int i = 0; i < commands; ++i) {
      const int decoder = 1 + (i / 16) % 15;
      const int contact = 1 + i % 16;
      const int address = 1 + i % 200;
      if (i % 4 == 0) file += QByteArray("W(") + QByteArray::number(address) + " LINKS) ";
      file += "K(" + QByteArray::number(decoder) + "," + QByteArray::number(contact) + ") (" +
              QByteArray::number(address) + " RECHTS).\r\n";
    }
    taviro::CommandList list;
    auto name = std::make_shared<const QString>(QStringLiteral("bench.bef"));
    taviro::ReadResult read = taviro::ReadCommands(file, name, directory, 256);
    if (read.Failed()) state.SkipWithError("the command file did not read");
    for (auto& command : read.commands)
      list.Append(std::move(command));

    taviro::FeedbackRegistry feedback;
    // Contact 3 of module 1 has just closed; the rest stay as they were.
    uint16_t words[15] = {};
    feedback.Decode(words, 15);
    words[0] = taviro::FeedbackRegistry::ContactMask(3);
    feedback.Decode(words, 15);
    taviro::AutomationEnvironment environment;
    for (auto _ : state) {
      list.AutomationPass(taviro::PassState::Take(&feedback, true, directory, nullptr), environment);
      state.PauseTiming();
      queue.Reset();
      for (auto& t : turnouts)
        t->setPosition = t->sentPosition = t->shownPosition = taviro::kTurnoutLeft;
      state.ResumeTiming();
    }
    state.counters["commands"] = static_cast<double>(list.Size());
  }
  taviro::SetCurrentAddressDirectory(nullptr);
  taviro::SetCurrentSwitchQueue(nullptr);
  platform::SetCurrentClock(nullptr);
}
BENCHMARK(BM_AutomationPass)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
