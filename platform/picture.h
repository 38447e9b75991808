// How a scene's picture is decoded, for the windows and for the published page alike: Qt's
// image reader with its defaults, clear parts laid on white. Qt GUI only, no widgets.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vemo {

// Opaque: the handles of the zone editor invert pixels, and a page shows it on any background.
QImage OnWhite(const QImage& image);
// The picture held in bytes, null when the reader takes none; *error then says why.
QImage DecodePicture(const QByteArray& bytes, QString* error = nullptr);

}  // namespace vemo
