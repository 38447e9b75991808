// Whole-file reading and safe replacement of files; paths are CP932 bytes as the model holds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vemo {

// The file system name of a CP932 path: each part between "/" is its UTF-8 form, or its CP932
// bytes as they are when only those name an entry there (names from old archives). False when
// the path is not CP932.
bool NativePath(std::string_view cp932_path, std::string* native);

// The model's CP932 form of a native path, taken only when NativePath gives the same file back:
// a UTF-8 part must come back from CP932 as exactly itself (the wave dash U+301C comes back as
// U+FF5E, the yen sign as a backslash), and a part that is not UTF-8 but CP932 is taken as it is
// when it names an entry and its UTF-8 form does not. False for any other name.
bool Cp932FromNative(std::string_view native, std::string* cp932);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s);

// The current folder in CP932, or false when it cannot be read or CP932 cannot hold its name.
bool CurrentFolder(std::string* cp932);

// Whether the CP932 path names an entry of the file system.
bool PathExists(std::string_view cp932_path);

// The system's reason for err, in Japanese for the common ones, the system's text for the rest.
std::string SystemReason(int err);
// The reason for err in the user's language: SystemReason in Japanese, the system's text in
// English.
std::string ReasonText(int err);
// Why a file larger than max_bytes is refused, in the user's language.
std::string TooLargeText(long long max_bytes);
// The process's umask, read without changing it.
int ProcessUmask();

// A path as this platform gives it (a command line argument, UTF-8 here): made absolute against
// the current folder, its folder part resolved by the file system (links and ".." as the system
// means them), split at "/" only. A last part of "." or ".." names a folder: the result then
// ends in "/". False with the system's reason when the folder cannot be resolved; *absolute then
// holds the path joined to the current folder, unresolved.
bool AbsoluteNativePath(std::string_view native, std::string* absolute, std::string* error);

// Larger than any project file: 1,300 records with the longest folder and name a system allows
// come to about 6 MB.
inline constexpr long long MAX_READ_BYTES = 16LL << 20;
inline constexpr const char MAX_READ_TEXT[] = "16 MiB";

// Reads the whole of a regular file of at most max_bytes (a FIFO, a device or a folder is
// refused without waiting on it). On failure *error holds the system's reason.
bool ReadWholeFile(std::string_view cp932_path, std::string* bytes, std::string* error,
                   long long max_bytes = MAX_READ_BYTES);

// A regular file of at most max_bytes open for reading (never waiting on a FIFO), for a reader
// that streams it; -1 with the reason on failure. Its size in *size.
int OpenRegularFile(std::string_view cp932_path, long long max_bytes, long long* size,
                    std::string* error);

// The same for a native path (a cache file, a name the platform gave).
bool ReadWholeNativeFile(const std::string& native_path, std::string* bytes, std::string* error,
                         long long max_bytes);
// Only the first head bytes (all of a shorter file), with the same checks of the whole file.
bool ReadNativeFileHead(const std::string& native_path, std::string* bytes, std::string* error,
                        long long max_bytes, long long head);

// Whether two paths name one file (the same device and inode, links followed).
bool SameFile(std::string_view cp932_a, std::string_view cp932_b);

// What tells one state of a file from another: a file that another program replaced, rewrote or
// only touched differs in one of these. Two identities of "nothing there" are equal.
struct FileIdentity {
  bool exists = false;
  bool regular = false;  // a regular file, not a folder, FIFO or device
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modified_seconds = 0, modified_nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what the CP932 path names now, links followed; not existing when nothing is
// there (or the path cannot be looked at: writing there then tells why).
FileIdentity IdentifyFile(std::string_view cp932_path);

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// the target. Only a regular file is replaced (anything else that exists is refused), and a
// symbolic link in a shared sticky folder only when it belongs to this user or to root. The new
// file keeps the old one's owner and group where the process may set them, and its permission
// bits without setuid, setgid or sticky. A file with other hard links is replaced all the same:
// *links_broken tells that the other names keep the old content. On failure the old file is
// untouched, no temporary file is left and *error holds the reason. *written is the identity of
// the new file, taken before it replaced the old one, so that no later change passes for ours.
bool ReplaceFile(std::string_view cp932_path, std::string_view bytes, std::string* error,
                 bool* links_broken = nullptr, FileIdentity* written = nullptr);

// The same for a native path (a cache file, a recovery copy); with mode_of_new, the file gets
// exactly those permission bits whether or not it existed. Both may run on several threads at
// once (a save beside a worker's write).
bool ReplaceNativeFile(std::string native_path, std::string_view bytes, std::string* error,
                       bool* links_broken = nullptr, int mode_of_new = -1,
                       FileIdentity* written = nullptr);

// Removes the temporary file of a replacement under way when SIGINT, SIGTERM or SIGHUP ends the
// process (signals that are ignored stay ignored).
void RemoveTemporaryFileOnSignals();
// What that handler does before the process ends: async-signal-safe, for a handler of one's own.
void RemoveTemporaryFiles();
// Names a temporary file of another writer for that handler, until released; -1 when every
// place is taken (the file is then left by a signal, nothing worse).
int HoldTemporaryPath(std::string_view native);
void ReleaseTemporaryPath(int slot);

// Test seam: the next writes fail with "no space left" once this many bytes are written, or,
// with a signal number, raise that signal there instead. A negative byte turns it off.
void SetWriteFailureAtForTesting(long long byte, int signal = 0);
// Test seam: the next temporary files cannot be created, failing with err (0 turns it off); as
// the system would in a folder that only permissions protect, which root may write anyway.
void SetCreateFailureForTesting(int err);

}  // namespace vemo
