/*
 * Keeps unsaved work on disk and finds what ended processes left. A snapshot of the model is
 * turned into a record and a copy under one name built from the owner's identity, and both go
 * through a descriptor that OpenRecoveryFolder hands out after checking each folder on the way. A
 * later process lists the records, drops those whose owner may still run, claims one by locking
 * its record, and reads the copy only when asked. The record is written before the copy and
 * removed after it, since the search goes by records and would never see a copy alone.
 */
#include "recovery/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "base/textfile.h"
#include "base/tr.h"
#include "edit/edit.h"
#include "model/paths.h"
#include "model/project.h"

namespace vemo {

namespace {

// ParseRecord demands this exact first line, so changing it makes records already on disk
// unreadable.
const char kRecordFirstLine[] = "(Vemo)* recovery";
const char kCopyEnd[] = ".vem";
const char kRecordEnd[] = ".info";

// Cuts at the end only. The kernel's boot_id file ends in a line feed, which must not get into the
// one-line values of a record.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Reads up to 64 KiB. A failed read gives an empty string, which callers treat as "unknown".
std::string ReadSmall(const std::string& path) {
  std::string bytes, error;
  return ReadWholeNativeFile(path, &bytes, &error, 1 << 16) ? Trimmed(bytes) : std::string();
}

}  // namespace

// Field 22 of /proc/PID/stat, after the command name in parentheses (which may hold anything).
uint64_t ProcessStartTicks(int64_t pid) {
  // The search for the parenthesis runs from the end because a command name may contain one
  // itself: in "7 (a) b) S 1 ..." the last ')' is the one before field 3.
  std::string stat = ReadSmall("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  int field = 3;  // at is the blank before this field
  std::size_t at = close + 1;
  // Each turn moves from the blank before one field to the blank before the next, so the loop
  // stops with at on the blank before field 22. A line that ends sooner gives 0, the value for an
  // unknown start.
  while (at < stat.size() && field < 22) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return 0;
    ++field;
  }
  uint64_t ticks = 0;
  std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), ticks);
  return ticks;
}

namespace {

// A name part of letters, digits, dots and hyphens only.
std::string Plain(std::string_view s) {
  std::string out;
  for (char c : s)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
  return out;
}

// An errno value. While it is not 0, PutFile fails with it before touching the disk.
int gWriteFailure = 0;

// Makes the missing folders of a path, 0700 each: only this user reads unsaved work.
bool MakeFolders(const std::string& path, std::string* error) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder here.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *error = ReasonText(ENOTDIR);
    return false;
  }
  // Parents come first: for /home/a/.local/state with .local missing, the calls go up to /home/a,
  // which exists, then make .local and state on the way back.
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error))
    return false;
  // EEXIST is no failure, as another process may have made the folder since the stat above.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = ReasonText(errno);
    return false;
  }
  return true;
}

// Fills the fault and returns false in every case, so that a caller can end with "return
// Refuse(...)". Note that folder comes before reason here, the reverse of the struct's order.
bool Refuse(RecoveryFault* fault, std::string folder, std::string reason, bool untrusted) {
  *fault = {std::move(reason), std::move(folder), untrusted};
  return false;
}

// Another user who may change a folder may plant a copy there that a Save writes over a project,
// or a link that a copy is written through.
bool TrustFolder(int fd, const std::string& path, RecoveryFault* fault) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Refuse(fault, path, ReasonText(errno), false);
  // Ownership is tested before the mode, because the fchmod below is meant for this user's own
  // folders only.
  if (st.st_uid != ::geteuid())
    return Refuse(fault, path, Tr("ほかのユーザーのフォルダです"), true);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  // A sticky folder is shared on purpose (/tmp): closing it would break everyone else.
  if ((st.st_mode & S_ISVTX) != 0)
    return Refuse(fault, path, Tr("ほかのユーザーも書き込めるフォルダです"), true);
  // Works on the open descriptor, so the folder closed to others is the one just examined, even if
  // its path has been renamed meanwhile.
  if (::fchmod(fd, 0700) != 0) {
    // Nobody writes a read-only file system either: that is said as the system's reason.
    if (errno == EROFS) return Refuse(fault, path, ReasonText(EROFS), false);
    return Refuse(fault, path, Tr("ほかのユーザーも書き込めるフォルダです"), true);
  }
  return true;
}

