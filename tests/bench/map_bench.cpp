// The scene map of the largest scenario: the model read as a map, and its layout by Graphviz.
#include <benchmark/benchmark.h>

#include "map/layout.h"
#include "map/scenemap.h"
#include "model/scenario.h"
#include "support/tempdir.h"
#include "tests/bench/full_scenario.h"

namespace vemo {
namespace {

// The full scenario with every slot a jump: each scene on to the next, as the full scenario's
// targets go, or each slot to a scene of its own, which no layered drawing keeps tidy.
void EverySlotAJump(bool scattered) {
  testing::TempDir dir;
  BuildFullScenario(dir.path());
  for (int n = 1; n <= MAX_SCENE; ++n)
    for (int k = 0; k <= MAX_ZONE; ++k) {
      Zone& zone = gScenes[n].Zones[k];
      zone.Command = CMD_JUMP;
      zone.Material = {};
      if (scattered) zone.Jump = static_cast<int16_t>((n * 7 + k * 13) % MAX_SCENE + 1);
    }
}

void BM_MapOfFullScenario(benchmark::State& state) {
  EverySlotAJump(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(BuildSceneMap(gScenes, gSettings));
}
BENCHMARK(BM_MapOfFullScenario)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MapLayoutOfFullScenario(benchmark::State& state) {
  EverySlotAJump(state.range(0) != 0);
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
