// vemoc: generates, checks, exports and imports project files without a display.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "script/generator.h"

namespace vemo::cli {

namespace {

// Runs the vemoc command line: main sets up signal cleanup and the message handler, Main takes the
// general options out of the arguments and picks the command, and the command's status becomes the
// exit status. A project gets into the program through LoadFromArgument, which converts the path
// with ModelPath, reads the bytes and fills the shared model. The generator calls are not handed
// that model, so loading has to succeed before they run. Complaints go to stderr through Complain,
// which keeps stdout free for a script or a help text that was asked for.
const char kUsage[] =
    "usage: vemoc [--twips N] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  generate [-o OUT] FILE.vem   write the script of FILE.vem (next to it, or to OUT)\n"
    "  check FILE.vem               list the problems of FILE.vem\n"
    "  export FILE.vem              print FILE.vem as JSON\n"
    "  import IN.json OUT.vem       write a project file from such JSON\n"
    "  play [--from N] --events EVENTS|@FILE|@- FILE.vem   play FILE.vem, one line per happening\n"
    "  map FILE.vem [-o OUT]        draw the scene map (DOT, or OUT.dot, OUT.svg, OUT.png)\n"
    "  publish FILE.vem -o DIR      write the scenario as a web page into DIR\n"
    "\n"
    "options:\n"
    "  --twips N    twips per pixel for both directions (default 15)\n"
    "  --help       this text, or with a command, that command's text\n"
    "  --version    the version\n";

// The exit statuses spelled out in these help texts are the values of kOk, kProblems and kFailed;
// a change to either side needs the other.
const char kGenerateHelp[] =
    "usage: vemoc generate [--twips N] [-o OUT] FILE.vem\n"
    "Writes the script of FILE.vem, by default next to it under the script name (FILE.MRL);\n"
    "-o - writes it to stdout. Never over FILE.vem itself, nor over anything but a regular file.\n"
    "Messages go to stderr, one line each.\n"
    "exit status: 0 written, 1 written but jumps without a target were reported,\n"
    "             2 nothing written\n";

const char kCheckHelp[] =
    "usage: vemoc check [--twips N] FILE.vem\n"
    "Writes nothing. Lists every problem, one line each on stdout: damage, jumps without a\n"
    "target, missing pictures and materials, materials of the wrong kind, click zones with an\n"
    "empty rectangle, waiting times outside 1 to 600, scenes that scene 1 cannot reach.\n"
    "A file that cannot be opened is said on stderr.\n"
    "exit status: 0 nothing to report, 1 problems listed, 2 the file cannot be read\n";

const char kExportHelp[] =
    "usage: vemoc export [--twips N] FILE.vem\n"
    "Prints the scenario as JSON (UTF-8): the settings, then each scene in use with each slot\n"
    "in use. A text that UTF-8 cannot carry byte for byte is given as {\"cp932\": \"hex bytes\"}.\n"
    "exit status: 0 printed, 2 the file cannot be read\n";

const char kImportHelp[] =
    "usage: vemoc import [--twips N] IN.json OUT.vem\n"
    "Writes the project file OUT.vem from JSON as export prints it. Only that shape is taken:\n"
    "settings and scenes are needed, and an unknown key, a missing one or a value of the wrong\n"
    "type is refused with the key's place (scenes[3].zones[0]: unknown key \"comand\").\n"
    "exit status: 0 written, 2 refused or not written\n";

// Looks at every argument, whatever stands before it, so "-o --help" asks for help here.
// ReadArguments differs: there the same word after a valued option is that option's value.
bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// Has no default case, so that a compiler can warn when a new result is not handled; such a value
// would end as kFailed, like NotWritten.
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

// Takes "-o" and the file in either order; with several "-o" the last one counts. Any other word
// counts as a file, so a mistyped option beside FILE.vem makes two files and ends in the help
// text.
int Generate(std::vector<std::string> args) {
  if (WantsHelp(args)) return Usage(kGenerateHelp, kOk);
  std::optional<std::string> out_arg;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) return Usage(kGenerateHelp, kFailed);
      out_arg = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 1) return Usage(kGenerateHelp, kFailed);
  // An optional without a value never equals "-", so leaving out "-o" goes on to the file branch
  // below.
  if (out_arg == "-") {
    if (!LoadFromArgument(files[0])) return kFailed;
    std::string text;
    ScriptReport report = GenerateScriptText(&text);
    Show(report);
    if (report.result == GenerateResult::NotWritten) return kFailed;
    // stdout is buffered, so a full disk or a closed pipe may show only at the flush; without that
    // check a cut-off script could end with status 0.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      Complain("stdout: the script could not be written");
      return kFailed;
    }
    return ExitStatus(report.result);
  }
  // Stays empty without "-o", which leaves the choice of the script's name to GenerateScript.
  std::optional<std::string> output;
  if (out_arg) {
    std::string path;
    // Converted before the project is loaded, so an unusable output path ends the command before
    // any loading.
    if (!ModelPath(*out_arg, &path)) return kFailed;
    output = path;
  }
  if (!LoadFromArgument(files[0])) return kFailed;
  ScriptReport report = GenerateScript(output);
  Show(report);
  return ExitStatus(report.result);
}

// The core's messages as vemoc prints them: one line each on stderr, after the same prefix as
// every other complaint.
class VemocPrompts : public Prompts {
 public:
  // Nobody is there to answer, so the question is printed and SafeAnswer picks from the offered
  // buttons at once, without reading any input.
  Answer Ask(const Message& message) override {
    Complain(message.title + ": " + OneLine(message.text));
    return SafeAnswer(message.buttons);
  }
};

}  // namespace

