// The scene map laid out off the user-interface thread. Graphviz is not thread-safe, so one
// worker thread of the editor opens the map module and makes every layout; a map asked for while
// a layout runs waits, and only the newest one waiting is laid out next.
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "map/graph.h"
#include "map/scenemap.h"

namespace vemo {

// Makes the calling thread one that never takes the processor from another when it wakes up, so
// that waking a worker does not stop the user-interface thread in the middle of an event.
void MakeThreadYield();

class MapLayouter : public QObject {
  Q_OBJECT
 public:
  static MapLayouter* Instance();
  ~MapLayouter() override;

  // Lays `map` out after the layout that runs now, replacing any map still waiting. Returns the
  // number that ready() carries for it.
  std::uint64_t Request(const SceneMap& map);
  // Frees a layout no longer drawn on the worker: the thousands of blocks of a large one would
  // keep the user-interface thread for most of a millisecond.
  void Discard(std::shared_ptr<const MapLayout> layout);

  // Test seams: a held worker takes up the next map waiting and holds it until released, as a
  // long layout would; the layouts taken up and those made.
  void HoldForTesting(bool held);
  int LayoutsStartedForTesting() const;
  int LayoutsMadeForTesting() const;

 signals:
  // On the user-interface thread, for request `number` (a newer one may be waiting already).
  void ready(std::uint64_t number, std::shared_ptr<const MapLayout> layout);

 private:
  explicit MapLayouter(QObject* parent);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::pair<std::uint64_t, SceneMap>> waiting_;
  std::vector<std::shared_ptr<const MapLayout>> discarded_;
  std::uint64_t last_number_ = 0;
  bool held_ = false, stopping_ = false;
  int started_ = 0, made_ = 0;
  std::thread thread_;
};

}  // namespace vemo
