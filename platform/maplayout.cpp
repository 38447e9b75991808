/*
 * Hands a copy of each requested map to the worker thread, lays it out there through the map
 * module and brings the result back as a signal on this object's thread.
 */
#include "platform/maplayout.h"

#include <QCoreApplication>
#include <QPointer>
#include <string>

#include "map/module.h"
#include "platform/module.h"

namespace vemo {

namespace {

MapLayout LayOut(const SceneMap& map) {
  std::string error;
  const MapModule* module = OpenModule<MapModule>(&error);
  if (module == nullptr) {
    // Only a broken installation gets here: said on the window and to whoever runs it.
    qWarning("vemo: the map module cannot be opened: %s", error.c_str());
    MapLayout layout;
    layout.Edges = DrawnEdges(map);
    layout.Error = "Graphviz could not be loaded: " + error;
    return layout;
  }
  return module->LayOut(map);
}

}  // namespace

MapLayouter* MapLayouter::Instance() {
  static QPointer<MapLayouter> layouter;
  // The application owns the object; once it is deleted the pointer reads null and a later call
  // makes another.
  if (!layouter) layouter = new MapLayouter(QCoreApplication::instance());
  return layouter;
}

MapLayouter::MapLayouter(QObject* parent) : QObject(parent) {}

std::uint64_t MapLayouter::Request(const SceneMap& map) {
  return worker_.Request([this, map](std::uint64_t number) -> Worker::Deliver {
    auto layout = std::make_shared<const MapLayout>(LayOut(map));
    return [this, number, layout] {
      QMetaObject::invokeMethod(
          this, [this, number, layout] { emit ready(number, layout); }, Qt::QueuedConnection);
    };
  });
}

void MapLayouter::Discard(std::shared_ptr<const MapLayout> layout) {
  // The empty job exists for its capture: the reference goes when the job does, so the caller
  // should keep none.
  if (layout) worker_.Post([layout = std::move(layout)] {});
}

}  // namespace vemo
