// What a project file can hold: the texts it can keep as they are, and the coordinates and times
// that come back from it unchanged. The reader and writer, the edits and vemoc import all ask here.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/scenario.h"

namespace vemo {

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
