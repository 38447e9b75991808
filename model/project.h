// The project file (.vem): a CP932 text file with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/scenario.h"

namespace vemo {

inline constexpr const char PROJECT_FIRST_LINE[] = "(Vemo)*";
inline constexpr const char VEMO_TITLE[] = VEMO_TR_NOOP("VEMOより");

// Writes the model to FullPath(gCurFile), replacing the old file only once the new one is
// complete. The report is not ok, and says why, when nothing was saved; a saved file that had
// other names (hard links) is said as well.
Report SaveProject();
// Appends the scene record of scene n and its zone records.
void SaveScene(int16_t n, std::string& out);
// The bytes SaveProject writes.
std::string ProjectText();
// The same of a copy of the model, made on any thread.
std::string ProjectText(const ScenarioSettings& settings, const SceneArray& scenes, int16_t twips_x,
                        int16_t twips_y);

// Whether writing `path` (CP932) would replace the project file read, FullPath(gCurFile), under
// any name: the same name, a hard link or a symbolic link to it. What is made from the project
// (its script, its map) is never written there.
bool IsProjectFile(const std::string& path);

// Reads FullPath(gCurFile) into the model. On any failure the report is not ok and says why, the
// model is left empty (as NewProject makes it) and gCurFile is cleared. The caller shows the
// report's messages, or lists them.
Report LoadProject();
// The same on bytes already in memory; the file name only serves the messages and the "." folder.
Report LoadProjectBytes(const std::string& bytes);

// Whether the file at FullPath(gCurFile) is no longer the one that the last LoadProject or
// SaveProject of that path read or wrote: another program changed, replaced or created it. A
// file removed meanwhile, something there that is no regular file (which no save replaces), or a
// path that neither of them used, is no change.
bool ProjectFileChangedOnDisk();

// The project file as this program last read or wrote it (an empty path: none), which that
// question compares with the disk; a recovered scenario takes it from its copy's record.
struct KnownFile {
  std::string path;
  FileIdentity identity;
  bool operator==(const KnownFile&) const = default;
};
KnownFile KnownProjectFile();
void SetKnownProjectFile(const KnownFile& known);

}  // namespace vemo
