/*
 * Keeps an unsaved project as a pair of files named after the running process, and finds the pairs
 * left by processes that have ended. Saving goes from TakeSnapshot, which copies the global model,
 * to RecoveryFiles::Write, which writes a record naming the owner and then the project text.
 * Finding starts from the records: ParseRecord reads each, MayStillRun drops those whose owner may
 * be alive, and the rest come back newest first. The record is written before its copy and removed
 * after it, so an interruption leaves at most a record alone, which a later search clears away.
 */
#include "recovery/recovery.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "base/textfile.h"
#include "model/paths.h"
#include "model/project.h"

namespace vemo {

namespace {

// ParseRecord compares this line whole, so changing it makes the records already on disk
// unreadable.
const char kRecordFirstLine[] = "(Vemo)* recovery";
const char kCopyEnd[] = ".vem";
const char kRecordEnd[] = ".info";

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// A failed read and an empty file both give an empty string, which callers take as "unknown".
std::string ReadSmall(const std::string& path) {
  std::string bytes, error;
  return ReadWholeNativeFile(path, &bytes, &error, 1 << 16) ? Trimmed(bytes) : std::string();
}

}  // namespace

// Field 22 of /proc/PID/stat, after the command name in parentheses (which may hold anything).
uint64_t ProcessStartTicks(int64_t pid) {
  std::string stat = ReadSmall("/proc/" + std::to_string(pid) + "/stat");
  // Searched from the end, since the command name may itself contain a closing parenthesis.
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  int field = 3;  // at is the blank before this field
  std::size_t at = close + 1;
  // Each step moves to the blank before the next field, so 19 steps lead from field 3 to field 22.
  while (at < stat.size() && field < 22) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return 0;
    ++field;
  }
  uint64_t ticks = 0;
  // A failed parse leaves ticks at 0, the value MayStillRun takes as unknown.
  std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), ticks);
  return ticks;
}

namespace {

// A name part of letters, digits, dots and hyphens only.
std::string Plain(std::string_view s) {
  // A slash becomes an underscore too, so "my/host" gives "my_host" and the name cannot point into
  // another folder.
  std::string out;
  for (char c : s)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
  return out;
}

// Creates missing parents first: "/a/b" calls itself for "/a", where the slash at position 0 ends
// the recursion. A folder that exists keeps its mode, and one that another process creates in
// between counts as success.
bool MakeFolder(const std::string& path, std::string* error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *error = SystemReason(ENOTDIR);
    return false;
  }
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolder(path.substr(0, slash), error))
    return false;
  // Only this user reads unsaved work, as the state folders of the desktop are meant to be.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = SystemReason(errno);
    return false;
  }
  return true;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The whole text must be the number: "12" passes, while "", "12x" and a value too large for T
