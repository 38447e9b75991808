/*
 * Keeps byte strings as files in a private folder of the user's, each under a hex key and with a
 * digest of its body in its header. Writers stream the body first and fill in the header last;
 * readers check owner, mode, size and digest, and treat every failure as an entry that is not
 * there. Reading an entry renews its modification time, by which TrimCache finds the ones to
 * remove first. FileMemo stores one more file in the same folder: short values by file stamp, held
 * in memory under a mutex between Read and Write.
 */
#include "publish/cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "base/outfolder.h"
#include "base/sha256.h"
#include "base/textfile.h"

namespace vemo {

namespace {

constexpr char kHead[] = "VEMO-CACHE 1 ";  // then the digest of the rest in hex and a line end
// 13 characters of kHead without its terminating zero, 64 hex digits and the line end: 78 bytes
// before the body.
constexpr std::size_t kHeadSize = sizeof kHead - 1 + 64 + 1;
constexpr std::size_t kBlock = 1 << 16;

// A key becomes a file name, and its first two characters a folder name, so it may hold no slash
// or dot. Capital hex digits are refused too.
bool IsKey(std::string_view key) {
  if (key.empty() || key.size() > 128) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A folder of this user's that no one else may write or enter.
bool IsOwn(int fd) {
  // The mask 077 covers the rights of group and others: 0700 passes, 0750 leaves 050 and fails.
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// lstat does not follow a link, so a link to a folder fails S_ISDIR here, which a check of the
// opened descriptor could not notice.
bool IsOwnFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// "/a/b" gives "/a"; "/a" and "a" give an empty string, which ends the recursion of MakeFolders
// and skips the parent's check in OpenCache.
std::string Parent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Makes the missing folders of a path, 0700 each.
void MakeFolders(const std::string& path) {
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) == 0) return;
  // From the top down, as mkdir makes one level only. Its result is not looked at: OpenCache
  // checks the folder afterwards in any case.
  MakeFolders(Parent(path));
  ::mkdir(path.c_str(), 0700);
}

// The cache folder, and the one above it (vemo/ in the user's cache), the user's own and not
// links; with make, made 0700 when missing.
bool OpenCache(const std::string& folder, bool make, OutFolder* out) {
  if (make) MakeFolders(folder);
  const std::string parent = Parent(folder);
  std::string error;
  // The path is checked first for links, then the descriptor once more, since the folder could be
  // replaced between the check and the opening.
  if (!IsOwnFolder(folder) || (!parent.empty() && !IsOwnFolder(parent))) return false;
  return out->Open(folder, false, &error) && IsOwn(out->fd());
}

bool OpenEntryFolder(const OutFolder& cache, std::string_view key, bool make, OutFolder* sub) {
  const std::string name(key.substr(0, 2));
  std::string error;
  // Fails in the usual case that the folder is there already; a real failure shows when it is
  // opened below.
  if (make) ::mkdirat(cache.fd(), name.c_str(), 0700);
  return cache.OpenSub(name, false, sub, &error) && IsOwn(sub->fd());
}

// The entry's file, checked as the user's own regular file, its header read: -1 when there is
// none to trust. *digest gets the body's digest as the header gives it.
int OpenEntry(const std::string& folder, const std::string& key, long long max_bytes,
              long long* body, std::string* digest) {
  OutFolder cache, sub;
  if (!IsKey(key) || !OpenCache(folder, false, &cache) || !OpenEntryFolder(cache, key, false, &sub))
    return -1;
  long long size = 0;
  int fd = sub.OpenRegular(key, &size);
  if (fd < 0) return -1;
  struct stat st;
  char head[kHeadSize];
  // max_bytes bounds the body without the header, and so what ReadCacheEntry allocates. After this
  // read the descriptor stands at byte 78, the first of the body, where the callers read on.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 ||
      size < static_cast<long long>(kHeadSize) ||
      size - static_cast<long long>(kHeadSize) > max_bytes ||
      ::read(fd, head, kHeadSize) != static_cast<ssize_t>(kHeadSize) ||
      std::memcmp(head, kHead, sizeof kHead - 1) != 0 || head[kHeadSize - 1] != '\n') {
    ::close(fd);
    return -1;
  }
  // Used now: the bound removes what was used longest ago.
  ::futimens(fd, nullptr);
  *body = size - static_cast<long long>(kHeadSize);
  digest->assign(head + sizeof kHead - 1, 64);
  // The descriptor is now the caller's to close.
  return fd;
}

std::string HexOf(Sha256& hash) {
  const auto digest = hash.Finish();
  return HexText(digest.data(), digest.size());
}

// The body callback must add to the hash exactly the bytes it writes, or readers will refuse the
// entry. When it answers false, nothing is committed under the key.
bool WriteEntry(const std::string& folder, const std::string& key,
                const std::function<bool(NewFile*, Sha256*)>& body) {
  OutFolder cache, sub;
  if (!IsKey(key) || !OpenCache(folder, true, &cache) || !OpenEntryFolder(cache, key, true, &sub))
    return false;
  NewFile file;
  std::string error;
  Sha256 hash;
  // Blanks hold the header's place, because the digest is known only when the whole body has
  // passed through.
  if (!file.Create(sub, &error, 0600) || !file.Write(std::string(kHeadSize, ' '), &error) ||
      !body(&file, &hash))
    return false;
  const std::string head = kHead + HexOf(hash) + "\n";
  // Writes over the blanks at offset 0 with a header of the same 78 bytes, so the body stays where
  // it is.
  if (::pwrite(file.fd(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
    return false;
  return file.Commit(key, &error);
}

}  // namespace

bool ReadCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    std::string* bytes) {
  long long body = 0;
  std::string digest;
  int fd = OpenEntry(folder, key, max_bytes, &body, &digest);
  if (fd < 0) return false;
  std::string all(static_cast<std::size_t>(body), '\0');
  std::size_t got = 0;
  // A read may give less than asked for or be interrupted by a signal; 0 means that the file ends
  // before the size found on opening.
  while (got < all.size()) {
    ssize_t n = ::read(fd, all.data() + got, all.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // *bytes is touched only after the digest matches, so a miss leaves the caller's string as it
  // was.
  if (got != all.size() || Sha256Hex(all) != digest) return false;
  *bytes = std::move(all);
  return true;
}

// The digest can be compared only after the last block, so on false part or all of the body may
// already be in *out: the caller must not use what was written.
bool CopyCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    NewFile* out) {
  long long body = 0;
  std::string digest, error;
  int fd = OpenEntry(folder, key, max_bytes, &body, &digest);
  if (fd < 0) return false;
  Sha256 hash;
  std::vector<char> block(kBlock);
  long long left = body;
  bool ok = true;
  while (ok && left > 0) {
    // Never asks beyond the body: one of 100000 bytes is read as 65536 and then at most 34464.
    ssize_t n = ::read(fd, block.data(), std::min<long long>(left, kBlock));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (!ok) break;
    hash.Add({block.data(), static_cast<std::size_t>(n)});
    ok = out->Write({block.data(), static_cast<std::size_t>(n)}, &error);
    left -= n;
  }
  ::close(fd);
  return ok && HexOf(hash) == digest;
}

// A failure is not reported; the entry is then simply not found later.
void WriteCacheEntry(const std::string& folder, const std::string& key, std::string_view bytes) {
  WriteEntry(folder, key, [&](NewFile* file, Sha256* hash) {
    std::string error;
    hash->Add(bytes);
    return file->Write(bytes, &error);
  });
}

void WriteCacheEntryFrom(const std::string& folder, const std::string& key, int from) {
  WriteEntry(folder, key, [&](NewFile* file, Sha256* hash) {
    std::string error;
    // Copies from the start wherever the descriptor stood, and leaves it at the end; it stays open
    // for the caller.
    if (::lseek(from, 0, SEEK_SET) != 0) return false;
    std::vector<char> block(kBlock);
    for (;;) {
      ssize_t n = ::read(from, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      hash->Add({block.data(), static_cast<std::size_t>(n)});
      if (!file->Write({block.data(), static_cast<std::size_t>(n)}, &error)) return false;
    }
  });
}

// Brings the entries down to limit bytes, headers counted, by removing those used longest ago.
void TrimCache(const std::string& folder, long long limit) {
  OutFolder cache;
  if (!OpenCache(folder, false, &cache)) return;
  struct Entry {
    std::string sub, name;
    long long size;
    struct timespec used;
  };
  std::vector<Entry> entries;
  long long total = 0;
  auto list = [](int fd, const std::function<void(const char*)>& each) {
    // fdopendir takes its descriptor over and closedir closes it, so the listing gets one of its
    // own and the OutFolder's stays open.
    int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
      if (copy >= 0) ::close(copy);
      return;
    }
    while (const dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.') each(e->d_name);
    ::closedir(dir);
  };
  // What a publishing broken off left goes too.
  cache.RemoveLeftovers();
  list(cache.fd(), [&](const char* sub_name) {
    OutFolder sub;
    std::string error;
    // The two-character folders hold the entries; the length also passes over the memo's file
    // beside them.
    if (std::strlen(sub_name) != 2 || !cache.OpenSub(sub_name, false, &sub, &error)) return;
    sub.RemoveLeftovers();
    list(sub.fd(), [&](const char* name) {
      struct stat st;
      if (!IsKey(name) || ::fstatat(sub.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode))
        return;
      entries.push_back({sub_name, name, static_cast<long long>(st.st_size), st.st_mtim});
      total += st.st_size;
    });
  });
  if (total <= limit) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                          : a.used.tv_nsec < b.used.tv_nsec;
  });
  // With a limit of 100 and sizes 50, 40 and 30, oldest first, the 50 goes and the remaining 70
  // ends the loop. A file that cannot be removed stays in the total, so the next one is tried.
  for (const Entry& e : entries) {
    if (total <= limit) break;
    OutFolder sub;
    std::string error;
    if (cache.OpenSub(e.sub, false, &sub, &error) && sub.Remove(e.name)) total -= e.size;
  }
}

namespace {

// Not a hex key, so no entry can have this name.
constexpr char kMemoName[] = "stamps";
constexpr char kMemoHead[] = "VEMO-STAMPS 1\n";
// Far more files than any scenarios of one user: the oldest go beyond it.
constexpr std::size_t kMemoEntries = 200000;

}  // namespace

// A file counts as unchanged only while all five values are the same; a new size or modification
// time makes a new stamp, and the old value is no longer found.
FileStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// Replaces what is in memory; with no readable memo the map is left empty.
void FileMemo::Read(const std::string& folder) {
  std::lock_guard lock(mutex_);
  known_.clear();
  OutFolder cache;
  std::string text;
  if (!OpenCache(folder, false, &cache) || !cache.Read(kMemoName, 64LL << 20, &text) ||
      text.rfind(kMemoHead, 0) != 0)
    return;
  // One line a file: device inode size seconds nanoseconds value.
  std::size_t at = sizeof kMemoHead - 1;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // A last line without its line end may be cut short, so it is dropped.
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    unsigned long long device, inode;
    long long size, seconds, nanoseconds;
    int used = 0;
    // %n does not count among the 5 and gives the offset after the blank, where the value starts:
    // 10 for "1 2 3 4 5 abc". A line without a value is passed over.
    if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %lld %n", &device, &inode, &size, &seconds,
                    &nanoseconds, &used) != 5 ||
        used <= 0 || static_cast<std::size_t>(used) >= line.size())
      continue;
    // Lines stand oldest first, so counting up the clock restores their order of use.
    known_[{device, inode, size, seconds, nanoseconds}] = {line.substr(used), ++clock_};
  }
}

