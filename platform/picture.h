// How a scene's picture is decoded, for the windows and for the published page alike: Qt's
// image reader with its defaults, clear parts laid on white. Qt GUI only, no widgets.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "base/material.h"

namespace vemo {

// The pixels of the largest uncompressed 24-bit bitmap within the bitmap's file size: a picture
// may decode to no more, in any format. The reader's allocation limit (megabytes of 32-bit
// pixels) is set to match; Qt's own default would refuse a 6000 x 6000 bitmap.
inline constexpr long long MAX_PICTURE_PIXELS = MAX_BITMAP_BYTES / 3;
inline constexpr int MAX_PICTURE_MEGABYTES =
    static_cast<int>((MAX_PICTURE_PIXELS * 4 + (1 << 20) - 1) >> 20);

// Sets the reader's allocation limit and the log filter below; once, and before the first
// decode of every thread (DecodePicture calls it itself). The editor calls it at start-up.
void SetUpPictureDecoding();

// While one lives, what Qt's image plug-ins (and the libraries behind them) log on this thread is
// kept from stderr: what went wrong reaches the user in the program's own message.
class QuietImageLog {
 public:
  QuietImageLog();
  ~QuietImageLog();
  QuietImageLog(const QuietImageLog&) = delete;
  QuietImageLog& operator=(const QuietImageLog&) = delete;
  // The last line the libraries logged meanwhile; empty for none.
  QString last() const;
};

// Opaque: the handles of the zone editor invert pixels, and a page shows it on any background.
QImage OnWhite(const QImage& image);
// The picture held in bytes, null when the reader takes none; *error then says why.
QImage DecodePicture(const QByteArray& bytes, QString* error = nullptr);

}  // namespace vemo
