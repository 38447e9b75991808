// vemoc map: the scene map as DOT text, SVG or PNG, drawn without a display.
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "map/layout.h"
#include "map/scenemap.h"
#include "model/project.h"
#include "model/scenario.h"

namespace vemo::cli {

namespace {

bool EndsWith(std::string s, const std::string& tail) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char kMapHelp[] = VEMO_TR_NOOP(
    "usage: vemoc map [--twips N] FILE.vem [-o OUT]\n"
    "Draws the scene map of FILE.vem: every scene with a picture and every jump, marked as\n"
    "start, end, unreachable or faulty. Graphviz DOT text on stdout (also with -o -), or OUT by\n"
    "its extension: .dot, .svg or .png. No display is needed.\n"
    "exit status: 0 written, 2 the file cannot be read or the map not written\n");

int WriteMap(const std::string& file, std::string out_arg) {
  if (out_arg == "-") out_arg.clear();  // standard output, as without -o
  MapFormat format = MapFormat::Dot;
  if (!out_arg.empty()) {
    if (EndsWith(out_arg, ".svg"))
      format = MapFormat::Svg;
    else if (EndsWith(out_arg, ".png"))
      format = MapFormat::Png;
    else if (!EndsWith(out_arg, ".dot") && !EndsWith(out_arg, ".gv")) {
      Complain(Tr("%1: the map is written as .dot, .svg or .png", {out_arg}));
      return kFailed;
    }
  }
  std::string output;
  if (!out_arg.empty() && !ModelPath(out_arg, &output)) return kFailed;
  if (!LoadFromArgument(file)) return kFailed;

  // A map named like its project, or through a link to it, would replace the scenario.
  if (!out_arg.empty() && IsProjectFile(output)) {
    Complain(Tr("%1: is the project file itself; the map is not written there", {out_arg}));
    return kFailed;
  }
  const SceneMap map = BuildSceneMap(gScenes, gSettings);
  std::string bytes, error;
  if (!RenderSceneMap(map, Cp932ToUtf8Lossy(gSettings.Title), format, &bytes, &error)) {
    Complain(error);
    return kFailed;
  }
  if (out_arg.empty()) {
    Out(bytes);
    return kOk;
  }
  if (!ReplaceFile(output, bytes, &error)) {
    Complain(out_arg + ": " + error);
    return kFailed;
  }
  return kOk;
}

}  // namespace

int Map(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {{"-o", nullptr, true}}, {"FILE.vem"}, kMapHelp, &a);
      status != kGoOn)
    return status;
  std::string out;
  for (const auto& [option, value] : a.options) out = value;
  return WriteMap(a.operands[0], out);
}

}  // namespace vemo::cli
