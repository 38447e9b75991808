// Runs the real vemoc in a test's temporary folder and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

namespace vemo::testing {

struct Outcome {
  int status;
  std::string out, err;
};

// vemoc's language in the tests unless a test asks for another: most of them check its English
// texts, which are its own (the core's findings then come out in English too).
inline constexpr char kVemocLanguage[] = "VEMO_LANG=en";

// The environment of a run under the locale `lang` (LANG=...), with nothing else that chooses
// the language; lang empty leaves LANG unset as well.
inline std::string UnderLocale(const std::string& lang) {
  std::string env = "-u VEMO_LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES";
  return lang.empty() ? env + " -u LANG" : env + " LANG=" + lang;
}

// The arguments are the test's own and need only simple quoting. `environment` is what env(1)
// takes before the command: assignments, and -u NAME to unset one.
inline Outcome RunVemoc(const TempDir& dir, const std::string& args,
                        const std::string& environment = kVemocLanguage) {
  std::string command = "cd '" + dir.path() + "' && env " + environment + " '" VEMOC "' " + args +
                        " >'" + dir.File(".out") + "' 2>'" + dir.File(".err") + "'";
  int raw = std::system(command.c_str());
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.File(".out")),
              ReadBytes(dir.File(".err"))};
  std::filesystem::remove(dir.File(".out"));
  std::filesystem::remove(dir.File(".err"));
  return run;
}

}  // namespace vemo::testing
