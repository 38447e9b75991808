/*
 * Reads, compares, replaces and removes files in one folder through a descriptor held open on it,
 * so later calls reach that same folder even if its path is renamed meanwhile. New content goes
 * through NewFile: Create makes a temporary file in the folder, Write or CopyFrom fills it, and
 * Commit flushes it and renames it to its final name. Until that succeeds, Discard, also run by
 * the destructor, removes it. NewFile borrows the folder's descriptor, so the folder must stay
 * open until Commit or Discard.
 */
#include "base/outfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/textfile.h"

namespace vemo {

namespace {

constexpr char kTempHead[] = ".vemo-save-";
constexpr char kTempEnd[] = ".tmp";
constexpr std::size_t kBlock = 1 << 16;

// The strict comparison asks for at least one character between head and end: ".vemo-save-.tmp"
// alone does not match.
bool IsTempName(std::string_view name) {
  return name.size() > sizeof kTempHead - 1 + sizeof kTempEnd - 1 &&
         name.substr(0, sizeof kTempHead - 1) == kTempHead &&
         name.substr(name.size() - (sizeof kTempEnd - 1)) == kTempEnd;
}

// True with *got below size means the file ended there; only a read error gives false.
bool ReadFull(int fd, char* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    ssize_t n = ::read(fd, buffer + *got, size - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *got += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFull(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OutFolder::~OutFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OutFolder::OutFolder(OutFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

OutFolder& OutFolder::operator=(OutFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

std::string OutFolder::PathOf(std::string_view name) const {
  // "out" and "a" give "out/a", "/" gives "/a", and an empty path gives just the name.
  return path_ + (path_.empty() || path_.back() == '/' ? "" : "/") + std::string(name);
}

bool OutFolder::Open(const std::string& native, bool make, std::string* error) {
  int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && make) {
    // The folders above it too, as the user named them.
    for (std::size_t slash = native.find('/', 1); slash != std::string::npos;
         slash = native.find('/', slash + 1))
      ::mkdir(native.substr(0, slash).c_str(), 0777);
    // Failures for the parents were ignored, since they often exist already; a parent that is
    // still missing makes this call fail.
    if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = ReasonText(errno);
      return false;
    }
    // Made by us just now: anything else found there was put there meanwhile.
    fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    *error = ReasonText(errno == ELOOP ? ENOTDIR : errno);
    return false;
  }
  // The old folder is let go only once the new one is open, so a failed Open leaves the object as
  // it was.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = native;
  return true;
}

// The first round opens what is there. If that fails and make is set, a missing entry is created,
// a symbolic link is first removed, and the second round opens the new folder. A regular file is
// never replaced.
bool OutFolder::OpenSub(const std::string& name, bool make, OutFolder* sub,
                        std::string* error) const {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (sub->fd_ >= 0) ::close(sub->fd_);
      sub->fd_ = fd;
      sub->path_ = PathOf(name);
      return true;
    }
    const int err = errno;
    struct stat st;
    const bool there = ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!make || attempt > 0 || (there && !S_ISLNK(st.st_mode))) {
      *error = ReasonText(there && !S_ISDIR(st.st_mode) ? ENOTDIR : err);
      return false;
    }
    if (there && ::unlinkat(fd_, name.c_str(), 0) != 0) {
      *error = ReasonText(errno);
      return false;
    }
    // Another process may have made the entry meanwhile; the second round finds out whether it is
    // a folder.
    if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = ReasonText(errno);
      return false;
    }
  }
  *error = ReasonText(ENOTDIR);
  return false;
}

// The lock belongs to the open descriptor, so it moves along with the object and ends when the
// folder is closed.
bool OutFolder::TryLock(bool* busy, std::string* error) {
  *busy = false;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    *busy = errno == EWOULDBLOCK;
    *error = ReasonText(errno);
    return false;
  }
  return true;
}

bool OutFolder::IsEmpty() const {
  // Opened afresh, not duplicated: a duplicate would share its read position with fd_, and
  // closedir closes the descriptor it was given.
  int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

int OutFolder::OpenRegular(const std::string& name, long long* size) const {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is then checked on
  // the opened file, not on the name, which could change in between.
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Reads of a regular file do not block; later reads should not see EAGAIN either.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = st.st_size;
  return fd;
}

bool OutFolder::Read(const std::string& name, long long max_bytes, std::string* bytes) const {
  long long size = 0;
  int fd = OpenRegular(name, &size);
  if (fd < 0) return false;
  // Checked before the resize, so an oversized file costs no memory.
  bool ok = size <= max_bytes;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    ok = ReadFull(fd, bytes->data(), bytes->size(), &got) && got == bytes->size();
  }
  ::close(fd);
  return ok;
}

