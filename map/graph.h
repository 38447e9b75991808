// The scene map as Graphviz's dot sees it: what is drawn, the DOT text, and the positions that
// a layout (map/layout.h) gives the map window. Qt-free and Graphviz-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/tr.h"
#include "map/scenemap.h"

namespace vemo {

// What is drawn as one line: the jumps of one kind from one scene to one target (valid jumps),
// or a single faulty jump, drawn as a stub of its own.
struct DrawnEdge {
  int16_t From = 0;
  int16_t To = 0;  // the target scene; 0 for a stub
  EdgeKind Kind = EdgeKind::Zone;
  bool Valid = true;
  std::vector<std::size_t> Jumps;  // indexes into SceneMap::Edges
  std::string Label;               // UTF-8, one line per jump
  std::string Fault;               // the generator's message of a stub
  bool Unplayed = false;           // coverage is marked and no play ran any of its jumps
  bool operator==(const DrawnEdge&) const = default;
};

std::vector<DrawnEdge> DrawnEdges(const SceneMap& map, MapWords words = MapWords::User);

// The mark of a scene or a line that no test play reached (UTF-8).
inline constexpr char UNPLAYED_MARK[] = VEMO_TR_NOOP("未再生");

// The second line of a scene's box (UTF-8): 開始, 到達できない, 終了, MIDI, WAVE as they apply.
std::string SceneMarks(const MapScene& scene, MapWords words = MapWords::User);
// The first line of a scene's box: シーン N.
std::string SceneLabel(int16_t scene, MapWords words = MapWords::User);

// The map as Graphviz DOT text (UTF-8). `title` (UTF-8) heads the picture when not empty.
std::string MapDotText(const SceneMap& map, const std::string& title);

struct MapPoint {
  double X = 0, Y = 0;  // points, y growing downwards
  bool operator==(const MapPoint&) const = default;
};

struct LaidNode {
  int16_t Scene = 0;     // 0 for the stub of a faulty jump
  std::size_t Edge = 0;  // a stub's drawn edge
  MapPoint Centre;
  double Width = 0, Height = 0;
};

struct LaidEdge {
  std::size_t Edge = 0;  // index into the drawn edges
  // Cubic Bezier pieces: start, then two control points and an end point per piece.
  std::vector<MapPoint> Curve;
  bool Arrow = false;
  MapPoint ArrowTip;  // where the arrow head points, beyond the curve's end
  // The middle of its line as Graphviz routed it, one point for all the kinds of jump that the
  // line carries; their labels stand there one under the other, this one in row LabelRow (from
  // 0) of LabelRows. The window stacks them by the height of its own text.
  MapPoint LabelAt;
  int LabelRow = 0;
  int LabelRows = 1;
  bool operator==(const LaidEdge&) const = default;
};

struct MapLayout {
  double Width = 0, Height = 0;
  std::vector<DrawnEdge> Edges;
  std::vector<LaidNode> Nodes;
  std::vector<LaidEdge> Lines;
  std::string Error;  // Graphviz refused the graph (never expected)
};

}  // namespace vemo
