// vemoc: generates, checks, exports and imports project files without a display.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "platform/catalogue.h"
#include "script/generator.h"

namespace vemo::cli {

namespace {

const char kUsage[] = VEMO_TR_NOOP(
    "usage: vemoc [--twips N] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  generate [-o OUT] FILE.vem   write the script of FILE.vem (next to it, or to OUT)\n"
    "  check [--json] FILE.vem|-    list the problems of FILE.vem\n"
    "  export FILE.vem|-            print FILE.vem as JSON\n"
    "  import IN.json|- OUT.vem     write a project file from such JSON\n"
    "  play [--from N] --events EVENTS|@FILE|@- FILE.vem   play FILE.vem, one line per happening\n"
    "  map [--played TRACE]... FILE.vem [-o OUT]\n"
    "                               draw the scene map (DOT, or OUT.dot, OUT.svg, OUT.png),\n"
    "                               what the traces of vemoc play reached marked\n"
    "  publish FILE.vem -o DIR      write the scenario as a web page into DIR\n"
    "\n"
    "A FILE of \"-\" is standard input. \"--\" ends the options.\n"
    "\n"
    "options:\n"
    "  --twips N    twips per pixel for both directions (default 15)\n"
    "  --help       this text, or with a command, that command's text\n"
    "  --version    the version\n");

const char kGenerateHelp[] = VEMO_TR_NOOP(
    "usage: vemoc generate [--twips N] [-o OUT] FILE.vem\n"
    "Writes the script of FILE.vem, by default next to it under the script name (FILE.MRL);\n"
    "-o - writes it to stdout. Never over FILE.vem itself, nor over anything but a regular file.\n"
    "Messages go to stderr, one line each.\n"
    "exit status: 0 written, 1 written but jumps without a target were reported,\n"
    "             2 nothing written\n");

int ExitStatus(GenerateResult result) {
  switch (result) {
    case GenerateResult::Written:
      return kOk;
    case GenerateResult::WrittenWithFaults:
      return kProblems;
    case GenerateResult::NotWritten:
      break;
  }
  return kFailed;
}

int Generate(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {{"-o", nullptr, true}}, {"FILE.vem"}, kGenerateHelp, &a);
      status != kGoOn)
    return status;
  std::optional<std::string> out_arg;
  // The parser handles --twips and --help itself, so -o is the one option that can be here; given
  // twice, the last one counts.
  for (const auto& [option, value] : a.options) out_arg = value;
  const std::string& file = a.operands[0];
  // Here the script is built in memory and goes through Out, so FinishOutput can still turn a
  // failed write into status 2. Messages go to stderr and do not mix with the script.
  if (out_arg == "-") {
    if (!LoadFromArgument(file)) return kFailed;
    std::string text;
    ScriptReport report = GenerateScriptText(&text);
    Show(report);
    if (report.result == GenerateResult::NotWritten) return kFailed;
    Out(text);
    return ExitStatus(report.result);
  }
  std::optional<std::string> output;
  if (out_arg) {
    std::string path;
    // The output path is converted before the project is loaded, so a name that cannot be used
    // ends the command early. Without -o, output stays empty and GenerateScript is left to choose
    // the name.
    if (!ModelPath(*out_arg, &path)) return kFailed;
    output = path;
  }
  if (!LoadFromArgument(file)) return kFailed;
  ScriptReport report = GenerateScript(output);
  Show(report);
  return ExitStatus(report.result);
}

// The titles of the core's messages, which vemoc prints before each; the generator's are kept
// as they are there, and looked up here.
[[maybe_unused]] const char* const kTitles[] = {VEMO_TR_NOOP("ｖＥｍｏより"),
                                                VEMO_TR_NOOP("ｖＥｍｏエラー")};
// Ties the marked copies above to the titles the generator uses. If one side changed alone, the
// catalogue would hold a text that is never looked up; this stops the build instead.
static_assert(std::string_view(GENERATOR_TITLE) == "ｖＥｍｏより");
static_assert(std::string_view(JUMP_ERROR_TITLE) == "ｖＥｍｏエラー");

// The core's messages as vemoc prints them: one line each on stderr, after the same prefix as
// every other complaint.
class VemocPrompts : public Prompts {
 public:
  // Nobody is there to press a button, so the message is printed and the answer follows at once
  // from the buttons it offers.
  Answer Ask(const Message& message) override {
    Complain(Tr(message.title.c_str()) + ": " + OneLine(message.text));
    return SafeAnswer(message.buttons);
  }
};

}  // namespace

void Complain(const std::string& text) {
  std::fprintf(stderr, "vemoc: %s\n", EscapeControls(text).c_str());
}

// An empty argument shows as two quotes, since a message would otherwise begin with a bare ": ".
std::string Given(const std::string& arg) { return arg.empty() ? "\"\"" : arg; }

bool ModelPath(const std::string& arg, std::string* cp932) {
  std::string absolute, error;
  if (!AbsoluteNativePath(arg, &absolute, &error)) {
    Complain(Given(arg) + ": " + error);
    return false;
  }
  // Taken only when the CP932 name leads back to the same file.
  if (!Cp932FromNative(absolute, cp932)) {
    Complain(Tr("%1: the path holds characters that CP932 cannot hold", {Given(arg)}));
    return false;
  }
  return true;
}

