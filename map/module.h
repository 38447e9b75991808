// The interface of the map module, the shared object through which the editor reaches Graphviz
// only once it shows a map (vemoc links the layout directly).
#pragma once

#include "map/graph.h"

namespace vemo {

struct MapModule {
  // Raised whenever the interface or the structures it passes change, so that a module of
  // another build is refused rather than misread.
  static constexpr int kVersion = 2;
  static constexpr const char* kName = "vemo-map";
  // LayOutSceneMap; Graphviz is not thread-safe: one thread calls it.
  MapLayout (*LayOut)(const SceneMap& map);
};

}  // namespace vemo
