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
#include "sound/soundfile.h"

namespace vemo {

// What a material's file is, as far as the check needs to know. A kind alone converts to a state.
struct FileState {
  enum Kind : uint8_t {
    Unknown,     // not looked at yet: nothing is said about the file
    Missing,     // no such file, or its folder cannot be searched
    NotRegular,  // a FIFO, a device, a folder
    Unreadable,  // a regular file that cannot be opened or read
    Regular,     // a file, of no kind the check tells by its contents
    HoldsMidi,   // a file that starts as a standard MIDI file
    HoldsWave,   // a file that starts as a RIFF/WAVE file
  };
  FileState(Kind is = Unknown, long long bytes = 0, SoundFault contents = SoundFault::None)
      : Is(is), Bytes(bytes), Contents(contents) {}
  Kind Is;
  long long Bytes;  // the size of a file that is there
  // What the test play says of a WAVE's or a MIDI's contents (CheckWaveHead, CheckMidi); None
  // for a MIDI too large to be read.
  SoundFault Contents;
};

// Looks at the file of a full CP932 path, never waiting on a FIFO or a device: its status and
// its first bytes, a WAVE's chunks before its data, a MIDI whole. May block on a slow disk: the
// editor calls it on a worker.
FileState ProbeMaterialFile(const std::string& cp932_path);

using FileProbe = std::function<FileState(const std::string& cp932_path)>;

// What a finding is about, for a reader that sorts or filters them (vemoc check --json gives
// its code word). The code words stay as they are once published; a new kind gets a new one.
enum class ProblemKind : uint8_t {
  Damaged,         // "damaged-file": the project file itself cannot be read as one
  NoStartPicture,  // "no-start-picture"
  Unreachable,     // "unreachable-scene"
  NoMaterial,      // "no-material": a sound command without a file
  WrongKindName,   // "wrong-kind-name": the name does not end as the command's kind
  MissingFile,     // "missing-file"
  NotRegularFile,  // "not-regular-file"
  OtherSoundKind,  // "other-sound-kind": a MIDI file named as a WAVE or the other way round
  Unusable,        // "unusable-material": refused by the test play and publishing
  NoJumpTarget,    // "no-jump-target"
  BadCommand,      // "bad-command"
  EmptyZone,       // "empty-zone"
  WaitOutOfRange,  // "wait-out-of-range"
  CoveredZone,     // "covered-zone"
  SameName,        // "same-name": two files that the script without paths names alike
};
const char* ProblemKindCode(ProblemKind kind);

struct Problem {
  int16_t Scene = 0;  // 1 to MAX_SCENE; 0 for the scenario's settings
  int16_t Zone = -1;  // the slot (0 to MAX_ZONE), -1 for the scene as a whole
  std::string Text;   // UTF-8, one line, as vemoc check prints it (its slots named as asked)
  ProblemKind Kind = ProblemKind::Damaged;
};

// How a line names a slot: as vemoc check prints it, ゾーン 0 to ゾーン 11, or as the editor's
// main window does, 入ったとき, ゾーン 1 to ゾーン 10 and 時間が経ったとき.
enum class SlotNames { Numbers, Conditions };

// The findings in the order vemoc check prints them. probe is asked about the full path of every
// material named in the scenario.
std::vector<Problem> FindProblems(const SceneArray& scenes, const ScenarioSettings& settings,
                                  const FileProbe& probe, SlotNames names = SlotNames::Numbers);

}  // namespace vemo
