// The interface of the sound module, the shared object through which the editor reaches SDL2,
// SDL2_mixer and FluidSynth only once a test play has a sound.
#pragma once

#include <memory>

#include "sound/soundengine.h"

namespace vemo {

struct SoundModule {
  // Raised whenever the interface or the classes it passes change, so that a module of another
  // build is refused rather than misread.
  static constexpr int kVersion = 1;
  static constexpr const char* kName = "vemo-sound";
  std::unique_ptr<SoundEngine> (*Create)();
};

}  // namespace vemo
