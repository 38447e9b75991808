/*
 * Turns the scenario's scenes into a graph of scenes and jumps, and words its edges for display.
 * BuildSceneMap has each scene with a picture described by the rules code, then passes the entry,
 * zone and timer actions to Note, which adds an edge or sets a flag on the scene. MarkCoverage
 * must run before CountCoverage means anything: on an unmarked map nothing is unplayed, so
 * everything counts as played.
 */
#include "map/scenemap.h"

#include <algorithm>

#include "base/tr.h"
#include "model/numtext.h"
#include "rules/rules.h"
#include "rules/scene.h"
#include "script/generator.h"

namespace vemo {

namespace {

// The scene's Number must be set before the call, as each edge copies it as its origin.
void Note(const Action& action, MapScene& scene, std::vector<MapEdge>& edges, int16_t slot,
          EdgeKind kind, int16_t time) {
  switch (action.Kind) {
    case ActionKind::Jump:
    case ActionKind::FaultyJump:
      // A faulty jump still becomes an edge, with Valid false, so it is shown and counted.
      edges.push_back({scene.Number, slot, kind, action.Target, action.Kind == ActionKind::Jump,
                       kind == EdgeKind::Timer ? time : int16_t{0}});
      break;
    case ActionKind::Midi:
      scene.PlaysMidi = true;
      break;
    case ActionKind::Wave:
      scene.PlaysWave = true;
      break;
    case ActionKind::End:
      scene.Ends = true;
      break;
    case ActionKind::None:
      break;
  }
}

}  // namespace

// Needs Scenes in ascending order, which BuildSceneMap's loop gives. The pointer leads into Scenes
// and dies when that vector reallocates.
const MapScene* SceneMap::Find(int16_t n) const {
  auto it = std::lower_bound(Scenes.begin(), Scenes.end(), n,
                             [](const MapScene& s, int16_t k) { return s.Number < k; });
  // With scenes 1 and 3, a search for 2 stops at 3, so the number must be compared again.
  return it != Scenes.end() && it->Number == n ? &*it : nullptr;
}

SceneMap BuildSceneMap(const SceneArray& scenes, const ScenarioSettings& settings) {
  SceneMap map;
  // The script starts in scene 1: without its picture there is no script, and no scene is
  // reached; the others are shown all the same, as the author is building them.
  if (scenes[1].Picture.Name.empty()) map.Banner = NO_START_PICTURE_TEXT;
  const auto reached = ReachableScenes(scenes);
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    // Skipping leaves gaps, so a position in Scenes is not a scene number.
    if (scenes[n].Picture.Name.empty()) continue;
    // Rectangles do not matter here, so any factor will do.
    const SceneDescription d = DescribeScene(scenes, settings, n, 1, 1);
    MapScene scene;
    scene.Number = n;
    scene.Picture = d.Picture;
    scene.Start = n == 1;
    scene.Reachable = reached[n];
    Note(d.Entry, scene, map.Edges, ZONE_ON_ENTRY, EdgeKind::Entry, 0);
    for (const ClickZone& zone : d.Zones)
      Note(zone.Act, scene, map.Edges, zone.Slot, EdgeKind::Zone, 0);
    Note(d.Timer, scene, map.Edges, ZONE_TIMER, EdgeKind::Timer, d.Time);
    map.Scenes.push_back(std::move(scene));
  }
  return map;
}

void MarkCoverage(SceneMap& map, const PlayCoverage& coverage) {
  map.Covered = true;
  for (MapScene& scene : map.Scenes) scene.Unplayed = !coverage.SceneReached(scene.Number);
  // Judged by the slot the jump leaves from, not by whether its target was shown.
  for (MapEdge& edge : map.Edges) edge.Unplayed = !coverage.SlotReached(edge.From, edge.Slot);
}

// Works on its own copy, so maps that differ only in coverage come out equal under ==.
SceneMap WithoutCoverage(SceneMap map) {
  map.Covered = false;
  for (MapScene& scene : map.Scenes) scene.Unplayed = false;
  for (MapEdge& edge : map.Edges) edge.Unplayed = false;
  return map;
}

CoverageCount CountCoverage(const SceneMap& map) {
  CoverageCount count;
  count.Scenes = static_cast<int>(map.Scenes.size());
  count.Jumps = static_cast<int>(map.Edges.size());
  for (const MapScene& scene : map.Scenes) count.ScenesPlayed += scene.Unplayed ? 0 : 1;
  for (const MapEdge& edge : map.Edges) count.JumpsPlayed += edge.Unplayed ? 0 : 1;
  return count;
}

std::string EdgeLabel(const MapEdge& edge, MapWords words) {
  const bool user = words == MapWords::User;
  switch (edge.Kind) {
    case EdgeKind::Entry:
      return user ? Tr("入ったとき") : "入ったとき";
    case EdgeKind::Zone:
      // NumberText's leading blank stays here as the space before the number.
      return user ? Tr("ゾーン%1", {NumberText(edge.Slot)}) : "ゾーン" + NumberText(edge.Slot);
    case EdgeKind::Timer:
      break;
  }
  // As the time label of the main window, without its leading blank.
  std::string seconds = NumberTextSingle(edge.Time / 10.0f);
  // A stored time of 25 gives " 2.5" and so "2.5 sec"; 5 gives ".5 sec".
  if (!seconds.empty() && seconds[0] == ' ') seconds.erase(0, 1);
  return seconds + " sec";
}

std::string EdgeFault(const MapEdge& edge, MapWords words) {
  if (edge.Valid) return {};
  // The generator's text in Japanese, whose words the file keeps; the same sentence translated.
  if (words == MapWords::File) return FaultyJumpText(edge.From, edge.Slot);
  // Entry and timer slots are also named by number here, unlike in EdgeLabel.
  return Tr("シーン%1のゾーン%2のジャンプ先がありません。",
            {NumberText(edge.From), NumberText(edge.Slot)});
}

}  // namespace vemo
