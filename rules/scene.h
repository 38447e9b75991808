// What each scene does, as the script runs it: the one reading of the model that the generator
// and everything that follows the script (test play, the scene map) share, so they cannot disagree.
#pragma once

#include <cstdint>
#include <vector>

#include "model/scenario.h"

namespace vemo {

enum class ActionKind {
  None,        // CMD_NONE: the slot does nothing and is not written
  Jump,        // to a scene with a picture
  FaultyJump,  // to 0, outside the scenes or to a scene without picture: written as nothing
  Midi,
  Wave,
  End,  // CMD_END, and codes that only a damaged file can hold
};

struct Action {
  ActionKind Kind = ActionKind::None;
  int16_t Command = CMD_NONE;  // the stored code
  int16_t Target = 0;          // Jump and FaultyJump: the stored target
  FilePath File;               // Midi and Wave
};

// A click zone 1 to 10 whose command is not CMD_NONE, in picture pixels: left and top inside,
// right and bottom outside.
struct ClickZone {
  int16_t Slot = 0;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  FilePath Sound;  // the zone sound played before the command; empty when none is played
  Action Act;
};

struct SceneDescription {
  int16_t Number = 0;
  FilePath Picture;
  Action Entry;
  std::vector<ClickZone> Zones;  // in slot order
  FilePath OutOfZoneSound;       // empty when none
  Action Timer;                  // Kind None when the scene has no timer
  int16_t Time = 0;              // tenths of a second, as stored
};

Action DescribeAction(const SceneArray& scenes, const Zone& zone);
// Scene n as written for twips factors tx and ty; only meaningful when it has a picture.
SceneDescription DescribeScene(const SceneArray& scenes, const ScenarioSettings& settings,
                               int16_t n, int tx, int ty);

}  // namespace vemo
