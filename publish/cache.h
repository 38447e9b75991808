// Converted materials kept by content in the user's cache folder. An entry is untrusted: it is
// read only from a folder of the user's own that nobody else may enter, only as a regular file
// of the user's, and only when its digest matches what it holds; it is written atomically, 0600,
// never through a link. Entries last used longest ago go once the cache outgrows its bound.
#pragma once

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

}  // namespace vemo
