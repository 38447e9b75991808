// The pieces of vemoc: each command returns the process exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/prompts.h"

namespace vemo::cli {

inline constexpr int kOk = 0;
inline constexpr int kProblems = 1;
inline constexpr int kFailed = 2;

// Turns a command line path (UTF-8, maybe relative) into the absolute CP932 path the model uses.
bool ModelPath(const std::string& arg, std::string* cp932);
// Loads FILE.vem into the model; false after the loader or the conversion has said why. The
// loader's messages are printed, or handed back in *said when it is given.
bool LoadFromArgument(const std::string& arg, std::vector<Message>* said = nullptr);
// Prints a message on stderr as one line after "vemoc: ", control characters escaped.
void Complain(const std::string& text);
// An argument as given, for messages ("" for an empty one).
std::string Given(const std::string& arg);

// Prints a command's help: on stdout when it was asked for (kOk), on stderr otherwise.
int Usage(const char* text, int status);
// Reads the arguments of a command of one file in their order. "--help" or "-h" prints help on
// stdout (kOk). An option named in valued takes the next argument as its value and goes to take,
// which returns kGoOn or the status to end with. Any other argument is the file. A value missing,
// a second file or none prints help on stderr (kFailed). kGoOn when all were read.
inline constexpr int kGoOn = -1;
int ReadArguments(
    const std::vector<std::string>& args, const std::vector<std::string>& valued,
    const std::function<int(const std::string& option, const std::string& value)>& take,
    std::string* file, const char* help);

int Check(const std::string& file);
int Export(const std::string& file);
int Import(const std::string& json_file, const std::string& project_file);
int Play(const std::vector<std::string>& args);
// vemoc map FILE.vem [-o OUT], its own --help included.
int Map(const std::vector<std::string>& args);
// vemoc publish FILE.vem -o DIR, its own --help included.
int Publish(const std::vector<std::string>& args);

}  // namespace vemo::cli
