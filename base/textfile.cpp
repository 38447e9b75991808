#include "base/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/cp932.h"

namespace vemo {

namespace {

long long gFailAtByte = -1;
int gFailSignal = 0;
int gCreateFailure = 0;

// The temporary file being written, for the signal handler: a fixed buffer, set before the file
// exists and cleared once it is renamed or removed.
char gTempPath[PATH_MAX + 32];
volatile std::sig_atomic_t gTempActive = 0;

void RemoveTemporaryAndDie(int sig) {
  if (gTempActive) ::unlink(gTempPath);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string Reason(int err) { return std::strerror(err); }

const char kNotCp932[] = "the path holds bytes that are not CP932";
const char kNotRegular[] = "not a regular file";

std::string TooLarge(long long max_bytes) {
  return max_bytes == MAX_READ_BYTES
             ? std::string("larger than ") + MAX_READ_TEXT + ", more than any project file holds"
             : "larger than " + std::to_string(max_bytes) + " bytes";
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Writes everything, or fails with errno set; honours the test seam.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t chunk = bytes.size() - done;
    if (gFailAtByte >= 0) {
      if (static_cast<long long>(done) >= gFailAtByte) {
        if (gFailSignal) std::raise(gFailSignal);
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

void SetWriteFailureAtForTesting(long long byte, int signal) {
  gFailAtByte = byte;
  gFailSignal = signal;
}

void RemoveTemporaryFileOnSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction act = {};
    act.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

bool AbsoluteNativePath(std::string_view native, std::string* absolute, std::string* error) {
  if (native.empty()) {
    *absolute = {};
    *error = Reason(ENOENT);
    return false;
  }
  std::string path;
  if (native[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
      *absolute = std::string(native);
      *error = Reason(errno);
      return false;
    }
    path = cwd;
    path += '/';
  }
  path += native;
  std::size_t slash = path.rfind('/');
  std::string folder = path.substr(0, slash == 0 ? 1 : slash);
  std::string name = path.substr(slash + 1);
  if (name == "." || name == "..") {
    folder = path;
    name.clear();
  }
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) {
    *absolute = path;
    *error = Reason(errno);
    return false;
  }
  *absolute = resolved;
  if (absolute->back() != '/') *absolute += '/';
  *absolute += name;
  return true;
}

bool SameFile(std::string_view cp932_a, std::string_view cp932_b) {
  std::string a, b;
  struct stat sa, sb;
  return NativePath(cp932_a, &a) && NativePath(cp932_b, &b) && ::stat(a.c_str(), &sa) == 0 &&
         ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SetCreateFailureForTesting(int err) { gCreateFailure = err; }

bool NativePath(std::string_view cp932_path, std::string* native) {
  return Cp932ToUtf8(cp932_path, native);
}

bool ReadWholeFile(std::string_view cp932_path, std::string* bytes, std::string* error,
                   long long max_bytes) {
  std::string path;
  if (!NativePath(cp932_path, &path)) {
    *error = kNotCp932;
    return false;
  }
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  struct stat st;
  std::string refusal;
  if (::fstat(fd, &st) != 0)
    refusal = Reason(errno);
  else if (S_ISDIR(st.st_mode))
    refusal = Reason(EISDIR);
  else if (!S_ISREG(st.st_mode))
    refusal = kNotRegular;
  else if (st.st_size > max_bytes)
    refusal = TooLarge(max_bytes);
  if (!refusal.empty()) {
    ::close(fd);
    *error = refusal;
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
    if (static_cast<long long>(bytes->size()) > max_bytes) {  // it grew while being read
      *error = TooLarge(max_bytes);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool ReplaceFile(std::string_view cp932_path, std::string_view bytes, std::string* error,
                 bool* links_broken) {
  if (links_broken) *links_broken = false;
  std::string path;
  if (!NativePath(cp932_path, &path) || path.empty()) {
    *error = path.empty() ? Reason(ENOENT) : kNotCp932;
    return false;
  }
  // Replace what a symbolic link points at, not the link; in a shared sticky folder only a link
  // of this user or of root, as the kernel's protected links do, so that another user's link
  // cannot aim the save at a file of ours.
  char resolved[PATH_MAX];
  struct stat link_st;
  if (::lstat(path.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
    struct stat folder_st;
    if (::stat(FolderOf(path).c_str(), &folder_st) == 0 && (folder_st.st_mode & S_ISVTX) &&
        (folder_st.st_mode & S_IWOTH) && link_st.st_uid != ::geteuid() && link_st.st_uid != 0) {
      *error = "a symbolic link of another user in a shared folder, not followed";
      return false;
    }
    if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
  }

  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    *error = Reason(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    *error = kNotRegular;
    return false;
  }
  // A read-only file stays read-only, even for a user whom the folder would let replace it.
  if (exists && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    *error = Reason(EACCES);
    return false;
  }
  std::string folder = FolderOf(path);
  // The name says what it is, and its ending matches no project, script or material.
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + ".vemo-save-XXXXXX.tmp";
  if (temp.size() >= sizeof gTempPath) {
    *error = Reason(ENAMETOOLONG);
    return false;
  }
  // Made in the handler's buffer, so that a signal at any point after this finds the name.
  std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
  gTempActive = 1;
  int fd = gCreateFailure ? (errno = gCreateFailure, -1) : ::mkstemps(gTempPath, 4);
  if (fd < 0) {
    gTempActive = 0;
    *error = Reason(errno);
    return false;
  }
  temp = gTempPath;
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 0777;  // never setuid, setgid or sticky on the replacement
    // As the owner would have it; root may, others only to a group of their own.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)!::fchown(fd, st.st_uid, st.st_gid);
    if (links_broken) *links_broken = st.st_nlink > 1;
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
  gTempActive = 0;
  return ok;
}

}  // namespace vemo