// "/x/y" gives "/x", "/x" gives "/" and "x" gives ".".
std::string FolderPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string NamePart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Puts bytes in place under name, never through a link: a new file of its own, renamed over
// whatever has the name (a link is replaced as the link).
bool PutFile(int dir, const std::string& folder, const std::string& name, std::string_view bytes,
             std::string* error) {
  if (gWriteFailure) {
    *error = ReasonText(gWriteFailure);
    return false;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string temp;
  int fd = -1, slot = -1;
  // O_EXCL makes openat fail on a name already taken. Only that failure (EEXIST) is worth another
  // random name, up to 16 times; any other one ends the call.
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temp = ".vemo-save-";
    // The size less 1 leaves out the terminating NUL, so the index runs from 0 to 35.
    for (int i = 0; i < 8; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    temp += ".tmp";
    // Named for the signal handler before the file exists.
    slot = HoldTemporaryPath(folder + "/" + temp);
    fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int err = errno;
      // Each attempt holds a slot of its own, so a failed one gives it back before the next name
      // is drawn.
      ReleaseTemporaryPath(slot);
      if (err != EEXIST) {
        *error = ReasonText(err);
        return false;
      }
    }
  }
  if (fd < 0) {
    *error = ReasonText(EEXIST);
    return false;
  }
  // The umask may have taken bits from the mode given to openat; this sets exactly 0600.
  bool ok = ::fchmod(fd, 0600) == 0;
  // write may take fewer bytes than asked: of 100 bytes it may take 60, and the next turn offers
  // the remaining 40. An interrupted call is simply repeated.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The bytes must reach the disk before the rename. Otherwise a power cut could leave the final
  // name on a file without its content, with the previous one already gone.
  ok = ok && ::fsync(fd) == 0;
  // Saved now, because close may overwrite errno. The first failure is the one reported.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlinkat(dir, temp.c_str(), 0);
    *error = ReasonText(err ? err : EIO);
  }
  // Given back only after the temporary name is gone, by rename or by unlink, so that the signal
  // handler knows the path as long as the file may exist under it.
  ReleaseTemporaryPath(slot);
  return ok;
}

// A file of this user's in the folder, opened without following a link or waiting on a FIFO; -1
// with the reason otherwise.
int OpenOwnFile(int dir, const std::string& name, long long max_bytes, struct stat* st,
                std::string* error) {
  // The checks below look at the opened descriptor and not at the name, so they hold for the very
  // file that is read afterwards. On success the caller owns the descriptor and has the file's
  // state in *st.
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ELOOP ? Tr("シンボリックリンクなので、たどりません") : ReasonText(errno);
    return -1;
  }
  if (::fstat(fd, st) != 0)
    *error = ReasonText(errno);
  else if (!S_ISREG(st->st_mode))
    *error = S_ISDIR(st->st_mode) ? ReasonText(EISDIR) : Tr("通常のファイルではありません");
  else if (st->st_uid != ::geteuid())
    *error = Tr("ほかのユーザーのファイルです");
  else if (st->st_nlink != 1)
    *error = Tr("ほかの名前もあるファイルです");
  else if (st->st_size > max_bytes)
    *error = max_bytes == MAX_READ_BYTES
                 ? Tr("%1 より大きいファイルです", {MAX_READ_TEXT})
                 : Tr("%1 バイトより大きいファイルです", {std::to_string(max_bytes)});
  else
    return fd;
  ::close(fd);
  return -1;
}

