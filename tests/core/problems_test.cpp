/*
 * Checks the findings that FindProblems draws from the global scenes and settings. What a file is
 * comes from a probe passed in as a function: one test probes real files in a temporary folder,
 * the others return invented states and can also record which paths were asked for. The model is
 * shared by the whole process, so NewProject has to run before each scenario is built. Findings
 * are compared by their text, or by the scene and slot they carry.
 */
#include "problems/problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/problemscenarios.h"
#include "support/tempdir.h"

namespace vemo::testing {
namespace {

// Keeps the order of the findings, so a comparison with a list of lines also fixes the order in
// which they are reported.
std::vector<std::string> Lines(const std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  for (const Problem& p : problems) lines.push_back(p.Text);
  return lines;
}

TEST(Problems, EachKindOfProblemHasItsLine) {
  TempDir dir;
  MakeProblemMaterials(dir.path());
  for (const ProblemScenario& s : ProblemScenarios(dir.path())) {
    // Without this, materials and scenes of the previous scenario would add their own lines.
    NewProject();
    s.build();
    EXPECT_EQ(Lines(FindProblems(gScenes, gSettings, ProbeMaterialFile)), s.lines) << s.name;
  }
}

// A finding on the settings carries scene 0, and one that belongs to no slot carries zone -1.
// Scene 4 yields two findings, so its place is listed twice.
TEST(Problems, AFindingKnowsItsSceneAndSlot) {
  NewProject();
  gSettings.ZoneSound = {"/nowhere", "a.mid"};
  gScenes[1].Picture = {"/nowhere", "one.bmp"};
  gScenes[1].Zones[3] = {CMD_JUMP, {}, 0, 0, 10, 10, 7};
  gScenes[4].Picture = {"/elsewhere", "one.bmp"};
  const auto none = [](const std::string&) { return FileState::Regular; };
  const std::vector<Problem> found = FindProblems(gScenes, gSettings, none);
  // Must stop the test on another size: the loop below indexes places, which has four entries, by
  // the position in found.
  ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(Lines(found));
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
  // The probe is asked even for x.mid, whose name alone is already a finding, and once for each
  // path.
  EXPECT_EQ(asked, (std::vector<std::string>{"/nowhere/one.bmp", "/nowhere/x.mid"}));
}

TEST(Problems, AFileTheTestPlayRefusesGivesItsReasonOnceForEachUse) {
  // States no file on this system can be made to give (a root test reads every file).
  struct Case {
    const char* name;
    int16_t command;  // CMD_NONE: the file is scene 2's picture
    const char* file;
    FileState state;
    std::vector<std::string> lines;
  } cases[] = {
      {"unreadable",
       CMD_WAVE,
       "x.wav",
       {FileState::Unreadable, 10},
       {"素材を使えません: /m/x.wav (ファイルを読めません)"}},
      {"as large as a WAVE may be", CMD_WAVE, "x.wav", {FileState::HoldsWave, MAX_WAVE_BYTES}, {}},
      {"larger",
       CMD_WAVE,
       "x.wav",
       {FileState::HoldsWave, MAX_WAVE_BYTES + 1},
       {"素材を使えません: /m/x.wav (ファイルが大きすぎます)"}},
      {"too large before unreadable",
       CMD_NONE,
       "x.bmp",
       {FileState::Unreadable, MAX_BITMAP_BYTES + 1},
       {"画像を使えません: /m/x.bmp (ファイルが大きすぎます)"}},
      {"a WAVE's fault is not a MIDI slot's",
       CMD_MIDI,
       "x.mid",
       {FileState::HoldsWave, 100, SoundFault::TooLong},
       {"素材がMIDIファイルではなくWAVEファイルです: /m/x.mid"}},
      {"a MIDI's fault whatever its name",
       CMD_MIDI,
       "x.wav",
       {FileState::HoldsMidi, 100, SoundFault::TooDense},
       {"素材がMIDIファイルではありません: /m/x.wav",
        "素材を使えません: /m/x.wav (音符が密集しすぎています)"}},
      {"no kind, named as another",
       CMD_WAVE,
       "x.mid",
       {FileState::Regular, 100},
       {"素材がWAVEファイルではありません: /m/x.mid"}},
  };
  for (const Case& c : cases) {
    NewProject();
    gScenes[1].Picture = {"/m", "one.bmp"};
    // Beside the slots below, so that none of them lies under it.
    gScenes[1].Zones[1] = {CMD_JUMP, {}, 10, 0, 20, 10, 2};
    // A picture row puts its file here and leaves the slots below empty; in the other rows the
    // picture is an ordinary one.
    gScenes[2].Picture = {"/m", c.command == CMD_NONE ? c.file : "two.bmp"};
    // Named in three slots of each scene: looked at once, told at each.
    for (int16_t k : {0, 2, 11})
      for (int n : {1, 2})
        if (c.command != CMD_NONE) gScenes[n].Zones[k] = {c.command, {"/m", c.file}, 1, 1, 9, 9, 1};
    // Counts the probes of the file under test only; the other paths get a plain regular file. Six
    // slots name the same path, yet one FindProblems call may ask for it once.
    int asked = 0;
    const auto probe = [&](const std::string& path) {
      if (path != std::string("/m/") + c.file) return FileState(FileState::Regular);
      ++asked;
      return c.state;
    };
    std::vector<std::string> places = {"シーン 2"};
    if (c.command != CMD_NONE)
      places = {"シーン 1 ゾーン 0", "シーン 1 ゾーン 2", "シーン 1 ゾーン 11",
                "シーン 2 ゾーン 0", "シーン 2 ゾーン 2", "シーン 2 ゾーン 11"};
    // Each place repeats all lines of the row before the next place begins: two lines in six slots
    // make twelve. A row without lines expects no finding at all, which also shows that the
    // scenario around it adds none.
    std::vector<std::string> expected;
    for (const std::string& place : places)
      for (const std::string& line : c.lines) expected.push_back(place + ": " + line);
    EXPECT_EQ(Lines(FindProblems(gScenes, gSettings, probe)), expected) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
  }
}

}  // namespace
}  // namespace vemo::testing
