// The scene map laid out and drawn by Graphviz's dot: positions for the map window, SVG or PNG
// for vemoc. Graphviz is not thread-safe: one thread of a process calls these.
#pragma once

#include <chrono>
#include <string>

#include "map/graph.h"

namespace vemo {

// Positions of every node and edge for the window, with the DOT text's sizes and ranking; the
// labels are left out, so that they cost no ranks, and placed by the window in the middle of
// each line.
MapLayout LayOutSceneMap(const SceneMap& map);

enum class MapFormat { Dot, Svg, Png };
// How long Graphviz may take to draw a map as SVG or PNG before it is stopped.
constexpr std::chrono::milliseconds kMapDrawLimit{30000};
// The map drawn by Graphviz in the given format (Dot is MapDotText itself), in a child process
// ended after kMapDrawLimit. False with a reason in *error when Graphviz cannot draw it.
bool RenderSceneMap(const SceneMap& map, const std::string& title, MapFormat format,
                    std::string* out, std::string* error);
// Test seam: another limit, and a child that never ends, as Graphviz on a graph it cannot finish.
void SetDrawLimitForTesting(std::chrono::milliseconds limit, bool child_hangs);

}  // namespace vemo
