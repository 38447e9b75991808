#include "platform/thumbnails.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QtMath>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/material.h"
#include "platform/folders.h"
#include "platform/picture.h"
#include "platform/pictures.h"

namespace vemo {

namespace {

// Each worker decodes into a buffer of its own: a large bitmap is then not mapped and unmapped
// again for every file, which stalls the program's other threads, the user-interface thread
// among them, on the memory map.
thread_local QImage tBuffer;

struct Flavour {
  const char* name;
  int pixels;
};
// The sizes of the shared cache, smallest first.
constexpr Flavour kFlavours[] = {
    {"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

QByteArray FileUri(const QString& file) {
  return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
}

// The picture as a pixmap made from it holds it: what a picture control draws. A palette index
// past the end of a damaged file's palette is clamped here, where drawing the decoded image
// would read beyond it.
QImage AsPixmapHoldsIt(QImage image) {
  if (image.depth() == 1 || !image.hasAlphaChannel())
    return std::move(image).convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  QImage argb = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return argb;
  }
  // Opaque after all, as a pixmap would find.
  argb.reinterpretAsFormat(QImage::Format_RGB32);
  return argb;
}

// Drawn as the image control's paint draws a stretched picture, not with QImage::scaled, whose
// area averaging gives other pixels.
QImage Stretch(const QImage& picture, QSize size) {
  QImage scaled(
      size, picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  scaled.fill(Qt::transparent);
  QPainter painter(&scaled);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), size), picture);
  painter.end();
  return scaled;
}

QSize FitInto(QSize picture, int pixels) {
  if (picture.width() <= pixels && picture.height() <= pixels) return picture;
  return picture.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The smallest size of the shared cache whose thumbnail of a picture of original pixels still
// fills the cell, or nullptr.
const Flavour* FlavourFor(QSize original, QSize cell) {
  if (!original.isValid()) return nullptr;
  for (const Flavour& f : kFlavours) {
    const QSize fitted = FitInto(original, f.pixels);
    if (fitted == original || (fitted.width() >= cell.width() && fitted.height() >= cell.height()))
      return &f;
  }
  return nullptr;
}

struct SharedKey {
  QByteArray uri;
  QString mtime;
  QString size;
};

SharedKey KeyOf(const QString& file) {
  const QFileInfo info(file);
  return {FileUri(file), QString::number(info.lastModified().toSecsSinceEpoch()),
          QString::number(info.size())};
}

// A folder of the shared cache is used only when it is this user's and nobody else may write to
// it: another user could otherwise plant thumbnails that show what they like.
bool TrustedFolder(const QString& folder) {
  struct stat st;
  return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool TrustedCache(const Flavour& flavour) {
  const QString root = SharedThumbnailRoot();
  return TrustedFolder(root) && TrustedFolder(root + '/' + flavour.name);
}

// A thumbnail of the shared cache, ours or another program's, when it is of this file as it is
// now, holds enough pixels for the cell and no more than its folder's size. The cache is input
// like any other: read as a material (no FIFO, no device, a bounded size), decoded from memory.
QImage ReadShared(const QString& path, const SharedKey& key, const Flavour& flavour, QSize original,
                  QSize cell) {
  std::string bytes, error;
  if (!ReadNativeMaterial(QFile::encodeName(path).toStdString(), Material::Thumbnail, &bytes,
                          &error))
    return {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device, "png");
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.width() > flavour.pixels || stored.height() > flavour.pixels)
    return {};
  QImage thumb = reader.read();
  if (thumb.isNull() || thumb.size() != stored) return {};
  if (thumb.text("Thumb::URI").toUtf8() != key.uri || thumb.text("Thumb::MTime") != key.mtime)
    return {};
  // Optional in the standard; when given it must agree.
  const QString size = thumb.text("Thumb::Size");
  if (!size.isEmpty() && size != key.size) return {};
  const bool whole = thumb.size() == original;
  if (!whole && (thumb.width() < cell.width() || thumb.height() < cell.height())) return {};
  return thumb;
}

void MakeFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return;
  QDir().mkpath(folder);
  // The standard wants the cache private to its user.
  for (QString f = folder; f.startsWith(SharedThumbnailRoot()); f = QFileInfo(f).path())
    QFile::setPermissions(f,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void WriteShared(const QString& path, const SharedKey& key, const Flavour& flavour, QImage thumb,
                 QSize original) {
  MakeFolder(QFileInfo(path).path());
  if (!TrustedCache(flavour)) return;
  thumb.setText("Thumb::URI", QString::fromUtf8(key.uri));
  thumb.setText("Thumb::MTime", key.mtime);
  thumb.setText("Thumb::Size", key.size);
  thumb.setText("Thumb::Image::Width", QString::number(original.width()));
  thumb.setText("Thumb::Image::Height", QString::number(original.height()));
  thumb.setText("Software", "Vemo");
  // Written beside the target and renamed over it, so another program never reads half a file.
  // Not synced to the disk: a thumbnail lost in a crash is only made again.
  QTemporaryFile out(path + ".XXXXXX");
  if (!out.open() || !thumb.save(&out, "png") || !out.flush()) return;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  std::error_code ec;
  std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                          QFile::encodeName(path).toStdString(), ec);
  if (!ec) out.setAutoRemove(false);
}

}  // namespace

FileStamp StampOf(const QString& file) {
  namespace fs = std::filesystem;
  const fs::path path(NativeName(file));
  std::error_code ec;
  FileStamp stamp;
  stamp.size = static_cast<std::intmax_t>(fs::file_size(path, ec));
  if (ec) stamp.size = -1;
  const auto modified = fs::last_write_time(path, ec);
  if (!ec) stamp.modified_ns = modified.time_since_epoch().count();
  return stamp;
}

QString SharedThumbnailRoot() {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  // The standard ignores a relative setting.
  if (cache.isEmpty() || QDir::isRelativePath(cache)) cache = QDir::homePath() + "/.cache";
  return QDir::cleanPath(cache + "/thumbnails");
}

QString SharedThumbnailPath(const QString& file, const QString& flavour) {
  const QByteArray md5 = QCryptographicHash::hash(FileUri(file), QCryptographicHash::Md5).toHex();
  return SharedThumbnailRoot() + '/' + flavour + '/' + QString::fromLatin1(md5) + ".png";
}

QImage MakeThumbnail(const QString& file, QSize size, bool* decoded, bool shared) {
  if (decoded) *decoded = false;
  // A thumbnail that cannot be made shows as none; the image plug-ins' lines say nothing more.
  SetUpPictureDecoding();
  QuietImageLog quiet;
  // A scene picture already decoded for the picture window is only scaled.
  if (QImage whole; PictureCache::Cached(QFileInfo(file).absoluteFilePath(), &whole))
    return whole.isNull() ? QImage() : Stretch(whole, size);
  // Read as every material is, and decoded from memory. The head tells the picture's size, which
  // may lead to a shared thumbnail without reading the rest.
  constexpr long long kHead = 256 * 1024;
  const std::string native = NativeName(file);
  std::string bytes, error;
  if (!ReadNativeMaterialHead(native, Material::Bitmap, kHead, &bytes, &error)) return {};
  QSize original;
  {
    QByteArray head = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer device(&head);
    device.open(QIODevice::ReadOnly);
    original = QImageReader(&device).size();
  }
  // A name that Qt cannot spell (CP932 bytes) has no URI of its own for the shared cache.
  const bool spelt = native == file.toStdString();
  const Flavour* flavour = spelt ? FlavourFor(original, size) : nullptr;
  // Thumbnails of the cache's own files would feed on themselves.
  if (QFileInfo(file).absoluteFilePath().startsWith(SharedThumbnailRoot() + '/')) flavour = nullptr;
  SharedKey key;
  QString shared_path;
  if (flavour) {
    key = KeyOf(file);
    shared_path = SharedThumbnailPath(file, flavour->name);
    // The shared cache tells a file's time in whole seconds: a file rewritten within the second
    // would get its old picture back. Such a file is decoded, and its thumbnail written anew.
    QImage thumb = shared && TrustedCache(*flavour)
                       ? ReadShared(shared_path, key, *flavour, original, size)
                       : QImage();
    if (!thumb.isNull()) return Stretch(AsPixmapHoldsIt(std::move(thumb)), size);
  }

  if (static_cast<long long>(bytes.size()) == kHead &&
      !ReadNativeMaterial(native, Material::Bitmap, &bytes, &error))
    return {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  // Read no more than the cell and the shared thumbnail need, where the format can.
  if (original.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
    const int thumb_pixels = flavour ? flavour->pixels : 0;
    const double factor = std::max(
        {static_cast<double>(size.width()) / original.width(),
         static_cast<double>(size.height()) / original.height(),
         static_cast<double>(thumb_pixels) / std::max(original.width(), original.height())});
    if (factor < 1)
      reader.setScaledSize(QSize(std::max(1, qCeil(original.width() * factor)),
                                 std::max(1, qCeil(original.height() * factor))));
  }
  QImage& buffer = tBuffer;
  if (decoded) *decoded = true;
  if (!reader.read(&buffer)) {
    buffer = QImage();
    return {};
  }
  const QImage full = buffer.format() == QImage::Format_RGB32 ? buffer : AsPixmapHoldsIt(buffer);
  if (flavour) {
    const QSize fitted = FitInto(full.size(), flavour->pixels);
    WriteShared(shared_path, key, *flavour,
                fitted == full.size()
                    ? full
                    : full.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                original);
  }
  return Stretch(full, size);
}

ThumbnailLoader* ThumbnailLoader::Instance() {
  static QPointer<ThumbnailLoader> loader;
  if (!loader) loader = new ThumbnailLoader(QCoreApplication::instance());
  return loader;
}

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent),
      state_(std::make_shared<State>()),
      // A few threads: a large bitmap takes tens of megabytes while it is decoded. Idle ones
      // soon free their decoding buffers.
      worker_("vemo-thumbnails", {.threads = std::clamp(QThread::idealThreadCount() / 2, 2, 4),
                                  .at_idle = [] { tBuffer = QImage(); },
                                  .idle_ms = 2000}) {
  state_->loader = this;
}

ThumbnailLoader::~ThumbnailLoader() {
  for (const auto& job : jobs_) job->cancelled = true;
  {
    // From here on no worker hands a result to this object.
    std::lock_guard lock(state_->mutex);
    state_->loader = nullptr;
  }
  SetPaused(false);
  // A worker that is still reading (a slow disk, a network folder that hangs) must not hold up
  // the program's end: after a short wait its thread is left to end with the process. It holds
  // only what it shares with this object through state_ and its job.
  worker_.Stop(kExitWaitMs);
}

void ThumbnailLoader::SetPaused(bool paused) {
  {
    std::lock_guard lock(state_->gate_mutex);
    state_->paused = paused;
  }
  state_->gate.notify_all();
}

void ThumbnailLoader::SetWorkHookForTesting(std::function<void()> hook) {
  std::lock_guard lock(state_->gate_mutex);
  state_->hook = std::move(hook);
}

bool ThumbnailLoader::Cached(const QString& file, QSize size, QPixmap* picture) {
  const Entry* hit = memory_.object(file);
  if (!hit || hit->size != size) return false;
  if (!(hit->stamp == StampOf(file))) {
    changed_.insert(file);
    return false;
  }
  *picture = hit->picture;
  return true;
}

void ThumbnailLoader::Request(const QString& file, QSize size) {
  std::shared_ptr<Job>& job = jobs_[file];
  if (job && job->size != size) {
    job->cancelled = true;
    job.reset();
  }
  if (job) {
    ++job->waiters;
    return;
  }
  job = std::make_shared<Job>();
  job->fresh = changed_.remove(file);
  job->file = file;
  job->size = size;
  job->waiters = 1;
  ++in_flight_;
  worker_.Post([state = state_, job] {
    std::function<void()> hook;
    {
      std::unique_lock lock(state->gate_mutex);
      state->gate.wait(lock, [&state] { return !state->paused; });
      hook = state->hook;
    }
    if (hook) hook();
    FileStamp stamp;
    QImage image;
    bool made = false;
    if (!job->cancelled) {
      stamp = StampOf(job->file);
      bool decoded = false;
      image = MakeThumbnail(job->file, job->size, &decoded, !job->fresh);
      if (decoded) ++state->decodes;
      made = true;
    }
    std::lock_guard lock(state->mutex);
    if (ThumbnailLoader* loader = state->loader)
      QMetaObject::invokeMethod(
          loader, [loader, job, stamp, image, made] { loader->Finish(job, made, stamp, image); },
          Qt::QueuedConnection);
  });
}

void ThumbnailLoader::Cancel(const QString& file, QSize size) {
  auto it = jobs_.find(file);
  if (it == jobs_.end() || (*it)->size != size) return;
  if (--(*it)->waiters > 0) return;
  (*it)->cancelled = true;
  jobs_.erase(it);
}

void ThumbnailLoader::Finish(const std::shared_ptr<Job>& job, bool made, FileStamp stamp,
                             const QImage& image) {
  --in_flight_;
  if (!made) return;
  auto entry = std::make_unique<Entry>();
  entry->stamp = stamp;
  entry->size = job->size;
  entry->picture = QPixmap::fromImage(image);
  const QPixmap picture = entry->picture;
  const qsizetype cost =
      picture.isNull() ? 1 : static_cast<qsizetype>(picture.width()) * picture.height() * 4;
  // Kept also when nobody waits any more: the work is done, and the page may come back.
  memory_.insert(job->file, entry.release(), cost);
  auto it = jobs_.find(job->file);
  if (it == jobs_.end() || *it != job) return;
  jobs_.erase(it);
  emit ready(job->file, job->size, picture);
}

}  // namespace vemo