// Hands the status back unchanged, so that callers can print and return in one statement.
int Usage(const char* text, int status) {
  std::fputs(text, status == kOk ? stdout : stderr);
  return status;
}

// Escaping happens here, so callers may pass file names and arguments raw: a line break in a name
// cannot split the message in two.
void Complain(const std::string& text) {
  std::fprintf(stderr, "vemoc: %s\n", EscapeControls(text).c_str());
}

std::string Given(const std::string& arg) { return arg.empty() ? "\"\"" : arg; }

// With valued {"-o"}, the arguments "a.vem -o out.svg" set *file to "a.vem" and call take("-o",
// "out.svg"). take runs while reading goes on, so its effects and *file may already be set when a
// later argument fails. An option not in valued is taken as the file.
int ReadArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                  const std::function<int(const std::string&, const std::string&)>& take,
                  std::string* file, const char* help) {
  bool have_file = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") return Usage(help, kOk);
    if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
      if (i + 1 >= args.size()) return Usage(help, kFailed);
      // a is a reference bound before ++i, so it still names the option while args[i] has become
      // its value.
      if (int status = take(a, args[++i]); status != kGoOn) return status;
    } else if (!have_file) {
      *file = a;
      have_file = true;
    } else {
      return Usage(help, kFailed);
    }
  }
  return have_file ? kGoOn : Usage(help, kFailed);
}

bool ModelPath(const std::string& arg, std::string* cp932) {
  std::string absolute, error;
  if (!AbsoluteNativePath(arg, &absolute, &error)) {
    Complain(Given(arg) + ": " + error);
    return false;
  }
  // Taken only when the CP932 name leads back to the same file.
  if (!Cp932FromNative(absolute, cp932)) {
    Complain(Given(arg) + ": the path holds characters that CP932 cannot hold");
    return false;
  }
  return true;
}

// A failed path conversion or read is complained about on stderr even when said is given; *said is
// filled only once the loader has run. The result can be true with messages present, as a project
// may load with remarks.
bool LoadFromArgument(const std::string& arg, std::vector<Message>* said) {
  std::string path, bytes, error;
  if (!ModelPath(arg, &path)) return false;
  // Read here rather than by the loader, so that the message names the path as given.
  if (!ReadWholeFile(path, &bytes, &error)) {
    Complain(Given(arg) + ": " + error);
    return false;
  }
  // LoadProjectBytes receives only the bytes, so the path reaches the model through this call.
  SplitPath(path);
  Report report = LoadProjectBytes(bytes);
  if (said)
    *said = report.messages;
  else
    Show(report);
  return report.ok;
}

int Main(std::vector<std::string> args) {
  // Options before the command; --twips may also follow it.
  std::vector<std::string> rest;
  // Scans the whole line before any command sees it, so "check --twips 20 a.vem" reaches check as
  // "a.vem" alone.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version") {
      std::printf("vemoc %s\n", VEMO_VERSION);
      return kOk;
    }
    if (args[i] == "--twips") {
      char* end = nullptr;
      // A missing value leaves end null, and "15x" leaves it at the "x". An empty value parses as
      // 0 and a huge one as the largest long, so the range test refuses both.
      long twips = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
      if (end == nullptr || *end != '\0' || twips < 1 || twips > 1440) {
        Complain("--twips needs a whole number from 1 to 1440");
        return kFailed;
      }
      // The limit of 1440 keeps the narrowing to int16_t exact.
      gTwipsPerPixelX = gTwipsPerPixelY = static_cast<int16_t>(twips);
      ++i;
      continue;
    }
    rest.push_back(args[i]);
  }
  if (rest.empty()) return Usage(kUsage, kFailed);
  std::string command = rest.front();
  rest.erase(rest.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    if (rest.empty()) return Usage(kUsage, kOk);
    // "help play" is "play --help": one text for each command, whichever way it is asked for.
    command = rest.front();
    // Whatever followed the command's name is dropped, so "help export a.vem" prints the help and
    // loads nothing.
    rest = {"--help"};
  }
  if (command == "generate") return Generate(rest);
  if (command == "play") return Play(rest);
  if (command == "check") {
    // Tested before the count, as "--help" alone would otherwise pass for the one file name.
    if (WantsHelp(rest)) return Usage(kCheckHelp, kOk);
    if (rest.size() != 1) return Usage(kCheckHelp, kFailed);
    return Check(rest[0]);
  }
  if (command == "export") {
    if (WantsHelp(rest)) return Usage(kExportHelp, kOk);
    if (rest.size() != 1) return Usage(kExportHelp, kFailed);
    return Export(rest[0]);
  }
  if (command == "import") {
    if (WantsHelp(rest)) return Usage(kImportHelp, kOk);
    if (rest.size() != 2) return Usage(kImportHelp, kFailed);
    return Import(rest[0], rest[1]);
  }
  if (command == "map") return Map(rest);
  if (command == "publish") return Publish(rest);
  Complain("unknown command: " + command);
  return Usage(kUsage, kFailed);
}

}  // namespace vemo::cli

int main(int argc, char** argv) {
  // Comes first, so that the handler is in place before a command can write a file.
  vemo::RemoveTemporaryFileOnSignals();
  vemo::cli::VemocPrompts prompts;
  vemo::SetPrompts(&prompts);
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = vemo::cli::Main(std::move(args));
  // prompts lives on this stack frame, so the pointer to it is taken back before main returns.
  vemo::SetPrompts(nullptr);
  return status;
}
