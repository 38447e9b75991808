// The header checks of sound files on arbitrary bytes: they end, stay inside the bytes and never
// let through what breaks their own bounds. A streaming reader sees only a head of the file: its
// verdict is the whole file's, or Damaged where the head ends before the data chunk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sound/soundfile.h"

using namespace vemo;

namespace {

bool SameFacts(const WaveFacts& a, const WaveFacts& b) {
  return a.Encoding == b.Encoding && a.Channels == b.Channels && a.Rate == b.Rate &&
         a.Bits == b.Bits && a.BlockAlign == b.BlockAlign && a.DataBytes == b.DataBytes &&
         a.Frames == b.Frames && a.DecodedBytes == b.DecodedBytes;
}

bool WithinBounds(SoundFault fault, const WaveFacts& f, long long file_size) {
  return fault != SoundFault::None ||
         (f.DecodedBytes <= MAX_DECODED_WAVE_BYTES && f.DataBytes <= file_size - 12 &&
          f.Channels >= 1 && f.Rate >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  const auto length = static_cast<long long>(size);
  WaveFacts wave;
  const SoundFault wave_fault = CheckWave(s, &wave);
  if (!WithinBounds(wave_fault, wave, length)) std::abort();
  WaveFacts whole;
  if (CheckWaveHead(s, length, &whole) != wave_fault ||
      (wave_fault == SoundFault::None && !SameFacts(whole, wave)))
    std::abort();

  // Heads cut where the chunk headers of a small file lie, and halfway.
  for (std::size_t cut : {std::size_t{11}, std::size_t{12}, std::size_t{20}, std::size_t{36},
                          std::size_t{44}, size / 2, size - std::min<std::size_t>(size, 1)}) {
    if (cut >= size) continue;
    WaveFacts head;
    const SoundFault head_fault = CheckWaveHead(s.substr(0, cut), length, &head);
    const bool cut_short =
        head_fault == SoundFault::Damaged || (cut < 12 && head_fault == SoundFault::NotWave);
    if (!cut_short && head_fault != wave_fault) std::abort();
    if (head_fault == SoundFault::None && !SameFacts(head, wave)) std::abort();
  }
  // The same bytes as the head of a far longer file: the data is counted, never read.
  for (long long more : {1LL << 20, 1LL << 32}) {
    WaveFacts longer;
    const SoundFault fault = CheckWaveHead(s, length + more, &longer);
    if (!WithinBounds(fault, longer, length + more)) std::abort();
    if (wave_fault == SoundFault::NotWave && fault != SoundFault::NotWave) std::abort();
  }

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
