// The scene map of the largest scenario: the model read as a map, and its layout by Graphviz.
#include <benchmark/benchmark.h>

#include "map/layout.h"
#include "map/scenemap.h"
#include "model/scenario.h"
#include "support/tempdir.h"
#include "tests/bench/full_scenario.h"

namespace vemo {
namespace {

void FullMap(bool scattered) {
  testing::TempDir dir;
  EverySlotAJump(dir.path(), scattered);
}

void BM_MapOfFullScenario(benchmark::State& state) {
  FullMap(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(BuildSceneMap(gScenes, gSettings));
}
BENCHMARK(BM_MapOfFullScenario)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MapLayoutOfFullScenario(benchmark::State& state) {
  FullMap(state.range(0) != 0);
  LayOutSceneMap(BuildSceneMap(gScenes, gSettings));  // Graphviz reads its plugins once
  for (auto _ : state) {
    MapLayout layout = LayOutSceneMap(BuildSceneMap(gScenes, gSettings));
    if (!layout.Error.empty()) state.SkipWithError(layout.Error.c_str());
    benchmark::DoNotOptimize(layout);
  }
}
BENCHMARK(BM_MapLayoutOfFullScenario)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo

BENCHMARK_MAIN();
