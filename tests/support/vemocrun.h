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

// The arguments are the test's own and need only simple quoting.
inline Outcome RunVemoc(const TempDir& dir, const std::string& args) {
  std::string command = "cd '" + dir.path() + "' && '" VEMOC "' " + args + " >'" +
                        dir.File(".out") + "' 2>'" + dir.File(".err") + "'";
  int raw = std::system(command.c_str());
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.File(".out")),
              ReadBytes(dir.File(".err"))};
  std::filesystem::remove(dir.File(".out"));
  std::filesystem::remove(dir.File(".err"));
  return run;
}

}  // namespace vemo::testing
