// The map drawn by Graphviz for vemoc on many random dense scenarios, under the sanitizers of
// the test build. A program of its own, run once (no shuffled repeats): it holds no globals.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "map/layout.h"
#include "map/scenemap.h"

namespace vemo {
namespace {

Zone Jump(int16_t target, int16_t time) { return {CMD_JUMP, {}, time, 0, 0, 0, target}; }

// Random dense scenarios, of the kind on which Graphviz once freed a layout twice: each one
// is drawn as SVG and as PNG, with the sanitizers of the test build watching every access.
// In shards that ctest runs side by side: PNG takes its time under the sanitizers.
constexpr int kScenarios = 200;
constexpr int kShards = 4;

class DenseMaps : public ::testing::TestWithParam<int> {};

TEST_P(DenseMaps, AreDrawnAsSvgAndPng) {
  std::mt19937 random(2026 + GetParam());
  auto below = [&random](int n) { return static_cast<int16_t>(random() % n); };
  for (int run = 0; run < kScenarios / kShards; ++run) {
    SceneArray scenes{};
    const int count = 8 + below(16);
    for (int16_t n = 1; n <= count; ++n) {
      if (n > 1 && below(4) == 0) continue;
      scenes[n].Picture = {"d", "p.bmp"};
      for (int k = 1 + below(3); k > 0; --k) {
        const int16_t slot = below(MAX_ZONE + 1);
        // Some jumps lead nowhere: past the scenes, or to one without a picture.
        scenes[n].Zones[slot] = Jump(below(count + 3), slot == ZONE_TIMER ? 1 + below(99) : 0);
      }
    }
    const SceneMap map = BuildSceneMap(scenes, {});
    for (MapFormat format : {MapFormat::Svg, MapFormat::Png}) {
      std::string out, error;
      EXPECT_TRUE(RenderSceneMap(map, "t", format, &out, &error)) << run << ": " << error;
      if (format == MapFormat::Svg) {
        EXPECT_NE(out.find("</svg>"), std::string::npos) << run;
      }
      EXPECT_FALSE(out.empty()) << run;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shard, DenseMaps, ::testing::Range(0, kShards));

}  // namespace
}  // namespace vemo
