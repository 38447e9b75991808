// What test plays reached: the engine's reports, the editor's coverage as the model changes, and
// a trace of vemoc play read back.
#include "play/coverage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/edit.h"
#include "play/trace.h"

namespace vemo {
namespace {

// 0 to 10 pixels each way at 15 twips per pixel.
Zone Click(int16_t jump) { return {CMD_JUMP, {}, 0, 0, 150, 150, jump}; }
Zone JumpOnEntry(int16_t jump) { return {CMD_JUMP, {}, 0, 0, 0, 0, jump}; }
Zone JumpAfter(int16_t tenths, int16_t jump) { return {CMD_JUMP, {}, tenths, 0, 0, 0, jump}; }

void Picture(SceneArray& scenes, int n) {
  scenes[n].Picture = {"/s", std::string("p").append(std::to_string(n)).append(".bmp")};
}

// What is reached, as "scene" for a scene shown and "scene:slot" for a slot run, ascending.
std::string Reached(const PlayCoverage& c) {
  std::string out;
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    if (c.SceneReached(n)) out.append(out.empty() ? "" : " ").append(std::to_string(n));
    for (int16_t slot = ZONE_ON_ENTRY; slot <= ZONE_TIMER; ++slot)
      if (c.SlotReached(n, slot))
        out.append(out.empty() ? "" : " ")
            .append(std::to_string(n))
            .append(":")
            .append(std::to_string(slot));
  }
  return out;
}

std::string Line(const Reach& r) {
  return r.Slot == Reach::kShown ? "show " + std::to_string(r.Scene)
                                 : std::to_string(r.Scene) + ":" + std::to_string(r.Slot);
}

TEST(PlayReach, TheEngineTellsEachSceneShownAndEachSlotRunAsItRunsIt) {
  SceneArray scenes{};
  for (int n : {1, 2, 3}) Picture(scenes, n);
  scenes[1].Zones[1] = {CMD_WAVE, {"/s", "a.wav"}, 0, 0, 150, 150, 1};  // and on to zone 2
  scenes[1].Zones[2] = Click(3);
  scenes[1].Zones[3] = Click(2);  // never: zone 2 leaves first
  scenes[3].Zones[ZONE_ON_ENTRY] = JumpOnEntry(2);
  scenes[2].Zones[ZONE_TIMER] = JumpAfter(10, 1);
  PlayEngine engine(scenes, {}, 15, 15);
  std::vector<std::string> told;
  engine.SetReachListener([&](const Reach& r) { told.push_back(Line(r)); });
  engine.Start(1);
  engine.Press(5, 5);
  engine.Release(5, 5);
  engine.Press(50, 50);  // beside every zone: no slot runs
  engine.Release(50, 50);
  engine.Pass(999);
  EXPECT_EQ(told, (std::vector<std::string>{"show 1", "1:0", "1:1", "1:2", "show 3", "3:0",
                                            "show 2", "2:0"}));
  told.clear();
  engine.Pass(1);
  EXPECT_EQ(told, (std::vector<std::string>{"2:11", "show 1", "1:0"}));
}

class EditorCoverage : public ::testing::Test {
 protected:
  // Scenes 1 and 2, played from 1 to 2 by zone 1 and back by the timer; the coverage holds
  // scenes 1 and 2, and slots 1:0, 1:1, 2:0 and 2:11. Zone 2 of scene 1 was never clicked.
  void SetUp() override {
    Picture(gScenes, 1);
    Picture(gScenes, 2);
    gScenes[1].Zones[1] = Click(2);
    gScenes[1].Zones[2] = Click(1);
    gScenes[2].Zones[ZONE_TIMER] = JumpAfter(10, 1);
    for (const Reach& r : std::vector<Reach>{
             {1, Reach::kShown}, {1, 0}, {1, 1}, {2, Reach::kShown}, {2, 0}, {2, 11}})
      coverage().Take(r, gScenes, gScenes);
  }
  static PlayCoverage& coverage() { return TestPlayCoverage(); }
  static constexpr const char* kAll = "1 1:0 1:1 2 2:0 2:11";
};

TEST_F(EditorCoverage, AnEditForgetsWhatItChangedAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    const char* left;
  } cases[] = {
      {"the jump of a slot reached",
       [] { Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 1; }); },
       "1 1:0 2 2:0 2:11"},
      {"the rectangle of a slot reached",
       [] { Edit("move", EditScope::Scene(1), [] { gScenes[1].Zones[1].X2 = 300; }); },
       "1 1:0 2 2:0 2:11"},
      {"the waiting time of a timer reached",
       [] { Edit("time", EditScope::Scene(2), [] { gScenes[2].Zones[ZONE_TIMER].X1 = 20; }); },
       "1 1:0 1:1 2 2:0"},
      {"a slot never reached",
       [] { Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[2].Jump = 2; }); }, kAll},
      {"the picture of a scene: the scene, not its slots",
       [] { Edit("picture", EditScope::Scene(2), [] { gScenes[2].Picture.Name = "q.bmp"; }); },
       "1 1:0 1:1 2:0 2:11"},
      {"several scenes at once",
       [] {
         Edit("both", EditScope::Whole(), [] {
           gScenes[1].Zones[ZONE_ON_ENTRY].Command = CMD_END;
           gScenes[2].Zones[ZONE_TIMER].Jump = 2;
         });
       },
       "1 1:1 2 2:0"},
      {"an edit that changes nothing",
       [] { Edit("same", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 2; }); }, kAll},
      {"the settings",
       [] { Edit("title", EditScope::Settings(), [] { gSettings.Title.assign(1, 't'); }); }, kAll},
      {"another scenario", [] { StartFreshScenario(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartFreshScenario();
    SetUp();
    ASSERT_EQ(Reached(coverage()), kAll);
    c.edit();
    EXPECT_EQ(Reached(coverage()), c.left);
    EXPECT_EQ(coverage().AnyPlay(), std::string(c.left) != "") << "a play has run";
  }
}

TEST_F(EditorCoverage, UndoGivesBackTheSlotButNotItsCoverage) {
  Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 1; });
  ASSERT_TRUE(Undo());
  EXPECT_EQ(gScenes[1].Zones[1], Click(2));
  EXPECT_EQ(Reached(coverage()), "1 1:0 2 2:0 2:11") << "no play ran it since";
}

