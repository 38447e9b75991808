// The header checks of sound files on arbitrary bytes: they end, stay inside the bytes and never
// let through what breaks their own bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sound/soundfile.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  WaveFacts wave;
  const SoundFault wave_fault = CheckWave(s, &wave);
  if (wave_fault == SoundFault::None &&
      (wave.DecodedBytes > MAX_DECODED_WAVE_BYTES ||
       wave.DataBytes > static_cast<long long>(size) || wave.Channels < 1 || wave.Rate < 1))
    std::abort();
  MidiFacts midi;
  const SoundFault midi_fault = CheckMidi(s, &midi);
  if (midi_fault == SoundFault::None &&
      (midi.DensestNotes > MAX_MIDI_NOTES_PER_SECOND ||
       midi.DensestEvents > MAX_MIDI_EVENTS_PER_SECOND || midi.Notes > midi.Events))
    std::abort();
  // Nothing is both.
  if (wave_fault != SoundFault::NotWave && midi_fault != SoundFault::NotMidi) std::abort();
  return 0;
}
