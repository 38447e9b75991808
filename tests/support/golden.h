// The expected outputs kept in the source tree (golden files), compared byte for byte.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/tempdir.h"

namespace vemo::testing {

// The golden file at path, to compare what a test made with. With VEMO_UPDATE_GOLDEN set, the
// file is first written anew from made: the test then passes, and git diff shows what moved.
inline std::string Golden(const std::string& path, const std::string& made) {
  if (std::getenv("VEMO_UPDATE_GOLDEN")) WriteBytes(path, made);
  return ReadBytes(path);
}

}  // namespace vemo::testing