TEST_F(EditorCoverage, WhatAPlayReachedOfASlotEditedMeanwhileIsNotKept) {
  const SceneArray played = gScenes;
  Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[2].Jump = 2; });
  Edit("picture", EditScope::Scene(2), [] { gScenes[2].Picture.Name = "q.bmp"; });
  coverage().Take({1, 2}, played, gScenes);
  coverage().Take({2, Reach::kShown}, played, gScenes);
  coverage().Take({1, 2}, gScenes, gScenes);  // a new play of the slot as it is now
  EXPECT_EQ(Reached(coverage()), "1 1:0 1:1 1:2 2:0 2:11");
}

TEST_F(EditorCoverage, ListenersHearOnlyWhatChangesTheCoverage) {
  int heard = 0;
  const int id = coverage().AddListener([&heard] { ++heard; });
  coverage().Take({1, 1}, gScenes, gScenes);  // reached already
  EXPECT_EQ(heard, 0);
  coverage().Take({1, 2}, gScenes, gScenes);
  EXPECT_EQ(heard, 1);
  Edit("jump", EditScope::Scene(2), [] { gScenes[2].Zones[3].Jump = 2; });  // not reached
  EXPECT_EQ(heard, 1);
  Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[2].Jump = 2; });
  EXPECT_EQ(heard, 2);
  coverage().RemoveListener(id);
  StartFreshScenario();
  EXPECT_EQ(heard, 2);
}

