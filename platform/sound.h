// The sound of the test play: one music (MIDI, through the General MIDI sound font) and one
// sound effect (WAVE) at a time, as the script's run time plays them. No Qt.
#pragma once

#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace vemo {

class PlaySound {
 public:
  PlaySound() = default;
  ~PlaySound();
  PlaySound(const PlaySound&) = delete;
  PlaySound& operator=(const PlaySound&) = delete;

  // Each returns false and says why (UTF-8) when the file cannot be played; nothing else
  // changes then, so the play goes on silently. The audio device opens on the first call.
  // The music replaces the music that plays; it plays once.
  bool PlayMusic(const std::string& native_path, std::string* why);
  // The effect replaces the effect that plays.
  bool PlayEffect(const std::string& native_path, std::string* why);
  void StopAll();
  // Why the audio device could not be opened; empty while it is open or not yet tried.
  const std::string& DeviceFault() const { return device_fault_; }

  // The General MIDI sound font: SDL_SOUNDFONTS when set, else the system's default.
  static std::string SoundFont();

 private:
  bool Open(std::string* why);

  bool tried_ = false;
  bool open_ = false;
  std::string device_fault_;
  // Loading a MIDI file reads the whole sound font (some 50 ms), so each is loaded once.
  std::map<std::string, _Mix_Music*> musics_;
  Mix_Chunk* effect_ = nullptr;
};

}  // namespace vemo
