// The recovery copy: the unsaved scenario kept on disk beside a small record of who wrote it, so
// that a crash, a kill or a power cut loses at most the last seconds of work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/textfile.h"
#include "model/scenario.h"

namespace vemo {

// A copy of the model, taken on the user-interface thread (copying the records is cheap); its
// text is made and written elsewhere.
struct ModelSnapshot {
  ScenarioSettings Settings;
  std::shared_ptr<const SceneArray> Scenes;
  int16_t TwipsX = 15;
  int16_t TwipsY = 15;
  // The project file's full path (CP932), empty for an untitled scenario.
  std::string File;
  // Seconds since the epoch.
  int64_t Time = 0;
  // The project file as this editor last read or wrote it, when that is File.
  bool HasIdentity = false;
  FileIdentity Identity;
};
ModelSnapshot TakeSnapshot();
// The project file text of the copy, as SaveProject would write that model.
std::string SnapshotText(const ModelSnapshot& snapshot);

// A process, told apart from any other: the same id on the same host is the same process only
// in the same boot and with the same start time.
struct ProcessIdentity {
  std::string Host;
  std::string Boot;
  int64_t Pid = 0;
  uint64_t Start = 0;  // clock ticks after boot, 0 when unknown
  bool operator==(const ProcessIdentity&) const = default;
};
ProcessIdentity ThisProcess();
// When the process started, in clock ticks after boot; 0 when it cannot be read.
uint64_t ProcessStartTicks(int64_t pid);
// False only when the process has certainly ended: on this host, another boot, no process of
// that id, or one started at another time (another program under the same id). A process of
// another host may run, as far as this one can tell.
bool MayStillRun(const ProcessIdentity& process, const ProcessIdentity& self);

struct RecoveryRecord {
  std::string File;  // CP932, empty for an untitled scenario
  int64_t Time = 0;
  ProcessIdentity Owner;
  // File as its editor last read or wrote it, so that a Save of the recovered work still asks
  // when another program changed the file since.
  bool HasIdentity = false;
  FileIdentity Identity;
  bool operator==(const RecoveryRecord&) const = default;
};
// The record's text: CP932 lines "key=value" with CR LF, readable in any text editor.
std::string RecordText(const RecoveryRecord& record);
bool ParseRecord(std::string_view text, RecoveryRecord* record);
// Local time as 2026/12/20 16:30:05.
std::string ShownTime(int64_t time);

// $XDG_STATE_HOME/vemo/recovery (an absolute XDG_STATE_HOME only), else
// $HOME/.local/state/vemo/recovery; native. Empty when neither is known.
std::string RecoveryFolder();

// Why no copy can be kept in a folder.
struct RecoveryFault {
  std::string Reason;
  std::string Folder;      // native: the folder the reason is about
  bool Untrusted = false;  // another user could change that folder: no copies are kept there
};

// Opens a recovery folder (STATE/vemo/recovery, as RecoveryFolder names it) for its files. It and
// the two folders above it must be this user's and writable by nobody else: those of this user
// that others may write are set to 0700 first, and below STATE none may be a symbolic link.
// With make, missing folders are made (0700). A descriptor, or -1 with the fault.
int OpenRecoveryFolder(const std::string& folder, bool make, RecoveryFault* fault);

// The copy and record of one process in one folder.
class RecoveryFiles {
 public:
  RecoveryFiles(std::string folder, ProcessIdentity owner);
  std::string CopyPath() const;
  std::string RecordPath() const;
  // Writes the record, then the copy (0600), each replaced safely and never through a link: a
  // link under either name is replaced, not followed. False with the fault.
  bool Write(const ModelSnapshot& snapshot, RecoveryFault* fault) const;
  void Remove() const;

 private:
  std::string folder_;
  ProcessIdentity owner_;
  std::string name_;  // of both files, without the ending
};

// A copy left by a process that has ended. Only its record has been read: a copy may be large,
// and most are never wanted.
struct LeftCopy {
  std::string CopyPath, RecordPath;  // native
  RecoveryRecord Record;
  std::string Error;      // why it cannot be read, otherwise empty
  std::string ErrorPath;  // and which of the two it is
  // The record as it was read, so that a claim takes that one and no other.
  uint64_t RecordDevice = 0, RecordInode = 0;
  // This editor's claim (a lock on the record), held while any LeftCopy made from this one lives.
  std::shared_ptr<const int> Claim;
};
// The copies in folder that no running process keeps, newest first: records of this user only,
// never read through a link. Records whose copy is gone are removed on the way; unreadable ones
// are listed with their reason. A folder that another user could change gives nothing, and its
// fault in *untrusted.
std::vector<LeftCopy> FindLeftCopies(const std::string& folder, const ProcessIdentity& self,
                                     RecoveryFault* untrusted = nullptr);
// Claims a copy before it is offered, so that two editors started together never both offer it.
// False when another editor holds it, or it is gone by now.
bool ClaimLeftCopy(LeftCopy* copy);
// The copy's text, read only now (at most MAX_READ_BYTES, this user's regular file).
bool ReadLeftCopy(const LeftCopy& copy, std::string* bytes, std::string* error);
void RemoveLeftCopy(const LeftCopy& copy);

// Why the CP932 path, where a recovered scenario would be saved, does not open as a project;
// empty when it does, or nothing is there yet. The model is left as it was.
std::string NotAProject(const std::string& path);

// Test seam: writing a recovery file fails with err from now on (0 turns it off).
void SetRecoveryWriteFailureForTesting(int err);

}  // namespace vemo
