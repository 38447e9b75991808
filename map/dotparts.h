// What the DOT text and the layout share, so that both size and rank a map alike.
#pragma once

#include <string>
#include <vector>

#include "map/graph.h"

namespace vemo {

// Sizes in inches, as Graphviz takes them; the window draws a scene in the same box.
inline constexpr char kNodeSep[] = "0.6";
inline constexpr char kRankSep[] = "0.7";
inline constexpr char kSceneWidth[] = "1.5";
inline constexpr char kSceneHeight[] = "1.45";
inline constexpr char kStubSize[] = "0.12";

std::string NodeId(int16_t scene);
// The node of a faulty jump's stub.
std::string StubId(const MapEdge& jump);
// Edges of a breadth-first forest, scene 1 first, then each scene no jump from it reaches: dot
// ranks along these only, so that a scene stands one rank below where it is first reached and
// back jumps do not stretch the map.
std::vector<bool> RankingEdges(const SceneMap& map, const std::vector<DrawnEdge>& edges);

}  // namespace vemo
