/*
 * Lists folders and drives and reads pictures for a program that handles file names as text while
 * system calls take bytes. A path bound for a system call first goes through NativeName, and names
 * from getcwd and readdir come back through ShownName. The parent and drive helpers work on the
 * shown text through Qt. The process's current folder is shared state: SetCurrentFolder changes it
 * and CurrentFolderOfDrive reads it afresh.
 */
#include "platform/folders.h"

#include <dirent.h>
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
#include <cerrno>
#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/cp932.h"
#include "base/material.h"
#include "base/textfile.h"
#include "platform/picture.h"

namespace vemo {

namespace {

// Case-insensitive first, then by the exact name. The folded keys are made once per name, not
// once per comparison, and their first eight characters are packed into two numbers, which
// decide most comparisons without touching the strings.
struct SortKey {
  quint64 head[2];
  QString folded;
  QString name;
};

// Four UTF-16 units with the first one highest, so comparing the numbers compares the text. Places
// past the end count as 0: "ab" from 0 gives 0x0061006200000000, which sorts before "abc".
quint64 Pack(const QString& s, qsizetype from) {
  quint64 packed = 0;
  for (qsizetype i = from; i < from + 4; ++i)
    packed = (packed << 16) | (i < s.size() ? s[i].unicode() : 0);
  return packed;
}

void SortNames(QStringList* names) {
  std::vector<SortKey> keyed;
  keyed.reserve(names->size());
  for (QString& name : *names) {
    QString folded = name.toCaseFolded();
    // Braced values are evaluated left to right, so both Pack calls read folded before it is moved
    // away.
    keyed.push_back({{Pack(folded, 0), Pack(folded, 4)}, std::move(folded), std::move(name)});
  }
  std::sort(keyed.begin(), keyed.end(), [](const SortKey& a, const SortKey& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    // Reached only when the first eight units agree; the exact name then settles pairs such as "A"
    // and "a".
    if (const int c = QStringView(a.folded).compare(QStringView(b.folded)); c != 0) return c < 0;
    return a.name < b.name;
  });
  names->clear();
  names->reserve(static_cast<qsizetype>(keyed.size()));
  for (SortKey& k : keyed) names->append(std::move(k.name));
}

}  // namespace

// UTF-8 is tested first, so bytes valid in both encodings are read as UTF-8. Bytes valid in
// neither get replacement characters and cannot be turned back into the name.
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
  // The reader does not own device, so the caller must keep it alive while reading.
  // AutoCloseHandle passes the descriptor to device; if that open fails, it is closed here. A
  // failed open also returns false, so the result tells the route taken, not success.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && !device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
  reader->setDevice(device);
  return false;
}

QImage ReadScenePicture(const QString& shown) {
  std::string bytes, error;
  if (!ReadNativeMaterial(NativeName(shown), Material::Bitmap, &bytes, &error)) return {};
  // fromRawData does not copy, so bytes has to live until decoding ends.
  return DecodePicture(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
  // The entries' types come with the names; only links (and file systems that give no type)
  // need a look at what they point to, as in a file manager.
  DIR* dir = ::opendir(NativeName(folder).c_str());
  if (!dir) {
    if (error) *error = QString::fromStdString(SystemReason(errno));
    return false;
  }
  QStringList found_dirs, found_files;
  int failure = 0;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      failure = errno;
      break;
    }
    if (entry->d_name[0] == '.') continue;
    bool is_dir = entry->d_type == DT_DIR, is_file = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      // Flag 0 follows the link. When the call fails, as for a dangling link, both flags stay
      // false and the entry is skipped below.
      if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0) {
        is_dir = S_ISDIR(st.st_mode);
        is_file = S_ISREG(st.st_mode);
      }
    }
    if (!is_dir && !is_file) continue;
    QString name = ShownName(entry->d_name);
    if (name.startsWith('.')) continue;
    (is_dir ? found_dirs : found_files) << std::move(name);
  }
  ::closedir(dir);
  if (failure) {
    if (error) *error = QString::fromStdString(SystemReason(failure));
    return false;
  }
  SortNames(&found_dirs);
  SortNames(&found_files);
  // The caller's lists are replaced only after a complete read; either pointer may be null.
  if (dirs) *dirs = std::move(found_dirs);
  if (files) *files = std::move(found_files);
  return true;
}

QString JoinNative(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith('/') || folder.endsWith(QDir::separator())) return folder + name;
  return folder + '/' + name;
}

// Cleaning first drops a trailing separator: "/a/b/" becomes "/a/b" and gives "/a". A relative "."
// is its own parent and gives an empty string.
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
  // Added even when Qt does not report it, so the list is never empty.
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
  // The texts must match exactly, so drive has to be spelt as DriveOf gives it, without an added
  // trailing separator.
  return DriveOf(current) == drive ? current : drive;
}

}  // namespace vemo
