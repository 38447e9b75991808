#include "platform/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "base/tr.h"

namespace vemo {

namespace {

QString Qs(const std::string& utf8) { return QString::fromStdString(utf8); }

thread_local int tQuiet = 0;
thread_local QString tLastLine;
QtMessageHandler gPrevious = nullptr;

void FilterImageLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (tQuiet > 0 && type != QtFatalMsg) {
    tLastLine = text;
    return;
  }
  if (gPrevious) gPrevious(type, context, text);
}

// The CRC of PNG chunks (ISO 3309, reflected 0xEDB88320).
quint32 Crc32(const char* data, qsizetype size) {
  static const auto table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < size; ++i)
    c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

quint32 BigEndian32(const char* p) {
  return static_cast<quint32>(static_cast<unsigned char>(p[0])) << 24 |
         static_cast<quint32>(static_cast<unsigned char>(p[1])) << 16 |
         static_cast<quint32>(static_cast<unsigned char>(p[2])) << 8 |
         static_cast<quint32>(static_cast<unsigned char>(p[3]));
}

// The PNG library writes its fatal errors straight to stderr, past Qt's log: a cut or damaged
// file, the usual cases, is said here instead, before the reader sees it. Empty when the chunks
// are whole up to IEND and every critical one has its CRC.
QString PngDamage(const QByteArray& bytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!bytes.startsWith(QByteArray::fromRawData(kSignature, 8))) return {};
  for (qsizetype at = 8;;) {
    if (bytes.size() - at < 12) return Qs(Tr("PNGのデータが最後のチャンクの前で終わっています"));
    const quint32 length = BigEndian32(bytes.constData() + at);
    if (length > static_cast<quint32>(bytes.size() - at - 12))
      return Qs(Tr("PNGのデータがチャンクの途中で終わっています"));
    const char* type = bytes.constData() + at + 4;
    const bool critical = (type[0] & 0x20) == 0;
    if (critical &&
        Crc32(type, 4 + static_cast<qsizetype>(length)) != BigEndian32(type + 4 + length))
      return Qs(Tr("PNGのデータのチャンクが壊れています (%1: CRCエラー)",
                   {QString::fromLatin1(type, 4).toStdString()}));
    if (std::memcmp(type, "IEND", 4) == 0) return {};
    at += 12 + static_cast<qsizetype>(length);
  }
}

QByteArray FormatByContent(const QByteArray& bytes) {
  static const struct {
    const char* magic;
    const char* format;
  } kFormats[] = {{"BM", "bmp"},
                  {"\x89PNG\r\n\x1a\n", "png"},
                  {"\xff\xd8\xff", "jpeg"},
                  {"GIF87a", "gif"},
                  {"GIF89a", "gif"}};
  for (const auto& f : kFormats)
    if (bytes.startsWith(f.magic)) return f.format;
  return {};
}

}  // namespace

void SetUpPictureDecoding() {
  static std::once_flag once;
  std::call_once(once, [] {
    QImageReader::setAllocationLimit(MAX_PICTURE_MEGABYTES);
    gPrevious = qInstallMessageHandler(FilterImageLog);
  });
}

QuietImageLog::QuietImageLog() {
  if (tQuiet++ == 0) tLastLine.clear();
}
QuietImageLog::~QuietImageLog() { --tQuiet; }
QString QuietImageLog::last() const { return tLastLine; }

QImage OnWhite(const QImage& image) {
  // Returned in its own format; only images with alpha become RGB32.
  if (!image.hasAlphaChannel()) return image;
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, image);
  return opaque;
}

QImage DecodePicture(const QByteArray& bytes, QString* error) {
  SetUpPictureDecoding();
  QuietImageLog quiet;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (const QString damage = PngDamage(bytes); !damage.isEmpty()) {
    if (error) *error = damage;
    return {};
  }
  // A reader left to guess asks every image format plug-in first, loading each of them; the
  // formats known by their first bytes go straight to their own reader.
  const QByteArray format = FormatByContent(bytes);
  QImageReader reader(&buffer, format);
  if (!format.isEmpty()) reader.setAutoDetectImageFormat(false);
  // Said in pixels, which the author can change, before the reader refuses the allocation.
  if (const QSize size = reader.size();
      size.isValid() && static_cast<long long>(size.width()) * size.height() > MAX_PICTURE_PIXELS) {
    if (error)
      *error = Qs(Tr("%1 x %2 ピクセルで、画像の上限の %3 ピクセルを超えています",
                     {std::to_string(size.width()), std::to_string(size.height()),
                      std::to_string(MAX_PICTURE_PIXELS)}));
    return {};
  }
  QImage image = reader.read();
  if (image.isNull()) {
    // The reader's own words are English and name nothing the author can act on: ours instead.
    if (error)
      *error = Qs(reader.error() == QImageReader::UnsupportedFormatError
                      ? Tr("この形式の画像は読めません")
                      : Tr("画像のデータを読めません"));
    return image;
  }
  return OnWhite(image);
}

}  // namespace vemo
