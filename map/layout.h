// The scene map laid out and drawn by Graphviz's dot: positions for the map window, SVG or PNG
// for vemoc. Graphviz is not thread-safe: one thread of a process calls these.
#pragma once

#include <string>

#include "map/graph.h"

namespace vemo {

// Positions of every node and edge for the window, with the DOT text's sizes and ranking; the
// labels are left out, so that they cost no ranks, and placed by the window in the middle of
// each line.
MapLayout LayOutSceneMap(const SceneMap& map);

enum class MapFormat { Dot, Svg, Png };
// The map drawn by Graphviz in the given format (Dot is MapDotText itself). False with a
// reason in *error when Graphviz cannot draw it.
bool RenderSceneMap(const SceneMap& map, const std::string& title, MapFormat format,
                    std::string* out, std::string* error);

}  // namespace vemo