// Scene 1 goes to 2 by zone 1 (pixels 0 to 10) or by zone 2 (the same rectangle, so both run),
// and to 3 by its timer of 3 s; scene 2 back to 1 by zone 1 or its timer of 1 s; scene 3 on
// entry to 2.
SceneArray TraceScenario() {
  SceneArray s{};
  for (int n : {1, 2, 3}) Picture(s, n);
  s[1].Zones[1] = Click(2);
  s[1].Zones[2] = Click(2);
  s[1].Zones[ZONE_TIMER] = JumpAfter(30, 3);
  s[2].Zones[1] = Click(1);
  s[2].Zones[ZONE_TIMER] = JumpAfter(10, 1);
  s[3].Zones[ZONE_ON_ENTRY] = JumpOnEntry(2);
  return s;
}

TEST(TakeTrace, ReadsEachMoveAsTheJumpThatMadeIt) {
  const SceneArray scenes = TraceScenario();
  struct Case {
    const char* events;
    int16_t from;
    const char* reached;
  } cases[] = {
      {"wait 1", 1, "1 1:0"},
      {"click 5,5", 1, "1 1:0 1:1 1:2 2 2:0"},
      // Back to 1 after exactly the timer's second is the timer, earlier it is the click.
      {"click 5,5; wait 1000", 1, "1 1:0 1:1 1:2 2 2:0 2:11"},
      {"click 5,5; wait 999; click 5,5", 1, "1 1:0 1:1 1:2 2 2:0 2:1"},
      // The entry jump of 3, at the instant of the timer of 1.
      {"wait 3000", 1, "1 1:0 1:11 2 2:0 3 3:0"},
      {"wait 1", 3, "2 2:0 3 3:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    std::vector<PlayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseEvents(c.events, &events, &error));
    PlayEngine engine(scenes, {}, 15, 15);
    std::string trace;
    for (const Happening& h : PlayEvents(engine, c.from, events))
      trace += HappeningLine(h) + "\r\n";
    PlayCoverage coverage;
    ASSERT_TRUE(TakeTrace(trace, scenes, {}, &coverage, &error)) << error;
    EXPECT_EQ(Reached(coverage), c.reached);
  }
}

TEST(TakeTrace, SaysWhichLineIsNoTraceOrNoMoveOfTheScenario) {
  const SceneArray scenes = TraceScenario();
  struct Case {
    const char* trace;
    const char* error;
  } cases[] = {
      {"0 scene 1\nhello\n", "line 2: not a line of vemoc play"},
      {"0 scene 1\n0 scene\n", "line 2: not a line of vemoc play"},
      {"0 scene 101\n", "line 1: not a line of vemoc play"},
      {"x scene 1\n", "line 1: not a line of vemoc play"},
      {"0 scene 4\n", "line 1: scene 4 has no picture in this scenario"},
      {"0 scene 2\n500 scene 3\n",
       "line 2: scene 3 follows scene 2, but no jump of scene 2 leads "
       "there"},
      // An entry jump leaves at once: nothing else can follow it.
      {"0 scene 3\n0 scene 1\n",
       "line 2: scene 1 follows scene 3, but no jump of scene 3 leads "
       "there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    PlayCoverage coverage;
    std::string error;
    EXPECT_FALSE(TakeTrace(c.trace, scenes, {}, &coverage, &error));
    EXPECT_EQ(error, c.error);
  }
  // After the end a new play may start anywhere: no move is read across it.
  PlayCoverage coverage;
  std::string error;
  EXPECT_TRUE(TakeTrace("0 scene 2\n0 end\n0 scene 3\n0 scene 2\n0 loop 2 3\n\n0 scene 1\n", scenes,
                        {}, &coverage, &error))
      << error;
  EXPECT_EQ(Reached(coverage), "1 1:0 2 2:0 3 3:0");
}

}  // namespace
}  // namespace vemo
