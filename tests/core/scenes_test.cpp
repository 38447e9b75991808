// The changes the scene map makes to the scenes.
#include "edit/scenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vemo {
namespace {

// Builds scenes in memory, applies one change to them and compares the slots with values written
// out in full. Changes to one slot are tried on a lone Scene; those that touch several scenes work
// on a Scenario, which owns a fresh array for its test. A scene counts as in use once it has a
// picture, so tests give kPicture to the scenes they need before the call. Refused changes are
// compared with a copy taken beforehand to show that nothing moved.
const FilePath kPicture{"d", "a.bmp"};
const FilePath kMidi{"d", "m.mid"};

// The rectangle from 0,0 to 600,600 is what makes the slot a click zone in use, even when the
// command is CMD_NONE.
Zone Clicks(int16_t command, int16_t jump) { return {command, {}, 0, 0, 600, 600, jump}; }

TEST(SceneChanges, TheWaysToJumpAreTheZonesInUseThenANewZoneThenEntryAndTimer) {
  Scene scene;
  scene.Picture = kPicture;
  scene.Zones[2] = Clicks(CMD_NONE, 1);
  scene.Zones[5] = Clicks(CMD_JUMP, 3);
  scene.Zones[3] = {CMD_JUMP, {}, 0, 0, 0, 0, 4};  // a command without a rectangle is no zone
  const std::vector<JumpChoice> ways = JumpWays(scene);
  // Slot 1 is the lowest one without a rectangle, so it is offered as the new zone although 3 and
  // 4 are free too.
  const std::vector<JumpChoice> expected = {{JumpWay::Zone, 2},
                                            {JumpWay::Zone, 5},
                                            {JumpWay::NewZone, 1},
                                            {JumpWay::Entry, ZONE_ON_ENTRY},
                                            {JumpWay::Timer, ZONE_TIMER}};
  EXPECT_EQ(ways, expected);
  // Nine zones in use leave no new one; slot 10 is no click zone.
  for (int16_t slot = 1; slot <= 9; ++slot) scene.Zones[slot] = Clicks(CMD_NONE, 1);
  EXPECT_EQ(FirstFreeClickZone(scene), 0);
  // Nine zones, the entry and the timer make 11; a way for a new zone would make it 12.
  EXPECT_EQ(JumpWays(scene).size(), 11u);
}

TEST(SceneChanges, SettingAJumpKeepsWhatTheSlotHoldsForItAndDropsTheRest) {
  struct Case {
    const char* name;
    Zone before;
    JumpChoice way;
    Zone after;
  };
  // The timer keeps its wait in the first number after the file, in tenths of a second: 125
  // survives, while 0 and 601 are replaced by 30. A sound's file is dropped with its command.
  const Case cases[] = {
      {"a zone's sound goes",
       {CMD_MIDI, kMidi, 10, 20, 300, 400, 7},
       {JumpWay::Zone, 4},
       {CMD_JUMP, {}, 10, 20, 300, 400, 9}},
      {"a new zone gets the zone button's rectangle",
       {CMD_NONE, {}, 0, 0, 0, 0, 1},
       {JumpWay::NewZone, 4},
       {CMD_JUMP, {}, 0, 0, 1335, 735, 9}},
      {"the entry command",
       {CMD_END, {}, 0, 0, 0, 0, 1},
       {JumpWay::Entry, ZONE_ON_ENTRY},
       {CMD_JUMP, {}, 0, 0, 0, 0, 9}},
      {"a timer keeps its time",
       {CMD_WAVE, kMidi, 125, 0, 0, 0, 1},
       {JumpWay::Timer, ZONE_TIMER},
       {CMD_JUMP, {}, 125, 0, 0, 0, 9}},
      {"an unset timer waits 3 seconds",
       {CMD_NONE, {}, 0, 0, 0, 0, 1},
       {JumpWay::Timer, ZONE_TIMER},
       {CMD_JUMP, {}, 30, 0, 0, 0, 9}},
      {"a timer beyond the control's range too",
       {CMD_NONE, {}, 601, 0, 0, 0, 1},
       {JumpWay::Timer, ZONE_TIMER},
       {CMD_JUMP, {}, 30, 0, 0, 0, 9}},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.Zones[c.way.Slot] = c.before;
    // Target 9 differs from each jump held before (7 or 1), so a target left unwritten would show.
    SetJump(scene, c.way, 9);
    EXPECT_EQ(scene.Zones[c.way.Slot], c.after) << c.name;
  }
}

TEST(SceneChanges, ClearingASlotIsItsCommandBecomingNothing) {
  Scene scene;
  scene.Zones[3] = {CMD_MIDI, kMidi, 1, 2, 300, 400, 5};
  ClearSlot(scene, 3);
  // The rectangle and the old target 5 stay; only the command and its file are emptied.
  EXPECT_EQ(scene.Zones[3], (Zone{CMD_NONE, {}, 1, 2, 300, 400, 5}));
}

struct Scenario {
  std::unique_ptr<SceneArray> scenes = std::make_unique<SceneArray>();
  SceneArray& operator*() { return *scenes; }
};

TEST(SceneChanges, ADuplicateGoesToTheFirstSceneWithoutAPicture) {
  Scenario s;
  for (int n : {1, 2, 4}) (*s)[n].Picture = kPicture;
  (*s)[2].Zones[1] = Clicks(CMD_JUMP, 2);
  (*s)[3].Zones[5] = Clicks(CMD_MIDI, 1);  // held for a picture to come: overwritten
  EXPECT_EQ(FirstFreeScene(*s), 3);
  EXPECT_EQ(DuplicateScene(*s, 2), 3);
  // Whole scenes are equal: the jump to 2 is copied as it stands, not turned to 3, and slot 5 of
  // the old scene 3 is gone.
  EXPECT_EQ((*s)[3], (*s)[2]);
  // Scene 3 got its picture from the duplicate, so filling 5 and up leaves no free scene; the
  // result is then 0.
  for (int n = 5; n <= MAX_SCENE; ++n) (*s)[n].Picture = kPicture;
  const SceneArray before = *s;
  EXPECT_EQ(DuplicateScene(*s, 2), 0);
  EXPECT_EQ(*s, before);
}

TEST(SceneChanges, ARenumberedSceneTakesEveryJumpCommandToItAlong) {
  Scenario s;
  for (int n : {1, 2, 3}) (*s)[n].Picture = kPicture;
  // Every kind of slot that names scene 2, in scenes before, after and in the moved one itself.
  struct Slot {
    int16_t scene, slot;
    Zone zone;
    int16_t jump_after;
  };
  const Slot slots[] = {
      {1, ZONE_ON_ENTRY, {CMD_JUMP, {}, 0, 0, 0, 0, 2}, 7},
      {1, 1, Clicks(CMD_JUMP, 2), 7},
      {1, 2, Clicks(CMD_JUMP, 3), 3},
      {1, ZONE_TIMER, {CMD_JUMP, {}, 30, 0, 0, 0, 2}, 7},
      {3, 4, {CMD_JUMP, {}, 0, 0, 0, 0, 2}, 7},  // no rectangle: still a jump held
      {3, 5, Clicks(CMD_MIDI, 2), 2},            // not a jump: its target waits as it is
      {3, 6, Clicks(CMD_NONE, 2), 2},
      {3, 7, Clicks(CMD_END, 2), 2},
      {2, 1, Clicks(CMD_JUMP, 2), 7},  // the moved scene to itself
      {2, 2, Clicks(CMD_JUMP, 1), 1},
      {9, 1, Clicks(CMD_JUMP, 2), 7},  // a scene without a picture keeps its zones for later
  };
  for (const Slot& x : slots) (*s)[x.scene].Zones[x.slot] = x.zone;
  const FilePath moved = {"d", "two.bmp"};
  (*s)[2].Picture = moved;
  ASSERT_TRUE(RenumberScene(*s, 2, 7));
  EXPECT_EQ((*s)[2], Scene{});
  EXPECT_EQ((*s)[7].Picture, moved);
  for (const Slot& x : slots) {
    // The moved scene's slots are looked up at their new place, 7.
    const int16_t at = x.scene == 2 ? 7 : x.scene;
    EXPECT_EQ((*s)[at].Zones[x.slot].Jump, x.jump_after)
        << "scene " << x.scene << " slot " << x.slot;
    EXPECT_EQ((*s)[at].Zones[x.slot].Command, x.zone.Command);
  }
}

TEST(SceneChanges, ARenumberIsRefusedWhereItWouldLoseOrMoveTheStart) {
  Scenario s;
  for (int n : {1, 2, 3}) (*s)[n].Picture = kPicture;
  const SceneArray before = *s;
  struct Case {
    int16_t from, to;
  };
  // In turn: the start scene, an occupied target, the scene itself, two targets outside the range,
  // and a source that is no scene.
  for (const Case c : {Case{1, 5}, Case{2, 3}, Case{2, 2}, Case{2, 0}, Case{2, 101}, Case{0, 5}}) {
    EXPECT_FALSE(RenumberScene(*s, c.from, c.to)) << c.from << " -> " << c.to;
    EXPECT_EQ(*s, before);
  }
}

TEST(SceneChanges, JumpsToASceneCountOnlyScenesInUseAndJumpCommands) {
  Scenario s;
  for (int n : {1, 2, 3}) (*s)[n].Picture = kPicture;
  (*s)[1].Zones[1] = Clicks(CMD_JUMP, 3);
  (*s)[1].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 30, 0, 0, 0, 3};
  (*s)[2].Zones[1] = Clicks(CMD_MIDI, 3);
  (*s)[3].Zones[1] = Clicks(CMD_JUMP, 3);  // its own
  (*s)[5].Zones[1] = Clicks(CMD_JUMP, 3);  // no picture: no script
  // Scene 1's click zone and timer are the two, out of five slots that name scene 3.
  EXPECT_EQ(JumpsTo(*s, 3), 2);
}

}  // namespace
}  // namespace vemo
