// vemoc check: everything that would make the scenario misbehave, without writing anything.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "problems/problems.h"

namespace vemo::cli {

namespace {

// The first line must stay the usage line with the command's name in it: a mistake prints that
// line alone, and CommandOf reads "check" from it.
const char kCheckHelp[] = VEMO_TR_NOOP(
    "usage: vemoc check [--twips N] [--json] FILE.vem|-\n"
    "Writes nothing. Lists every problem, one line each on stdout: damage, jumps without a\n"
    "target, missing pictures and materials, materials of the wrong kind, click zones with an\n"
    "empty rectangle, waiting times outside 1 to 600, scenes that scene 1 cannot reach.\n"
    "- reads the project from standard input, as one in the current folder.\n"
    "--json prints them as a JSON list instead, one object each: scene (null for the settings\n"
    "and the file itself), slot (null for none), kind (a code word for the kind of problem) and\n"
    "message (the line without its place).\n"
    "A file that cannot be opened is said on stderr.\n"
    "exit status: 0 nothing to report, 1 problems listed, 2 the file cannot be read\n");

// The line after its place ("シーン 2 ゾーン 1: "), which the JSON gives as numbers.
std::string WithoutPlace(const std::string& line) {
  // The first ": " ends the place, so a later one in the message itself is kept; a line without
  // any is returned whole.
  const std::size_t colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

}  // namespace

int Check(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {{"--json", nullptr}}, {"FILE.vem"}, kCheckHelp, &a);
      status != kGoOn)
    return status;
  // The loader's messages are listed like every other problem.
  std::vector<Message> said;
  const bool loaded = LoadFromArgument(a.operands[0], &said, true);
  std::vector<Problem> found;
  // Scene 0 and slot -1 stand for "none" and become null in the JSON below.
  for (const Message& m : said) found.push_back({0, -1, OneLine(m.text), ProblemKind::Damaged});
  if (loaded) {
    for (Problem& problem : FindProblems(gScenes, gSettings, ProbeMaterialFile))
      found.push_back(std::move(problem));
  }
  // Nothing was handed back, for example because the file could not be opened, so stdout stays
  // empty rather than showing "[]" as if all were well.
  if (!loaded && found.empty()) return kFailed;  // said on stderr
  if (a.Has("--json")) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Problem& p : found) {
      const bool damage = p.Kind == ProblemKind::Damaged;
      nlohmann::ordered_json o;
      o["scene"] = p.Scene == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(p.Scene);
      o["slot"] = p.Zone < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(p.Zone);
      o["kind"] = ProblemKindCode(p.Kind);
      // The loader's texts were added above without a place in front, so cutting at ": " could
      // lose part of the message.
      o["message"] = damage ? p.Text : WithoutPlace(p.Text);
      list.push_back(std::move(o));
    }
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw in the middle
    // of the report. Other characters stay as UTF-8, since escaping to ASCII is off.
    Out(list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
  } else {
    for (const Problem& p : found) Out(EscapeControls(p.Text) + "\n");
  }
  // A file that did not load ends with 2 even when its problems were listed; 1 is kept for a
  // project that was read.
  if (!loaded) return kFailed;
  return found.empty() ? kOk : kProblems;
}

}  // namespace vemo::cli
