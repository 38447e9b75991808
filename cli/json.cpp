// vemoc export and import: the scenario as JSON with UTF-8 texts.
#include <string>
#include <vector>

#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "cli/scenariojson.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"

namespace vemo::cli {

namespace {

const char kExportHelp[] = VEMO_TR_NOOP(
    "usage: vemoc export [--twips N] FILE.vem|-\n"
    "Prints the scenario as JSON (UTF-8): the settings, then each scene in use with each slot\n"
    "in use. A text that UTF-8 cannot carry byte for byte is given as {\"cp932\": \"hex bytes\"}.\n"
    "- reads the project from standard input, as one in the current folder.\n"
    "exit status: 0 printed, 2 the file cannot be read\n");

const char kImportHelp[] = VEMO_TR_NOOP(
    "usage: vemoc import [--twips N] IN.json|- OUT.vem\n"
    "Writes the project file OUT.vem from JSON as export prints it (- reads it from standard\n"
    "input). Only that shape is taken: settings and scenes are needed, and an unknown key, a\n"
    "missing one or a value of the wrong type is refused with the key's place\n"
    "(scenes[3].zones[0]: unknown key \"comand\").\n"
    "exit status: 0 written, 2 refused or not written\n");

// What import writes must open again: its bytes go through the project reader, in memory, as
// check, export and the editor read the file. The model is left as it was.
bool ReaderTakesTheModel(std::string* why) {
  const std::string bytes = ProjectText();
  if (static_cast<long long>(bytes.size()) > MAX_READ_BYTES) {
    *why = Tr("the project would be larger than %1, more than any project file holds (%2 bytes)",
              {MAX_READ_TEXT, std::to_string(bytes.size())});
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
  *why = Tr("the project file would not open again");
  for (const Message& m : read.messages) *why += ": " + OneLine(m.text);
  return false;
}

}  // namespace

int Export(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {}, {"FILE.vem"}, kExportHelp, &a); status != kGoOn)
    return status;
  if (!LoadFromArgument(a.operands[0], nullptr, true)) return kFailed;
  Out(ScenarioJson() + "\n");
  return kOk;
}

int Import(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {}, {"IN.json", "OUT.vem"}, kImportHelp, &a);
      status != kGoOn)
    return status;
  const std::string& json_file = a.operands[0];
  const std::string& project_file = a.operands[1];
  std::string text, error;
  // Hex forms and JSON's keys make a full scenario a few times larger than its project file.
  if (!ReadArgumentFile(json_file, true, 4 * MAX_READ_BYTES, &text)) return kFailed;
  std::string path;
  if (!ModelPath(project_file, &path)) return kFailed;
  if (!ReadScenarioJson(text, &error)) {
    Complain((json_file == "-" ? Tr("standard input") : Given(json_file)) + ": " + error);
    return kFailed;
  }
  SplitPath(path);
  if (!ReaderTakesTheModel(&error)) {
    Complain(Tr("%1: not written: %2", {Given(project_file), error}));
    return kFailed;
  }
  return Show(SaveProject()) ? kOk : kFailed;
}

}  // namespace vemo::cli
