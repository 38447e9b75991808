#include "platform/maplayout.h"

#include <pthread.h>
#include <sched.h>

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

void MakeThreadYield() {
  // A batch thread is scheduled as any other, but is not run in place of the thread that woke
  // it; failing that, it stays as it was.
  sched_param param{};
  sched_setscheduler(0, SCHED_BATCH, &param);
}

MapLayouter* MapLayouter::Instance() {
  static QPointer<MapLayouter> layouter;
  if (!layouter) layouter = new MapLayouter(QCoreApplication::instance());
  return layouter;
}

MapLayouter::MapLayouter(QObject* parent) : QObject(parent), thread_([this] { Work(); }) {}

MapLayouter::~MapLayouter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();  // a layout takes milliseconds: the exit waits no longer than that
}

std::uint64_t MapLayouter::Request(const SceneMap& map) {
  std::uint64_t number;
  {
    std::lock_guard lock(mutex_);
    number = ++last_number_;
    waiting_.emplace(number, map);
  }
  wake_.notify_all();
  return number;
}

void MapLayouter::Discard(std::shared_ptr<const MapLayout> layout) {
  if (!layout) return;
  {
    std::lock_guard lock(mutex_);
    discarded_.push_back(std::move(layout));
  }
  wake_.notify_all();
}

void MapLayouter::HoldForTesting(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

int MapLayouter::LayoutsMadeForTesting() const {
  std::lock_guard lock(mutex_);
  return made_;
}

int MapLayouter::LayoutsStartedForTesting() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void MapLayouter::Work() {
  pthread_setname_np(pthread_self(), "vemo-map");  // for whoever looks at the threads
  MakeThreadYield();
  for (;;) {
    std::pair<std::uint64_t, SceneMap> job;
    std::vector<std::shared_ptr<const MapLayout>> discarded;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || waiting_ || !discarded_.empty(); });
      if (stopping_) return;
      discarded.swap(discarded_);
    }
    discarded.clear();  // freed here, outside the lock
    {
      std::unique_lock lock(mutex_);
      if (stopping_) return;
      if (!waiting_) continue;
      job = std::move(*waiting_);
      waiting_.reset();
      ++started_;
      wake_.wait(lock, [this] { return stopping_ || !held_; });
      if (stopping_) return;
    }
    auto layout = std::make_shared<const MapLayout>(LayOut(job.second));
    {
      std::lock_guard lock(mutex_);
      ++made_;
    }
    const std::uint64_t number = job.first;
    QMetaObject::invokeMethod(
        this, [this, number, layout] { emit ready(number, layout); }, Qt::QueuedConnection);
  }
}

}  // namespace vemo