// Counts the bytes itself, since a file may grow after its size was checked. Exactly max_bytes is
// still accepted. On failure *bytes may hold a part of the file.
bool ReadAll(int fd, long long max_bytes, std::string* bytes, std::string* error) {
  bytes->clear();
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = ReasonText(errno);
      return false;
    }
    if (n == 0) return true;
    bytes->append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(bytes->size()) > max_bytes) {
      *error = Tr("%1 バイトより大きいファイルです", {std::to_string(max_bytes)});
      return false;
    }
  }
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The whole text must be the number: "12" passes, while "", "12x", " 12" and a value too large for
// T fail.
template <typename T>
bool ParseNumber(std::string_view s, T* value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

ModelSnapshot TakeSnapshot() {
  ModelSnapshot s;
  s.Settings = gSettings;
  // A copy of its own behind a pointer to const: later edits of gScenes do not reach it, and
  // copies of the snapshot share it.
  s.Scenes = std::make_shared<const SceneArray>(gScenes);
  s.TwipsX = gTwipsPerPixelX;
  s.TwipsY = gTwipsPerPixelY;
  if (!gCurFile.Name.empty()) s.File = FullPath(gCurFile);
  s.Time = static_cast<int64_t>(std::time(nullptr));
  // The identity is taken only if it belongs to the very path stored in File. An untitled scenario
  // has no path and so no identity.
  const KnownFile known = KnownProjectFile();
  if (!s.File.empty() && known.path == s.File) {
    s.HasIdentity = true;
    s.Identity = known.identity;
  }
  return s;
}

std::string SnapshotText(const ModelSnapshot& snapshot) {
  return ProjectText(snapshot.Settings, *snapshot.Scenes, snapshot.TwipsX, snapshot.TwipsY);
}

ProcessIdentity ThisProcess() {
  ProcessIdentity p;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) p.Host = host;
  p.Boot = ReadSmall("/proc/sys/kernel/random/boot_id");
  p.Pid = static_cast<int64_t>(::getpid());
  p.Start = ProcessStartTicks(p.Pid);
  return p;
}

// The tests run from the surest to the weakest, and each doubt is settled as "may run", so that
// the work of a live editor is not offered to another one.
bool MayStillRun(const ProcessIdentity& process, const ProcessIdentity& self) {
  if (process.Host != self.Host) return true;
  // Process ids and start ticks begin anew with each boot, so a different boot settles the matter.
  // An empty boot id on either side proves nothing and the tests go on.
  if (!process.Boot.empty() && !self.Boot.empty() && process.Boot != self.Boot) return false;
  // kill gives 0 and negative ids another meaning (process groups), so they must not reach the
  // call below.
  if (process.Pid <= 0) return false;
  if (process.Pid == self.Pid) return process.Start == self.Start;
  // Signal 0 sends nothing and only asks whether the id exists. Other errors, such as EPERM for
  // another user's process, mean that it does.
  if (::kill(static_cast<pid_t>(process.Pid), 0) != 0 && errno == ESRCH) return false;
  const uint64_t start = ProcessStartTicks(process.Pid);
  // With a record of pid 42 and start 900, a process 42 that started at 1500 is another one: the
  // result is false. If either start is unknown (0), it is true.
  return process.Start == 0 || start == 0 || start == process.Start;
}

std::string RecordText(const RecoveryRecord& r) {
  std::string out = kRecordFirstLine;
  auto line = [&out](const char* key, const std::string& value) {
    out += "\r\n";
    out += key;
    out += '=';
    out += value;
  };
  line("file", r.File);
  line("time", std::to_string(r.Time));
  // For a human reader only: ParseRecord skips this key, as it does every key it doesn't know.
  line("shown", ShownTime(r.Time));
  line("host", r.Owner.Host);
  line("boot", r.Owner.Boot);
  line("pid", std::to_string(r.Owner.Pid));
  line("start", std::to_string(r.Owner.Start));
  if (r.HasIdentity) {
    const FileIdentity& f = r.Identity;
    std::string known;
    // Seven numbers with single blanks between them. Their order must match the one in which
    // ParseRecord fills the identity.
    for (int64_t n :
         {int64_t{f.exists}, int64_t{f.regular}, static_cast<int64_t>(f.device),
          static_cast<int64_t>(f.inode), f.size, f.modified_seconds, f.modified_nanoseconds}) {
      if (!known.empty()) known += ' ';
      known += std::to_string(n);
    }
    line("known", known);
  }
  out += "\r\n";
  return out;
}

