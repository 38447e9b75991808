#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <cstdlib>

namespace vemo {

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The effect always plays on this channel, so a new one cuts the old one off.
constexpr int kEffectChannel = 0;

// The first file of a ';'-separated list that exists.
std::string FirstFile(const std::string& list) {
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t to = list.find(';', from);
    if (to == std::string::npos) to = list.size();
    std::string one = list.substr(from, to - from);
    if (IsFile(one)) return one;
    from = to + 1;
  }
  return {};
}

}  // namespace

std::string PlaySound::SoundFont() {
  // A synthesizer without its font plays silence without complaint, so only fonts that exist.
  if (const char* env = std::getenv("SDL_SOUNDFONTS"); env && *env) return FirstFile(env);
  // The mixer's own guess names the synthesizer's default, which may not be installed; the
  // General MIDI font of the system is the default-GM alternative.
  if (const char* guess = Mix_GetSoundFonts())
    if (std::string font = FirstFile(guess); !font.empty()) return font;
  for (const char* path :
       {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"})
    if (IsFile(path)) return path;
  return {};
}

bool PlaySound::Open(std::string* why) {
  if (!tried_) {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      device_fault_ = std::string("no audio device: ") + SDL_GetError();
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
      device_fault_ = std::string("no audio device: ") + Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      open_ = true;
      Mix_Init(MIX_INIT_MID);
      std::string font = SoundFont();
      if (!font.empty()) Mix_SetSoundFonts(font.c_str());
    }
  }
  if (!open_) *why = device_fault_;
  return open_;
}

bool PlaySound::PlayMusic(const std::string& native_path, std::string* why) {
  if (!Open(why)) return false;
  if (native_path.empty()) {
    *why = "no file is set";
    return false;
  }
  if (SoundFont().empty()) {
    *why = "no General MIDI sound font was found (timgm6mb-soundfont, or SDL_SOUNDFONTS)";
    return false;
  }
  Mix_Music*& music = musics_[native_path];
  if (!music) music = Mix_LoadMUS(native_path.c_str());
  if (!music) {
    *why = Mix_GetError();
    musics_.erase(native_path);
    return false;
  }
  Mix_HaltMusic();
  if (Mix_PlayMusic(music, 0) != 0) {
    *why = Mix_GetError();
    return false;
  }
  return true;
}

bool PlaySound::PlayEffect(const std::string& native_path, std::string* why) {
  if (!Open(why)) return false;
  if (native_path.empty()) {
    *why = "no file is set";
    return false;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(native_path.c_str());
  if (!chunk) {
    *why = Mix_GetError();
    return false;
  }
  Mix_HaltChannel(kEffectChannel);
  if (effect_) Mix_FreeChunk(effect_);
  effect_ = chunk;
  if (Mix_PlayChannel(kEffectChannel, effect_, 0) < 0) {
    *why = Mix_GetError();
    return false;
  }
  return true;
}

void PlaySound::StopAll() {
  if (!open_) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
}

PlaySound::~PlaySound() {
  if (!open_) return;
  StopAll();
  for (auto& [path, music] : musics_) Mix_FreeMusic(music);
  if (effect_) Mix_FreeChunk(effect_);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace vemo
