// What a program's tcdrain and tcflush do on the simulator's pseudo-terminal while
// the simulator takes the bytes at the line's rate (2400 baud, 8N2: about 4.58 ms a
// byte). On a real port tcdrain of 20 bytes waits until they have left, about 92 ms.
//
//   drain_ms  time of write(20 bytes) + tcdrain, as the program sees it
//   line_ms   time until the simulator has decoded the 20th byte
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "simulator/sim_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_TcdrainOfTwentyBytes(benchmark::State& state) {
  sim::SimHarness::Options options;
  options.mode = sim::SimHarness::Mode::InProcess;
  options.pacing = true;
  sim::SimHarness sim(options);
  if (!sim.Start()) {
    state.SkipWithError(sim.ErrorText().c_str());
    return;
  }
  const int fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) {
    state.SkipWithError("slave");
    return;
  }
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  cfsetspeed(&tio, B2400);
  tio.c_cflag |= CSTOPB;
  tcsetattr(fd, TCSANOW, &tio);
  const std::vector<uint8_t> go(20, 0x60);  // Go: one byte each, no answer
  double drainMs = 0;
  double lineMs = 0;
  size_t decoded = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (::write(fd, go.data(), go.size()) != ssize_t(go.size())) state.SkipWithError("write");
    tcdrain(fd);
    const auto drained = Clock::now();
    decoded += go.size();
    sim.WaitForLog("go", decoded, 2000);
    const auto taken = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(drained - start).count());
    drainMs += Ms(drained - start);
    lineMs += Ms(taken - start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drain_ms"] = drainMs / n;
  state.counters["line_ms"] = lineMs / n;
  ::close(fd);
}
BENCHMARK(BM_TcdrainOfTwentyBytes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
