/*
 * Model changes arm two timers; the first to fire takes a snapshot on this object's thread and
 * hands it to the worker, which writes it and queues the result back. The worker's job reads none
 * of due_, on_disk_ or failed_; it shares adopted_ under mutex_. A caught signal travels through a
 * pipe to the event loop, where any due copy is written directly before the process ends.
 */
#include "platform/recoverykeeper.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "base/textfile.h"
#include "edit/edit.h"

namespace vemo {

namespace {

int gSignalPipe[2] = {-1, -1};

// Only wakes the event loop; the copy is written there, outside the handler.
void WakeOnSignal(int sig) {
  // write() may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  // The byte is the signal's number, so that EndBySignal knows which one to raise again.
  const char byte = static_cast<char>(sig);
  (void)!::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(std::string folder, ProcessIdentity self)
    : folder_(std::move(folder)), self_(std::move(self)), files_(folder_, self_) {
  for (QTimer* timer : {&idle_, &longest_}) {
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &RecoveryKeeper::Flush);
  }
  idle_.setInterval(kIdleMs);
  longest_.setInterval(kLongestMs);
  listener_ = AddModelListener([this](const ModelChange&) { ModelChanged(); });
}

RecoveryKeeper::~RecoveryKeeper() {
  RemoveModelListener(listener_);
  WaitForWorker();
}

void RecoveryKeeper::SetFailureNotice(std::function<void(const RecoveryFault&)> notice) {
  notice_ = std::move(notice);
}

void RecoveryKeeper::TellFault(const RecoveryFault& fault) {
  if (failed_) return;
  failed_ = true;
  if (notice_) notice_(fault);
}

void RecoveryKeeper::SetDelaysForTesting(int idle_ms, int longest_ms) {
  idle_.setInterval(idle_ms);
  longest_.setInterval(longest_ms);
}

void RecoveryKeeper::ModelChanged() {
  due_ = true;
  // A pause of the author writes the copy; steady editing still does so now and then.
  idle_.start();
  // Not restarted while active: with an edit every second the 2000 ms pause never comes, and this
  // one still fires 30 s after the first edit.
  if (!longest_.isActive()) longest_.start();
}

void RecoveryKeeper::Flush() {
  idle_.stop();
  longest_.stop();
  if (!due_) return;
  due_ = false;
  // Set before the job runs, so that a Discard right after it still posts a removal.
  on_disk_ = true;
  Post(TakeSnapshot());
}

void RecoveryKeeper::Discard() {
  idle_.stop();
  longest_.stop();
  due_ = false;
  bool adopted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    adopted = !adopted_.empty();
  }
  // An adopted copy needs the job even when this process has written nothing, since Work removes
  // its files.
  if (!on_disk_ && !adopted) return;
  on_disk_ = false;
  Post(std::nullopt);
}

void RecoveryKeeper::Adopt(const LeftCopy& left) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    adopted_.push_back(left);
  }
  idle_.stop();
  longest_.stop();
  due_ = false;
  on_disk_ = true;
  Post(TakeSnapshot());
}

void RecoveryKeeper::EndNormally() {
  Discard();
  // A write still running could otherwise put the copy back after Remove.
  WaitForWorker();
  files_.Remove();
}

bool RecoveryKeeper::WriteNow() {
  idle_.stop();
  longest_.stop();
  WaitForWorker();
  if (!due_) return on_disk_;
  due_ = false;
  on_disk_ = true;
  RecoveryFault fault;
  const bool ok = files_.Write(TakeSnapshot(), &fault);
  if (!ok) due_ = true;
  return ok;
}

void RecoveryKeeper::WaitForWorker() { worker_.WaitIdle(-1); }

void RecoveryKeeper::Post(std::optional<ModelSnapshot> write) {
  worker_.Request([this, write = std::make_shared<const std::optional<ModelSnapshot>>(
                             std::move(write))](std::uint64_t) -> Worker::Deliver {
    Work(*write);
    return nullptr;
  });
}

void RecoveryKeeper::Work(const std::optional<ModelSnapshot>& write) {
  bool ok = true;
  RecoveryFault fault;
  if (write)
    ok = files_.Write(*write, &fault);
  else
    files_.Remove();
  // After a failed write the left copies stay in adopted_ for a later job, so the scenario keeps a
  // copy on disk.
  if (ok) {
    std::vector<LeftCopy> adopted;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      adopted.swap(adopted_);
    }
    for (const LeftCopy& left : adopted) RemoveLeftCopy(left);
  }
  // Queued, because Written changes due_ and failed_ and calls notice_, which belong to this
  // object's thread.
  if (write)
    QMetaObject::invokeMethod(
        this, [this, ok, fault] { Written(ok, fault); }, Qt::QueuedConnection);
}

void RecoveryKeeper::Written(bool ok, const RecoveryFault& fault) {
  if (ok) {
    failed_ = false;
    return;
  }
  // Tried again with the next change or at the end.
  due_ = true;
  TellFault(fault);
}

void RecoveryKeeper::CatchEndSignals() {
  if (signals_ || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signals_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
  connect(signals_, &QSocketNotifier::activated, this, &RecoveryKeeper::EndBySignal);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction old;
    // A signal already ignored, as SIGHUP is under nohup, stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction act = {};
    act.sa_handler = WakeOnSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    ::sigaction(sig, &act, nullptr);
  }
}

void RecoveryKeeper::EndBySignal() {
  char byte = 0;
  if (::read(gSignalPipe[0], &byte, 1) != 1) return;
  const int sig = byte;
  WriteNow();
  // Ends as the signal would have ended it, so that whoever sent it sees that.
  RemoveTemporaryFiles();
  // With the default action back, raise ends the process by the signal itself; _exit, with 143 for
  // SIGTERM, is reached only if raise returns.
  std::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace vemo
