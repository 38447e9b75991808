/*
 * Checks the map of scenes and jumps at its three stages: the graph that BuildSceneMap() makes
 * from a scene array, the layout with positions and curves, and the drawing that a Graphviz child
 * process renders. Scenes are built in local arrays, not in the project's globals, so what the
 * tests share is the language and the drawing limit, and those that change them set them back.
 * Graph cases are compared as lines of text through Summary(), layouts by distances and counts and
 * not by exact positions.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/tr.h"
#include "map/graph.h"
#include "map/layout.h"
#include "map/scenemap.h"
#include "script/generator.h"

namespace vemo {
namespace {

// One line per scene and per jump, so that a case reads like the map it expects.
std::vector<std::string> Summary(const SceneMap& map) {
  // Scenes come first and edges after them, both in the map's own order, so a case checks that
  // order too. The marks follow a fixed sequence: start, unreachable, end, midi, wave.
  std::vector<std::string> lines;
  for (const MapScene& s : map.Scenes) {
    std::string line = "scene " + std::to_string(s.Number);
    if (s.Start) line += " start";
    if (!s.Reachable) line += " unreachable";
    if (s.Ends) line += " end";
    if (s.PlaysMidi) line += " midi";
    if (s.PlaysWave) line += " wave";
    lines.push_back(line);
  }
  for (const MapEdge& e : map.Edges)
    lines.push_back(std::to_string(e.From) + " [" + EdgeLabel(e) + "] -> " +
                    std::to_string(e.Target) + (e.Valid ? "" : " faulty"));
  return lines;
}

// The time goes into the zone's first coordinate and is in tenths of a second, so 25 is labelled
// "2.5 sec". It matters for the timer slot; other slots leave it at 0.
Zone Jump(int16_t target, int16_t time = 0) { return {CMD_JUMP, {}, time, 0, 0, 0, target}; }
// Takes whatever command code it is given, so it also builds ends and codes that no command has.
Zone Plays(int16_t command) { return {command, {"d", "x"}, 0, 0, 0, 0, 0}; }

// A catalogue of a few of the map's words, as an English one would give them.
const char* MapWordsInEnglish(const char* source) {
  // There is no blank before %1 because the number brings its own: "Scene%1" gives "Scene 2".
  const std::map<std::string, const char*> words = {
      {"開始", "start"},
      {"終了", "end"},
      {"到達できない", "unreachable"},
      {"入ったとき", "On entry"},
      {"ゾーン%1", "Zone%1"},
      {"シーン%1", "Scene%1"},
      {"シーン%1のゾーン%2のジャンプ先がありません。", "Scene%1 zone%2 jumps to no scene."}};
  // The map is gone after the return, but the pointers in it are to string literals, which live as
  // long as the program.
  const auto it = words.find(source);
  return it == words.end() ? nullptr : it->second;
}

// The window shows the map in the user's language; the DOT text is a file, the same in every
// language.
TEST(SceneMap, SpeaksTheUsersLanguageInTheWindowAndTheFilesWordsInItsText) {
  SceneArray scenes;
  for (int16_t n : {1, 2, 3}) {
    // Appended, not joined with +, which GCC 12 takes for an overlapping copy at -O3.
    std::string name = "p";
    name.append(std::to_string(n)).append(".bmp");
    scenes[n].Picture = {"d", name};
  }
  scenes[1].Zones[ZONE_ON_ENTRY] = Jump(2);
  // Scene 9 has no picture, so this jump is faulty and gives the test a fault text to translate.
  // Scene 3 is left without a jump to it, for the unreachable mark.
  scenes[1].Zones[4] = Jump(9);
  scenes[2].Zones[1] = {CMD_END, {}, 0, 0, 10, 10, 0};
  const SceneMap map = BuildSceneMap(scenes, {});
  // Taken before the language changes, so that the comparison below would show a translated word
  // in the file's text.
  const std::string dot = MapDotText(map, "t");
  UseLanguage(Language::English, MapWordsInEnglish);
  EXPECT_EQ(MapDotText(map, "t"), dot);
  EXPECT_EQ(SceneMarks(*map.Find(1)), "start");
  EXPECT_EQ(SceneMarks(*map.Find(3), MapWords::User), "unreachable");
  EXPECT_EQ(SceneMarks(*map.Find(3), MapWords::File), "到達できない");
  EXPECT_EQ(SceneLabel(2), "Scene 2");
  EXPECT_EQ(SceneLabel(2, MapWords::File), "シーン 2");
  std::vector<std::string> labels, faults;
  for (const DrawnEdge& e : DrawnEdges(map)) labels.push_back(e.Label), faults.push_back(e.Fault);
  EXPECT_EQ(labels, (std::vector<std::string>{"On entry", "Zone 4"}));
  EXPECT_EQ(faults, (std::vector<std::string>{"", "Scene 1 zone 4 jumps to no scene."}));
  EXPECT_EQ(DrawnEdges(map, MapWords::File)[1].Fault, FaultyJumpText(1, 4));
  // With no translator the user's words are the source words, so both sets have to agree again.
  UseLanguage(Language::Japanese, nullptr);
  EXPECT_EQ(DrawnEdges(map), DrawnEdges(map, MapWords::File));
  EXPECT_EQ(SceneMarks(*map.Find(1)), "開始");
}

TEST(SceneMap, ShowsEveryJumpWithItsKindValidityAndTheScenesMarks) {
  // The expected edges stand in slot order, not in the order in which a case sets them: the timer,
  // slot 11, comes after zone 4 though it is set before it. A faulty jump reaches nothing, so
  // scenes 2 and 3 stay unreachable in that case. Times lose needless digits: 600 is "60 sec" and
  // 1 is ".1 sec".
  struct Case {
    const char* name;
    std::function<void(SceneArray&)> build;  // scenes 1 to 3 have pictures
    std::vector<std::string> expected;
  } cases[] = {
      {"each kind of edge",
       [](SceneArray& s) {
         s[1].Zones[ZONE_ON_ENTRY] = Jump(2);
         s[1].Zones[10] = Jump(3);
         s[2].Zones[ZONE_TIMER] = Jump(3, 25);
       },
       {"scene 1 start", "scene 2", "scene 3", "1 [入ったとき] -> 2", "1 [ゾーン 10] -> 3",
        "2 [2.5 sec] -> 3"}},
      {"a faulty jump of each kind: to 0, to a scene without picture, outside the scenes",
       [](SceneArray& s) {
         s[1].Zones[ZONE_ON_ENTRY] = Jump(0);
         s[1].Zones[3] = Jump(4);
         s[1].Zones[ZONE_TIMER] = Jump(101, 600);
         s[1].Zones[4] = Jump(-1);
       },
       {"scene 1 start", "scene 2 unreachable", "scene 3 unreachable", "1 [入ったとき] -> 0 faulty",
        "1 [ゾーン 3] -> 4 faulty", "1 [ゾーン 4] -> -1 faulty", "1 [60 sec] -> 101 faulty"}},
      {"a scene reachable only through a timer, and a self-jump",
       [](SceneArray& s) {
         s[1].Zones[1] = Jump(1);
         s[1].Zones[ZONE_TIMER] = Jump(3, 1);
         s[3].Zones[2] = Jump(2);
       },
       {"scene 1 start", "scene 2", "scene 3", "1 [ゾーン 1] -> 1", "1 [.1 sec] -> 3",
        "3 [ゾーン 2] -> 2"}},
      {"an unreachable scene whose own jumps lead back",
       [](SceneArray& s) { s[3].Zones[1] = Jump(1); },
       {"scene 1 start", "scene 2 unreachable", "scene 3 unreachable", "3 [ゾーン 1] -> 1"}},
      {"ends and sounds, in any slot; slots that do nothing are not edges",
       [](SceneArray& s) {
         s[1].Zones[ZONE_ON_ENTRY] = Plays(CMD_MIDI);
         s[1].Zones[2] = Plays(CMD_WAVE);
         s[1].Zones[5] = Jump(2);
         s[2].Zones[ZONE_TIMER] = Plays(CMD_END);
         s[2].Zones[7] = Plays(9);  // a damaged file's code ends the scenario too
         s[2].Zones[8] = {CMD_NONE, {}, 0, 0, 0, 0, 3};
       },
       {"scene 1 start midi wave", "scene 2 end", "scene 3 unreachable", "1 [ゾーン 5] -> 2"}},
      {"a scene without picture is no node, even with jumps stored",
       [](SceneArray& s) {
         s[3].Picture = {};
         s[3].Zones[1] = Jump(1);
         s[1].Zones[1] = Jump(2);
       },
       {"scene 1 start", "scene 2", "1 [ゾーン 1] -> 2"}},
  };
  for (const Case& c : cases) {
    // A new array for each case, so that no zone is left over from the one before.
    SceneArray scenes{};
    for (int n = 1; n <= 3; ++n)
      scenes[n].Picture = {"d", std::string("p").append(std::to_string(n)).append(".bmp")};
    c.build(scenes);
    SceneMap map = BuildSceneMap(scenes, {});
    EXPECT_EQ(Summary(map), c.expected) << c.name;
    // Scene 1 keeps its picture in these cases, and the banner is for a map without it.
    EXPECT_EQ(map.Banner, "") << c.name;
  }
}

TEST(SceneMap, FaultyJumpsCarryTheGeneratorsMessage) {
  SceneArray scenes{};
  scenes[1].Picture = {"d", "p.bmp"};
  scenes[1].Zones[ZONE_ON_ENTRY] = Jump(0);
  scenes[1].Zones[3] = Jump(7);
  // A timer jump from scene 1 to itself is valid, so its fault text is empty.
  scenes[1].Zones[ZONE_TIMER] = Jump(1, 5);
  SceneMap map = BuildSceneMap(scenes, {});
  ASSERT_EQ(map.Edges.size(), 3u);
  // The message calls the entry slot zone 0, as the generator does, although the edge's label says
  // 入ったとき.
  EXPECT_EQ(EdgeFault(map.Edges[0]), "シーン 1のゾーン 0のジャンプ先がありません。");
  EXPECT_EQ(EdgeFault(map.Edges[1]), "シーン 1のゾーン 3のジャンプ先がありません。");
  EXPECT_EQ(EdgeFault(map.Edges[2]), "");
}

// A missing start picture is told by the banner and isn't an error: the map, its text and its
// layout are still made, first with no scene at all and then with two.
TEST(SceneMap, WithoutSceneOnesPictureShowsTheOtherScenesUnderTheReason) {
  SceneArray scenes{};
  SceneMap empty = BuildSceneMap(scenes, {});
  EXPECT_TRUE(empty.Scenes.empty());
  EXPECT_EQ(empty.Banner, NO_START_PICTURE_TEXT);
  EXPECT_NE(MapDotText(empty, "t").find(NO_START_PICTURE_TEXT), std::string::npos);
  EXPECT_TRUE(LayOutSceneMap(empty).Nodes.empty());

  scenes[2].Picture = {"d", "p.bmp"};
  scenes[2].Zones[1] = Jump(3);
  scenes[3].Picture = {"d", "q.bmp"};
  SceneMap map = BuildSceneMap(scenes, {});
  EXPECT_EQ(map.Banner, NO_START_PICTURE_TEXT);
  ASSERT_EQ(map.Scenes.size(), 2u);
  EXPECT_FALSE(map.Scenes[0].Reachable) << "no script runs, so none is reached";
  ASSERT_EQ(map.Edges.size(), 1u);
  // Validity looks only at the target's picture, so the jump from 2 to 3 is valid although neither
  // scene is reached.
  EXPECT_TRUE(map.Edges[0].Valid);
  const std::string dot = MapDotText(map, "t");
  // The title and the reason share one label, parted by the two characters \n, which DOT reads as
  // a line break.
  EXPECT_NE(dot.find("label=\"t\\n" + std::string(NO_START_PICTURE_TEXT) + "\""), std::string::npos)
      << dot;
  MapLayout layout = LayOutSceneMap(map);
  EXPECT_EQ(layout.Nodes.size(), 2u);
  EXPECT_EQ(layout.Error, "");
}

TEST(MapLayout, PlacesEveryNodeRanksFromSceneOneAndRoutesEveryDrawnEdge) {
  SceneArray scenes{};
  for (int n = 1; n <= 5; ++n) scenes[n].Picture = {"d", "p.bmp"};
  scenes[1].Zones[1] = Jump(2);
  scenes[1].Zones[2] = Jump(2);  // one line with two labels
  scenes[1].Zones[ZONE_ON_ENTRY] = Jump(3);
  scenes[2].Zones[ZONE_TIMER] = Jump(1, 10);  // back to the start
  scenes[3].Zones[1] = Jump(3);               // itself
  scenes[3].Zones[2] = Jump(0);               // a stub
  SceneMap map = BuildSceneMap(scenes, {});
  MapLayout layout = LayOutSceneMap(map);
  ASSERT_EQ(layout.Error, "");

  // Six jumps make five drawn edges, because zones 1 and 2 of scene 1 share a line. By scene and
  // slot they are 0: 1 to 3 on entry, 1: the shared one, 2: the timer back to 1, 3: scene 3 to
  // itself, 4: the stub.
  ASSERT_EQ(layout.Edges.size(), 5u);
  EXPECT_EQ(layout.Edges[1].Label, "ゾーン 1\nゾーン 2");
  EXPECT_EQ(layout.Edges[1].Jumps.size(), 2u);
  EXPECT_FALSE(layout.Edges[4].Valid);
  EXPECT_EQ(layout.Edges[4].Fault, "シーン 3のゾーン 2のジャンプ先がありません。");

  std::map<int, MapPoint> centre;
  int stubs = 0;
  // A node with scene number 0 is the stub at the end of a faulty jump, and its Edge is the index
  // of that jump among the drawn edges. The bounds allow 0.01 for rounding.
  for (const LaidNode& n : layout.Nodes) {
    EXPECT_GE(n.Centre.X - n.Width / 2, -0.01);
    EXPECT_LE(n.Centre.X + n.Width / 2, layout.Width + 0.01);
    EXPECT_LE(n.Centre.Y + n.Height / 2, layout.Height + 0.01);
    if (n.Scene == 0) {
      ++stubs;
      EXPECT_EQ(n.Edge, 4u);
    } else {
      centre[n.Scene] = n.Centre;
    }
  }
  EXPECT_EQ(stubs, 1);
  EXPECT_EQ(centre.size(), 5u);
  // Scene 1 heads the map; what it reaches stands below it, the back jump does not lift it.
  EXPECT_LT(centre[1].Y, centre[2].Y);
  EXPECT_LT(centre[1].Y, centre[3].Y);
  // Two scenes may be close in one direction if they are far enough apart in the other, at least
  // 100 across or 80 down. The test a < b takes each pair once.
  for (const auto& [a, p] : centre)
    for (const auto& [b, q] : centre)
      if (a < b) {
        EXPECT_TRUE(std::abs(p.X - q.X) >= 100 || std::abs(p.Y - q.Y) >= 80) << a << " " << b;
      }

  std::set<std::size_t> routed;
  // A curve has one start point and three more for each cubic piece, so 4, 7 or 10 points pass and
  // 5 or 6 don't. The set of indices shows that no drawn edge was left without a line.
  for (const LaidEdge& line : layout.Lines) {
    routed.insert(line.Edge);
    EXPECT_GE(line.Curve.size(), 4u);
    EXPECT_EQ((line.Curve.size() - 1) % 3, 0u);
  }
  EXPECT_EQ(routed, (std::set<std::size_t>{0, 1, 2, 3, 4}));
}

// Only jumps of the same kind share a line. An entry jump, a zone and a timer between the same two
// scenes stay three lines, which must not run on top of each other.
TEST(MapLayout, DrawsTheKindsOfJumpBetweenTwoScenesSideBySide) {
  SceneArray scenes{};
  for (int n = 1; n <= 2; ++n) scenes[n].Picture = {"d", "p.bmp"};
  scenes[1].Zones[ZONE_ON_ENTRY] = Jump(2);
  scenes[1].Zones[1] = Jump(2);
  scenes[1].Zones[ZONE_TIMER] = Jump(2, 10);
  MapLayout layout = LayOutSceneMap(BuildSceneMap(scenes, {}));
  ASSERT_EQ(layout.Lines.size(), 3u);
  for (std::size_t a = 0; a < 3; ++a)
    for (std::size_t b = a + 1; b < 3; ++b) {
      const LaidEdge& p = layout.Lines[a];
      const LaidEdge& q = layout.Lines[b];
      ASSERT_EQ(p.Curve.size(), q.Curve.size());
      // The curves have to start about 5 units apart; 4.9 leaves room for rounding.
      EXPECT_GE(std::abs(p.Curve[0].X - q.Curve[0].X), 4.9) << a << " " << b;
      // One place for their labels, a row each, which the window stacks by its text's height.
      EXPECT_EQ(p.LabelAt, q.LabelAt) << a << " " << b;
      EXPECT_NE(p.LabelRow, q.LabelRow) << a << " " << b;
    }
  for (const LaidEdge& line : layout.Lines) {
    EXPECT_EQ(line.LabelRows, 3);
    // The drawn edges are numbered in slot order, so the index is also the row: entry 0, zone 1,
    // timer 2.
    EXPECT_EQ(line.LabelRow, static_cast<int>(line.Edge)) << "entry, zone, timer from the top";
  }
}

// A child that Graphviz never lets finish is ended at the limit, and said so; a map drawn in
// time is not cut short by the limit.
TEST(MapLayout, AChildThatNeverFinishesIsEndedAtTheLimit) {
  SceneArray scenes{};
  for (int n = 1; n <= 2; ++n) scenes[n].Picture = {"d", "p.bmp"};
  scenes[1].Zones[1] = Jump(2);
  const SceneMap map = BuildSceneMap(scenes, {});
  std::string out, error;
  // True goes with the run that has to hit the limit, false with a normal one. The 300
  // milliseconds come back in the message as 0.3 seconds.
  SetDrawLimitForTesting(std::chrono::milliseconds(300), true);
  const auto start = std::chrono::steady_clock::now();
  const bool drawn = RenderSceneMap(map, "t", MapFormat::Svg, &out, &error);
  const auto took = std::chrono::steady_clock::now() - start;
  // The limit is shared by later drawings, so it goes back to its usual value as soon as the run
  // is over.
  SetDrawLimitForTesting(kMapDrawLimit, false);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(error, "Graphvizが 0.3 秒以内にマップを描き終えませんでした");
  EXPECT_EQ(out, "");
  // Far above the limit of 0.3 seconds, so a busy machine passes, while a wait that never ends the
  // child does not.
  EXPECT_LT(took, std::chrono::seconds(10));
  // With WNOHANG, 0 would mean that a child is still running and a process number that one had
  // ended but was not collected. Only -1 with ECHILD says that none is left, so the process must
  // have no other children here.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the child is gone";
  EXPECT_EQ(errno, ECHILD);

  // Twenty seconds is ample for two scenes. The closing tag checked below shows that the picture
  // came through to its end.
  SetDrawLimitForTesting(std::chrono::milliseconds(20000), false);
  EXPECT_TRUE(RenderSceneMap(map, "t", MapFormat::Svg, &out, &error)) << error;
  SetDrawLimitForTesting(kMapDrawLimit, false);
  EXPECT_NE(out.find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace vemo
