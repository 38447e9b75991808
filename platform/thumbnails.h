// Bitmaps scaled down to one picture size, kept so that a page shown before needs no file read.
#pragma once

#include <QCache>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstdint>

namespace vemo {

class ThumbnailCache {
 public:
  // max_bytes bounds the pixels kept; the least recently used pictures go first.
  explicit ThumbnailCache(qsizetype max_bytes) : cache_(max_bytes) {}

  // The bitmap of file scaled to size as a stretching image control draws it, so that drawing
  // the result at size shows the same pixels; a null pixmap when the file cannot be read as a
  // picture. The file is read again when its size or modification time has changed.
  QPixmap Get(const QString& file, QSize size);

 private:
  struct Stamp {
    std::intmax_t size = -1;
    std::int64_t modified = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    QSize size;
    QPixmap picture;
  };

  QCache<QString, Entry> cache_;
};

}  // namespace vemo
