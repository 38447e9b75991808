#include "base/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/cp932.h"

namespace vemo {

namespace {

long long gFailAtByte = -1;
int gCreateFailure = 0;

std::string Reason(int err) { return std::strerror(err); }

const char kNotCp932[] = "the path holds bytes that are not CP932";

// Writes everything, or fails with errno set; honours the test seam.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t chunk = bytes.size() - done;
    if (gFailAtByte >= 0) {
      if (static_cast<long long>(done) >= gFailAtByte) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(gFailAtByte) - done);
    }
    ssize_t n = ::write(fd, bytes.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void SetWriteFailureAtForTesting(long long byte) { gFailAtByte = byte; }

void SetCreateFailureForTesting(int err) { gCreateFailure = err; }

bool NativePath(std::string_view cp932_path, std::string* native) {
  return Cp932ToUtf8(cp932_path, native);
}

bool ReadWholeFile(std::string_view cp932_path, std::string* bytes, std::string* error) {
  std::string path;
  if (!NativePath(cp932_path, &path)) {
    *error = kNotCp932;
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = Reason(EISDIR);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = Reason(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReplaceFile(std::string_view cp932_path, std::string_view bytes, std::string* error) {
  std::string path;
  if (!NativePath(cp932_path, &path) || path.empty()) {
    *error = path.empty() ? Reason(ENOENT) : kNotCp932;
    return false;
  }
  // Replace what a symbolic link points at, not the link.
  char resolved[PATH_MAX];
  struct stat link_st;
  if (::lstat(path.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr)
    path = resolved;

  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    *error = Reason(EISDIR);
    return false;
  }
  // A read-only file stays read-only, even for a user whom the folder would let replace it.
  if (exists && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    *error = Reason(EACCES);
    return false;
  }
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + ".vemo-save-XXXXXX";
  int fd = gCreateFailure ? (errno = gCreateFailure, -1) : ::mkstemp(temp.data());
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *error = Reason(err);
  }
  return ok;
}

}  // namespace vemo
