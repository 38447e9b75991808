// The project file (.vem): a CP932 text file with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

inline constexpr const char PROJECT_FIRST_LINE[] = "(Vemo)*";
inline constexpr const char VEMO_TITLE[] = "VEMOより";

// Writes the model to FullPath(gCurFile), replacing the old file only once the new one is
// complete. Returns false (after telling the user) when nothing was saved.
bool SaveProject();
// Appends the scene record of scene n and its zone records.
void SaveScene(int16_t n, std::string& out);
// The bytes SaveProject writes.
std::string ProjectText();

// Reads FullPath(gCurFile) into the model. On any failure the user is told, the model is left
// empty (as NewProject makes it), gCurFile is cleared and the result is false.
bool LoadProject();
// The same on bytes already in memory; the file name only serves the messages and the "." folder.
bool LoadProjectBytes(const std::string& bytes);

}  // namespace vemo
