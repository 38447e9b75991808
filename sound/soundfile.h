// What a sound file must be before a decoder sees it: a WAVE file is RIFF/WAVE with a format the
// WAVE decoder knows and a decoded size within bounds; a MIDI file is a standard MIDI file whose
// notes are no denser than a real song's. Only the bytes are looked at. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vemo {

// Why a sound is not played. The texts are the play window's (UTF-8).
enum class SoundFault {
  None,
  NotFound,     // no such file
  NotRegular,   // a FIFO, a device, a folder
  TooLarge,     // more bytes than MaxMaterialBytes allows
  Unreadable,   // another error of the system; the detail says which
  NotWave,      // no RIFF/WAVE header
  NotMidi,      // no MThd header
  Damaged,      // the header is there, what follows does not hold together
  Unsupported,  // a WAVE encoding the decoder does not know
  TooLong,      // a WAVE that would decode to more than MAX_DECODED_WAVE_BYTES
  TooDense,     // a MIDI with more notes or events per second than any song
  NoFont,       // no General MIDI sound font is installed
  NoDevice,     // the audio device cannot be opened
  DecodeFailed  // the decoder refused the file
};

std::string SoundFaultText(SoundFault fault);

// The format the effects are mixed in: what the decoded size is measured in.
inline constexpr int MIX_RATE = 44100;
inline constexpr int MIX_FRAME_BYTES = 4;  // 16-bit stereo
// About 50 minutes of CD sound once decoded; an effect is kept in memory whole.
inline constexpr long long MAX_DECODED_WAVE_BYTES = 512LL << 20;
// A MIDI in which more notes start within one second of its time (or more events of any kind
// happen) is refused: a dense orchestral passage starts some hundred notes a second.
inline constexpr int MAX_MIDI_NOTES_PER_SECOND = 1000;
inline constexpr int MAX_MIDI_EVENTS_PER_SECOND = 20000;
// What a reader that streams a WAVE looks at first: every chunk before the data must lie within
// it (a real file has a few hundred bytes of them).
inline constexpr long long WAVE_HEAD_BYTES = 1LL << 20;

struct WaveFacts {
  int Encoding = 0;  // the format tag (1 PCM, 2 MS ADPCM, 3 float, 6 A-law, 7 mu-law, 0x11 IMA)
  int Channels = 0;
  int Rate = 0;
  int Bits = 0;
  int BlockAlign = 0;
  long long DataBytes = 0;     // within the file, whatever the chunk claims
  long long Frames = 0;        // of a compressed encoding, as its fact chunk says when it does
  long long DecodedBytes = 0;  // at MIX_RATE, MIX_FRAME_BYTES
};

struct MidiFacts {
  int Format = 0;
  int Tracks = 0;  // track chunks found
  long long Notes = 0;
  long long Events = 0;    // channel events, notes included
  int DensestNotes = 0;    // most notes starting within one second
  int DensestEvents = 0;   // most channel events within one second
  long long LengthMs = 0;  // the time of the last event
};

SoundFault CheckWave(std::string_view bytes, WaveFacts* facts = nullptr);
// The same rules given only the first bytes of a file of file_size bytes: the data chunk is
// measured within file_size, and a WAVE whose data chunk does not start within head is Damaged.
// CheckWave(bytes) is CheckWaveHead(bytes, bytes.size()).
SoundFault CheckWaveHead(std::string_view head, long long file_size, WaveFacts* facts = nullptr);
SoundFault CheckMidi(std::string_view bytes, MidiFacts* facts = nullptr);

// The General MIDI sound font: the first that exists of those SDL_SOUNDFONTS names (';'
// between them) when it is set, else of the system's (timgm6mb-soundfont, fluid-soundfont-gm);
// empty when there is none, since a synthesizer without its font plays silence without a word.
std::string FindSoundFont();

// The size of frames of a WAVE at rate once converted to MIX_RATE and MIX_FRAME_BYTES, saturated.
long long DecodedWaveBytes(long long frames, int rate);

}  // namespace vemo
