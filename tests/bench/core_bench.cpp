// Loading and generating a full scenario against reading and writing the same bytes with the
// same file calls and no parsing or formatting.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model/project.h"
#include "model/scenario.h"
#include "platform/textfile.h"
#include "script/generator.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace vemo {
namespace {

// 100 scenes, every slot in use, folders of about 200 characters.
void BuildFullScenario(const std::string& dir) {
  NewProject();
  std::string folder = dir;
  while (folder.size() < 200) folder += "/\x83\x5c\x83\x74\x83\x67 materials";
  gSettings = {"Full scenario", "Bench", "Every slot in use", 0, {folder, "click.wav"},
               {folder, "miss.wav"}};
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = gScenes[n];
    scene.Picture = {folder, "scene" + std::to_string(n) + ".bmp"};
    for (int k = 0; k <= MAX_ZONE; ++k) {
      int16_t command = static_cast<int16_t>(1 + (n + k) % 4);
      FilePath material;
      if (command == CMD_MIDI) material = {folder, "music" + std::to_string(k) + ".mid"};
      if (command == CMD_WAVE) material = {folder, "sound" + std::to_string(k) + ".wav"};
      int16_t x = static_cast<int16_t>(k * 150);
      scene.Zones[k] = {command, material, x, x, static_cast<int16_t>(x + 1335),
                        static_cast<int16_t>(x + 735), static_cast<int16_t>(n % 100 + 1)};
    }
  }
}

struct Fixture {
  Fixture() {
    BuildFullScenario(dir.path());
    gCurFile = {dir.path(), "FULL.vem"};
    SaveProject();
    project_bytes = ProjectText();
    script_bytes = ScriptText();
  }
  testing::TempDir dir;
  testing::RecordingPrompts prompts;
  std::string project_bytes, script_bytes;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadProject(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    gCurFile = {f.dir.path(), "FULL.vem"};
    benchmark::DoNotOptimize(LoadProject());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.project_bytes.size()));
}
BENCHMARK(BM_LoadProject);

void BM_ReadSameBytes(benchmark::State& state) {
  Fixture& f = Shared();
  std::string bytes, error;
  for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFile(f.dir.File("FULL.vem"), &bytes, &error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.project_bytes.size()));
}
BENCHMARK(BM_ReadSameBytes);

void BM_GenerateScript(benchmark::State& state) {
  Fixture& f = Shared();
  gCurFile = {f.dir.path(), "FULL.vem"};
  LoadProject();
  for (auto _ : state) benchmark::DoNotOptimize(GenerateScript());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.script_bytes.size()));
}
BENCHMARK(BM_GenerateScript);

void BM_WriteSameBytes(benchmark::State& state) {
  Fixture& f = Shared();
  std::string error;
  for (auto _ : state)
    benchmark::DoNotOptimize(ReplaceFile(f.dir.File("RAW.MRL"), f.script_bytes, &error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.script_bytes.size()));
}
BENCHMARK(BM_WriteSameBytes);

}  // namespace
}  // namespace vemo

BENCHMARK_MAIN();
