// The scene map laid out off the user-interface thread. Graphviz is not thread-safe, so one
// worker thread of the editor opens the map module and makes every layout; a map asked for while
// a layout runs waits, and only the newest one waiting is laid out next.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "map/graph.h"
#include "map/scenemap.h"
#include "workers/worker.h"

namespace vemo {

class MapLayouter : public QObject {
  Q_OBJECT
 public:
  static MapLayouter* Instance();

  // Lays `map` out after the layout that runs now, replacing any map still waiting. Returns the
  // number that ready() carries for it.
  std::uint64_t Request(const SceneMap& map);
  // Frees a layout no longer drawn on the worker: the thousands of blocks of a large one would
  // keep the user-interface thread for most of a millisecond.
  void Discard(std::shared_ptr<const MapLayout> layout);

  // Test seams: a held worker takes up the next map waiting and holds it until released, as a
  // long layout would; the layouts taken up and those made.
  void HoldForTesting(bool held) { worker_.HoldForTesting(held); }
  int LayoutsStartedForTesting() const { return worker_.StartedForTesting(); }
  int LayoutsMadeForTesting() const { return worker_.DoneForTesting(); }

 signals:
  // On the user-interface thread, for request `number` (a newer one may be waiting already).
  void ready(std::uint64_t number, std::shared_ptr<const MapLayout> layout);

 private:
  explicit MapLayouter(QObject* parent);

  // Joined before the object goes: a layout takes milliseconds, the exit waits no longer.
  Worker worker_{"vemo-map"};
};

}  // namespace vemo
