/*
 * Turns the model's CP932 paths into file system names and back, reads regular files up to a size
 * limit, and replaces files by writing a temporary one beside the target and renaming it over. The
 * CP932 readers and ReplaceFile convert the path first and hand it to the native functions, so the
 * checks on what is opened or replaced sit there. Writers share a table of temporary names with a
 * signal handler: a slot is claimed, filled, marked active, and released once the file is renamed
 * or removed. Failures come back as false or -1, mostly with a reason text.
 */
#include "base/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/cp932.h"
#include "base/tr.h"

namespace vemo {

namespace {

long long gFailAtByte = -1;
int gFailSignal = 0;
int gCreateFailure = 0;

// The temporary files being written, for the signal handler: fixed buffers, one per writer at
// once (a save beside the recovery copy's worker), each set before its file exists and cleared
// once it is renamed or removed.
constexpr int kTempSlots = 64;
char gTempPaths[kTempSlots][PATH_MAX + 32];
// A slot's state: 0 is free, 1 is claimed while its name is being written, 2 is a complete name.
// RemoveTemporaryFiles unlinks only at 2, so a signal that lands during the copying of a name does
// not act on half a path.
std::atomic<int> gTempActive[kTempSlots];
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

// Raises the signal again under its default action, so that the process ends by that signal and
// its parent sees the true cause. The raised signal stays blocked until this handler returns.
void RemoveTemporaryAndDie(int sig) {
  RemoveTemporaryFiles();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// A free buffer for a temporary name, or -1 when every one is in use (the file is then not
// removed by a signal, nothing worse).
int ClaimTempSlot() {
  for (int i = 0; i < kTempSlots; ++i) {
    // Set anew on each turn, because a failed exchange overwrites it with the slot's current
    // state. The exchange from 0 to 1 is one atomic step, so two threads cannot claim the same
    // slot.
    int expected = 0;
    if (gTempActive[i].compare_exchange_strong(expected, 1)) return i;
  }
  return -1;
}

std::string Reason(int err) { return ReasonText(err); }

std::string NotCp932() { return Tr("パスにシフトJIS (CP932) で表せない文字があります"); }
std::string NotRegular() { return Tr("通常のファイルではありません"); }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Uses lstat, so a symbolic link counts as an entry even when its target is missing.
bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x"; the root keeps its slash, as an empty
// string would name no folder.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The process's umask, read without setting it: umask() can only read it by changing it, which
// another thread creating a file at that moment would see.
mode_t CurrentUmask() {
  // Worked out once, at the first call; a later change of the umask in this process is not seen
  // here.
  static const mode_t mask = [] {
    std::string status, error;
    if (ReadWholeNativeFile("/proc/self/status", &status, &error, 1 << 20)) {
      // The newline ties the match to the start of a line. The 7 characters of the search text are
      // then skipped, strtoul passes over the blank after them, and base 8 turns "0022" into the
      // mask 022.
      std::size_t at = status.find("\nUmask:");
      if (at != std::string::npos)
        return static_cast<mode_t>(std::strtoul(&status[at + 7], nullptr, 8));
    }
    mode_t old = ::umask(0);
    ::umask(old);
    return old;
  }();
  return mask;
}

// Writes everything, or fails with errno set; honours the test seam.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t chunk = bytes.size() - done;
    if (gFailAtByte >= 0) {
      // With the seam at 10 and 25 bytes to write, the chunk below is cut to 10, and the turn that
      // starts with done at 10 fails. A text of 10 bytes or fewer ends the loop first and
      // succeeds.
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
    // write may take fewer bytes than it was given; the next turn goes on from here.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void SetWriteFailureAtForTesting(long long byte, int signal) {
  gFailAtByte = byte;
  gFailSignal = signal;
}

// Runs inside a signal handler, so it keeps to lock-free loads and unlink: no allocation, no
// locks, no strings.
void RemoveTemporaryFiles() {
  for (int i = 0; i < kTempSlots; ++i)
    if (gTempActive[i].load() == 2) ::unlink(gTempPaths[i]);
}

int HoldTemporaryPath(std::string_view native) {
  // An equal length is refused too, since the terminating zero needs a byte.
  if (native.size() >= sizeof gTempPaths[0]) return -1;
  const int slot = ClaimTempSlot();
  if (slot < 0) return -1;
  std::memcpy(gTempPaths[slot], native.data(), native.size());
  gTempPaths[slot][native.size()] = '\0';
  // Set last, when the name is whole and terminated, as the handler may use it from this store on.
  gTempActive[slot] = 2;
  return slot;
}

void ReleaseTemporaryPath(int slot) {
  // The -1 of a failed HoldTemporaryPath is accepted and does nothing, so a writer without a slot
  // needs no check of its own.
  if (slot >= 0 && slot < kTempSlots) gTempActive[slot] = 0;
}

std::string ReasonText(int err) {
  return CurrentLanguage() == Language::Japanese ? SystemReason(err) : std::strerror(err);
}

std::string TooLargeText(long long max_bytes) {
  return max_bytes == MAX_READ_BYTES
             ? Tr("%1 より大きく、どのプロジェクトファイルよりも大きいファイルです",
                  {MAX_READ_TEXT})
             : Tr("%1 バイトより大きいファイルです", {std::to_string(max_bytes)});
}

int ProcessUmask() { return static_cast<int>(CurrentUmask()); }

void RemoveTemporaryFileOnSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    // An ignored signal, such as SIGHUP under nohup, must not begin to end the process, so it gets
    // no handler.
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
  // There is a slash by now, as the path is absolute. Only the folder part is resolved, so the
  // last part need not exist, and a link there stays a link. In /home/u, "a/../b.txt" splits into
  // "/home/u/a/.." and "b.txt".
  std::size_t slash = path.rfind('/');
  std::string folder = path.substr(0, slash == 0 ? 1 : slash);
  std::string name = path.substr(slash + 1);
  // Left as a name, ".." would be glued to the resolved folder unresolved; the whole path goes
  // through realpath instead, and the empty name makes the result end in "/".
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
  // Only the root already ends in a slash; without the test, "/a" would come out as "//a".
  if (absolute->back() != '/') *absolute += '/';
  *absolute += name;
  return true;
}

bool SameFile(std::string_view cp932_a, std::string_view cp932_b) {
  std::string a, b;
  struct stat sa, sb;
  // Both files must exist: two equal paths to a missing file give false.
  return NativePath(cp932_a, &a) && NativePath(cp932_b, &b) && ::stat(a.c_str(), &sa) == 0 &&
         ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SetCreateFailureForTesting(int err) { gCreateFailure = err; }

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    // n counts the continuation bytes after the lead byte, and min is the smallest code that needs
    // that length.
    unsigned min, code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1, min = 0x80, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, min = 0x800, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte is at i + n, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each continuation byte adds 6 bits: E3 81 82 starts with 0x3, becomes 0xC1 and ends as
      // 0x3042.
      code = (code << 6) | (t & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, below 0x800; ED A0 80 gives the
    // surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string SystemReason(int err) {
  switch (err) {
    case ENOENT:
      return "ファイルまたはフォルダが見つかりません";
    case EACCES:
    case EPERM:
      return "アクセスする権限がありません";
    case EROFS:
      return "読み取り専用のファイルシステムです";
    case ENOSPC:
    case EDQUOT:
      return "ディスクに空きがありません";
    case EISDIR:
      return "ファイルではなくフォルダです";
    case ENOTDIR:
      return "フォルダではありません";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case EMLINK:
      return "リンクが多すぎます";
    case ELOOP:
      return "シンボリックリンクが多すぎます";
    default:
      return std::strerror(err);
  }
}

bool NativePath(std::string_view cp932_path, std::string* native) {
  if (IsAscii(cp932_path)) {
    native->assign(cp932_path);
    return true;
  }
  // out is the native path chosen so far, so each part is looked up in the folder that the earlier
  // parts led to. When neither form of a name exists, the UTF-8 one is taken, so new files get
  // UTF-8 names.
  std::string out, utf8;
  for (std::size_t begin = 0;;) {
    // Cutting at "/" cannot split a character, because the second byte of a CP932 pair is never
    // below 0x40. Without a further slash, find gives npos and min turns it into the end of the
    // path.
    const std::size_t slash = std::min(cp932_path.find('/', begin), cp932_path.size());
    const std::string_view part = cp932_path.substr(begin, slash - begin);
    if (!Cp932ToUtf8(part, &utf8)) return false;
    // A part that reads as UTF-8 already would have been taken as UTF-8 on its way in.
    if (utf8 != part && !IsUtf8(part) && !Exists(out + utf8) && Exists(out + std::string(part)))
      out += part;
    else
      out += utf8;
    if (slash == cp932_path.size()) break;
    out += '/';
    begin = slash + 1;
  }
  *native = std::move(out);
  return true;
}

bool Cp932FromNative(std::string_view native, std::string* cp932) {
  if (IsAscii(native)) {
    cp932->assign(native);
    return true;
  }
  // out collects the CP932 result, while prefix collects the same parts in their native bytes,
  // which the lookups on disk need.
  std::string out, prefix, part_cp932, back;
  for (std::size_t begin = 0;;) {
    const std::size_t slash = std::min(native.find('/', begin), native.size());
    const std::string_view part = native.substr(begin, slash - begin);
    if (IsUtf8(part)) {
      if (!Utf8ToCp932(part, &part_cp932) || !Cp932ToUtf8(part_cp932, &back) || back != part)
        return false;
      out += part_cp932;
    } else {
      // Mirrors the choice in NativePath: raw bytes are accepted only where it would pick them
      // too, that is, when the UTF-8 name is missing and the raw one exists. The two conditions
      // must change together.
      if (!Cp932ToUtf8(part, &back) || Exists(prefix + back) || !Exists(prefix + std::string(part)))
        return false;
      out += part;
    }
    prefix += part;
    if (slash == native.size()) break;
    out += '/';
    prefix += '/';
    begin = slash + 1;
  }
  *cp932 = std::move(out);
  return true;
}

bool CurrentFolder(std::string* cp932) {
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) != nullptr && Cp932FromNative(cwd, cp932);
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  // The values are matched to the fields of FileIdentity by position, so the order here must
  // follow the order of its declaration.
  return {true,
          S_ISREG(st.st_mode),
          static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

FileIdentity IdentifyFile(std::string_view cp932_path) {
  std::string native;
  struct stat st;
  if (NativePath(cp932_path, &native) && ::stat(native.c_str(), &st) == 0) return IdentityOf(st);
  return {};
}

// Does not follow a link in the last part: a link to nothing exists here, while IdentifyFile,
// which follows it, reports nothing there.
bool PathExists(std::string_view cp932_path) {
  std::string native;
  return NativePath(cp932_path, &native) && Exists(native);
}

bool ReadWholeFile(std::string_view cp932_path, std::string* bytes, std::string* error,
                   long long max_bytes) {
  std::string path;
  if (!NativePath(cp932_path, &path)) {
    *error = NotCp932();
    return false;
  }
  return ReadWholeNativeFile(path, bytes, error, max_bytes);
}

bool ReadWholeNativeFile(const std::string& path, std::string* bytes, std::string* error,
                         long long max_bytes) {
  return ReadNativeFileHead(path, bytes, error, max_bytes, -1);
}

namespace {

// Checks the opened descriptor rather than the path, so what was checked is what gets read, even
// if the name is given to another file meanwhile. The caller owns the descriptor, which is still
// non-blocking.
int OpenRegularNative(const std::string& path, long long max_bytes, struct stat* st,
                      std::string* error) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = Reason(errno);
    return -1;
  }
  std::string refusal;
  if (::fstat(fd, st) != 0)
    refusal = Reason(errno);
  else if (S_ISDIR(st->st_mode))
    refusal = Reason(EISDIR);
  else if (!S_ISREG(st->st_mode))
    refusal = NotRegular();
  else if (st->st_size > max_bytes)
    refusal = TooLargeText(max_bytes);
  // A folder can be opened for reading, so refusals come after the open, and this one exit closes
  // the descriptor for all of them.
  if (!refusal.empty()) {
    ::close(fd);
    *error = refusal;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenRegularFile(std::string_view cp932_path, long long max_bytes, long long* size,
                    std::string* error) {
  std::string path;
  if (!NativePath(cp932_path, &path)) {
    *error = NotCp932();
    return -1;
  }
  struct stat st;
  int fd = OpenRegularNative(path, max_bytes, &st, error);
  if (fd >= 0) {
    // A regular file's reads never wait; the flag only kept the open from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *size = st.st_size;
  }
  return fd;
}

bool ReadNativeFileHead(const std::string& path, std::string* bytes, std::string* error,
                        long long max_bytes, long long head) {
  struct stat st;
  int fd = OpenRegularNative(path, max_bytes, &st, error);
  if (fd < 0) return false;
  bytes->clear();
  // Only a size hint for reserve: files under /proc report 0 bytes yet have content, so the loop
  // reads until the end of the file or until head is reached.
  const long long wanted = head < 0 ? st.st_size : std::min<long long>(head, st.st_size);
  // Sized once: growing by doubling copied a large file about twice over.
  bytes->reserve(static_cast<std::size_t>(wanted));
  char buffer[65536];
  while (head < 0 || static_cast<long long>(bytes->size()) < head) {
    // Asks for no more than is still missing: with head at 100000, a full first read of 65536
    // leaves 34464 for the next.
    const std::size_t ask = head < 0 ? sizeof buffer
                                     : static_cast<std::size_t>(std::min<long long>(
                                           static_cast<long long>(sizeof buffer),
                                           head - static_cast<long long>(bytes->size())));
    ssize_t n = ::read(fd, buffer, ask);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = Reason(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(bytes->size()) > max_bytes) {  // it grew while being read
      *error = TooLargeText(max_bytes);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool ReplaceFile(std::string_view cp932_path, std::string_view bytes, std::string* error,
                 bool* links_broken, FileIdentity* written) {
  if (links_broken) *links_broken = false;
  std::string path;
  if (!NativePath(cp932_path, &path) || path.empty()) {
    *error = path.empty() ? Reason(ENOENT) : NotCp932();
    return false;
  }
  return ReplaceNativeFile(path, bytes, error, links_broken, -1, written);
}

bool ReplaceNativeFile(std::string path, std::string_view bytes, std::string* error,
                       bool* links_broken, int mode_of_new, FileIdentity* written) {
  // Cleared before any check, so that an early return leaves a defined value.
  if (links_broken) *links_broken = false;
  if (path.empty()) {
    *error = Reason(ENOENT);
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
      *error = Tr("共有フォルダにある他のユーザーのシンボリックリンクなので、たどりません");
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
    *error = NotRegular();
    return false;
  }
  // A read-only file stays read-only, even for a user whom the folder would let replace it; the
  // system's own reason is kept (a read-only mount is not a matter of permissions).
  if (exists && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    *error = Reason((st.st_mode & 0222) == 0 ? EACCES : errno);
    return false;
  }
  // Taken from the path after links are resolved: the temporary file has to be in the target's own
  // folder, because rename cannot cross file systems.
  std::string folder = FolderOf(path);
  // The name says what it is, and its ending matches no project, script or material.
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + ".vemo-save-XXXXXX.tmp";
  if (temp.size() >= sizeof gTempPaths[0]) {
    *error = Reason(ENAMETOOLONG);
    return false;
  }
  // Made in the handler's buffer, so that a signal at any point after this finds the name.
  const int slot = ClaimTempSlot();
  char own[sizeof gTempPaths[0]];
  // Without a free slot the name lives on the stack and the save goes on; only the removal by a
  // signal is lost.
  char* name = slot >= 0 ? gTempPaths[slot] : own;
  std::memcpy(name, temp.c_str(), temp.size() + 1);
  if (slot >= 0) gTempActive[slot] = 2;
  auto release = [slot] {
    if (slot >= 0) gTempActive[slot] = 0;
  };
  // The 4 is the length of ".tmp", which mkstemps keeps while it fills in the X characters before
  // it. The file starts out readable and writable by its owner only. The test seam sets errno so
  // that its failure takes the same way out as a real one.
  int fd = gCreateFailure ? (errno = gCreateFailure, -1) : ::mkstemps(name, 4);
  if (fd < 0) {
    *error = Reason(errno);
    release();
    return false;
  }
  // From here on temp holds the name actually created, which the rename and the unlink need.
  temp = name;
  mode_t mode;
  if (mode_of_new >= 0) {
    mode = static_cast<mode_t>(mode_of_new) & 0777;
  } else if (exists) {
    mode = st.st_mode & 0777;  // never setuid, setgid or sticky on the replacement
    // As the owner would have it; root may, others only to a group of their own.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)!::fchown(fd, st.st_uid, st.st_gid);
    if (links_broken) *links_broken = st.st_nlink > 1;
  } else {
    mode = 0666 & ~CurrentUmask();
  }
  // The order matters: permissions are opened up only when the content is complete and the owner
  // is set, and the data reaches the disk before the rename, so that a crash does not leave the
  // target's name on unwritten content.
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // Saved at once, since the calls that follow may change errno; it means something only when ok
  // is false.
  int err = errno;
  struct stat written_st;
  if (ok && written) {
    // A rename keeps device, inode, size and modification time, so the identity taken here still
    // fits the file once it is in place.
    ok = ::fstat(fd, &written_st) == 0;
    err = errno;
  }
  // Closed whether or not the writing worked; its error counts only when nothing failed before, so
  // err keeps the first cause.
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
  } else if (written) {
    *written = IdentityOf(written_st);
  }
  // Released only after the rename or the unlink; any earlier, a signal in between would leave the
  // temporary file behind.
  release();
  return ok;
}

}  // namespace vemo
