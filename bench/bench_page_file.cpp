// Loading and saving a large track-diagram page: 10 000 tracks in rows of 100.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "diagrams/model/page_file.h"
#include "elements/tracks/track.h"

namespace {

class BenchHost : public taviro::PageHost {
 public:
  taviro::PageDocument* CreatePageWindow() override {
    page = std::make_unique<taviro::PageDocument>(this);
    return page.get();
  }
  std::unique_ptr<taviro::PageDocument> page;
};

constexpr int kTracks = 10000;

std::unique_ptr<taviro::PageDocument> LargePage() {
  auto page = std::make_unique<taviro::PageDocument>();
  // In the list's own order (X, then Y), so that building the page is no part of the cost.
  for (int i = 0; i < kTracks; ++i) {
    page->Elements().Insert(std::make_unique<taviro::Track>(nullptr, static_cast<int16_t>((i / 100) * 20),
                                                            static_cast<int16_t>((i % 100) * 20), 20,
                                                            taviro::kTrackHorizontal));
  }
  page->title = "Gro\xdf";
  return page;
}

void BM_SavePage(benchmark::State& state) {
  QTemporaryDir dir;
  auto page = LargePage();
  const QString name = dir.filePath("gross.tvr");
  for (auto _ : state) {
    if (!page->SaveTo(name, ".BAK")) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SavePage)->Unit(benchmark::kMillisecond);

void BM_LoadPage(benchmark::State& state) {
  QTemporaryDir dir;
  const QString name = dir.filePath("gross.tvr");
  if (!LargePage()->SaveTo(name, "")) {
    state.SkipWithError("could not write the page");
    return;
  }
  for (auto _ : state) {
    BenchHost host;
    if (!taviro::OpenPage(host, name, true)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(host.page.get());
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
