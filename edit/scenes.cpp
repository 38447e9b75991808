/*
 * Finds free scenes and click zones, and rewrites scenes in place for jumps, copies and moves. A
 * scene is free when its picture name is empty, a click zone when its rectangle has no width; 0
 * can mean "none" because both count from 1. Nothing here records a step or tells listeners, so
 * callers run the writing functions inside an Edit.
 */
#include "edit/scenes.h"

namespace vemo {

namespace {

bool InScenes(int16_t n) { return n >= 1 && n <= MAX_SCENE; }

}  // namespace

bool IsFreeScene(const SceneArray& scenes, int16_t n) {
  return InScenes(n) && scenes[n].Picture.Name.empty();
}

int16_t FirstFreeScene(const SceneArray& scenes) {
  for (int16_t n = 1; n <= MAX_SCENE; ++n)
    if (IsFreeScene(scenes, n)) return n;
  return 0;
}

int16_t FirstFreeClickZone(const Scene& scene) {
  for (int16_t slot = 1; slot <= LAST_CLICK_ZONE; ++slot)
    if (scene.Zones[slot].X1 >= scene.Zones[slot].X2) return slot;
  return 0;
}

std::vector<JumpChoice> JumpWays(const Scene& scene) {
  std::vector<JumpChoice> ways;
  for (int16_t slot = 1; slot <= LAST_CLICK_ZONE; ++slot)
    if (scene.Zones[slot].X1 < scene.Zones[slot].X2) ways.push_back({JumpWay::Zone, slot});
  if (const int16_t free = FirstFreeClickZone(scene); free != 0)
    ways.push_back({JumpWay::NewZone, free});
  ways.push_back({JumpWay::Entry, ZONE_ON_ENTRY});
  ways.push_back({JumpWay::Timer, ZONE_TIMER});
  return ways;
}

// For a timer, X1 holds the wait in tenths of a second: 0 or 601 becomes 30 (3 seconds), while 600
// stays.
void SetJump(Scene& scene, const JumpChoice& way, int16_t target) {
  Zone& zone = scene.Zones[way.Slot];
  if (way.Way == JumpWay::NewZone) {
    zone.X1 = 0;
    zone.Y1 = 0;
    zone.X2 = NEW_ZONE_RIGHT;
    zone.Y2 = NEW_ZONE_BOTTOM;
  }
  // The time control shows 0.1 to 60 seconds; anything else it would correct anyway.
  if (way.Way == JumpWay::Timer && (zone.X1 < 1 || zone.X1 > 600)) zone.X1 = NEW_TIMER_TIME;
  zone.Command = CMD_JUMP;
  zone.Material = FilePath{};
  zone.Jump = target;
}

void ClearSlot(Scene& scene, int16_t slot) {
  scene.Zones[slot].Command = CMD_NONE;
  scene.Zones[slot].Material = FilePath{};
}

int16_t DuplicateScene(SceneArray& scenes, int16_t from) {
  const int16_t to = FirstFreeScene(scenes);
  if (!InScenes(from) || to == 0) return 0;
  scenes[to] = scenes[from];
  return to;
}

bool RenumberScene(SceneArray& scenes, int16_t from, int16_t to) {
  if (!InScenes(from) || from == 1 || from == to || !IsFreeScene(scenes, to)) return false;
  // The move comes before the loop, so the moved scene's own jumps are rewritten too: when scene 5
  // becomes 8, its jump to 5 becomes a jump to 8.
  scenes[to] = scenes[from];
  scenes[from] = Scene{};
  for (int16_t n = 1; n <= MAX_SCENE; ++n)
    for (Zone& zone : scenes[n].Zones)
      if (zone.Command == CMD_JUMP && zone.Jump == from) zone.Jump = to;
  return true;
}

// Counts commands, not scenes: two zones of one scene that jump to n give 2.
int JumpsTo(const SceneArray& scenes, int16_t n) {
  int count = 0;
  for (int16_t m = 1; m <= MAX_SCENE; ++m) {
    if (m == n || scenes[m].Picture.Name.empty()) continue;
    for (const Zone& zone : scenes[m].Zones)
      if (zone.Command == CMD_JUMP && zone.Jump == n) ++count;
  }
  return count;
}

}  // namespace vemo
