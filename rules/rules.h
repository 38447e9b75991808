// The rules of a scenario that more than one part of the program applies: which jump lands, which
// scene can be reached. What a project file can hold lives with the file format (model/stored.h).
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "model/scenario.h"

namespace vemo {

// A jump lands only on a scene 1 to MAX_SCENE that has a picture; any other target is faulty.
bool IsValidJumpTarget(const SceneArray& scenes, int target);

// The scenes that scene 1 reaches through entry, click-zone and timer jumps, scene 1 included
// when it has a picture. Indexed by scene number.
std::bitset<MAX_SCENE + 1> ReachableScenes(const SceneArray& scenes);

}  // namespace vemo
