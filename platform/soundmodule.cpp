// The sound module's one entry.
#include "platform/soundmodule.h"

#include "base/moduleentry.h"

namespace {

const vemo::SoundModule kInterface{&vemo::CreateSdlSoundEngine};

}  // namespace

VEMO_DEFINE_MODULE_ENTRY(vemo::SoundModule, kInterface)
