// The pieces of vemoc: each command returns the process exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/prompts.h"

namespace vemo::cli {

inline constexpr int kOk = 0;
inline constexpr int kProblems = 1;
inline constexpr int kFailed = 2;

// Turns a command line path (UTF-8, maybe relative) into the absolute CP932 path the model uses.
bool ModelPath(const std::string& arg, std::string* cp932);
// Loads FILE.vem into the model; false after the loader or the conversion has said why. The
// loader's messages are printed, or handed back in *said when it is given. With dash_is_stdin,
// "-" is standard input, a project of the current folder.
bool LoadFromArgument(const std::string& arg, std::vector<Message>* said = nullptr,
                      bool dash_is_stdin = false);
// Reads a file named on the command line whole: "-" (with dash_is_stdin) is standard input, a
// pipe (a FIFO, the shell's <(...)) is read to its end, anything else must be a regular file;
// at most max_bytes each way. False after saying why.
bool ReadArgumentFile(const std::string& arg, bool dash_is_stdin, long long max_bytes,
                      std::string* bytes);
// Prints a message on stderr as one line after "vemoc: ", control characters escaped.
void Complain(const std::string& text);
// An argument as given, for messages ("" for an empty one).
std::string Given(const std::string& arg);

// Everything for stdout goes through Out, so that a write that fails is never lost: the first
// failure is kept, and FinishOutput flushes and says it ("standard output: No space left on
// device"), turning the status into kFailed. A command that said it in its own words calls
// OutputFailureSaid.
void Out(std::string_view text);
bool OutFailed();
void OutputFailureSaid();
int FinishOutput(int status);

// Prints a command's help: on stdout when it was asked for (kOk); otherwise only its first line,
// the usage, on stderr after the complaint that said what was wrong.
int Usage(const char* text, int status);

// One parser for every command line, as getopt_long reads one: options and operands in any
// order, "--" ends the options, "--name=value" or "--name value", "-ovalue" or "-o value",
// short options without values grouped ("-qh"). --help and -h print the help (kOk); --twips N is
// taken wherever it stands.
struct Option {
  const char* name;   // "--jobs" or "-o"
  const char* alias;  // its other name ("-q" for "--quiet"), or nullptr
  bool takes_value = false;
};
struct Arguments {
  // The options given, under their first name, in their order, with their values.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
  bool Has(const std::string& name) const;
};
inline constexpr int kGoOn = -1;
// kGoOn when the command line reads; otherwise the status to end with, after the help or after
// the complaint and the usage line on stderr. operand_names name the operands the command
// takes, in order: fewer or more are said ("missing OUT.vem", "unexpected argument 'b.vem'").
int ParseArguments(const std::vector<std::string>& args, const std::vector<Option>& options,
                   const std::vector<const char*>& operand_names, const char* help,
                   Arguments* parsed);
// --twips N: whole pixels of 1 to 1440 twips; false after saying so.
bool SetTwips(const std::string& value);

int Check(const std::vector<std::string>& args);
int Export(const std::vector<std::string>& args);
int Import(const std::vector<std::string>& args);
int Play(const std::vector<std::string>& args);
int Map(const std::vector<std::string>& args);
int Publish(const std::vector<std::string>& args);

}  // namespace vemo::cli
