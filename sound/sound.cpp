/*
 * Plays one music and one effect at a time by handing jobs through two workers. A play call posts
 * a Load stamped with the current session; the loader makes the engine, takes the file from its
 * store or reads and checks it, and posts a Start to the control worker, which opens the device,
 * starts the sound and tells the listener. Faults travel in the same Start job. StopAll raises the
 * session number, so that older jobs drop out wherever they are compared with it. The mutex guards
 * the listener, the held loads and the handing over of the new engine.
 */
#include "sound/sound.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "base/material.h"
#include "base/tr.h"

namespace vemo {

namespace {

// What the loader keeps of the files it read: the latest ones, within this many bytes.
constexpr long long kKeptBytes = 512LL << 20;

std::string Megabytes(long long bytes) { return Tr("%1 MBまで", {std::to_string(bytes >> 20)}); }

// The calling thread's priority lowered while it lives: its disk reads go after everyone's, and
// it gets the processor after everyone else, where the system lets the thread come back to its
// priority after (the disk's always does); a thread left low would be so for every later sound.
class LowPriority {
 public:
  LowPriority() : tid_(static_cast<pid_t>(::syscall(SYS_gettid))) {
    io_ = static_cast<int>(::syscall(SYS_ioprio_get, kIoprioWhoProcess, tid_));
    if (io_ >= 0) ::syscall(SYS_ioprio_set, kIoprioWhoProcess, tid_, kIoprioIdle);
    // getpriority may return -1 as a real nice value, so only errno, cleared first, tells a
    // failure from a result.
    errno = 0;
    nice_ = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid_));
    // Lowered only when the way back is open; otherwise the destructor could not restore the
    // thread, and lowered_ stays false so that it does not try.
    if (errno == 0 && nice_ < kLowest && MayRaise(nice_))
      lowered_ = ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid_), kLowest) == 0;
  }
  ~LowPriority() {
    if (lowered_) ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid_), nice_);
    if (io_ >= 0) ::syscall(SYS_ioprio_set, kIoprioWhoProcess, tid_, io_);
  }
  LowPriority(const LowPriority&) = delete;
  LowPriority& operator=(const LowPriority&) = delete;

 private:
  static constexpr int kLowest = 19;
  static constexpr int kIoprioWhoProcess = 1;
  static constexpr int kIoprioIdle = 3 << 13;
  // Whether a thread at `nice` may go back to it from the lowest: by the limit on nice values
  // or by the capability.
  static bool MayRaise(int nice) {
    rlimit limit;
    // The limit counts backwards: a value of 20 allows nice values down to 0, so a thread at 0 may
    // return, while a limit of 0 allows none below 20. Infinity is tested first, because it makes
    // no sense in the subtraction.
    if (::getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long long>(limit.rlim_cur) <= nice))
      return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
  }
  pid_t tid_;
  int io_ = -1, nice_ = 0;
  bool lowered_ = false;
};

}  // namespace

long long SoundPlayer::Kept::Bytes() const {
  return (Midi ? static_cast<long long>(Midi->size()) : 0) +
         (Wave ? static_cast<long long>(Wave->size() * sizeof(int16_t)) : 0);
}

SoundPlayer::SoundPlayer(EngineMaker make_engine)
    : make_engine_(std::move(make_engine)),
      // Neither yields: a sound asked for is heard late enough as it is.
      loader_("vemo-sound-load", {.yield = false, .at_end = [this] { ThreadEnds(true); }}),
      control_("vemo-sound-play", {.yield = false, .at_end = [this] { ThreadEnds(false); }}) {}

void SoundPlayer::ThreadEnds(bool loader) {
  // The engine is the loader's own; the control worker sees it once it is ready.
  std::lock_guard<std::mutex> lock(mutex_);
  if (engine_ && (loader || engine_ready_)) engine_->ThreadEnds();
}

