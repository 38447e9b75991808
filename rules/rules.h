// The rules of a scenario that more than one part of the program applies: which jump lands, which
// scene can be reached, which text a project file can hold, which stored coordinate reads back.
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

// Whether a project file (and a script) can hold the CP932 text as it is: whole CP932
// characters only, no double quote (the formats have no escape) and no control character.
bool IsHoldableText(std::string_view cp932);
bool IsHoldablePath(const FilePath& path);

// A dragged edge in twips: the nearest value within the largest multiple of the factor that 16
// bits hold, so that an edge dragged far off stops on a whole pixel.
int16_t ClampStoredCoordinate(long twips, int factor);
// Whether a coordinate or time in twips comes back as it is from the project file, written in
// pixels of `factor` twips and read back as the loader reads it.
bool FitsStoredCoordinate(long twips, int factor);

}  // namespace vemo