void FileMemo::Write(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (!changed_) return;
  std::vector<std::pair<uint64_t, const FileStamp*>> order;
  // Points at the map's own keys, which stay in place as nothing is added or removed under this
  // lock.
  for (const auto& [stamp, value] : known_) order.emplace_back(value.second, &stamp);
  // Newest first, so that the cut below drops the entries used longest ago; the map in memory
  // keeps them.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  if (order.size() > kMemoEntries) order.resize(kMemoEntries);
  std::string text = kMemoHead;
  // Backwards, so the file runs from oldest to newest, as Read expects.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const FileStamp& f = *it->second;
    // Five numbers of at most 20 characters, five blanks and the final zero need 106.
    char line[128];
    std::snprintf(line, sizeof line, "%llu %llu %lld %lld %lld ",
                  static_cast<unsigned long long>(f.device),
                  static_cast<unsigned long long>(f.inode), static_cast<long long>(f.size),
                  static_cast<long long>(f.seconds), static_cast<long long>(f.nanoseconds));
    text += line + known_[f].first + "\n";
  }
  OutFolder cache;
  NewFile file;
  std::string error;
  if (OpenCache(folder, true, &cache) && file.Create(cache, &error, 0600) &&
      file.Write(text, &error))
    file.Commit(kMemoName, &error);
}

std::string FileMemo::Find(const FileStamp& stamp) {
  std::lock_guard lock(mutex_);
  auto it = known_.find(stamp);
  if (it == known_.end()) return {};
  it->second.second = ++clock_;
  // A lookup changes the order of use, which is saved too, so it alone is reason enough to write.
  changed_ = true;
  return it->second.first;
}

void FileMemo::Keep(const FileStamp& stamp, std::string value) {
  // The memo holds one line a file, so a value with a line end could not be read back and is not
  // kept.
  if (value.find('\n') != std::string::npos) return;
  std::lock_guard lock(mutex_);
  known_[stamp] = {std::move(value), ++clock_};
  changed_ = true;
}

}  // namespace vemo
