// vemoc export and import: the scenario as JSON with UTF-8 texts.
#include <cstdio>
#include <string>

#include "base/textfile.h"
#include "cli/cli.h"
#include "cli/scenariojson.h"
#include "model/paths.h"
#include "model/project.h"

namespace vemo::cli {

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
  return Show(SaveProject()) ? kOk : kFailed;
}

}  // namespace vemo::cli
