/*
 * Decides which jump targets land on a scene with a picture, and follows those jumps from scene 1
 * to collect the scenes it can reach.
 */
#include "rules/rules.h"

#include <algorithm>
#include <vector>

namespace vemo {

bool IsValidJumpTarget(const SceneArray& scenes, int target) {
  return target >= 1 && target <= MAX_SCENE && !scenes[target].Picture.Name.empty();
}

std::bitset<MAX_SCENE + 1> ReachableScenes(const SceneArray& scenes) {
  std::bitset<MAX_SCENE + 1> reached;
  if (scenes[1].Picture.Name.empty()) return reached;
  reached[1] = true;
  std::vector<int> todo{1};
  while (!todo.empty()) {
    int n = todo.back();
    todo.pop_back();
    for (const Zone& z : scenes[n].Zones)
      if (z.Command == CMD_JUMP && IsValidJumpTarget(scenes, z.Jump) && !reached[z.Jump]) {
        // Marked before it is queued, so a scene is queued only once and jumps in a circle end.
        reached[z.Jump] = true;
        todo.push_back(z.Jump);
      }
  }
  return reached;
}

}  // namespace vemo
