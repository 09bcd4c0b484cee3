// The feedback round trip of the interface link through the fake port: request
// byte out, 2·n answer bytes read one at a time, words unpacked. Measures the
// link's own cost per poll (the line itself adds 4.6 ms per byte at 2400 baud).
#include <benchmark/benchmark.h>

#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"

namespace {

void BM_FeedbackRoundTrip(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  platform::ManualClock clock;
  platform::ScopedClock scopedClock(clock);
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);
  platform::LocalBus bus;
  platform::SetCurrentBus(&bus);
  {
    platform::FakeCommDriver fake;
    std::vector<uint8_t> answer;
    for (int i = 0; i < 2 * modules; ++i)
      answer.push_back(static_cast<uint8_t>(i * 37));
    fake.SetAutoAnswer(answer);
    comlink::InterfaceLink link(fake, QStringLiteral("Gleisbildstellwerk"));
    link.SetLinkDelays(0, 0, QString(), 0);
    int port = 1;
    link.OpenLink(port);
    uint16_t words[comlink::protocol::kMaxModules];
    int64_t decoded = 0;
    for (auto _ : state) {
      if (!link.RequestFeedback(static_cast<uint8_t>(modules), words)) state.SkipWithError("feedback failed");
      benchmark::DoNotOptimize(words);
      ++decoded;
      // The fake keeps every write: drop them now and then so memory stays flat.
      if ((decoded & 4095) == 0) fake.ClearWrites();
    }
    state.SetItemsProcessed(decoded);
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
  }
  platform::SetCurrentBus(nullptr);
}
BENCHMARK(BM_FeedbackRoundTrip)->Arg(1)->Arg(8)->Arg(31);

}  // namespace

BENCHMARK_MAIN();
