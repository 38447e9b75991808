// Whole-file reading and safe replacement of files; paths are CP932 bytes as the model holds them.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// The file system name of a CP932 path (UTF-8 here). False when the path is not CP932.
bool NativePath(std::string_view cp932_path, std::string* native);

// Reads the whole file. On failure *error holds the system's reason.
bool ReadWholeFile(std::string_view cp932_path, std::string* bytes, std::string* error);

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// the target. On failure the old file is untouched, no temporary file is left and *error holds
// the reason.
bool ReplaceFile(std::string_view cp932_path, std::string_view bytes, std::string* error);

// Test seam: the next writes fail with "no space left" once this many bytes are written.
// A negative value turns it off.
void SetWriteFailureAtForTesting(long long byte);
// Test seam: the next temporary files cannot be created, failing with err (0 turns it off); as
// the system would in a folder that only permissions protect, which root may write anyway.
void SetCreateFailureForTesting(int err);

}  // namespace vemo
