// The sound of the test play: one music (MIDI, through the General MIDI sound font) and one
// sound effect (WAVE) at a time, as the script's run time plays them. One player serves the
// editor's whole run. Its calls only post work and return at once: a loader worker opens the
// sound libraries, loads the sound font (once) and reads, checks and decodes the files (and keeps
// them); a control worker opens the device, starts and halts. So neither the disk, the
// synthesizer, the audio lock nor a decoder that hangs can hold up the caller. No Qt.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sound/soundengine.h"
#include "sound/soundfile.h"
#include "workers/worker.h"

namespace vemo {

// What became of one sound asked for: started (Fault None) or why not.
struct SoundOutcome {
  uint64_t Session = 0;  // what StopAll returned before it was asked for
  bool Music = false;
  std::string Path;  // native
  SoundFault Fault = SoundFault::None;
  std::string Detail;  // the limit, or the system's reason for Unreadable; never the decoder's
};

class SoundPlayer {
 public:
  using EngineMaker = std::function<std::unique_ptr<SoundEngine>()>;
  // The engine is made on the loader thread at the first sound.
  explicit SoundPlayer(EngineMaker make_engine);
  // Waits for the threads: for tests and tools, which give the player a short life. The editor's
  // player (frmPlay's) is never destroyed, so that a decoder that hangs cannot hold up the exit.
  ~SoundPlayer();
  // Ends the threads before the program's own state goes: stops all, tells no one any more and
  // waits up to `ms` for the threads to finish what they do; a thread that does not is left.
  void Quit(int ms);
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Both replace what plays of their kind when the file is ready (a MIDI plays once).
  void PlayMusic(const std::string& native_path);
  void PlayEffect(const std::string& native_path);
  // Stops every sound, and every sound asked for before that is not started any more; returns
  // the new session, the one of the outcomes of sounds asked for from now on.
  uint64_t StopAll();
  // Opens the sound libraries and, with `font`, loads the sound font too, ahead of the first
  // sound, which then does not wait for them: on the loader thread, at a low priority (the
  // processor's only where it can be raised again after). A sound asked for meanwhile waits for
  // it as it would have waited for its own load. What is already loaded is not loaded again.
  void Preload(bool font);
  // Called on the player's threads with every outcome; set it before the first sound.
  void SetListener(std::function<void(const SoundOutcome&)> listener);

  // For tests: loads wait while held; counts of what was done; waits until nothing is left to do.
  void HoldLoads(bool hold);
  int FontLoads() const { return font_loads_.load(); }
  int FileLoads() const { return file_loads_.load(); }
  long long LogLinesDropped();
  bool WaitIdle(int ms);

 private:
  struct Job {
    enum Kind { Load, Start, Halt, Preload } What = Load;
    bool Music = false;
    std::string Path;
    uint64_t Session = 0;
    std::shared_ptr<const std::string> Midi;
    std::shared_ptr<const DecodedWave> Wave;
    SoundFault Fault = SoundFault::None;  // of a Start: what to tell instead
    std::string Detail;
  };
  struct Kept {
    long long Size = 0, Mtime = 0, Inode = 0, Device = 0;
    std::shared_ptr<const std::string> Midi;
    std::shared_ptr<const DecodedWave> Wave;
    uint64_t Used = 0;
    long long Bytes() const;
  };

  static Job MakeJob(Job::Kind what, bool music, std::string path, uint64_t session);
  void PostLoad(Job job);
  void PostControl(Job job);
  void Load(const Job& job);
  void Control(const Job& job);
  // On each worker's thread as it ends: what the libraries keep for the thread goes.
  void ThreadEnds(bool loader);
  // On the loader thread: the engine made and, with `font`, the font loaded (once each).
  void LoadEngine(bool font);
  bool ReadAndCheck(const Job& job, Kept* kept, SoundOutcome* outcome);
  void Keep(const std::string& path, Kept kept);
  void Start(const Job& job);
  void Tell(const SoundOutcome& outcome);

  EngineMaker make_engine_;
  std::unique_ptr<SoundEngine> engine_;  // made by the loader; the control thread waits for it
  std::atomic<uint64_t> session_{1};
  std::atomic<int> font_loads_{0}, file_loads_{0};

  std::mutex mutex_;
  std::deque<Job> held_;  // loads posted while held
  bool hold_ = false, quit_ = false;
  bool engine_ready_ = false;
  bool font_tried_ = false;
  SoundFault font_fault_ = SoundFault::None;
  std::function<void(const SoundOutcome&)> listener_;

  // On the loader thread only.
  std::map<std::string, Kept> kept_;
  uint64_t uses_ = 0;
  // On the control thread only.
  bool device_tried_ = false, device_open_ = false;

  // Last, so that they end before what their tasks use goes.
  Worker loader_, control_;
};

}  // namespace vemo