SoundPlayer::~SoundPlayer() {
  // Waits without a limit, so no worker uses the engine any more when this thread halts and frees
  // it.
  Quit(-1);
  if (engine_ && device_open_) engine_->HaltAll();
  engine_.reset();
}

void SoundPlayer::Quit(int ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // From here on PostLoad drops new loads, and those still held are thrown away unplayed.
    quit_ = true;
    listener_ = nullptr;
    held_.clear();
  }
  ++session_;  // what the control worker still has in hand starts nothing
  // Both workers share one time limit: with 500 ms, of which the loader takes 300, the control
  // worker gets 200, and 0 if the loader used it all. The loader stops first because it is the one
  // that posts starts to the other. A negative ms is passed on unchanged.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  loader_.Stop(ms);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  control_.Stop(ms < 0 ? -1 : static_cast<int>(std::max<long long>(left.count(), 0)));
}

void SoundPlayer::SetListener(std::function<void(const SoundOutcome&)> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listener_ = std::move(listener);
}

SoundPlayer::Job SoundPlayer::MakeJob(Job::Kind what, bool music, std::string path,
                                      uint64_t session) {
  Job job;
  job.What = what;
  job.Music = music;
  job.Path = std::move(path);
  job.Session = session;
  return job;
}

void SoundPlayer::PostLoad(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quit_) return;
    if (hold_) {
      held_.push_back(std::move(job));
      return;
    }
  }
  loader_.Post([this, job = std::move(job)] { Load(job); });
}

void SoundPlayer::PostControl(Job job) {
  control_.Post([this, job = std::move(job)] { Control(job); });
}

void SoundPlayer::PlayMusic(const std::string& native_path) {
  // The session is taken at the time of the call, not when the load runs, so a StopAll in between
  // makes this sound stale.
  PostLoad(MakeJob(Job::Load, true, native_path, session_.load()));
}

void SoundPlayer::PlayEffect(const std::string& native_path) {
  PostLoad(MakeJob(Job::Load, false, native_path, session_.load()));
}

uint64_t SoundPlayer::StopAll() {
  // Raised before the Halt is posted: a Start not yet checked now finds another session and gives
  // up, and one already past its check is silenced by the Halt, which runs on the same worker.
  const uint64_t session = ++session_;
  PostControl(MakeJob(Job::Halt, false, {}, session));
  return session;
}

void SoundPlayer::HoldLoads(bool hold) {
  std::deque<Job> held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = hold;
    // Taken out under the lock and posted after it is released, in the order asked for. The jobs
    // keep their old sessions, so a StopAll made during the hold still cancels them.
    if (!hold) held.swap(held_);
  }
  for (Job& job : held) loader_.Post([this, job = std::move(job)] { Load(job); });
}

bool SoundPlayer::WaitIdle(int ms) {
  // The loader first: what it loads posts the start before it counts as idle.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  if (!loader_.WaitIdle(ms)) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return control_.WaitIdle(ms < 0 ? -1 : static_cast<int>(std::max<long long>(left.count(), 0)));
}

long long SoundPlayer::LogLinesDropped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_ready_ && engine_ ? engine_->LogLinesDropped() : 0;
}

void SoundPlayer::Tell(const SoundOutcome& outcome) {
  std::function<void(const SoundOutcome&)> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the call happens outside the lock; a listener that asks for another sound
    // would otherwise wait for a mutex its own thread holds.
    listener = listener_;
  }
  if (listener) listener(outcome);
}

void SoundPlayer::Control(const Job& job) {
  bool ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready = engine_ready_;
  }
  if (job.What == Job::Start)
    Start(job);
  else if (ready && device_open_)
    engine_->HaltAll();
}

// For this kind of job the Music flag means that the font is wanted too. Session 0 is never
// compared, so StopAll does not cancel a preload.
void SoundPlayer::Preload(bool font) { PostLoad(MakeJob(Job::Preload, font, {}, 0)); }

