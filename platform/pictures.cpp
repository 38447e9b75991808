#include "platform/pictures.h"

#include <QCache>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include "base/textfile.h"
#include "platform/folders.h"

namespace vemo {

namespace {

struct Entry {
  FileStamp stamp;
  QImage image;
};

// The pictures themselves live as long as the process: the thumbnail workers read them, and may
// still do so while the application object goes away.
struct Store {
  std::mutex mutex;
  QCache<QString, Entry> memory{PictureCache::MAX_BYTES};
};
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

// Kept in the form that windows paint by copying rows: a paletted bitmap would be converted
// again at every paint, on the user-interface thread.
QImage DecodeForScreen(const QString& file) {
  QImage image = ReadScenePicture(file);
  if (!image.isNull() && image.format() != QImage::Format_RGB32)
    image.convertTo(QImage::Format_RGB32);
  return image;
}

qsizetype CostOf(const QImage& image) {
  return image.isNull() ? 1 : std::max<qsizetype>(1, image.sizeInBytes());
}

}  // namespace

QString PictureFileOf(std::string_view cp932_path) {
  std::string native;
  if (cp932_path.empty() || !NativePath(cp932_path, &native)) return {};
  return QFileInfo(ShownName(native)).absoluteFilePath();
}

PictureCache* PictureCache::Instance() {
  static QPointer<PictureCache> cache;
  if (!cache) cache = new PictureCache(QCoreApplication::instance());
  return cache;
}

PictureCache::PictureCache(QObject* parent) : QObject(parent) { link_->cache = this; }

PictureCache::~PictureCache() {
  {
    std::lock_guard lock(link_->mutex);
    link_->cache = nullptr;
  }
  for (const auto& job : jobs_) job->cancelled = true;
  SetHeld(false);
}

bool PictureCache::Cached(const QString& file, QImage* image) {
  const FileStamp now = StampOf(file);
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  const Entry* hit = store.memory.object(file);
  if (!hit || !(hit->stamp == now)) return false;
  *image = hit->image;
  return true;
}

void PictureCache::Keep(const QString& file, FileStamp stamp, const QImage& image) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.memory.insert(file, new Entry{stamp, image}, CostOf(image));
}

void PictureCache::Request(const QString& file) {
  if (jobs_.contains(file)) return;
  auto job = std::make_shared<Job>();
  job->file = file;
  jobs_.insert(file, job);
  ++in_flight_;
  ThumbnailLoader::Instance()->worker().Post([this, job, link = link_] {
    {
      std::unique_lock lock(link->gate_mutex);
      link->gate.wait(lock, [&link, &job] { return !link->held || job->cancelled; });
    }
    FileStamp stamp;
    QImage image;
    const bool made = !job->cancelled;
    if (made) {
      stamp = StampOf(job->file);
      image = DecodeForScreen(job->file);
      ++link->decodes;
    }
    std::lock_guard lock(link->mutex);
    if (link->cache)
      QMetaObject::invokeMethod(
          link->cache, [this, job, made, stamp, image] { Finish(job, made, stamp, image); },
          Qt::QueuedConnection);
  });
}

void PictureCache::Cancel(const QString& file) {
  auto it = jobs_.find(file);
  if (it == jobs_.end()) return;
  (*it)->cancelled = true;
  jobs_.erase(it);
  // Taken so that a held worker cannot miss the wake-up between its test and its wait.
  { std::lock_guard lock(link_->gate_mutex); }
  link_->gate.notify_all();
}

void PictureCache::Finish(const std::shared_ptr<Job>& job, bool made, FileStamp stamp,
                          const QImage& image) {
  --in_flight_;
  if (!made) return;
  // Kept also when nobody waits any more: the author may come back to that scene.
  Keep(job->file, stamp, image);
  auto it = jobs_.find(job->file);
  if (it == jobs_.end() || *it != job) return;
  jobs_.erase(it);
  emit ready(job->file, image);
}

QImage PictureCache::Take(const QString& file) {
  QImage image;
  if (Cached(file, &image)) return image;
  const FileStamp stamp = StampOf(file);
  image = DecodeForScreen(file);
  ++link_->decodes;
  Keep(file, stamp, image);
  return image;
}

void PictureCache::SetHeld(bool held) {
  {
    std::lock_guard lock(link_->gate_mutex);
    link_->held = held;
  }
  link_->gate.notify_all();
}

void PictureCache::Clear() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.memory.clear();
}

}  // namespace vemo
