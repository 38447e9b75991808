/*
 * Decodes a picture from bytes in memory and flattens it onto white, so callers get an image
 * without transparency or a null one.
 */
#include "platform/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace vemo {

QImage OnWhite(const QImage& image) {
  // Returned in its own format; only images with alpha become RGB32.
  if (!image.hasAlphaChannel()) return image;
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, image);
  return opaque;
}

QImage DecodePicture(const QByteArray& bytes, QString* error) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = reader.errorString();
    return image;
  }
  return OnWhite(image);
}

}  // namespace vemo
