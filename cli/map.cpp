// vemoc map: the scene map as DOT text, SVG or PNG, drawn without a display.
#include <cstdio>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "map/layout.h"
#include "map/scenemap.h"
#include "model/project.h"
#include "model/scenario.h"

namespace vemo::cli {

namespace {

// s is a copy, so it can be lowered in place, but tail is compared as given and must already be
// lower case. Only ASCII letters are folded: "Map.SVG" matches ".svg".
bool EndsWith(std::string s, const std::string& tail) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char kMapHelp[] =
    "usage: vemoc map [--twips N] FILE.vem [-o OUT]\n"
    "Draws the scene map of FILE.vem: every scene with a picture and every jump, marked as\n"
    "start, end, unreachable or faulty. Graphviz DOT text on stdout, or OUT by its extension:\n"
    ".dot, .svg or .png. No display is needed.\n"
    "exit status: 0 written, 2 the file cannot be read or the map not written\n";

int WriteMap(const std::string& file, const std::string& out_arg) {
  // DOT stays the format when out_arg is empty. The extension is settled before the project is
  // loaded, so a wrong one is refused without reading FILE.
  MapFormat format = MapFormat::Dot;
  if (!out_arg.empty()) {
    if (EndsWith(out_arg, ".svg"))
      format = MapFormat::Svg;
    else if (EndsWith(out_arg, ".png"))
      format = MapFormat::Png;
    else if (!EndsWith(out_arg, ".dot") && !EndsWith(out_arg, ".gv")) {
      Complain(out_arg + ": the map is written as .dot, .svg or .png");
      return kFailed;
    }
  }
  // Stays empty when the map goes to stdout. Messages keep naming out_arg, the path as the user
  // typed it.
  std::string output;
  if (!out_arg.empty() && !ModelPath(out_arg, &output)) return kFailed;
  if (!LoadFromArgument(file)) return kFailed;

  // A map named like its project, or through a link to it, would replace the scenario.
  if (!out_arg.empty() && IsProjectFile(output)) {
    Complain(out_arg + ": is the project file itself; the map is not written there");
    return kFailed;
  }
  // Reads the global scenes and settings, so the load above must have succeeded first.
  const SceneMap map = BuildSceneMap(gScenes, gSettings);
  std::string bytes, error;
  if (!RenderSceneMap(map, Cp932ToUtf8Lossy(gSettings.Title), format, &bytes, &error)) {
    Complain(error);
    return kFailed;
  }
  // Only DOT text gets here, since the other formats are chosen by the extension of out_arg.
  if (out_arg.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return std::fflush(stdout) == 0 ? kOk : kFailed;
  }
  if (!ReplaceFile(output, bytes, &error)) {
    Complain(out_arg + ": " + error);
    return kFailed;
  }
  return kOk;
}

}  // namespace

int Map(const std::vector<std::string>& args) {
  std::string out;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Help wins over wrong arguments that come later, but directly after -o the word is taken as
    // the output name.
    if (args[i] == "--help" || args[i] == "-h") return Usage(kMapHelp, kOk);
    if (args[i] != "-o") {
      files.push_back(args[i]);
    } else if (i + 1 < args.size()) {
      // The extra step of i keeps the output name out of files. A repeated -o replaces the earlier
      // one.
      out = args[++i];
    } else {
      files.clear();  // -o without its file
      break;
    }
  }
  // A trailing -o ends here too, because its branch emptied files.
  if (files.size() != 1) return Usage(kMapHelp, kFailed);
  return WriteMap(files[0], out);
}

}  // namespace vemo::cli
