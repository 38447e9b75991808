// Joining and splitting FilePath values, quoting, and telling a material's kind by its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/scenario.h"

namespace vemo {

inline constexpr int16_t KIND_BITMAP = 0;
inline constexpr int16_t KIND_MIDI = 1;
inline constexpr int16_t KIND_WAVE = 2;
inline constexpr int16_t KIND_OTHER = -1;

std::string Quote(std::string_view s);
// A folder in Windows form (a backslash, a drive letter and colon, or no folder at all) joins
// with a backslash; any other folder is native and joins with "/". A folder that starts with "/"
// is native whatever it holds.
bool IsWindowsFolder(std::string_view dir);
std::string JoinPath(std::string_view dir, std::string_view name);
std::string FullPath(const FilePath& p);
std::string QuotedPathPair(const FilePath& p);
std::string ScriptPath(const FilePath& p);
int16_t MaterialKind(std::string_view name);
// Splits a full file path into gCurFile: a native absolute path (starting with "/") at its last
// "/", any other at its last backslash or "/".
void SplitPath(std::string_view s);

}  // namespace vemo
