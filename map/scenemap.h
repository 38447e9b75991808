// The scenario as a graph: the scenes in use and every jump between them, read the way the
// script reads the model, so that the map shows what the generated script does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/scenario.h"
#include "play/coverage.h"

namespace vemo {

enum class EdgeKind { Entry, Zone, Timer };

// One jump command of one slot.
struct MapEdge {
  int16_t From = 0;
  int16_t Slot = 0;  // ZONE_ON_ENTRY, click zone 1 to 10, or ZONE_TIMER
  EdgeKind Kind = EdgeKind::Zone;
  int16_t Target = 0;  // as stored; only a valid jump names a scene of the map
  bool Valid = false;
  int16_t Time = 0;       // Timer: tenths of a second, as stored
  bool Unplayed = false;  // coverage is marked and no test play ran the slot
  bool operator==(const MapEdge&) const = default;
};

struct MapScene {
  int16_t Number = 0;
  FilePath Picture;
  bool Start = false;      // scene 1, where the script begins
  bool Reachable = false;  // some chain of jumps from scene 1 leads here
  bool Ends = false;       // some slot ends the scenario
  bool PlaysMidi = false;
  bool PlaysWave = false;
  bool Unplayed = false;  // coverage is marked and no test play showed the scene
  bool operator==(const MapScene&) const = default;
};

struct SceneMap {
  std::vector<MapScene> Scenes;  // the scenes with a picture, ascending
  std::vector<MapEdge> Edges;    // scene by scene, in slot order
  // Said above the scenes (UTF-8): why the script cannot start, or empty when it can.
  std::string Banner;
  // What test plays reached is marked (MarkCoverage): every scene and jump is played or not.
  bool Covered = false;
  const MapScene* Find(int16_t n) const;
  bool operator==(const SceneMap&) const = default;
};

SceneMap BuildSceneMap(const SceneArray& scenes, const ScenarioSettings& settings);

// The words of the map: the user's language for the window, or the file's, which are the same
// in every language (the DOT, SVG and PNG that vemoc map writes).
enum class MapWords { User, File };
// Marks each scene that no play showed and each jump whose slot no play ran as unplayed.
void MarkCoverage(SceneMap& map, const PlayCoverage& coverage);
// The map without its marks of coverage: what a layout depends on.
SceneMap WithoutCoverage(SceneMap map);

struct CoverageCount {
  int Scenes = 0, ScenesPlayed = 0;
  int Jumps = 0, JumpsPlayed = 0;  // jump commands, faulty ones included
  bool operator==(const CoverageCount&) const = default;
};
CoverageCount CountCoverage(const SceneMap& map);

// The edge's label as the main window names the slot (UTF-8): the entry condition, the zone
// or the waiting time.
std::string EdgeLabel(const MapEdge& edge, MapWords words = MapWords::User);
// The generator's message for a faulty jump; empty for a valid one.
std::string EdgeFault(const MapEdge& edge, MapWords words = MapWords::User);

}  // namespace vemo
