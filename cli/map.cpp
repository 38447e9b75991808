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
#include "play/coverage.h"

namespace vemo::cli {

namespace {

// Takes s by value because it lowers the letters in place, so "MAP.SVG" matches ".svg". Only s is
// lowered: tail must already be in lower case. The size test comes first because s.size() -
// tail.size() is unsigned and would wrap for a name shorter than the tail.
bool EndsWith(std::string s, const std::string& tail) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char kMapHelp[] = VEMO_TR_NOOP(
    "usage: vemoc map [--twips N] [--played TRACE]... FILE.vem [-o OUT]\n"
    "Draws the scene map of FILE.vem: every scene with a picture and every jump, marked as\n"
    "start, end, unreachable or faulty. Graphviz DOT text on stdout (also with -o -), or OUT by\n"
    "its extension: .dot, .svg or .png. No display is needed.\n"
    "--played TRACE, once for each trace that vemoc play printed (- for standard input): every\n"
    "scene and jump gets the class played or unplayed (in the SVG too), what no play reached\n"
    "is drawn grey and dotted, with a mark.\n"
    "exit status: 0 written, 2 the file or a trace cannot be read, a trace is not of this\n"
    "scenario or the map is not written\n");

// A trace of a million events, its lines included, is well below this.
constexpr long long kMaxTraceBytes = 1LL << 30;

// Names and the scenario are checked first, then the map is rendered whole in memory, and only
// then does anything go to standard output or OUT. A refused trace or a failed rendering therefore
// leaves an existing OUT as it was.
int WriteMap(const std::string& file, std::string out_arg, const std::vector<std::string>& traces) {
  if (out_arg == "-") out_arg.clear();  // standard output, as without -o
  MapFormat format = MapFormat::Dot;
  if (!out_arg.empty()) {
    // The name alone chooses the format. Both .dot and .gv keep the Dot set above; a name such as
    // map.pdf is refused before the scenario is even loaded.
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
  SceneMap map = BuildSceneMap(gScenes, gSettings);
  // bytes serves twice: it holds each trace in turn, then the rendered map.
  std::string bytes, error;
  if (!traces.empty()) {
    PlayCoverage coverage;
    // One coverage is handed on from trace to trace, so the marks stand for all the plays
    // together. The first trace that cannot be read or taken ends the command.
    for (const std::string& trace : traces) {
      if (!ReadArgumentFile(trace, true, kMaxTraceBytes, &bytes)) return kFailed;
      if (!TakeTrace(bytes, gScenes, gSettings, &coverage, &error)) {
        Complain(Given(trace) + ": " + error);
        return kFailed;
      }
    }
    // Reached only with --played: without a trace the map gets no marks, rather than showing
    // everything as unplayed.
    MarkCoverage(map, coverage);
  }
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
  if (int status = ParseArguments(args, {{"-o", nullptr, true}, {"--played", nullptr, true}},
                                  {"FILE.vem"}, kMapHelp, &a);
      status != kGoOn)
    return status;
  std::string out;
  std::vector<std::string> traces;
  // Each --played adds a trace in the order given, while a later -o replaces an earlier one.
  // Whatever is not --played is taken as the output, so a new option needs a branch of its own
  // here.
  for (const auto& [option, value] : a.options)
    if (option == "--played")
      traces.push_back(value);
    else
      out = value;
  return WriteMap(a.operands[0], out, traces);
}

}  // namespace vemo::cli