bool ParseRecord(std::string_view text, RecoveryRecord* record) {
  // Collected in a local record, so that *record stays untouched unless the whole text is
  // accepted.
  RecoveryRecord r;
  bool first = true, has_pid = false, has_time = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Takes lines ending in CR LF and in LF alone, as a text editor may have saved the record
    // again.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kRecordFirstLine) return false;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    // Split at the first '=', so a file path may contain that character.
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "file") {
      r.File = std::string(value);
    } else if (key == "time") {
      if (!(has_time = ParseNumber(value, &r.Time))) return false;
    } else if (key == "host") {
      r.Owner.Host = std::string(value);
    } else if (key == "boot") {
      r.Owner.Boot = std::string(value);
    } else if (key == "pid") {
      if (!(has_pid = ParseNumber(value, &r.Owner.Pid))) return false;
    } else if (key == "start") {
      if (!ParseNumber(value, &r.Owner.Start)) return false;
    } else if (key == "known") {
      int64_t n[7];
      for (int i = 0; i < 7; ++i) {
        std::size_t blank = std::min(value.find(' '), value.size());
        // The number must reach the end of the value at the seventh turn and at no earlier one, so
        // both six and eight numbers are refused.
        if (!ParseNumber(value.substr(0, blank), &n[i]) || (i == 6) != (blank == value.size()))
          return false;
        value.remove_prefix(std::min(blank + 1, value.size()));
      }
      r.HasIdentity = true;
      r.Identity = {
          n[0] != 0, n[1] != 0, static_cast<uint64_t>(n[2]), static_cast<uint64_t>(n[3]), n[4],
          n[5],      n[6]};
    }
  }
  // Pid and time are required. The other keys may be absent and keep their defaults.
  if (first || !has_pid || !has_time) return false;
  *record = std::move(r);
  return true;
}

std::string ShownTime(int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm local = {};
  char buffer[32];
  // strftime gives 0 when the text doesn't fit, which leaves the buffer unusable. The plain number
  // of seconds stands in then.
  if (!::localtime_r(&t, &local) ||
      std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local) == 0)
    return std::to_string(time);
  return buffer;
}

std::string RecoveryFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // A relative path would depend on the current folder, so it is passed over in favour of HOME,
  // which must be absolute too.
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/vemo/recovery";
}

