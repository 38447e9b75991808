// The page's player (resources/player), built into the program: written into every published
// folder as it is, the title put into index.html.
#pragma once

#include <span>
#include <string_view>

namespace vemo {

struct PlayerFile {
  const char* name;
  std::string_view bytes;
};

std::span<const PlayerFile> PlayerFiles();

}  // namespace vemo
