// Converted materials kept by content in the user's cache folder. An entry is untrusted: it is
// read only from a folder of the user's own that nobody else may enter, only as a regular file
// of the user's, and only when its digest matches what it holds; it is written atomically, 0600,
// never through a link. Entries last used longest ago go once the cache outgrows its bound.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vemo {

class NewFile;

// What the cache may hold in all; the least recently used entries go beyond it.
inline constexpr long long PUBLISH_CACHE_LIMIT = 1LL << 30;
inline constexpr const char PUBLISH_CACHE_LIMIT_TEXT[] = "1 GiB";

// key: lower-case hex. False when there is no sound entry (nothing is said: the caller
// converts afresh).
bool ReadCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    std::string* bytes);
// Copies an entry's body into *out, checking its digest on the way; false (and *out then holds
// an unknown part of it) when there is no sound entry.
bool CopyCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    NewFile* out);
// Best effort: a cache that cannot be written only costs time next time.
void WriteCacheEntry(const std::string& folder, const std::string& key, std::string_view bytes);
// The same from what the file open at fd holds from its start.
void WriteCacheEntryFrom(const std::string& folder, const std::string& key, int fd);
// Removes the entries used longest ago until the cache holds at most limit bytes.
void TrimCache(const std::string& folder, long long limit);

// What tells one state of a file from another: a file rewritten, replaced or touched differs in
// one of these.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, seconds = 0, nanoseconds = 0;
  auto operator<=>(const FileStamp&) const = default;
};
FileStamp StampOf(const struct stat& st);

// What publishing remembers of files by their stamp, so that a republish reads only what
// changed: a material's digest, and which conversion a published file holds. Kept in the cache
// folder as one file, as untrusted as an entry (the user's own, bounded, never through a link).
class FileMemo {
 public:
  void Read(const std::string& folder);
  void Write(const std::string& folder);
  // Empty when not known.
  std::string Find(const FileStamp& stamp);
  void Keep(const FileStamp& stamp, std::string value);

 private:
  std::mutex mutex_;
  std::map<FileStamp, std::pair<std::string, uint64_t>> known_;  // value, when last kept
  uint64_t clock_ = 0;
  bool changed_ = false;
};

}  // namespace vemo
