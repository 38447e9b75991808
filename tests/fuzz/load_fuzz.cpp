// Arbitrary bytes as a project file. Whatever loads without a complaint must save, load again to
// the same model and generate a script in which every quoted text is one whole CP932 string
// without a double quote, line break or control character: no file can write script of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/cp932.h"
#include "model/project.h"
#include "model/scenario.h"
#include "model/stored.h"
#include "script/generator.h"

using namespace vemo;

namespace {

// Walks the script by CP932 characters, as the run time reads it: quotes pair up on every line
// and what lies between them is holdable text.
bool QuotedTextsAreWhole(const std::string& script) {
  std::size_t open = std::string::npos;
  for (std::size_t i = 0; i < script.size(); i += Cp932CharSize(script, i)) {
    char c = script[i];
    if (c == '"') {
      if (open == std::string::npos) {
        open = i;
      } else {
        if (!IsHoldableText(std::string_view(script).substr(open + 1, i - open - 1))) return false;
        open = std::string::npos;
      }
    } else if ((c == '\r' || c == '\n') && open != std::string::npos) {
      return false;
    }
  }
  return open == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gTwipsPerPixelX = 15;
  gTwipsPerPixelY = 12;
  gCurFile = {"/fuzz", "f.vem"};
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Report loaded = LoadProjectBytes(bytes);
  if (!loaded) {
    if (loaded.messages.size() != 1) std::abort();  // one message for every rejection
    return 0;
  }
  if (!loaded.messages.empty()) std::abort();
  ScenarioSettings settings = gSettings;
  SceneArray scenes = gScenes;
  std::string saved = ProjectText();
  gCurFile = {"/fuzz", "f.vem"};
  if (!LoadProjectBytes(saved)) std::abort();
  if (!(gSettings == settings) || !(gScenes == scenes)) std::abort();
  if (ProjectText() != saved) std::abort();
  for (int no_path : {0, 1}) {
    gSettings.NoPath = static_cast<int16_t>(no_path);
    std::string script = ScriptText();
    if (!script.ends_with("}\r\n")) std::abort();
    if (!QuotedTextsAreWhole(script)) std::abort();
  }
  return 0;
}
