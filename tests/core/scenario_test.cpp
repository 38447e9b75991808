/*
 * Fills the global scenario with non-default values, calls NewProject and checks that settings,
 * scenes and the change mark are back at their defaults while the current file, scene and zone
 * stay.
 */
#include "model/scenario.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(NewProject, EmptiesEverythingButTheCurrentFileAndPosition) {
  gSettings = {"t", "c", "m", 0, {"d", "z.wav"}, {"d", "o.wav"}};
  for (int n = 1; n <= MAX_SCENE; ++n) {
    gScenes[n].Picture = {"d", "p.bmp"};
    for (Zone& z : gScenes[n].Zones) z = {CMD_WAVE, {"d", "s.wav"}, 1, 2, 3, 4, 7};
  }
  gCurFile = {"C:\\DATA", "A.vem"};
  gCurScene = 5;
  gCurZone = 3;
  gDirty = true;

  NewProject();

  EXPECT_EQ(gSettings, ScenarioSettings{});
  EXPECT_EQ(gSettings.NoPath, 1);
  EXPECT_FALSE(gDirty);
  for (int n = 1; n <= MAX_SCENE; ++n) {
    EXPECT_TRUE(gScenes[n].Picture.Name.empty()) << n;
    EXPECT_TRUE(gScenes[n].Picture.Dir.empty()) << n;
    for (const Zone& z : gScenes[n].Zones) {
      EXPECT_EQ(z.Command, CMD_NONE);
      EXPECT_EQ(z.Material, FilePath{});
      EXPECT_EQ(z.X1 | z.Y1 | z.X2 | z.Y2, 0);
      // The empty value of a jump is 1, since scene numbers start at 1; the 7 set above must be
      // gone.
      EXPECT_EQ(z.Jump, 1);
    }
  }
  EXPECT_EQ(gCurFile, (FilePath{"C:\\DATA", "A.vem"}));
  EXPECT_EQ(gCurScene, 5);
  EXPECT_EQ(gCurZone, 3);
}

}  // namespace
}  // namespace vemo
