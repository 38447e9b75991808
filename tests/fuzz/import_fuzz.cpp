// Arbitrary bytes as the JSON of vemoc import. A refusal always says why; what is taken saves as
// a project file that loads back to the same model, and exports to JSON that imports to it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/scenariojson.h"
#include "model/project.h"
#include "model/scenario.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gTwipsPerPixelX = 15;
  gTwipsPerPixelY = 12;
  gCurFile = {"/fuzz", "f.vem"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string refusal;
  if (!cli::ReadScenarioJson(text, &refusal)) {
    if (refusal.empty()) std::abort();
    return 0;
  }
  const ScenarioSettings settings = gSettings;
  const SceneArray scenes = gScenes;
  const std::string saved = ProjectText();
  gCurFile = {"/fuzz", "f.vem"};
  Report loaded = LoadProjectBytes(saved);
  if (!loaded || !loaded.messages.empty()) std::abort();
  if (!(gSettings == settings) || !(gScenes == scenes)) std::abort();
  const std::string exported = cli::ScenarioJson();
  if (!cli::ReadScenarioJson(exported, &refusal)) std::abort();
  if (!(gSettings == settings) || !(gScenes == scenes)) std::abort();
  return 0;
}
