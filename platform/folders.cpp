#include "platform/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStorageInfo>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/cp932.h"
#include "base/textfile.h"

namespace vemo {

namespace {

// Case-insensitive first, then by the exact name. The folded keys are made once per name, not
// once per comparison.
void SortNames(QStringList* names) {
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(names->size());
  for (QString& name : *names) keyed.emplace_back(name.toCaseFolded(), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names->clear();
  for (auto& k : keyed) names->append(std::move(k.second));
}

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(NativeName(path));
}

QString Reason(const std::error_code& ec) {
  if (ec.category() == std::system_category() || ec.category() == std::generic_category())
    return QString::fromStdString(SystemReason(ec.value()));
  return QString::fromLocal8Bit(ec.message());
}

}  // namespace

QString ShownName(std::string_view native) {
  std::string utf8;
  if (!IsUtf8(native) && Cp932ToUtf8(native, &utf8)) return QString::fromStdString(utf8);
  return QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()));
}

std::string NativeName(const QString& shown) {
  const std::string utf8 = shown.toStdString();
  std::string cp932, native;
  if (Cp932FromNative(utf8, &cp932) && NativePath(cp932, &native)) return native;
  return utf8;
}

bool IsNativeFile(const QString& shown) {
  struct stat st;
  return ::stat(NativeName(shown).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SetNativeFile(QImageReader* reader, QFile* device, const QString& shown) {
  const std::string native = NativeName(shown);
  if (native == shown.toStdString()) {
    reader->setFileName(shown);
    return true;
  }
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && !device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
  reader->setDevice(device);
  return false;
}

QImage ReadImage(const QString& shown) {
  QImageReader reader;
  QFile device;
  SetNativeFile(&reader, &device, shown);
  return reader.read();
}

QString CurrentFolder() {
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? ShownName(cwd) : QDir::currentPath();
}

bool SetCurrentFolder(const QString& shown) { return ::chdir(NativeName(shown).c_str()) == 0; }

bool ModelName(const QString& shown, std::string* cp932) {
  return Cp932FromNative(shown.toStdString(), cp932);
}

bool ReadFolder(const QString& folder, QStringList* dirs, QStringList* files, QString* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(FsPath(folder), ec);
  if (ec) {
    if (error) *error = Reason(ec);
    return false;
  }
  QStringList found_dirs, found_files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    QString name = ShownName(it->path().filename().string());
    if (name.startsWith('.')) continue;
    std::error_code type_ec;
    // Links count as what they point to, as in a file manager.
    if (it->is_directory(type_ec))
      found_dirs << name;
    else if (it->is_regular_file(type_ec))
      found_files << name;
  }
  if (ec) {
    if (error) *error = Reason(ec);
    return false;
  }
  SortNames(&found_dirs);
  SortNames(&found_files);
  if (dirs) *dirs = std::move(found_dirs);
  if (files) *files = std::move(found_files);
  return true;
}

QString JoinNative(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith('/') || folder.endsWith(QDir::separator())) return folder + name;
  return folder + '/' + name;
}

QString ParentFolder(const QString& path) {
  QString clean = QDir::cleanPath(path);
  if (QDir(clean).isRoot()) return {};
  QString parent = QFileInfo(clean).path();
  return parent == clean ? QString() : parent;
}

QStringList MountedDrives() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    QString root = volume.rootPath();
    // Containers bind single files as volumes; only folders can be browsed.
    if (!QFileInfo(root).isDir() || roots.contains(root)) continue;
    roots << root;
  }
  QString root_of_root = QDir::rootPath();
  if (!roots.contains(root_of_root)) roots << root_of_root;
  std::sort(roots.begin(), roots.end());
  return roots;
}

QString DriveOf(const QString& path) {
  QStorageInfo volume(path);
  return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

QString CurrentFolderOfDrive(const QString& drive) {
  QString current = CurrentFolder();
  return DriveOf(current) == drive ? current : drive;
}

}  // namespace vemo
