// Loading and generating a full scenario against reading and writing the same bytes with the
// same file calls and no parsing or formatting.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/textfile.h"
#include "model/project.h"
#include "model/scenario.h"
#include "script/generator.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "tests/bench/full_scenario.h"

namespace vemo {
namespace {

// Building the full scenario and saving it happens once, in the constructor. The benchmarks then
// use the saved file, and the sizes of the two texts become the byte counts of their rates.
struct Fixture {
  Fixture() {
    BuildFullScenario(dir.path());
    // The name must be set before SaveProject, which takes no argument; the raw reads later open
    // this same file.
    gCurFile = {dir.path(), "FULL.vem"};
    SaveProject();
    project_bytes = ProjectText();
    script_bytes = ScriptText();
  }
  testing::TempDir dir;
  testing::RecordingPrompts prompts;
  std::string project_bytes, script_bytes;
};

// The static is built at the first call and lives until exit. Each benchmark calls this ahead of
// its loop, so the setup is never timed.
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
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadWholeFile(f.dir.File("FULL.vem"), &bytes, &error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.project_bytes.size()));
}
BENCHMARK(BM_ReadSameBytes);

// The two above, taken in turn within each iteration so that both see the same load of the
// machine: load_per_raw_read is the ratio of the table in docs/PERFORMANCE.md.
void BM_LoadAgainstRawRead(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = Shared();
  const std::string path = f.dir.File("FULL.vem");
  std::string bytes, error;
  Clock::duration load{}, raw{};
  for (auto _ : state) {
    // The middle stamp ends the read and starts the load, so no time falls between them. Stamps at
    // 0, 40 and 240 us add 40 to raw and 200 to load, a ratio of 5.
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(ReadWholeFile(path, &bytes, &error));
    Clock::time_point read = Clock::now();
    gCurFile = {f.dir.path(), "FULL.vem"};
    benchmark::DoNotOptimize(LoadProject());
    Clock::time_point loaded = Clock::now();
    raw += read - start;
    load += loaded - read;
  }
  // Called only after the loop, when iterations() holds the full count; the sums become means per
  // iteration.
  const auto us = [&state](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / state.iterations();
  };
  state.counters["load_us"] = us(load);
  state.counters["raw_read_us"] = us(raw);
  state.counters["load_per_raw_read"] = us(load) / us(raw);
}
BENCHMARK(BM_LoadAgainstRawRead);

void BM_GenerateScript(benchmark::State& state) {
  Fixture& f = Shared();
  // Loaded once outside the loop, so that only GenerateScript is timed.
  gCurFile = {f.dir.path(), "FULL.vem"};
  LoadProject();
  for (auto _ : state) benchmark::DoNotOptimize(GenerateScript());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.script_bytes.size()));
}
BENCHMARK(BM_GenerateScript);

void BM_WriteSameBytes(benchmark::State& state) {
  Fixture& f = Shared();
  std::string error;
  // A separate name keeps FULL.vem intact for the benchmarks that read it.
  for (auto _ : state)
    benchmark::DoNotOptimize(ReplaceFile(f.dir.File("RAW.MRL"), f.script_bytes, &error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.script_bytes.size()));
}
BENCHMARK(BM_WriteSameBytes);

}  // namespace
}  // namespace vemo

BENCHMARK_MAIN();
