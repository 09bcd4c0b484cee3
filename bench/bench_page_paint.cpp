// Painting a page of 10 000 tracks at grid 20: the whole page into one picture, and
// the part a window shows, with the elements outside it passed over.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "diagrams/model/page_document.h"
#include "diagrams/window/page_painter.h"
#include "elements/tracks/track.h"
#include "platform/image_dc.h"

namespace {

constexpr int kSide = 100;  // 100 x 100 cells
constexpr int16_t kGrid = 20;

// Rows of straight track with a contact track now and then, and the other shapes
// scattered between them, as on a large station page.
std::unique_ptr<taviro::PageDocument> LargePage() {
  auto page = std::make_unique<taviro::PageDocument>();
  page->gridSize = kGrid;
  page->client.elements = std::make_unique<taviro::ElementList>();
  // Column by column, so that each track goes to the end of the sorted list.
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      const int n = row * kSide + col;
      const uint8_t kind = n % 7 == 0 ? static_cast<uint8_t>(n % taviro::kTrackShapeCount) : uint8_t{0};
      auto track = std::make_unique<taviro::Track>(nullptr, static_cast<int16_t>(col * kGrid),
                                                   static_cast<int16_t>(row * kGrid), kGrid, kind);
      if (n % 25 == 0) {
        track->Decoder = static_cast<uint8_t>(1 + n % 31);
        track->Contact = static_cast<uint8_t>(1 + n % 16);
        track->Layout();
      }
      page->client.elements->Insert(std::move(track));
    }
  }
  return page;
}

void BM_PaintWholePage(benchmark::State& state) {
  auto page = LargePage();
  platform::ImageDC dc(kSide * kGrid + 1, kSide * kGrid + 1);
  const platform::Rect all{0, 0, kSide * kGrid + 1, kSide * kGrid + 1};
  for (auto _ : state) {
    taviro::window::PaintElements(dc, *page, all);
    benchmark::DoNotOptimize(dc.Image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PaintWholePage)->Unit(benchmark::kMillisecond);

void BM_PaintWindowView(benchmark::State& state) {
  auto page = LargePage();
  platform::ImageDC dc(1024, 768);
  dc.SetWindowOrg(600, 400);  // scrolled into the middle of the page
  const platform::Rect view{600, 400, 600 + 1024, 400 + 768};
  for (auto _ : state) {
    taviro::window::PaintElements(dc, *page, view);
    benchmark::DoNotOptimize(dc.Image().constBits());
  }
}
BENCHMARK(BM_PaintWindowView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);  // fonts need the application
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
