// Keeps the recovery copy of the running editor up to date: after each change, once the author
// paused (and at the latest after a while of steady editing), the model is copied on this thread
// and written by a worker, so that the user-interface thread never waits on the disk. It stays in
// platform/: its pauses are Qt timers, its signals come through the event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recovery/recovery.h"
#include "workers/worker.h"

class QSocketNotifier;

namespace vemo {

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 2000;
  static constexpr int kLongestMs = 30000;

  // Copies go to folder (made when the first copy is written), named for this process.
  explicit RecoveryKeeper(std::string folder, ProcessIdentity self = ThisProcess());
  // Waits for the worker; the copy stays (a normal end calls EndNormally first).
  ~RecoveryKeeper() override;

  // Told once when a copy cannot be written, with the fault, and again only after a copy was
  // written since.
  void SetFailureNotice(std::function<void(const RecoveryFault& fault)> notice);
  // A fault found elsewhere (a folder that another user could change, seen at start-up), told as
  // that of a write, and so only once.
  void TellFault(const RecoveryFault& fault);
  void SetDelaysForTesting(int idle_ms, int longest_ms);

  // The scenario needs no copy: it was saved, or replaced by New or Open. Any copy goes.
  void Discard();
  // The current scenario was loaded from a left copy: a copy of it is written at once, and only
  // then are the left one's files removed.
  void Adopt(const LeftCopy& left);
  // The program ends normally: no copy is left.
  void EndNormally();
  // Writes the copy now, on this thread, when the scenario changed since the last one was
  // written (for an end by a signal); true when a current copy is on disk.
  bool WriteNow();

  // SIGTERM, SIGHUP and SIGINT write the copy before the process ends; the handler only wakes
  // the event loop through a pipe.
  void CatchEndSignals();

  // For tests: whether a copy is due, and waiting until the worker has nothing left to do.
  bool CopyDue() const { return due_; }
  void WaitForWorker();
  const RecoveryFiles& files() const { return files_; }
  const std::string& folder() const { return folder_; }
  const ProcessIdentity& self() const { return self_; }

 private:
  void ModelChanged();
  void Flush();
  void Post(std::optional<ModelSnapshot> write);
  void Work(const std::optional<ModelSnapshot>& write);
  void Written(bool ok, const RecoveryFault& fault);
  void EndBySignal();

  std::string folder_;
  ProcessIdentity self_;
  RecoveryFiles files_;
  int listener_ = 0;
  QTimer idle_, longest_;
  bool due_ = false;      // changed since the last copy was taken
  bool on_disk_ = false;  // a copy of this process may be on disk
  bool failed_ = false;
  std::function<void(const RecoveryFault&)> notice_;
  std::mutex mutex_;
  // Left copies the scenario was loaded from, removed once a copy or a save stands for them.
  std::vector<LeftCopy> adopted_;  // under mutex_
  QSocketNotifier* signals_ = nullptr;
  // Its jobs: a copy to write, or (an empty snapshot) the files to remove; the newest replaces
  // one not yet done. Last, so that it ends before what its job uses goes.
  Worker worker_{"vemo-recovery"};
};

}  // namespace vemo
