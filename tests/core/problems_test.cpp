/*
 * Checks the lines that FindProblems gives for a scenario, and the scene and slot recorded with a
 * finding. FindProblems takes the model and a function that tells the state of a file. The first
 * test passes the probe that looks at real files; the others pass a fixed answer and so need no
 * files.
 */
#include "problems/problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/problemscenarios.h"
#include "support/tempdir.h"

namespace vemo::testing {
namespace {

std::vector<std::string> Lines(const std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  for (const Problem& p : problems) lines.push_back(p.Text);
  return lines;
}

TEST(Problems, EachKindOfProblemHasItsLine) {
  TempDir dir;
  MakeProblemMaterials(dir.path());
  for (const ProblemScenario& s : ProblemScenarios(dir.path())) {
    // The scenarios are built in the global model, so what the one before left there has to be
    // cleared first.
    NewProject();
    s.build();
    EXPECT_EQ(Lines(FindProblems(gScenes, gSettings, ProbeMaterialFile)), s.lines) << s.name;
  }
}

TEST(Problems, AFindingKnowsItsSceneAndSlot) {
  NewProject();
  gSettings.ZoneSound = {"/nowhere", "a.mid"};
  gScenes[1].Picture = {"/nowhere", "one.bmp"};
  gScenes[1].Zones[3] = {CMD_JUMP, {}, 0, 0, 10, 10, 7};
  gScenes[4].Picture = {"/elsewhere", "one.bmp"};
  const auto none = [](const std::string&) { return FileState::Regular; };
  const std::vector<Problem> found = FindProblems(gScenes, gSettings, none);
  ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(Lines(found));
  // Scene 0 stands for the settings and zone -1 for a finding tied to no slot; the jump to 7 is
  // found at scene 1, slot 3.
  const std::pair<int, int> places[] = {{0, -1}, {1, 3}, {4, -1}, {4, -1}};
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].Scene, places[i].first) << found[i].Text;
    EXPECT_EQ(found[i].Zone, places[i].second) << found[i].Text;
  }
}

TEST(Problems, AFileNotLookedAtYetIsNoFinding) {
  NewProject();
  gScenes[1].Picture = {"/nowhere", "one.bmp"};
  gScenes[1].Zones[0] = {CMD_WAVE, {"/nowhere", "x.mid"}, 0, 0, 0, 0, 1};
  std::vector<std::string> asked;
  const auto unknown = [&asked](const std::string& path) {
    asked.push_back(path);
    return FileState::Unknown;
  };
  // What the names say still stands; what the files are waits for the probe.
  EXPECT_EQ(Lines(FindProblems(gScenes, gSettings, unknown)),
            std::vector<std::string>{
                "シーン 1 ゾーン 0: 素材がWAVEファイルではありません: /nowhere/x.mid"});
  // The probe is asked about x.mid too, although its name is already at fault.
  EXPECT_EQ(asked, (std::vector<std::string>{"/nowhere/one.bmp", "/nowhere/x.mid"}));
}

}  // namespace
}  // namespace vemo::testing