// Two names are at work: arg is what gets opened and what complaints show, while path only tells
// the model where the project lives. They differ for standard input and descriptors, where path is
// made up from the current folder.
bool LoadFromArgument(const std::string& arg, std::vector<Message>* said, bool dash_is_stdin) {
  std::string path, bytes;
  if (dash_is_stdin && arg == "-") {
    // Standard input's "." folders are the current folder.
    if (!CurrentFolder(&path)) {
      Complain(Tr("standard input: the current folder cannot be read or its name is not CP932"));
      return false;
    }
    // "/home/u" becomes "/home/u/-"; the root folder already ends in a slash and becomes "/-".
    if (!path.ends_with('/')) path += '/';
    path += '-';
  } else if (!ModelPath(arg, &path)) {
    return false;
  } else if ((path.starts_with("/proc/") && path.find("/fd/") != std::string::npos) ||
             path == "/dev/stdin") {
    // A descriptor the shell gave (<(...) is /dev/fd/63) has no folder of the user's own.
    const std::string name = path.substr(path.rfind('/'));
    if (!CurrentFolder(&path)) {
      Complain(Tr("%1: the current folder cannot be read or its name is not CP932", {Given(arg)}));
      return false;
    }
    if (path.ends_with('/')) path.pop_back();
    path += name;
  }
  // Read here rather than by the loader, so that the message names the path as given.
  if (!ReadArgumentFile(arg, dash_is_stdin, MAX_READ_BYTES, &bytes)) return false;
  // Set only after the bytes were read, so a file that cannot be read leaves the model's current
  // file alone, and before LoadProjectBytes, which is handed the bytes without a path.
  SplitPath(path);
  Report report = LoadProjectBytes(bytes);
  // A caller that passes said must show the messages itself, as Check does in its list; they are
  // not printed here.
  if (said)
    *said = report.messages;
  else
    Show(report);
  return report.ok;
}

// Ends with at on the command's name, then hands the arguments after it to that command. args is
// taken by value because the help form rewrites it.
int Main(std::vector<std::string> args) {
  // Options before the command (--twips may also follow it); the first operand is the command.
  std::size_t at = 0;
  for (; at < args.size(); ++at) {
    const std::string& a = args[at];
    if (a == "--") {
      ++at;
      break;
    }
    // A lone "-" is no option here, so it ends the loop and is then refused as an unknown command.
    if (a == "-" || !a.starts_with('-')) break;
    if (a == "--version") {
      Out(std::string("vemoc ") + VEMO_VERSION + "\n");
      return kOk;
    }
    if (a == "--help" || a == "-h") {
      if (at + 1 >= args.size()) return Usage(kUsage, kOk);
      // "--help play" is "play --help".
      args = {args[at + 1], "--help"};
      // "--help play" has become "play", "--help", so the command is now at 0. The reference a
      // pointed into the old contents and must not be read after the assignment.
      at = 0;
      break;
    }
    const std::string name = a.substr(0, a.find('='));
    if (name == "--twips") {
      std::string value;
      // "--twips=20" is longer than its name, and the value starts after the "=". "--twips" as the
      // last argument leaves value empty, which SetTwips refuses with its usual message.
      if (a.size() > name.size())
        value = a.substr(name.size() + 1);
      else if (at + 1 < args.size())
        value = args[++at];
      if (!SetTwips(value)) return kFailed;
      continue;
    }
    Complain(Tr("unknown option '%1'", {name}));
    return Usage(kUsage, kFailed);
  }
  if (at >= args.size()) {
    // Without a command the whole text is shown, still on stderr and as a failure; Usage with
    // kFailed would print the first line only.
    std::fputs(Tr(kUsage).c_str(), stderr);
    return kFailed;
  }
  std::string command = args[at];
  std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
  if (command == "help") {
    if (rest.empty()) return Usage(kUsage, kOk);
    // "help play" is "play --help": one text for each command, whichever way it is asked for.
    command = rest.front();
    // The command was copied out of rest before this replaces it; in the other order the name
    // would be lost. Words after the command's name are dropped.
    rest = {"--help"};
  }
  // A --twips before the command has already been set; one after it is read by the command's
  // ParseArguments and replaces it.
  if (command == "generate") return Generate(rest);
  if (command == "play") return Play(rest);
  if (command == "check") return Check(rest);
  if (command == "export") return Export(rest);
  if (command == "import") return Import(rest);
  if (command == "map") return Map(rest);
  if (command == "publish") return Publish(rest);
  Complain(Tr("unknown command: %1", {command}));
  return Usage(kUsage, kFailed);
}

}  // namespace vemo::cli

int main(int argc, char** argv) {
  vemo::RemoveTemporaryFileOnSignals();
  vemo::LoadCatalogue(false);
  vemo::cli::VemocPrompts prompts;
  // The pointer is to a local of main, so it is taken back below before that object ends.
  vemo::SetPrompts(&prompts);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Runs after the command has returned, so that output still buffered is flushed and a write that
  // fails only then, as on a full disk, turns even a 0 into 2.
  int status = vemo::cli::FinishOutput(vemo::cli::Main(std::move(args)));
  vemo::SetPrompts(nullptr);
  return status;
}
