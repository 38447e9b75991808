// vemoc export and import: the scenario as JSON with UTF-8 texts.
#include <cstdio>
#include <string>

#include "base/textfile.h"
#include "cli/cli.h"
#include "cli/scenariojson.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"

namespace vemo::cli {

namespace {

// What import writes must open again: its bytes go through the project reader, in memory, as
// check, export and the editor read the file. The model is left as it was.
bool ReaderTakesTheModel(std::string* why) {
  const std::string bytes = ProjectText();
  if (static_cast<long long>(bytes.size()) > MAX_READ_BYTES) {
    *why = std::string("the project would be larger than ") + MAX_READ_TEXT +
           ", more than any project file holds (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  const ScenarioSettings settings = gSettings;
  const SceneArray scenes = gScenes;
  const FilePath file = gCurFile;
  const Report read = LoadProjectBytes(bytes);
  gSettings = settings;
  gScenes = scenes;
  gCurFile = file;
  if (read.ok) return true;
  *why = "the project file would not open again";
  for (const Message& m : read.messages) *why += ": " + OneLine(m.text);
  return false;
}

}  // namespace

int Export(const std::string& file) {
  if (!LoadFromArgument(file)) return kFailed;
  std::printf("%s\n", ScenarioJson().c_str());
  return kOk;
}

int Import(const std::string& json_file, const std::string& project_file) {
  std::string json_path, text, error;
  if (!ModelPath(json_file, &json_path)) return kFailed;
  // Hex forms and JSON's keys make a full scenario a few times larger than its project file.
  if (!ReadWholeFile(json_path, &text, &error, 4 * MAX_READ_BYTES)) {
    Complain(Given(json_file) + ": " + error);
    return kFailed;
  }
  std::string path;
  if (!ModelPath(project_file, &path)) return kFailed;
  if (!ReadScenarioJson(text, &error)) {
    Complain(Given(json_file) + ": " + error);
    return kFailed;
  }
  SplitPath(path);
  if (!ReaderTakesTheModel(&error)) {
    Complain(Given(project_file) + ": not written: " + error);
    return kFailed;
  }
  return Show(SaveProject()) ? kOk : kFailed;
}

}  // namespace vemo::cli
