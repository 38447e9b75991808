// Bitmaps scaled down to one picture size, made on a few workers so that the user-interface thread
// never decodes, and kept twice: in memory for this run and in the desktop's shared thumbnail
// cache for the next one.
#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "workers/worker.h"

namespace vemo {

// What identifies one state of a file: a changed size or modification time means a new picture.
struct FileStamp {
  std::intmax_t size = -1;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& file);

// The desktop's shared thumbnail cache: $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when
// the variable is not set.
QString SharedThumbnailRoot();
// The shared thumbnail of file in one of the cache's sizes ("normal" up to 128 pixels, "large" up
// to 256, ...): a PNG named by the MD5 of the file's URI.
QString SharedThumbnailPath(const QString& file, const QString& flavour = "normal");

// The bitmap of file scaled to size as a stretching image control draws it, so that drawing the
// result at size shows the same pixels; a null image when the file cannot be read as a picture.
// A valid shared thumbnail that holds enough pixels is used instead of the file; a decoded file
// leaves its shared thumbnail, written atomically. Safe on any thread. *decoded tells whether
// the file itself was decoded. Without shared, the shared cache is not read (but written).
QImage MakeThumbnail(const QString& file, QSize size, bool* decoded = nullptr, bool shared = true);

class ThumbnailLoader : public QObject {
  Q_OBJECT
 public:
  // The one loader of the program; it lives as long as the application object.
  static ThumbnailLoader* Instance();
  // A loader of its own, for tests; the program uses Instance().
  explicit ThumbnailLoader(QObject* parent = nullptr);
  // Waits at most this long for a worker that is still busy.
  static constexpr int kExitWaitMs = 500;
  ~ThumbnailLoader() override;

  // The picture of file at size when it is known and file has not changed since: true, with
  // *picture set (null when the file cannot be read as a picture).
  bool Cached(const QString& file, QSize size, QPixmap* picture);
  // Asks for the picture; ready() follows unless every request for it is cancelled first.
  void Request(const QString& file, QSize size);
  // Withdraws one request; work that nobody waits for any more is skipped if it has not begun.
  void Cancel(const QString& file, QSize size);

  // For tests: forgets the pictures kept in memory, as a new run of the program would.
  void ClearMemory() { memory_.clear(); }
  // For tests: holds the workers before they begin a picture, so that requests stay pending.
  void SetPaused(bool paused);
  // For tests: runs on the worker as each picture begins (a worker that hangs).
  void SetWorkHookForTesting(std::function<void()> hook);
  // Files decoded so far (shared thumbnails not counted).
  int decodes() const { return state_->decodes.load(); }
  // No picture is being made or waited for.
  bool idle() const { return in_flight_ == 0; }
  // The workers, which the scene pictures share.
  Worker& worker() { return worker_; }

 signals:
  // picture is null when the file cannot be read as a picture.
  void ready(const QString& file, QSize size, const QPixmap& picture);

 private:
  struct Job {
    QString file;
    QSize size;
    int waiters = 0;
    // The file changed during this run: its shared thumbnail may be of the old file.
    bool fresh = false;
    std::atomic<bool> cancelled{false};
  };
  struct Entry {
    FileStamp stamp;
    QSize size;
    QPixmap picture;
  };
  void Finish(const std::shared_ptr<Job>& job, bool made, FileStamp stamp, const QImage& image);

  // A cell picture takes about 43 KB: this keeps some 780 cells, many pages back, and bounds the
  // memory of a folder of thousands of bitmaps.
  QCache<QString, Entry> memory_{32 * 1024 * 1024};
  QHash<QString, std::shared_ptr<Job>> jobs_;
  // Files whose picture in memory is of an older state of the file.
  QSet<QString> changed_;
  // Jobs handed to the workers whose end has not come back yet, cancelled ones included.
  int in_flight_ = 0;
  // What the workers share with the loader; it outlives the loader while a worker runs.
  struct State {
    std::mutex mutex;
    ThumbnailLoader* loader = nullptr;  // null once the loader is gone; under mutex
    std::atomic<int> decodes{0};
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool paused = false;
    std::function<void()> hook;
  };
  std::shared_ptr<State> state_;
  // Stopped with the loader; a thread still busy then is left to end with the process.
  Worker worker_;
};

}  // namespace vemo
