// Arbitrary bytes as a project file. Whatever loads without a complaint must save, load again to
// the same model and generate a script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/project.h"
#include "model/scenario.h"
#include "script/generator.h"
#include "support/recordingprompts.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing::RecordingPrompts prompts;
  gTwipsPerPixelX = 15;
  gTwipsPerPixelY = 12;
  gCurFile = {"/fuzz", "f.vem"};
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!LoadProjectBytes(bytes)) {
    if (prompts.messages.size() != 1) std::abort();  // one message for every rejection
    return 0;
  }
  if (!prompts.messages.empty()) std::abort();
  ScenarioSettings settings = gSettings;
  SceneArray scenes = gScenes;
  std::string saved = ProjectText();
  gCurFile = {"/fuzz", "f.vem"};
  if (!LoadProjectBytes(saved)) std::abort();
  if (!(gSettings == settings) || !(gScenes == scenes)) std::abort();
  if (ProjectText() != saved) std::abort();
  std::string script = ScriptText();
  if (!script.ends_with("}\r\n")) std::abort();
  return 0;
}
