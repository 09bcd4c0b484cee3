// The route search on generated pages of about 1 000, 5 000 and 20 000 elements: a
// station throat where the route to the last track is found after every other
// track was tried to its end, and a ladder of crossovers closed into loops whose
// end cannot be reached, where the search gives up at its step bound. The ladder
// with a few crossovers shows how the work grows with each one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "tests/diagrams/route/route_layouts.h"

namespace {

using routepage::Page;

class Counting : public taviro::RouteAnswerer {
 public:
  taviro::RouteAnswer RouteShown(const taviro::RouteSearch& search) override {
    length = static_cast<long>(search.Stack().size());
    return {taviro::kRouteCancel, nullptr};
  }
  long length = 0;
};

void Run(benchmark::State& state, Page& page, routepage::Cell from, routepage::Cell to, long limit) {
  taviro::RouteSearch search(page.list);
  if (limit > 0) search.SetStepLimit(limit);
  Counting answerer;
  long steps = 0;
  bool found = false;
  for (auto _ : state) {
    const auto outcome = search.Run(&page.At(from.col, from.row), &page.At(to.col, to.row), answerer);
    steps = outcome.steps;
    found = outcome.failure.isEmpty();
  }
  state.counters["elements"] = page.list.Count();
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["found"] = found ? 1 : 0;
  state.counters["route"] = static_cast<double>(answerer.length);
}

// About n elements: rows of tracks, each about as long as the fan is high.
void BM_StationThroat(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int rows = std::max(4, static_cast<int>(std::sqrt(n / 2.0)));
  const int length = n / rows + rows;
  Page page;
  const auto fan = routepage::BuildFan(page, rows, length);
  Run(state, page, fan.start, fan.end, 0);
}
BENCHMARK(BM_StationThroat)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The worst case: every way is tried and none is ever marked; the bound ends it.
void BM_LadderUnreachable(benchmark::State& state) {
  const int pairs = static_cast<int>(state.range(0)) / 16;
  Page page;
  const auto ladder = routepage::BuildLadder(page, pairs);
  Run(state, page, ladder.start, ladder.end, 0);
}
BENCHMARK(BM_LadderUnreachable)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The growth below the bound: crossover pairs 2, 4, 6, ... with no bound at all.
void BM_LadderGrowth(benchmark::State& state) {
  Page page;
  const auto ladder = routepage::BuildLadder(page, static_cast<int>(state.range(0)));
  Run(state, page, ladder.start, ladder.end, 1L << 40);
}
BENCHMARK(BM_LadderGrowth)->DenseRange(2, 12, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
