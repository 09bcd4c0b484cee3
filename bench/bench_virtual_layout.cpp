// The virtual layout in real time: 20 trains on a page of 5 000 elements (20 loops of
// 250 pieces, a contact track every tenth piece of each top line), all running at full
// speed. The simulator moves its trains every 20 ms, so one Advance per 20 ms of
// simulated time is what a second of real time costs: the counter "cpu_per_real_s" is
// the processor time the trains take in one second of real time (50 steps).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "diagrams/model/element_list.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_file.h"
#include "elements/tracks/track.h"
#include "simulator/simulator.h"
#include "simulator/virtual_layout.h"

namespace {

constexpr int16_t kGrid = 20;
constexpr int kLoops = 20;
constexpr int kWidth = 100;  // columns of a loop
constexpr int kHeight = 27;  // rows of a loop: 2 * 100 + 2 * 25 = 250 pieces

QByteArray LoopsPage() {
  taviro::PageDocument page;
  page.gridSize = kGrid;
  page.width = kWidth * kGrid + 40;
  page.height = kLoops * (kHeight + 3) * kGrid;
  auto put = [&page](int col, int row, uint8_t shape, uint8_t module = 0, uint8_t contact = 0) {
    auto t = std::make_unique<taviro::Track>(nullptr, col * kGrid, row * kGrid, kGrid, shape);
    t->Decoder = module;
    t->Contact = contact;
    page.Elements().Insert(std::move(t));
  };
  for (int loop = 0; loop < kLoops; ++loop) {
    const int top = loop * (kHeight + 3);
    const int bottom = top + kHeight - 1;
    const int right = kWidth - 1;
    put(0, top, taviro::kTrackDiagonalBottomRight);
    put(right, top, taviro::kTrackDiagonalLeftBottom);
    put(right, bottom, taviro::kTrackDiagonalLeftTop);
    put(0, bottom, taviro::kTrackDiagonalTopRight);
    for (int c = 1; c < right; ++c) {
      const bool contact = c % 10 == 0;
      put(c, top, taviro::kTrackHorizontal, contact ? static_cast<uint8_t>(loop + 1) : 0,
          contact ? static_cast<uint8_t>(c / 10) : 0);
      put(c, bottom, taviro::kTrackHorizontal);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(0, r, taviro::kTrackVertical);
      put(right, r, taviro::kTrackVertical);
    }
  }
  return taviro::PageData(page);
}

void BM_TwentyTrainsOnFiveThousandElements(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("loops.tvr");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("no temporary file");
    return;
  }
  file.write(LoopsPage());
  file.close();

  int64_t now = 0;
  sim::EventLog log([&now] { return now; }, nullptr);
  sim::Simulator simulator(log);
  sim::VirtualLayout layout(simulator);
  std::string error;
  if (!layout.LoadPage(path.toStdString(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  simulator.SetLayout(&layout);
  for (int loop = 0; loop < kLoops; ++loop) {
    const std::string head = "50," + std::to_string(loop * (kHeight + 3));
    if (!layout.Place(loop + 1, head, 1, 5, 4.0, error) || !layout.Drive(loop + 1, 14, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  // Every record is built as it would be for the log file, then counted and dropped.
  double steps = 0;
  log.SetObserver([&steps](const std::string& line) {
    if (line.find("\"event\":\"move\"") != std::string::npos) ++steps;
  });
  for (auto _ : state) {
    now += 20;
    layout.Advance();
  }
  state.counters["elements"] = layout.ElementCount();
  state.counters["trains"] = static_cast<double>(layout.Trains().size());
  // Cells the trains ran per second of simulated time: 20 trains x 4 cells, unless they stood.
  state.counters["cells_per_s"] = steps / (static_cast<double>(state.iterations()) * 0.02);
  // CPU time the trains take per second of real time (50 steps).
  state.counters["cpu_per_real_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 50.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwentyTrainsOnFiveThousandElements)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
