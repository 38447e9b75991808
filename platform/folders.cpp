#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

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
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

bool ReadFolder(const QString& folder, QStringList* dirs, QStringList* files, QString* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(FsPath(folder), ec);
  if (ec) {
    if (error) *error = QString::fromLocal8Bit(ec.message());
    return false;
  }
  QStringList found_dirs, found_files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
    if (name.startsWith('.')) continue;
    std::error_code type_ec;
    // Links count as what they point to, as in a file manager.
    if (it->is_directory(type_ec))
      found_dirs << name;
    else if (it->is_regular_file(type_ec))
      found_files << name;
  }
  if (ec) {
    if (error) *error = QString::fromLocal8Bit(ec.message());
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
  QString current = QDir::currentPath();
  return DriveOf(current) == drive ? current : drive;
}

}  // namespace vemo
