// A folder that Vemo writes into (a published page, the cache of converted materials), reached
// through its own descriptor: nothing in it is opened, made, replaced or removed through a
// symbolic link, so nothing outside it is ever written or removed. Paths are native.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace vemo {

class OutFolder {
 public:
  OutFolder() = default;
  ~OutFolder();
  OutFolder(OutFolder&& other) noexcept;
  OutFolder& operator=(OutFolder&& other) noexcept;
  OutFolder(const OutFolder&) = delete;
  OutFolder& operator=(const OutFolder&) = delete;

  // The folder a user named: a link there is followed, once, as a copy to it would; made (mode
  // 0777 less the umask) when missing and make is set, with the folders above it.
  bool Open(const std::string& native, bool make, std::string* error);
  // A folder inside, never through a link. With make, a missing one is made, and a link in its
  // place is removed (the link itself) and a folder made instead.
  bool OpenSub(const std::string& name, bool make, OutFolder* sub, std::string* error) const;

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;

  // An exclusive lock on the folder, not waiting: false with *busy set when another holds it.
  bool TryLock(bool* busy, std::string* error);
  // Whether the folder holds nothing.
  bool IsEmpty() const;
  // A regular file in it (not a link, never waiting on a FIFO) opened for reading, or -1; its
  // size in *size.
  int OpenRegular(const std::string& name, long long* size) const;
  // The whole of such a file, at most max_bytes.
  bool Read(const std::string& name, long long max_bytes, std::string* bytes) const;
  // Whether it holds a regular file with exactly these bytes.
  bool Holds(const std::string& name, std::string_view bytes) const;
  // Whether it holds a regular file with the same bytes as the file open at fd (read from 0).
  bool HoldsSameAs(const std::string& name, int fd) const;
  // Removes the entry itself (a link, not what it points at); a missing one is no fault.
  bool Remove(const std::string& name) const;
  // Removes the temporary files that a writer broken off left: .vemo-save-*.tmp.
  void RemoveLeftovers() const;

 private:
  int fd_ = -1;
  std::string path_;
};

// A new file in an OutFolder under a temporary name (.vemo-save-XXXXXX.tmp), put in place by
// Commit, which renames it over what has the name (a link is replaced as the link). Removed when
// dropped uncommitted, and when SIGINT, SIGTERM or SIGHUP end the process.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // mode is taken as it is when not negative, else 0666 less the umask.
  bool Create(const OutFolder& folder, std::string* error, int mode = -1);
  int fd() const { return fd_; }
  bool Write(std::string_view bytes, std::string* error);
  // Appends what fd holds from its start.
  bool CopyFrom(int fd, std::string* error);
  // Flushes to disk and renames into place.
  bool Commit(const std::string& name, std::string* error);
  // Drops the file.
  void Discard();

 private:
  int folder_ = -1;
  int fd_ = -1;
  int slot_ = -1;
  std::string temp_;
};

}  // namespace vemo
