#include "platform/thumbnails.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vemo {

QPixmap ThumbnailCache::Get(const QString& file, QSize size) {
  namespace fs = std::filesystem;
  const fs::path path(QFile::encodeName(file).toStdString());
  std::error_code ec;
  Stamp stamp;
  stamp.size = static_cast<std::intmax_t>(fs::file_size(path, ec));
  if (ec) stamp.size = -1;
  const auto modified = fs::last_write_time(path, ec);
  if (!ec) stamp.modified = modified.time_since_epoch().count();

  if (const Entry* hit = cache_.object(file); hit && hit->stamp == stamp && hit->size == size)
    return hit->picture;

  auto entry = std::make_unique<Entry>();
  entry->stamp = stamp;
  entry->size = size;
  QImageReader reader(file);
  // The pixmap holds what a picture control would: a palette index past the end of a damaged
  // file's palette is clamped here, where drawing the decoded image would read beyond it.
  const QPixmap full = QPixmap::fromImage(reader.read());
  if (!full.isNull()) {
    // Drawn as the image control's paint draws a stretched picture, not with QImage::scaled,
    // whose area averaging gives other pixels.
    QImage scaled(
        size, full.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(QPoint(0, 0), size), full);
    painter.end();
    entry->picture = QPixmap::fromImage(std::move(scaled));
  }
  QPixmap picture = entry->picture;
  const qsizetype cost =
      picture.isNull() ? 1 : static_cast<qsizetype>(picture.width()) * picture.height() * 4;
  cache_.insert(file, entry.release(), cost);
  return picture;
}

}  // namespace vemo
