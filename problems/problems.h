// Everything that would make the scenario misbehave, one finding a line: what `vemoc check` prints
// and the editor's list of problems shows, from one function, so that the two cannot disagree.
// No Qt. The files on disk are asked about through a probe, so that the editor can look at them
// on a worker and the check itself never touches the disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/scenario.h"

namespace vemo {

// What a material's file is, as far as the check needs to know.
enum class FileState : uint8_t {
  Unknown,     // not looked at yet: nothing is said about the file
  Missing,     // no such file, or its folder cannot be searched
  NotRegular,  // a FIFO, a device, a folder
  Regular,     // a file, of no kind the check tells by its contents
  HoldsMidi,   // a file that starts as a standard MIDI file
  HoldsWave,   // a file that starts as a RIFF/WAVE file
};

// Looks at the file of a full CP932 path: its status and its first 12 bytes, never waiting on a
// FIFO or a device. May block on a slow disk: the editor calls it on a worker.
FileState ProbeMaterialFile(const std::string& cp932_path);

using FileProbe = std::function<FileState(const std::string& cp932_path)>;

struct Problem {
  int16_t Scene = 0;  // 1 to MAX_SCENE; 0 for the scenario's settings
  int16_t Zone = -1;  // the slot (0 to MAX_ZONE), -1 for the scene as a whole
  std::string Text;   // UTF-8, one line, as vemoc check prints it
};

// The findings in the order vemoc check prints them. probe is asked about the full path of every
// material named in the scenario.
std::vector<Problem> FindProblems(const SceneArray& scenes, const ScenarioSettings& settings,
                                  const FileProbe& probe);

}  // namespace vemo
