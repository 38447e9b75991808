// The part of the globals that an edit changes and Undo gives back, to compare before and after.
#pragma once

#include "model/scenario.h"

namespace vemo::testing {

struct Model {
  SceneArray scenes;
  ScenarioSettings settings;
  bool operator==(const Model&) const = default;
  static Model Take() { return {gScenes, gSettings}; }
};

}  // namespace vemo::testing
