// What a folder holds, to compare before and after a command that must write nothing.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/tempdir.h"

namespace vemo::testing {

// Every entry under root with what it is: a file's bytes, mode and owner, a link's target.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(e.path(), root).string();
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " ";
    if (S_ISLNK(st.st_mode))
      what += fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode))
      what += ReadBytes(e.path());
    entries[name] = what;
  }
  return entries;
}

}  // namespace vemo::testing