// Goes down one folder at a time, each opened relative to the descriptor of the one already
// checked, so that no later change of a path can swap in another folder. The caller closes the
// descriptor returned.
int OpenRecoveryFolder(const std::string& folder, bool make, RecoveryFault* fault) {
  // STATE, then vemo/ and recovery/ below it.
  const std::size_t last = folder.rfind('/');
  // For /home/a/.local/state/vemo/recovery, last is the slash before "recovery" and middle the one
  // before "vemo", which leaves /home/a/.local/state as the state folder. A path with fewer than
  // two names below the root is refused.
  const std::size_t middle =
      last == std::string::npos || last == 0 ? std::string::npos : folder.rfind('/', last - 1);
  if (folder.empty() || folder[0] != '/' || middle == std::string::npos) {
    Refuse(fault, folder, ReasonText(ENOENT), false);
    return -1;
  }
  const std::string state = middle == 0 ? std::string("/") : folder.substr(0, middle);
  std::string error;
  if (make && !MakeFolders(state, &error)) {
    Refuse(fault, state, error, false);
    return -1;
  }
  // The state folder itself may be a link, as a user may keep it elsewhere.
  int fd = ::open(state.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Refuse(fault, state, ReasonText(errno), false);
    return -1;
  }
  std::string path = state;
  const std::string names[] = {folder.substr(middle + 1, last - middle - 1),
                               folder.substr(last + 1)};
  // Each turn checks the folder that is open and then opens the one below it. The last one opened
  // is therefore checked after the loop.
  for (const std::string& name : names) {
    if (!TrustFolder(fd, path, fault)) {
      ::close(fd);
      return -1;
    }
    path += (path == "/" ? "" : "/") + name;
    // The result is not looked at: the folder may exist already, and if it could not be made, the
    // openat below fails and gives the reason.
    if (make) ::mkdirat(fd, name.c_str(), 0700);
    const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    struct stat st;
    // A link under this name makes openat fail with an error that doesn't say so clearly. The
    // second look serves only to name the cause; err was saved before it, as it may change errno.
    const bool link = sub < 0 && ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode);
    ::close(fd);
    if (sub < 0) {
      if (link)
        Refuse(fault, path, Tr("フォルダではなくシンボリックリンクです"), true);
      else
        Refuse(fault, path, ReasonText(err), false);
      return -1;
    }
    fd = sub;
  }
  if (!TrustFolder(fd, path, fault)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

RecoveryFiles::RecoveryFiles(std::string folder, ProcessIdentity owner)
    : folder_(std::move(folder)), owner_(std::move(owner)) {
  // Host "my pc", a boot id starting with 1a2b3c4d, pid 42 and start 900 give
  // "my_pc-1a2b3c4d-42-900". Built from owner_, because the parameter has been moved from.
  name_ = Plain(owner_.Host) + "-" + Plain(owner_.Boot.substr(0, 8)) + "-" +
          std::to_string(owner_.Pid) + "-" + std::to_string(owner_.Start);
}

std::string RecoveryFiles::CopyPath() const { return folder_ + "/" + name_ + kCopyEnd; }
std::string RecoveryFiles::RecordPath() const { return folder_ + "/" + name_ + kRecordEnd; }

bool RecoveryFiles::Write(const ModelSnapshot& snapshot, RecoveryFault* fault) const {
  const int dir = OpenRecoveryFolder(folder_, true, fault);
  if (dir < 0) return false;
  // The record first: a copy never stands without the record that names its owner.
  const RecoveryRecord record{snapshot.File, snapshot.Time, owner_, snapshot.HasIdentity,
                              snapshot.Identity};
  std::string error;
  // When the record fails, the copy is not tried. When only the copy fails, the new record stands
  // beside the previous copy, if there was one.
  const bool ok = PutFile(dir, folder_, name_ + kRecordEnd, RecordText(record), &error) &&
                  PutFile(dir, folder_, name_ + kCopyEnd, SnapshotText(snapshot), &error);
  ::close(dir);
  return ok || Refuse(fault, folder_, error, false);
}

// Does nothing if the folder cannot be opened as trusted; failures are not reported.
void RecoveryFiles::Remove() const {
  RecoveryFault fault;
  const int dir = OpenRecoveryFolder(folder_, false, &fault);
  if (dir < 0) return;
  ::unlinkat(dir, (name_ + kCopyEnd).c_str(), 0);
  ::unlinkat(dir, (name_ + kRecordEnd).c_str(), 0);
  ::close(dir);
}

std::vector<LeftCopy> FindLeftCopies(const std::string& folder, const ProcessIdentity& self,
                                     RecoveryFault* untrusted) {
  std::vector<LeftCopy> found;
  RecoveryFault fault;
  const int dir = OpenRecoveryFolder(folder, false, &fault);
  if (dir < 0) {
    if (fault.Untrusted && untrusted) *untrusted = fault;
    return found;
  }
  std::vector<std::string> records;
  // closedir closes the descriptor it was given, so the list gets a duplicate and dir stays open
  // for the work below. Names are gathered first, because the next loop deletes files from the
  // folder.
  if (DIR* list = ::fdopendir(::dup(dir))) {
    while (dirent* entry = ::readdir(list)) {
      std::string name = entry->d_name;
      if (name[0] != '.' && EndsWith(name, kRecordEnd)) records.push_back(name);
    }
    ::closedir(list);
  }
  for (const std::string& name : records) {
    LeftCopy copy;
    copy.RecordPath = folder + "/" + name;
    const std::string copy_name = name.substr(0, name.size() - std::strlen(kRecordEnd)) + kCopyEnd;
    copy.CopyPath = folder + "/" + copy_name;
    struct stat st;
    std::string text, error;
    const int fd = OpenOwnFile(dir, name, 1 << 16, &st, &error);
    if (fd < 0) {
      // Never ours: a link, another user's file, another name of some file.
      if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode) ||
          st.st_uid != ::geteuid() || (S_ISREG(st.st_mode) && st.st_nlink != 1))
        continue;
      copy.Error = error;
    } else {
      // Kept for ClaimLeftCopy, which refuses a record that has been replaced since. They stay 0
      // when the record could not be opened.
      copy.RecordDevice = st.st_dev;
      copy.RecordInode = st.st_ino;
      const bool read = ReadAll(fd, 1 << 16, &text, &error);
      ::close(fd);
      if (!read) {
        copy.Error = error;
      } else if (!ParseRecord(text, &copy.Record)) {
        copy.Error = Tr("記録の形式が正しくありません");
      } else if (MayStillRun(copy.Record.Owner, self)) {
        continue;
      } else if (::fstatat(dir, copy_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                 errno == ENOENT) {
        // Its process ended before it wrote a copy: nothing to offer.
        ::unlinkat(dir, name.c_str(), 0);
        continue;
      } else {
        // Only looked at: the copy is read when the author wants it back.
        const int copy_fd = OpenOwnFile(dir, copy_name, MAX_READ_BYTES, &st, &error);
        if (copy_fd < 0)
          copy.Error = error;
        else
          ::close(copy_fd);
      }
    }
    // ParseRecord fills the record only on success, so a Pid other than 0 shows that the record
    // was fine and the error concerns the copy.
    if (!copy.Error.empty())
      copy.ErrorPath = copy.Record.Owner.Pid ? copy.CopyPath : copy.RecordPath;
    found.push_back(std::move(copy));
  }
  ::close(dir);
  // A record that could not be parsed has time 0 and so comes after the dated ones. The path
  // settles equal times, which keeps the order the same from run to run.
  std::sort(found.begin(), found.end(), [](const LeftCopy& a, const LeftCopy& b) {
    return a.Record.Time != b.Record.Time ? a.Record.Time > b.Record.Time : a.CopyPath < b.CopyPath;
  });
  return found;
}

