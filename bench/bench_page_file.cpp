// Loading and saving track-diagram pages: large pages in rows of 100 tracks (the
// load should grow linearly with the count), a page of turnouts opened and closed
// while their positions still wait in the switch queue, and the hostile pages that once froze
// the program: a few elements of an extent no element has, and thousands of
// tracks stacked on one spot.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>

#include "diagrams/model/page_file.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

namespace {

class BenchHost : public taviro::PageHost {
 public:
  taviro::PageDocument* CreatePageWindow() override {
    page = std::make_unique<taviro::PageDocument>(this);
    return page.get();
  }
  std::unique_ptr<taviro::PageDocument> page;
};

// Refusals are counted, not shown.
class QuietUi : public platform::UserInterface {
 public:
  int MessageBox(const QString&, const QString&, unsigned style) override {
    ++boxes;
    return platform::DefaultAnswer(style);
  }
  std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString&) override { return nullptr; }
  void ShowHelp(const QString&, uint32_t) override {}
  void Beep(int) override {}
  int boxes = 0;
};

std::unique_ptr<taviro::PageDocument> LargePage(int count) {
  auto page = std::make_unique<taviro::PageDocument>();
  // In the list's own order (X, then Y), so that building the page is no part of the cost.
  for (int i = 0; i < count; ++i) {
    page->Elements().Insert(std::make_unique<taviro::Track>(nullptr, static_cast<int16_t>((i / 100) * 20),
                                                            static_cast<int16_t>((i % 100) * 20), 20,
                                                            taviro::kTrackHorizontal));
  }
  page->title = "Gro\xdf";
  return page;
}

void BM_SavePage(benchmark::State& state) {
  QTemporaryDir dir;
  auto page = LargePage(10000);
  const QString name = dir.filePath("gross.tvr");
  for (auto _ : state) {
    if (!page->SaveTo(name, ".BAK")) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SavePage)->Unit(benchmark::kMillisecond);

// Reads the file and takes it over into a page, as opening it from the menu does.
void LoadRepeatedly(benchmark::State& state, const QString& name, int elements, bool refused) {
  QuietUi ui;
  platform::ScopedUi scoped(ui);
  for (auto _ : state) {
    BenchHost host;
    const bool opened = taviro::OpenPage(host, name, false);
    if (opened == refused) state.SkipWithError(refused ? "the page was not refused" : "load failed");
    benchmark::DoNotOptimize(host.page.get());
  }
  state.SetItemsProcessed(state.iterations() * elements);
}

void BM_LoadPage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const QString name = dir.filePath("gross.tvr");
  if (!LargePage(count)->SaveTo(name, "")) {
    state.SkipWithError("could not write the page");
    return;
  }
  LoadRepeatedly(state, name, count, false);
  state.SetComplexityN(count);
}
BENCHMARK(BM_LoadPage)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Opening queues every turnout's position for the interface; closing the page while
// they wait takes them out again. Both should grow linearly with the count.
void BM_OpenAndClosePageOfTurnouts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  auto page = std::make_unique<taviro::PageDocument>();
  for (int i = 0; i < count; ++i) {
    auto turnout = std::make_unique<taviro::TwoWayTurnout>(nullptr, static_cast<int16_t>((i / 100) * 20),
                                                           static_cast<int16_t>((i % 100) * 20), 20);
    turnout->decoderAddress = static_cast<uint16_t>(1 + i % 256);
    page->Elements().Insert(std::move(turnout));
  }
  const QString name = dir.filePath("weichen.tvr");
  if (!page->SaveTo(name, "")) {
    state.SkipWithError("could not write the page");
    return;
  }
  page.reset();
  taviro::SwitchQueue queue;
  taviro::SetCurrentSwitchQueue(&queue);
  LoadRepeatedly(state, name, count, false);
  if (!queue.Empty()) state.SkipWithError("closing the page left commands in the queue");
  taviro::SetCurrentSwitchQueue(nullptr);
  state.SetComplexityN(count);
}
BENCHMARK(BM_OpenAndClosePageOfTurnouts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Ten tracks of 32767 by 32767 pixels: a file of some 800 bytes (its size is reported).
void BM_LoadPageOfHugeElements(benchmark::State& state) {
  QTemporaryDir dir;
  auto page = std::make_unique<taviro::PageDocument>();
  for (int i = 0; i < 10; ++i) {
    auto track = std::make_unique<taviro::Track>(nullptr, static_cast<int16_t>(20 * i), 0, 20);
    track->Width = track->Height = 32767;
    page->Elements().Insert(std::move(track));
  }
  const QString name = dir.filePath("riesig.tvr");
  if (!page->SaveTo(name, "")) {
    state.SkipWithError("could not write the page");
    return;
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(name).size());
  LoadRepeatedly(state, name, 10, true);
}
BENCHMARK(BM_LoadPageOfHugeElements)->Unit(benchmark::kMillisecond);

void BM_LoadStackedTracks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  auto page = std::make_unique<taviro::PageDocument>();
  for (int i = 0; i < count; ++i)
    page->Elements().Insert(std::make_unique<taviro::Track>(nullptr, 100, 100, 20, taviro::kTrackHorizontal));
  const QString name = dir.filePath("stapel.tvr");
  if (!page->SaveTo(name, "")) {
    state.SkipWithError("could not write the page");
    return;
  }
  LoadRepeatedly(state, name, count, false);
}
BENCHMARK(BM_LoadStackedTracks)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
