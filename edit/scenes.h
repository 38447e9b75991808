// Changes of the scenario that the scene map makes: jumps drawn between scenes, and scenes
// copied, moved to another number or emptied. Plain functions on the scenes, so that each runs
// inside one Edit of its caller and is tested without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "model/scenario.h"

namespace vemo {

// The rectangle a new click zone gets, as the zone button gives it.
inline constexpr int16_t NEW_ZONE_RIGHT = 1335, NEW_ZONE_BOTTOM = 735;
// The waiting time a timer gets when it has none the time control can show (tenths of a second).
inline constexpr int16_t NEW_TIMER_TIME = 30;
// Click zones are slots 1 to 9 (the zone list's entries).
inline constexpr int16_t LAST_CLICK_ZONE = 9;

// The first scene without a picture, or 0 when every scene has one.
int16_t FirstFreeScene(const SceneArray& scenes);
// Whether scene n is within the scenes and has no picture.
bool IsFreeScene(const SceneArray& scenes, int16_t n);
// The first click zone of the scene without a rectangle, or 0 when all nine have one.
int16_t FirstFreeClickZone(const Scene& scene);

// A way a scene can jump to another: one of its click zones, a new click zone, its entry
// command or its timer.
enum class JumpWay { Zone, NewZone, Entry, Timer };
struct JumpChoice {
  JumpWay Way = JumpWay::Zone;
  int16_t Slot = 0;  // the slot it sets
  bool operator==(const JumpChoice&) const = default;
};
// In the order a menu offers them: each click zone with a rectangle, the first free one, the
// entry command, the timer.
std::vector<JumpChoice> JumpWays(const Scene& scene);
// The slot of the way jumps to `target`: a jump command with nothing else it does not use; a
// new zone gets the new rectangle, a timer keeps its time or gets NEW_TIMER_TIME.
void SetJump(Scene& scene, const JumpChoice& way, int16_t target);
// The slot does nothing, as when its command becomes 何もしない: its material goes with the
// command, its rectangle and time stay.
void ClearSlot(Scene& scene, int16_t slot);

// Scene `from` copied whole, its picture and zones, into the first free scene; its number, or 0
// when none is free (nothing changes).
int16_t DuplicateScene(SceneArray& scenes, int16_t from);
// Scene `from` moved to the free scene `to`, and every jump command of every scene to `from`
// now goes to `to` (other commands keep the target they hold for later). Scene 1 is the start
// and never moves. False when the move cannot be made (nothing changes).
bool RenumberScene(SceneArray& scenes, int16_t from, int16_t to);
// How many jump commands of the scenes with a picture other than n go to n.
int JumpsTo(const SceneArray& scenes, int16_t n);

}  // namespace vemo