void SoundPlayer::LoadEngine(bool font) {
  if (!engine_) {
    // Made outside the lock, since opening libraries can take long and callers of PostLoad need
    // the mutex; only the handing over is guarded.
    std::unique_ptr<SoundEngine> engine = make_engine_();
    std::lock_guard<std::mutex> lock(mutex_);
    engine_ = std::move(engine);
    engine_ready_ = true;
  }
  if (engine_ && font && !font_tried_) {
    // Set before the attempt, so a font that fails is not tried again; font_fault_ then stays and
    // is given to every later music, while effects go on.
    font_tried_ = true;
    std::string path = engine_->FontPath(), why;
    if (path.empty() || !engine_->LoadFont(path, &why)) font_fault_ = SoundFault::NoFont;
    ++font_loads_;
  }
}

void SoundPlayer::Load(const Job& job) {
  if (job.What == Job::Preload) {
    // Returns before the priority is touched when nothing is left to load: the engine exists and
    // the font, if wanted, has been tried.
    if (engine_ && (!job.Music || font_tried_)) return;
    LowPriority low;
    LoadEngine(job.Music);
    return;
  }
  if (job.Session != session_.load()) return;  // stopped before its turn came
  LoadEngine(job.Music);
  Job start = MakeJob(Job::Start, job.Music, job.Path, job.Session);
  SoundOutcome fault{job.Session, job.Music, job.Path, SoundFault::None, {}};
  if (!engine_) fault.Fault = SoundFault::NoDevice;
  if (job.Music && font_fault_ != SoundFault::None) fault.Fault = font_fault_;

  if (fault.Fault == SoundFault::None) {
    struct stat st;
    auto kept = kept_.find(job.Path);
    // A kept file is used only if size, time in nanoseconds, inode and device all still match, so
    // one replaced by another of equal size and time is read again. The kind must match too: a
    // path kept as a wave has no Midi to give. A file that has gone also loses its entry, and the
    // read below then reports the fault.
    if (kept != kept_.end() &&
        !(::stat(job.Path.c_str(), &st) == 0 && kept->second.Size == st.st_size &&
          kept->second.Mtime == st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec &&
          kept->second.Inode == static_cast<long long>(st.st_ino) &&
          kept->second.Device == static_cast<long long>(st.st_dev) &&
          (job.Music ? !!kept->second.Midi : !!kept->second.Wave))) {
      kept_.erase(kept);
      kept = kept_.end();
    }
    if (kept == kept_.end()) {
      Kept read;
      if (ReadAndCheck(job, &read, &fault)) {
        Keep(job.Path, std::move(read));
        kept = kept_.find(job.Path);
      }
    }
    if (kept != kept_.end()) {
      kept->second.Used = ++uses_;
      // Shared, not copied: the job keeps the data alive even if Keep drops the entry before the
      // control worker gets to it.
      start.Midi = kept->second.Midi;
      start.Wave = kept->second.Wave;
    }
  }
  // Faults go the way of the sounds, so that without a device every sound says only that.
  start.Fault = fault.Fault;
  start.Detail = std::move(fault.Detail);
  PostControl(std::move(start));
}

