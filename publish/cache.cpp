#include "publish/cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/sha256.h"
#include "base/textfile.h"

namespace vemo {

namespace {

constexpr char kHead[] = "VEMO-CACHE 1 ";  // then the digest of the rest in hex and a line end
constexpr std::size_t kHeadSize = sizeof kHead - 1 + 64 + 1;

bool IsKey(const std::string& key) {
  if (key.empty() || key.size() > 128) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A folder of this user's that no one else may write or enter: not a link.
bool IsOwnFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// Makes the missing folders of a path, 0700 each.
void MakeFolders(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) == 0) return;
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
  ::mkdir(path.c_str(), 0700);
}

std::string Parent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The cache folder and the one above it (vemo/ in the user's cache) are the user's own: made
// 0700 when missing, and left unused when anyone else could change them.
bool MakeOwnFolder(const std::string& path) {
  MakeFolders(path);
  const std::string parent = Parent(path);
  return IsOwnFolder(path) && (parent.empty() || IsOwnFolder(parent));
}

std::string EntryPath(const std::string& folder, const std::string& key) {
  return folder + "/" + key.substr(0, 2) + "/" + key;
}

}  // namespace

bool ReadCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    std::string* bytes) {
  const std::string parent = Parent(folder);
  if (!IsKey(key) || !IsOwnFolder(folder) || (!parent.empty() && !IsOwnFolder(parent)))
    return false;
  const std::string sub = folder + "/" + key.substr(0, 2);
  if (!IsOwnFolder(sub)) return false;
  const std::string path = EntryPath(folder, key);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0)
    return false;
  std::string all, error;
  if (!ReadWholeNativeFile(path, &all, &error, max_bytes + static_cast<long long>(kHeadSize)))
    return false;
  if (all.size() < kHeadSize || all.compare(0, sizeof kHead - 1, kHead) != 0 ||
      all[kHeadSize - 1] != '\n')
    return false;
  std::string_view body(all.data() + kHeadSize, all.size() - kHeadSize);
  if (all.compare(sizeof kHead - 1, 64, Sha256Hex(body)) != 0) return false;
  *bytes = std::string(body);
  return true;
}

void WriteCacheEntry(const std::string& folder, const std::string& key, std::string_view bytes) {
  if (!IsKey(key) || !MakeOwnFolder(folder)) return;
  const std::string sub = folder + "/" + key.substr(0, 2);
  ::mkdir(sub.c_str(), 0700);
  if (!IsOwnFolder(sub)) return;
  std::string all = kHead + Sha256Hex(bytes) + "\n";
  all.append(bytes);
  std::string error;
  ReplaceNativeFile(EntryPath(folder, key), all, &error, nullptr, 0600);
}

}  // namespace vemo