bool OutFolder::Holds(const std::string& name, std::string_view bytes) const {
  long long size = 0;
  int fd = OpenRegular(name, &size);
  if (fd < 0) return false;
  bool same = size == static_cast<long long>(bytes.size());
  std::vector<char> block(kBlock);
  for (std::size_t at = 0; same && at < bytes.size();) {
    std::size_t got = 0;
    // got > 0 matters if the file shrinks meanwhile: at would stop advancing and the loop would
    // never end.
    same = ReadFull(fd, block.data(), std::min(kBlock, bytes.size() - at), &got) && got > 0 &&
           std::memcmp(block.data(), bytes.data() + at, got) == 0;
    at += got;
  }
  ::close(fd);
  return same;
}

// Moves the read position of other, which must be seekable.
bool OutFolder::HoldsSameAs(const std::string& name, int other) const {
  long long size = 0;
  struct stat st;
  if (::fstat(other, &st) != 0) return false;
  int fd = OpenRegular(name, &size);
  if (fd < 0) return false;
  bool same = size == st.st_size && ::lseek(other, 0, SEEK_SET) == 0;
  std::vector<char> a(kBlock), b(kBlock);
  while (same) {
    std::size_t got_a = 0, got_b = 0;
    same = ReadFull(fd, a.data(), kBlock, &got_a) && ReadFull(other, b.data(), kBlock, &got_b) &&
           got_a == got_b && std::memcmp(a.data(), b.data(), got_a) == 0;
    if (got_a == 0) break;
  }
  ::close(fd);
  return same;
}

bool OutFolder::Remove(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT;
}

void OutFolder::RemoveLeftovers() const {
  int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  // Names are gathered first and removed afterwards, so the listing does not change while it is
  // read. The match is by name alone, so a temporary file still being written would go too.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (IsTempName(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) ::unlinkat(fd_, name.c_str(), 0);
}

NewFile::~NewFile() { Discard(); }

bool NewFile::Create(const OutFolder& folder, std::string* error, int mode) {
  Discard();
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // Weaker random numbers will do here: O_EXCL below refuses a name already taken, and another
      // is tried.
      for (unsigned char& c : random) c = static_cast<unsigned char>(std::rand());
    }
    std::string name = kTempHead;
    // There are 36 digits, so a byte of 200 gives index 20, "u".
    for (unsigned char c : random) name += kDigits[c % (sizeof kDigits - 1)];
    name += kTempEnd;
    // Named for the signal handler before the file exists.
    const int slot = HoldTemporaryPath(folder.PathOf(name));
    const mode_t made =
        mode >= 0 ? static_cast<mode_t>(mode) : (0666 & ~static_cast<mode_t>(ProcessUmask()));
    int fd = ::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      made);
    if (fd < 0) {
      // Kept before the release, which may change errno.
      const int err = errno;
      ReleaseTemporaryPath(slot);
      if (err == EEXIST) continue;
      *error = ReasonText(err);
      return false;
    }
    // The umask has cut the mode passed to openat; this sets an explicitly requested mode in full.
    if (mode >= 0) ::fchmod(fd, made);
    folder_ = folder.fd();
    fd_ = fd;
    slot_ = slot;
    temp_ = std::move(name);
    return true;
  }
  *error = ReasonText(EEXIST);
  return false;
}

bool NewFile::Write(std::string_view bytes, std::string* error) {
  if (!WriteFull(fd_, bytes.data(), bytes.size())) {
    *error = ReasonText(errno);
    return false;
  }
  return true;
}

// Copies from the start of the source, whatever its position, and appends to what was already
// written.
bool NewFile::CopyFrom(int from, std::string* error) {
  if (::lseek(from, 0, SEEK_SET) != 0) {
    *error = ReasonText(errno);
    return false;
  }
  std::vector<char> block(kBlock);
  for (;;) {
    std::size_t got = 0;
    if (!ReadFull(from, block.data(), kBlock, &got)) {
      *error = ReasonText(errno);
      return false;
    }
    if (got == 0) return true;
    if (!Write({block.data(), got}, error)) return false;
  }
}

bool NewFile::Commit(const std::string& name, std::string* error) {
  if (fd_ < 0) {
    *error = ReasonText(EBADF);
    return false;
  }
  // Flushed before the rename, so that after a crash the final name does not stand for content
  // that never reached the disk.
  bool ok = ::fsync(fd_) == 0;
  int err = errno;
  if (::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // Cleared even if close failed, so Discard cannot close a number that has since been given to
  // another file.
  fd_ = -1;
  if (ok && ::renameat(folder_, temp_.c_str(), folder_, name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    *error = ReasonText(err);
    Discard();
    return false;
  }
  // The temporary name is gone after the rename; clearing slot and name leaves Discard nothing to
  // remove.
  ReleaseTemporaryPath(slot_);
  slot_ = -1;
  temp_.clear();
  return true;
}

void NewFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlinkat(folder_, temp_.c_str(), 0);
  temp_.clear();
  // Released after the unlink, so the path stays registered for the signal handler while the file
  // exists.
  ReleaseTemporaryPath(slot_);
  slot_ = -1;
}

}  // namespace vemo