bool ClaimLeftCopy(LeftCopy* copy) {
  if (copy->Claim) return true;
  const int fd = ::open(copy->RecordPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A record that was listed as unreadable may fail to open here too. It counts as claimed,
  // without a lock, so that its error can still be shown; one that is gone does not.
  if (fd < 0) return errno != ENOENT && copy->RecordInode == 0;
  // Compares the locked file with the one now under the name, and with the one that was read. A
  // record replaced by a rename is a new inode, and a lock on the old one would protect nothing.
  struct stat held, named;
  // The lock counts only on the record still there under its name: the editor that had it may
  // have removed it just before.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
      ::lstat(copy->RecordPath.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino ||
      (copy->RecordInode != 0 &&
       (held.st_dev != copy->RecordDevice || held.st_ino != copy->RecordInode))) {
    ::close(fd);
    return false;
  }
  // Closing the descriptor releases the lock, so it is left to the last owner of the pointer.
  // Copying a LeftCopy shares the claim.
  copy->Claim = std::shared_ptr<const int>(new int(fd), [](const int* held_fd) {
    ::close(*held_fd);
    delete held_fd;
  });
  return true;
}

// Checks the folder and the file anew, since time may have passed since the listing.
bool ReadLeftCopy(const LeftCopy& copy, std::string* bytes, std::string* error) {
  RecoveryFault fault;
  const int dir = OpenRecoveryFolder(FolderPart(copy.CopyPath), false, &fault);
  if (dir < 0) {
    *error = fault.Reason;
    return false;
  }
  struct stat st;
  const int fd = OpenOwnFile(dir, NamePart(copy.CopyPath), MAX_READ_BYTES, &st, error);
  ::close(dir);
  if (fd < 0) return false;
  bytes->reserve(static_cast<std::size_t>(st.st_size));
  const bool ok = ReadAll(fd, MAX_READ_BYTES, bytes, error);
  ::close(fd);
  return ok;
}

// The copy goes first: if the process ends in between, the record left alone is cleared away by
// the next FindLeftCopies.
void RemoveLeftCopy(const LeftCopy& copy) {
  ::unlink(copy.CopyPath.c_str());
  ::unlink(copy.RecordPath.c_str());
}

std::string NotAProject(const std::string& path) {
  std::string bytes, error;
  // Returns before the model is touched: with the reason when something is there that cannot be
  // read, with nothing when the path is free.
  if (!ReadWholeFile(path, &bytes, &error)) return PathExists(path) ? error : std::string();
  // The trial load goes into the editor's own globals, so the shown scenario is kept here and put
  // back before either return below.
  const KeptScenario shown;
  gCurFile = {};
  SplitPath(path);
  const Report report = LoadProjectBytes(bytes);
  shown.PutBack();
  if (report) return {};
  std::string why = report.messages.empty() ? std::string() : report.messages[0].text;
  // Keeps the first line only: "Bad header.\nLine 3" ends up as "Bad header" once the full stop is
  // cut as well.
  why = why.substr(0, why.find('\n'));
  // A reason, not a sentence: without its full stop, in either language.
  for (const char* stop : {"。", "."})
    if (EndsWith(why, stop)) why.resize(why.size() - std::strlen(stop));
  return why;
}

void SetRecoveryWriteFailureForTesting(int err) { gWriteFailure = err; }

}  // namespace vemo
