// Converted materials kept by content in the user's cache folder. An entry is untrusted: it is
// read only from a folder of the user's own that nobody else may enter, only as a regular file
// of the user's, and only when its digest matches what it holds; it is written atomically, 0600.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// key: lower-case hex. False when there is no sound entry (nothing is said: the caller
// converts afresh).
bool ReadCacheEntry(const std::string& folder, const std::string& key, long long max_bytes,
                    std::string* bytes);
// Best effort: a cache that cannot be written only costs time next time.
void WriteCacheEntry(const std::string& folder, const std::string& key, std::string_view bytes);

}  // namespace vemo