// fail.
template <typename T>
bool ParseNumber(std::string_view s, T* value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

ModelSnapshot TakeSnapshot() {
  ModelSnapshot s;
  s.Settings = gSettings;
  // A copy of its own, so later edits to gScenes do not reach the snapshot.
  s.Scenes = std::make_shared<const SceneArray>(gScenes);
  s.TwipsX = gTwipsPerPixelX;
  s.TwipsY = gTwipsPerPixelY;
  if (!gCurFile.Name.empty()) s.File = FullPath(gCurFile);
  s.Time = static_cast<int64_t>(std::time(nullptr));
  const KnownFile known = KnownProjectFile();
  // The identity is taken only if it was recorded for this very path; otherwise it would describe
  // another file.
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
  // Zero-filled and passed one byte short, so that a cut-off name is still terminated.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) p.Host = host;
  p.Boot = ReadSmall("/proc/sys/kernel/random/boot_id");
  p.Pid = static_cast<int64_t>(::getpid());
  p.Start = ProcessStartTicks(p.Pid);
  return p;
}

// Answers true whenever it cannot tell, so that the copy of a live process is not offered. A
// process on another host cannot be checked from here, while a different boot means that the owner
// has ended.
bool MayStillRun(const ProcessIdentity& process, const ProcessIdentity& self) {
  if (process.Host != self.Host) return true;
  if (!process.Boot.empty() && !self.Boot.empty() && process.Boot != self.Boot) return false;
  if (process.Pid <= 0) return false;
  // Our own number with another start time belongs to an earlier process.
  if (process.Pid == self.Pid) return process.Start == self.Start;
  // Signal 0 only tests for existence. Other errors, such as missing permission, do not show that
  // the process is gone.
  if (::kill(static_cast<pid_t>(process.Pid), 0) != 0 && errno == ESRCH) return false;
  const uint64_t start = ProcessStartTicks(process.Pid);
  // Two known but different start times mean that the number was given to a new process.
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
  // For people reading the file; ParseRecord skips this key.
  line("shown", ShownTime(r.Time));
  line("host", r.Owner.Host);
  line("boot", r.Owner.Boot);
  line("pid", std::to_string(r.Owner.Pid));
  line("start", std::to_string(r.Owner.Start));
  if (r.HasIdentity) {
    const FileIdentity& f = r.Identity;
    std::string known;
    // ParseRecord relies on this order and on exactly seven numbers. Device and inode pass through
    // a signed type and are cast back when read.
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

// Changes *record only on success. Unknown keys are skipped, but a nonempty line without '=' fails
// the whole record.
bool ParseRecord(std::string_view text, RecoveryRecord* record) {
  RecoveryRecord r;
  bool first = true, has_pid = false, has_time = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kRecordFirstLine) return false;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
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
        // The last number, and no other, must end the value, so six or eight numbers are refused.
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
  // Time and pid are required, the other keys optional; an empty text fails because first is still
  // set.
  if (first || !has_pid || !has_time) return false;
  *record = std::move(r);
  return true;
}

std::string ShownTime(int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm local = {};
  char buffer[32];
  if (!::localtime_r(&t, &local) ||
      std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local) == 0)
    return std::to_string(time);
  return buffer;
}

// Relative paths in either variable are ignored. An empty result means no folder: Write then fails
// and FindLeftCopies finds nothing.
std::string RecoveryFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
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

RecoveryFiles::RecoveryFiles(std::string folder, ProcessIdentity owner)
    : folder_(std::move(folder)), owner_(std::move(owner)) {
  // For example "pc-1a2b3c4d-412-9001". The start time keeps a later process with the same pid
  // from overwriting a pair left behind.
  base_ = folder_ + "/" + Plain(owner_.Host) + "-" + Plain(owner_.Boot.substr(0, 8)) + "-" +
          std::to_string(owner_.Pid) + "-" + std::to_string(owner_.Start);
}

std::string RecoveryFiles::CopyPath() const { return base_ + kCopyEnd; }
std::string RecoveryFiles::RecordPath() const { return base_ + kRecordEnd; }

bool RecoveryFiles::Write(const ModelSnapshot& snapshot, std::string* error) const {
  if (folder_.empty()) {
    *error = SystemReason(ENOENT);
    return false;
  }
  if (!MakeFolder(folder_, error)) return false;
  // The record first: a copy never stands without the record that names its owner.
  const RecoveryRecord record{snapshot.File, snapshot.Time, owner_, snapshot.HasIdentity,
                              snapshot.Identity};
  // If the record cannot be written, the copy is not attempted.
  return ReplaceNativeFile(RecordPath(), RecordText(record), error, nullptr, 0600) &&
         ReplaceNativeFile(CopyPath(), SnapshotText(snapshot), error, nullptr, 0600);
}

void RecoveryFiles::Remove() const {
  ::unlink(CopyPath().c_str());
  ::unlink(RecordPath().c_str());
}

std::vector<LeftCopy> FindLeftCopies(const std::string& folder, const ProcessIdentity& self) {
  std::vector<LeftCopy> found;
  if (folder.empty()) return found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  // Names are gathered first, so that no record is unlinked while the folder is being read.
  std::vector<std::string> records;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name[0] != '.' && EndsWith(name, kRecordEnd)) records.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : records) {
    LeftCopy copy;
    copy.RecordPath = folder + "/" + name;
    copy.CopyPath =
        copy.RecordPath.substr(0, copy.RecordPath.size() - std::string_view(kRecordEnd).size()) +
        kCopyEnd;
    std::string text, error;
    if (!ReadWholeNativeFile(copy.RecordPath, &text, &error, 1 << 16)) {
      copy.Error = error;
    } else if (!ParseRecord(text, &copy.Record)) {
      copy.Error = "記録の形式が正しくありません";
    } else if (MayStillRun(copy.Record.Owner, self)) {
      continue;
    } else if (!ReadWholeNativeFile(copy.CopyPath, &copy.Bytes, &error, MAX_READ_BYTES)) {
      // Only a copy that does not exist lets the record go; one that exists but cannot be read is
      // reported with its error.
      struct stat st;
      if (::lstat(copy.CopyPath.c_str(), &st) != 0 && errno == ENOENT) {
        // Its process ended before it wrote a copy: nothing to offer.
        ::unlink(copy.RecordPath.c_str());
        continue;
      }
      copy.Error = error;
    }
    if (!copy.Error.empty()) {
      copy.Bytes.clear();
      // With a pid read from the record the copy is named as the file at fault, otherwise the
      // record itself.
      copy.ErrorPath = copy.Record.Owner.Pid ? copy.CopyPath : copy.RecordPath;
    }
    found.push_back(std::move(copy));
  }
  std::sort(found.begin(), found.end(), [](const LeftCopy& a, const LeftCopy& b) {
    // The path settles equal times, so the order does not depend on how the folder lists its
    // entries.
    return a.Record.Time != b.Record.Time ? a.Record.Time > b.Record.Time : a.CopyPath < b.CopyPath;
  });
  return found;
}

void RemoveLeftCopy(const LeftCopy& copy) {
  ::unlink(copy.CopyPath.c_str());
  ::unlink(copy.RecordPath.c_str());
}

}  // namespace vemo
