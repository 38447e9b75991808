// What the test play's player asks of the sound libraries (SDL2, SDL2_mixer, FluidSynth): the
// one narrow seam between the player's threads and the libraries, so that the libraries can be
// opened on first use. Every call comes from the player's own threads, never from the
// user-interface thread. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// An effect decoded to the mixer's format (MIX_RATE, 16-bit stereo).
using DecodedWave = std::vector<int16_t>;

class SoundEngine {
 public:
  virtual ~SoundEngine() = default;
  // Opens the audio device; false, and the library's reason, when there is none.
  virtual bool Open(std::string* why) = 0;
  // The General MIDI sound font (FindSoundFont, which the engine may refine); empty when none.
  virtual std::string FontPath() = 0;
  // Loads the sound font into the synthesizer, once per run.
  virtual bool LoadFont(const std::string& native_path, std::string* why) = 0;
  // Decodes the bytes of a checked WAVE file with the WAVE decoder only; false when it refuses.
  virtual bool DecodeWave(std::string_view bytes, DecodedWave* out, std::string* why) = 0;
  // The music replaces the music that plays and plays once; needs the font.
  virtual void StartMusic(std::string_view midi_bytes) = 0;
  // The effect replaces the effect that plays.
  virtual void StartEffect(std::shared_ptr<const DecodedWave> wave) = 0;
  virtual void HaltAll() = 0;
  // A thread of the player that called the engine ends: what the libraries keep for it goes.
  virtual void ThreadEnds() = 0;
  // Lines of the synthesizer's log left out by the rate limit, since the start.
  virtual long long LogLinesDropped() = 0;
};

// The engine on SDL2_mixer and FluidSynth.
std::unique_ptr<SoundEngine> CreateSdlSoundEngine();

}  // namespace vemo
