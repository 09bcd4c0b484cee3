// Undo and redo on large pages: the step an edit leaves (every element's record
// written and compared with the step before, unchanged ones shared), and undoing
// and redoing one inserted element, on pages of 1 000 to 10 000 tracks.
#include <benchmark/benchmark.h>

#include <memory>

#include "diagrams/model/page_editor.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

namespace {

class BenchView : public taviro::FeedbackOwner, public taviro::PageView {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override { return nullptr; }
  void InvalidateElement(const taviro::Element&, unsigned) override {}
  platform::Point ScrollOrigin() const override { return {}; }
  platform::Point ScreenOrigin() const override { return {}; }
  void OpenContactTrackDialog(taviro::Element&) override {}
  taviro::ElementOwner* OwnerOfElements() override { return this; }
  void InvalidateDiagramRect(const platform::Rect&) override {}
  void ExtentChanged() override {}
  void PageModified() override {}
};

class QuietUi : public platform::UserInterface {
 public:
  int MessageBox(const QString&, const QString&, unsigned style) override {
    return platform::DefaultAnswer(style);
  }
  std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString&) override { return nullptr; }
  void ShowHelp(const QString&, uint32_t) override {}
  void Beep(int) override {}
};

// A page of count tracks in rows of 100, its history starting there.
struct LargePage {
  explicit LargePage(int count) {
    for (int i = 0; i < count; ++i)
      editor.AddElement(std::make_unique<taviro::Track>(&view, static_cast<int16_t>((i / 100) * 20),
                                                        static_cast<int16_t>((i % 100) * 20), 20,
                                                        taviro::kTrackHorizontal));
    editor.ResetHistory();
  }
  ~LargePage() { page.Elements().Clear(); }
  QuietUi ui;
  platform::ScopedUi scoped{ui};
  taviro::PageDocument page;
  BenchView view;
  taviro::PageEditor editor{page, view};
};

void BM_RecordStep(benchmark::State& state) {
  LargePage large(static_cast<int>(state.range(0)));
  taviro::Track& first = static_cast<taviro::Track&>(large.page.Elements().At(0));
  for (auto _ : state) {
    first.LabelShown ^= 1;  // one element changed, as after a small edit
    large.editor.History().Recorded();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoRedoOneInsert(benchmark::State& state) {
  LargePage large(static_cast<int>(state.range(0)));
  const taviro::Track sample(nullptr, 0, 0, 20, taviro::kTrackVertical);
  large.editor.InsertAt(sample, {2500, 2500});
  for (auto _ : state) {
    large.editor.Undo();
    large.editor.Redo();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UndoRedoOneInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hundred steps on the large page, then every one undone: what a step keeps in memory.
void BM_HundredStepsKept(benchmark::State& state) {
  for (auto _ : state) {
    LargePage large(static_cast<int>(state.range(0)));
    const taviro::Track sample(nullptr, 0, 0, 20, taviro::kTrackVertical);
    for (int i = 0; i < 100; ++i)
      large.editor.InsertAt(sample, {2100 + 20 * (i % 50), 20 * (i / 50)});
    while (large.editor.Undo()) {
    }
  }
}
BENCHMARK(BM_HundredStepsKept)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
