/*
 * Table-driven checks of the rules that decide what a scenario can hold: which text and
 * coordinates can be stored, and which scenes jumps can reach. Each table row carries its input
 * and the expected result, and a failing row prints its input. The reachability test builds a
 * small graph of scenes by hand and compares the answer for each scene number.
 */
#include "rules/rules.h"

#include <gtest/gtest.h>

#include <string>

#include "model/stored.h"

namespace vemo {
namespace {

TEST(HoldableText, TakesWholeCp932CharactersWithoutQuotesOrControls) {
  struct Case {
    std::string text;
    bool holdable;
  } cases[] = {
      {"", true},
      {"plain name.bmp", true},
      {"\x83\x5c", true},          // a trail byte that is a backslash
      {"\x95\x5c\x8e\xa6", true},  // two double-byte characters
      {"a\"b", false},             // would end the value early
      {"a\r\nb", false},
      {std::string("a\0b", 3), false},
      {"a\x1a", false},     // ^Z
      {"\x1b[31m", false},  // ESC
      {"a\tb", false},
      {"ab\x83", false},  // a lead byte alone at the end
      {"\x83\"", false},  // a lead byte that would swallow the quote
      {"\x80", false},    // not CP932
      {"\xff", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHoldableText(c.text), c.holdable) << c.text;
}

// The limit is symmetric and a multiple of the factor: for 15 it is 32767 / 15 = 2184, times 15 =
// 32760, so -32768 becomes -32760 as well. With factor 1 the low end is -32767, and factor 0
// leaves 5 as it is.
TEST(StoredCoordinate, StaysWithinTheLargestMultipleOfTheFactor) {
  struct Case {
    long twips;
    int factor;
    int16_t stored;
  } cases[] = {
      {0, 15, 0},          {32760, 15, 32760}, {32767, 15, 32760},  {-32768, 15, -32760},
      {100000, 12, 32760}, {32767, 1, 32767},  {-32768, 1, -32767}, {5, 0, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampStoredCoordinate(c.twips, c.factor), c.stored) << c.twips << " " << c.factor;
}

// Fitting asks only for the 16-bit range, not for a multiple: 155 at 15 passes although 155 / 15
// leaves 5.
TEST(StoredCoordinate, EverySixteenBitValueReadsBackAtAnyFactor) {
  struct Case {
    long twips;
    int factor;
    bool fits;
  } cases[] = {
      {155, 15, true},      {32767, 15, true}, {-32768, 15, true}, {32767, 2, true},
      {-32768, 1440, true}, {7, 12, true},     {32768, 15, false}, {-32769, 1, false},
      {100000, 12, false},  {5, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitsStoredCoordinate(c.twips, c.factor), c.fits) << c.twips << " " << c.factor;
}

TEST(Reachable, FollowsEntryZoneAndTimerJumpsThatLand) {
  SceneArray scenes{};
  // Scene 6 gets no picture, so the jump to it from scene 4 does not land.
  for (int n : {1, 2, 3, 4, 5, 7}) scenes[n].Picture = {"d", "p.bmp"};
  scenes[1].Zones[ZONE_ON_ENTRY] = {CMD_JUMP, {}, 0, 0, 0, 0, 2};
  scenes[2].Zones[4] = {CMD_JUMP, {}, 0, 0, 15, 15, 3};
  scenes[3].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 10, 0, 0, 0, 4};
  scenes[4].Zones[5] = {CMD_JUMP, {}, 0, 0, 15, 15, 6};              // no picture there
  scenes[4].Zones[6] = {CMD_MIDI, {"d", "m.mid"}, 0, 0, 15, 15, 5};  // not a jump
  scenes[7].Zones[1] = {CMD_JUMP, {}, 0, 0, 15, 15, 1};              // jumps in, never reached

  auto reached = ReachableScenes(scenes);
  for (int n = 1; n <= MAX_SCENE; ++n) EXPECT_EQ(reached[n], n >= 1 && n <= 4) << n;
  EXPECT_FALSE(IsValidJumpTarget(scenes, 0));
  EXPECT_FALSE(IsValidJumpTarget(scenes, 101));
  EXPECT_FALSE(IsValidJumpTarget(scenes, -3));
  EXPECT_FALSE(IsValidJumpTarget(scenes, 6));

  scenes[1].Picture = {};
  EXPECT_TRUE(ReachableScenes(scenes).none());
}

}  // namespace
}  // namespace vemo