bool SoundPlayer::ReadAndCheck(const Job& job, Kept* kept, SoundOutcome* outcome) {
  ++file_loads_;
  const Material kind = job.Music ? Material::Midi : Material::Wave;
  struct stat st;
  // Taken before the read, so that a file changed during it differs from the kept values next time
  // and is read again. errno is saved at once, as the read may overwrite it.
  const bool stated = ::stat(job.Path.c_str(), &st) == 0;
  const int stat_error = errno;
  std::string bytes, error;
  if (!ReadNativeMaterial(job.Path, kind, &bytes, &error)) {
    if (!stated)
      outcome->Fault = stat_error == ENOENT || stat_error == ENOTDIR ? SoundFault::NotFound
                                                                     : SoundFault::Unreadable;
    else if (!S_ISREG(st.st_mode))
      outcome->Fault = SoundFault::NotRegular;
    else if (st.st_size > MaxMaterialBytes(kind))
      outcome->Fault = SoundFault::TooLarge;
    else
      outcome->Fault = SoundFault::Unreadable;
    if (outcome->Fault == SoundFault::TooLarge) outcome->Detail = Megabytes(MaxMaterialBytes(kind));
    if (outcome->Fault == SoundFault::Unreadable) outcome->Detail = error;
    return false;
  }
  if (stated) {
    kept->Size = st.st_size;
    kept->Mtime = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    kept->Inode = static_cast<long long>(st.st_ino);
    kept->Device = static_cast<long long>(st.st_dev);
  }
  if (job.Music) {
    outcome->Fault = CheckMidi(bytes);
    if (outcome->Fault == SoundFault::TooDense)
      outcome->Detail = Tr("1秒に%1音符まで", {std::to_string(MAX_MIDI_NOTES_PER_SECOND)});
    if (outcome->Fault != SoundFault::None) return false;
    kept->Midi = std::make_shared<const std::string>(std::move(bytes));
    return true;
  }
  outcome->Fault = CheckWave(bytes);
  if (outcome->Fault == SoundFault::TooLong)
    outcome->Detail = Tr(
        "%1分まで", {std::to_string(MAX_DECODED_WAVE_BYTES / (MIX_RATE * MIX_FRAME_BYTES) / 60)});
  if (outcome->Fault != SoundFault::None) return false;
  auto wave = std::make_shared<DecodedWave>();
  std::string why;
  // Load comes here only with an engine, since a missing one is already a fault before the file is
  // looked at.
  if (!engine_->DecodeWave(bytes, wave.get(), &why)) {
    outcome->Fault = SoundFault::DecodeFailed;  // the decoder's own words mean nothing to a user
    return false;
  }
  kept->Wave = std::move(wave);
  return true;
}

void SoundPlayer::Keep(const std::string& path, Kept kept) {
  // Measured before the move empties it. The loop below skips this path, so the new entry is not
  // counted twice.
  long long total = kept.Bytes();
  kept.Used = ++uses_;
  kept_[path] = std::move(kept);
  for (const auto& [name, one] : kept_) total += name == path ? 0 : one.Bytes();
  // The least recently used go first; the newest stays whatever its size.
  while (total > kKeptBytes && kept_.size() > 1) {
    // With a new file of 300 MB beside 200 and 100, the total of 600 exceeds 512, so the one of
    // these two with the lower Used goes; if that is the 200, 400 remain and the loop ends.
    auto oldest = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->first != path && (oldest == kept_.end() || it->second.Used < oldest->second.Used))
        oldest = it;
    total -= oldest->second.Bytes();
    kept_.erase(oldest);
  }
}

void SoundPlayer::Start(const Job& job) {
  SoundOutcome outcome{job.Session, job.Music, job.Path, job.Fault, job.Detail};
  // Compared again because a StopAll may have come while the file was loading; such a sound is
  // neither started nor told of.
  if (job.Session != session_.load()) return;
  if (!device_tried_) {
    // One attempt for the player's life: if the device does not open, every later sound ends in
    // NoDevice.
    device_tried_ = true;
    std::string why;
    device_open_ = engine_ && engine_->Open(&why);
  }
  if (!device_open_) {
    outcome.Fault = SoundFault::NoDevice;
    outcome.Detail.clear();
  } else if (outcome.Fault == SoundFault::None && job.Midi) {
    engine_->StartMusic(*job.Midi);
  } else if (outcome.Fault == SoundFault::None && job.Wave) {
    engine_->StartEffect(job.Wave);
  }
  // Also reached with a fault, in which case no engine call was made and what was playing goes on.
  Tell(outcome);
}

}  // namespace vemo
