// Scene pictures decoded on the thumbnails' workers and kept for a while, so that choosing a
// scene never decodes on the user-interface thread and coming back to a scene (or undoing a step
// on it) does not decode again. The picture window, the test play and the thumbnails read the
// pictures from here.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/thumbnails.h"

namespace vemo {

// The key of a scene picture: the absolute shown path of a model path, empty when it has none.
QString PictureFileOf(std::string_view cp932_path);

class PictureCache : public QObject {
  Q_OBJECT
 public:
  // Decoded pixels kept: some three pictures of 4000 x 3000 or a hundred of 640 x 480. A picture
  // larger than this alone is shown but not kept.
  static constexpr qsizetype MAX_BYTES = 160LL << 20;

  // The one cache of the program; it lives as long as the application object.
  static PictureCache* Instance();
  ~PictureCache() override;

  // The picture of file (a shown, absolute path) when it is kept and file has not changed since:
  // true with *image set (null when the file cannot be read as a picture). Safe on any thread,
  // also while the cache object is made or destroyed.
  static bool Cached(const QString& file, QImage* image);
  // Asks for the picture; ready() follows unless the request is cancelled before it begins.
  void Request(const QString& file);
  // Withdraws the request for file; a decode that has begun still ends in the cache.
  void Cancel(const QString& file);
  // The picture now, decoded on the calling thread when it is not kept; for a caller that cannot
  // wait (the test play shows the scene it enters).
  QImage Take(const QString& file);

  // For tests: holds the decoders before they begin, so that requests stay pending.
  void SetHeld(bool held);
  // For tests: forgets every picture, as a new run of the program would.
  void Clear();
  // Files decoded so far.
  int decodes() const { return link_->decodes.load(); }
  // No decode is waiting or running.
  bool idle() const { return jobs_.isEmpty() && in_flight_ == 0; }

 signals:
  // image is null when the file cannot be read as a picture.
  void ready(const QString& file, const QImage& image);

 private:
  explicit PictureCache(QObject* parent);
  struct Job {
    QString file;
    std::atomic<bool> cancelled{false};
  };
  // What a worker reaches the cache through, and the test's gate: the workers may outlive the
  // cache object, so they reach nothing of it but this.
  struct Link {
    std::mutex mutex;
    PictureCache* cache = nullptr;
    std::atomic<int> decodes{0};
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool held = false;
  };
  static void Keep(const QString& file, FileStamp stamp, const QImage& image);
  void Finish(const std::shared_ptr<Job>& job, bool made, FileStamp stamp, const QImage& image);

  std::shared_ptr<Link> link_ = std::make_shared<Link>();
  QHash<QString, std::shared_ptr<Job>> jobs_;
  int in_flight_ = 0;
};

}  // namespace vemo
