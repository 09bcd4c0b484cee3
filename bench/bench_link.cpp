// The feedback round trip of the interface link through the fake port: request
// byte out, 2·n answer bytes read one at a time, words unpacked. Measures the
// link's own cost per poll (the line itself adds 4.6 ms per byte at 2400 baud).
// And the same on a real line: the simulator at 2400 baud over a pseudo-terminal,
// where what counts is the share of a core the program takes while it waits.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/profile.h"
#include "platform/serial.h"
#include "simulator/sim_harness.h"

#include <chrono>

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

double ProcessCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Polls of n modules on the paced line, back to back as the idle cycle makes them:
// core_percent is the CPU this process used per wall-clock time.
void BM_PollPacedLine(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "bench_link";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);  // the programs wait in its event loop
  }
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);
  platform::LocalBus bus;
  platform::SetCurrentBus(&bus);
  QTemporaryDir windows;
  platform::SetWindowsDirectory(windows.path());
  sim::SimHarness::Options options;
  options.pacing = true;
  sim::SimHarness sim(options);
  if (!sim.Start()) {
    state.SkipWithError(sim.ErrorText().c_str());
    return;
  }
  platform::WriteProfileString("ports", "COM1:", QString::fromStdString(sim.SlavePath()));
  {
    std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
    comlink::InterfaceLink link(*driver, QStringLiteral("Gleisbildstellwerk"));
    link.SetLinkDelays(0, 0, QString(), 0);
    int port = 1;
    link.OpenLink(port);
    uint16_t words[comlink::protocol::kMaxModules];
    int answered = 0;
    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
      if (link.RequestFeedback(static_cast<uint8_t>(modules), words)) ++answered;
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["core_percent"] = 100.0 * (ProcessCpuMs() - cpuBefore) / wallMs;
    state.counters["answered"] = answered;
    link.CloseLink();
  }
  platform::SetWindowsDirectory(QString());
  platform::SetCurrentBus(nullptr);
}
BENCHMARK(BM_PollPacedLine)->Arg(31)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
