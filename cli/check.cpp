// vemoc check: everything that would make the scenario misbehave, without writing anything.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "problems/problems.h"

namespace vemo::cli {

int Check(const std::string& file) {
  // The loader's messages are listed like every other problem.
  std::vector<Message> said;
  bool loaded = LoadFromArgument(file, &said);
  std::vector<std::string> lines;
  for (const Message& m : said) lines.push_back(OneLine(m.text));
  if (!loaded) {
    for (const std::string& line : lines) std::printf("%s\n", EscapeControls(line).c_str());
    return kFailed;
  }
  for (Problem& problem : FindProblems(gScenes, gSettings, ProbeMaterialFile))
    lines.push_back(std::move(problem.Text));
  for (const std::string& line : lines) std::printf("%s\n", EscapeControls(line).c_str());
  return lines.empty() ? kOk : kProblems;
}

}  // namespace vemo::cli
