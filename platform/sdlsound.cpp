// The sound libraries behind the player: SDL2_mixer mixes the effect and the music; the music is
// rendered by one FluidSynth synthesizer whose sound font is loaded once, through the mixer's
// music hook. SDL_mixer's own MIDI loader would load the font again for every file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sound/soundengine.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

// The effect always plays on this channel, so a new one cuts the old one off.
constexpr int kEffectChannel = 0;

// The synthesizer can print a line per voice it cannot start (millions on a hostile file): a few
// lines a second reach standard error, the rest are counted.
constexpr int kLogLinesPerSecond = 5;
std::atomic<long long> gLogDropped{0};

void RateLimitedLog(int level, const char* message, void*) {
  if (level == FLUID_DBG) return;
  static std::mutex mutex;
  static std::chrono::steady_clock::time_point second;
  static int lines = 0;
  static long long reported = 0;  // the dropped lines already summed up
  std::lock_guard<std::mutex> lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  if (now - second >= std::chrono::seconds(1)) {
    if (const long long dropped = gLogDropped.load(); dropped > reported) {
      std::fprintf(stderr, "vemo: synthesizer: %lld more lines left out\n", dropped - reported);
      reported = dropped;
    }
    second = now;
    lines = 0;
  }
  if (++lines > kLogLinesPerSecond) {
    gLogDropped.fetch_add(1);
    return;
  }
  std::fprintf(stderr, "vemo: synthesizer: %s\n", message ? message : "");
}

class SdlSoundEngine final : public SoundEngine {
 public:
  SdlSoundEngine() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, RateLimitedLog, nullptr);
  }
  ~SdlSoundEngine() override {
    if (open_) {
      HaltAll();
      Mix_HookMusic(nullptr, nullptr);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (effect_) Mix_FreeChunk(effect_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool Open(std::string* why) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *why = SDL_GetError();
      return false;
    }
    // The exact format asked for, so that the synthesizer renders straight into the stream.
    if (Mix_OpenAudioDevice(MIX_RATE, AUDIO_S16SYS, 2, 2048, nullptr, 0) != 0) {
      *why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    open_ = true;
    // Render runs on SDL's audio thread, which SDL starts and owns, not on one of the player's
    // workers: the device asks for each buffer when it needs it.
    Mix_HookMusic(&SdlSoundEngine::Render, this);
    return true;
  }

  std::string FontPath() override { return FindSoundFont(); }

  bool LoadFont(const std::string& native_path, std::string* why) override {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", MIX_RATE);
    fluid_settings_setint(settings, "synth.threadsafe-api", 1);
    fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
    if (!synth || fluid_synth_sfload(synth, native_path.c_str(), 1) == FLUID_FAILED) {
      *why = "the sound font cannot be loaded";
      if (synth) delete_fluid_synth(synth);
      if (settings) delete_fluid_settings(settings);
      return false;
    }
    std::lock_guard<std::mutex> lock(music_mutex_);
    settings_ = settings;
    synth_ = synth;
    return true;
  }

  bool DecodeWave(std::string_view bytes, DecodedWave* out, std::string* why) override {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
      *why = SDL_GetError();
      return false;
    }
    // The header promised a size; the decoder's result is held to the same bound.
    const long long frame_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frame_bytes <= 0 ||
        DecodedWaveBytes(length / frame_bytes, spec.freq) > MAX_DECODED_WAVE_BYTES) {
      SDL_FreeWAV(buffer);
      *why = "too long";
      return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, MIX_RATE) <
        0) {
      SDL_FreeWAV(buffer);
      *why = SDL_GetError();
      return false;
    }
    cvt.len = static_cast<int>(length);
    out->assign((static_cast<std::size_t>(length) * cvt.len_mult + 1) / 2, 0);
    std::memcpy(out->data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = reinterpret_cast<Uint8*>(out->data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      *why = SDL_GetError();
      return false;
    }
    out->resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / 2);
    out->shrink_to_fit();
    return true;
  }

  void StartMusic(std::string_view midi) override {
    if (!synth_) return;
    fluid_player_t* player = new_fluid_player(synth_);
    if (!player) return;
    fluid_player_add_mem(player, midi.data(), midi.size());  // the player keeps a copy
    StopMusic();
    fluid_synth_system_reset(synth_);
    fluid_player_play(player);
    std::lock_guard<std::mutex> lock(music_mutex_);
    player_ = player;
  }

  void StartEffect(std::shared_ptr<const DecodedWave> wave) override {
    if (!open_) return;
    Mix_HaltChannel(kEffectChannel);
    if (effect_) Mix_FreeChunk(effect_);  // a chunk made from memory frees only itself
    effect_ = nullptr;
    effect_wave_ = std::move(wave);
    if (!effect_wave_ || effect_wave_->empty()) return;
    effect_ =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(effect_wave_->data())),
                          static_cast<Uint32>(effect_wave_->size() * 2));
    if (effect_) Mix_PlayChannel(kEffectChannel, effect_, 0);
  }

  void HaltAll() override {
    StopMusic();
    if (open_) Mix_HaltChannel(-1);
  }

  void ThreadEnds() override { SDL_TLSCleanup(); }

  long long LogLinesDropped() override { return gLogDropped.load(); }

 private:
  void StopMusic() {
    fluid_player_t* old;
    {
      std::lock_guard<std::mutex> lock(music_mutex_);
      old = player_;
      player_ = nullptr;
    }
    if (old) {
      fluid_player_stop(old);
      delete_fluid_player(old);
    }
    if (synth_) fluid_synth_all_sounds_off(synth_, -1);
  }

  // On the audio thread: the synthesizer, and through it the MIDI player, advance with the
  // stream.
  static void Render(void* self, Uint8* stream, int length) {
    auto* engine = static_cast<SdlSoundEngine*>(self);
    std::lock_guard<std::mutex> lock(engine->music_mutex_);
    if (!engine->player_) {
      std::memset(stream, 0, static_cast<std::size_t>(length));
      return;
    }
    fluid_synth_write_s16(engine->synth_, length / MIX_FRAME_BYTES, stream, 0, 2, stream, 1, 2);
  }

  bool open_ = false;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::mutex music_mutex_;  // player_ between the audio thread and the player's threads
  fluid_player_t* player_ = nullptr;
  Mix_Chunk* effect_ = nullptr;
  std::shared_ptr<const DecodedWave> effect_wave_;
};

}  // namespace

std::unique_ptr<SoundEngine> CreateSdlSoundEngine() { return std::make_unique<SdlSoundEngine>(); }

}  // namespace vemo
