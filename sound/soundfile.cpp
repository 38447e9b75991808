#include "sound/soundfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/tr.h"

namespace vemo {

namespace {

// Each byte goes through uint8_t first, since a signed char of 0x80 or more would spread its sign
// over the higher bits. The callers check the range; operator[] does not.
uint32_t Le32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, std::size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t Be32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint16_t Be16(std::string_view b, std::size_t at) {
  return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}

constexpr int kPcm = 1, kMsAdpcm = 2, kFloat = 3, kAlaw = 6, kMulaw = 7, kImaAdpcm = 0x11;
constexpr int kExtensible = 0xFFFE;

}  // namespace

std::string SoundFaultText(SoundFault fault) {
  switch (fault) {
    case SoundFault::None:
      return {};
    case SoundFault::NotFound:
      return Tr("ファイルが見つかりません");
    case SoundFault::NotRegular:
      return Tr("通常のファイルではありません");
    case SoundFault::TooLarge:
      return Tr("ファイルが大きすぎます");
    case SoundFault::Unreadable:
      return Tr("ファイルを読めません");
    case SoundFault::NotWave:
      return Tr("WAVEファイルではありません");
    case SoundFault::NotMidi:
      return Tr("MIDIファイルではありません");
    case SoundFault::Damaged:
      return Tr("ファイルが壊れています");
    case SoundFault::Unsupported:
      return Tr("この形式のWAVEファイルは再生できません");
    case SoundFault::TooLong:
      return Tr("音が長すぎます");
    case SoundFault::TooDense:
      return Tr("音符が密集しすぎています");
    case SoundFault::NoFont:
      return Tr("MIDIの音色ファイル (timgm6mb-soundfont) がありません");
    case SoundFault::NoDevice:
      return Tr("音を出す装置を開けません");
    case SoundFault::DecodeFailed:
      return Tr("ファイルが壊れているか、対応していない形式です");
  }
  return {};
}

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FindSoundFont() {
  if (const char* env = std::getenv("SDL_SOUNDFONTS"); env && *env) {
    const std::string list = env;
    for (std::size_t from = 0; from <= list.size();) {
      std::size_t to = std::min(list.find(';', from), list.size());
      if (std::string one = list.substr(from, to - from); IsFile(one)) return one;
      from = to + 1;
    }
    return {};
  }
  // The synthesizer's own default, then the links through which Debian's General MIDI fonts
  // (sf2 or sf3, whichever is installed) stand for it, then the fonts by their names.
  for (const char* path :
       {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3"})
    if (IsFile(path)) return path;
  return {};
}

long long DecodedWaveBytes(long long frames, int rate) {
  if (frames <= 0 || rate <= 0) return 0;
  // One second at 22050 Hz, 22050 frames, becomes 44100 frames or 176400 bytes. Floating point
  // keeps the product from overflowing, and the cap keeps the cast within long long.
  const long double bytes = static_cast<long double>(frames) * MIX_RATE / rate * MIX_FRAME_BYTES;
  return bytes >= 9.0e18L ? 9'000'000'000'000'000'000LL : static_cast<long long>(bytes);
}

SoundFault CheckWave(std::string_view bytes, WaveFacts* facts) {
  return CheckWaveHead(bytes, static_cast<long long>(bytes.size()), facts);
}

SoundFault CheckWaveHead(std::string_view b, long long file_size, WaveFacts* facts) {
  WaveFacts f;
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return SoundFault::NotWave;
  bool have_format = false, have_data = false;
  int samples_per_block = 0;
  long long fact_frames = -1;
  // Bytes past the head are counted, never read.
  const uint64_t file = std::max<uint64_t>(b.size(), file_size > 0 ? uint64_t(file_size) : 0);
  // Chunks follow each other, each padded to an even size; the RIFF size is not trusted.
  for (uint64_t at = 12; at + 8 <= b.size() && !have_data;) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = Le32(b, at + 4);
    const uint64_t body = at + 8;
    // What the file holds of the chunk, and what the head holds of it: a chunk cut by the head
    // is read only as far as the head goes, and no data chunk can follow it there.
    const uint64_t in_file = std::min<uint64_t>(size, file - body);
    const std::size_t within =
        static_cast<std::size_t>(std::min<uint64_t>(in_file, b.size() - body));
    if (id == "fmt ") {
      if (within < 16) return SoundFault::Damaged;
      f.Encoding = Le16(b, body);
      f.Channels = Le16(b, body + 2);
      f.Rate = static_cast<int>(std::min<uint32_t>(Le32(b, body + 4), 0x7FFFFFFF));
      f.BlockAlign = Le16(b, body + 12);
      f.Bits = Le16(b, body + 14);
      if (within >= 20) samples_per_block = Le16(b, body + 18);
      if (f.Encoding == kExtensible) {
        if (within < 40) return SoundFault::Damaged;
        f.Encoding = Le16(b, body + 24);  // the sub-format's first two bytes are its tag
      }
      have_format = true;
    } else if (id == "fact" && within >= 4) {
      fact_frames = Le32(b, body);
    } else if (id == "data") {
      if (!have_format) return SoundFault::Damaged;
      f.DataBytes = static_cast<long long>(in_file);
      have_data = true;
    }
    at = body + std::min<uint64_t>(size + (size & 1), file - body);
    if (size > in_file) break;
  }
  if (!have_format || !have_data) return SoundFault::Damaged;
  if (f.Channels < 1 || f.Channels > 8 || f.Rate < 1 || f.Rate > 768000 || f.BlockAlign < 1)
    return SoundFault::Damaged;
  const long long blocks = f.DataBytes / f.BlockAlign;
  switch (f.Encoding) {
    case kPcm:
    case kFloat:
    case kAlaw:
    case kMulaw:
      if (f.Bits < 8 || f.Bits > 64 || f.BlockAlign < f.Channels * ((f.Bits + 7) / 8))
        return SoundFault::Damaged;
      f.Frames = blocks;
      break;
    case kMsAdpcm:
    case kImaAdpcm: {
      // Four bits a sample after a header per channel per block (7 bytes MS, 4 bytes IMA).
      const int header = (f.Encoding == kMsAdpcm ? 7 : 4) * f.Channels;
      if (f.BlockAlign <= header) return SoundFault::Damaged;
      const int most = (f.BlockAlign - header) * 2 / f.Channels + 2;
      if (samples_per_block < 1 || samples_per_block > most) samples_per_block = most;
      f.Frames = (blocks + (f.DataBytes % f.BlockAlign != 0)) * samples_per_block;
      // The last block is padded: the fact chunk says where the sound really ends.
      if (fact_frames >= 0 && fact_frames < f.Frames) f.Frames = fact_frames;
      break;
    }
    default:
      return SoundFault::Unsupported;
  }
  f.DecodedBytes = DecodedWaveBytes(f.Frames, f.Rate);
  if (facts) *facts = f;
  return f.DecodedBytes > MAX_DECODED_WAVE_BYTES ? SoundFault::TooLong : SoundFault::None;
}

namespace {

struct TimedEvent {
  uint64_t Tick;
  uint32_t Tempo;  // microseconds per quarter for a tempo change, else 0
  uint8_t Kind;    // 0 tempo, 1 note, 2 other channel event
};

// Reads seven bits a byte, the highest first, until a byte without the top bit: 0x81 0x48 gives
// 128 + 72 = 200. Four bytes at most make 28 bits, so the value cannot overflow. On failure *at
// has already moved.
bool VarLength(std::string_view t, std::size_t* at, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (*at >= t.size()) return false;
    const auto c = static_cast<uint8_t>(t[(*at)++]);
    v = v << 7 | (c & 0x7F);
    if (!(c & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

// The events of one track as far as they can be read: a track that breaks off is played as far
// as it goes by the synthesizer too.
void ReadTrack(std::string_view t, std::vector<TimedEvent>* out) {
  uint64_t tick = 0;
  // The last channel status, which applies again when an event begins with a data byte; 0 until
  // there is one.
  uint8_t running = 0;
  for (std::size_t at = 0; at < t.size();) {
    uint32_t delta;
    if (!VarLength(t, &at, &delta) || at >= t.size()) return;
    tick += delta;
    uint8_t status = static_cast<uint8_t>(t[at]);
    if (status & 0x80) {
      ++at;
    } else if (running) {
      status = running;
    } else {
      return;
    }
    if (status < 0xF0) {
      running = status;
      // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
      // events two.
      const std::size_t data = (status & 0xE0) == 0xC0 ? 1 : 2;
      if (at + data > t.size()) return;
      // A note-on with velocity 0 is a note-off, so it is not counted as a start.
      const bool note = (status & 0xF0) == 0x90 && (t[at + 1] & 0x7F) != 0;
      out->push_back({tick, 0, uint8_t(note ? 1 : 2)});
      at += data;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!VarLength(t, &at, &length) || length > t.size() - at) return;
      at += length;
    } else if (status == 0xFF) {
      if (at >= t.size()) return;
      const auto type = static_cast<uint8_t>(t[at++]);
      uint32_t length;
      if (!VarLength(t, &at, &length) || length > t.size() - at) return;
      // Three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter, or 120 beats a
      // minute.
      if (type == 0x51 && length >= 3)
        out->push_back({tick,
                        uint32_t(uint8_t(t[at])) << 16 | uint32_t(uint8_t(t[at + 1])) << 8 |
                            uint8_t(t[at + 2]),
                        0});
      if (type == 0x2F) return;  // the end of the track
      at += length;
    } else {
      return;  // a real-time or common status has no place in a file
    }
  }
}

// The most events whose times (ascending) lie within one second of each other.
int Densest(const std::vector<long double>& times) {
  int most = 0;
  // A window slides over the sorted times, and from only moves forward. Times 0, 400000 and
  // 1000000 give 2: the last is a full second after the first, which drops out.
  for (std::size_t from = 0, to = 0; to < times.size(); ++to) {
    while (times[to] - times[from] >= 1e6L) ++from;
    most = std::max(most, static_cast<int>(to - from + 1));
  }
  return most;
}

}  // namespace

SoundFault CheckMidi(std::string_view b, MidiFacts* facts) {
  MidiFacts f;
  if (b.size() < 14 || b.substr(0, 4) != "MThd") return SoundFault::NotMidi;
  const uint32_t header = Be32(b, 4);
  // b holds at least 14 bytes here, so the subtraction cannot wrap.
  if (header < 6 || header > b.size() - 8) return SoundFault::Damaged;
  f.Format = Be16(b, 8);
  const int declared = Be16(b, 10);
  const auto division = static_cast<int16_t>(Be16(b, 12));
  if (f.Format > 2 || declared == 0 || division == 0) return SoundFault::Damaged;
  // Microseconds a tick: from the tempo for beats, fixed for SMPTE frames.
  const bool smpte = division < 0;
  // The high byte is the negated frame rate, the low byte the ticks a frame: 0xE728 means 25
  // frames of 40 ticks, so 1000 microseconds a tick.
  const long double smpte_us =
      smpte ? 1e6L / ((-(division >> 8) & 0xFF) * static_cast<long double>(division & 0xFF)) : 0;
  if (smpte && !(smpte_us > 0 && smpte_us < 1e12L)) return SoundFault::Damaged;

  std::vector<TimedEvent> events;
  for (std::size_t at = 8 + header; at + 8 <= b.size();) {
    const uint64_t size = Be32(b, at + 4);
    const std::size_t body = at + 8;
    const std::size_t within = static_cast<std::size_t>(std::min<uint64_t>(size, b.size() - body));
    if (b.substr(at, 4) == "MTrk") {
      ++f.Tracks;
      ReadTrack(b.substr(body, within), &events);
    }
    at = body + within;
  }
  if (f.Tracks == 0) return SoundFault::Damaged;

  // Tempo changes of any track hold for all; at one tick they come before the notes.
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& x, const TimedEvent& y) {
    return x.Tick != y.Tick ? x.Tick < y.Tick : x.Kind < y.Kind;
  });
  std::vector<long double> notes, all;
  // Until a tempo event comes, a quarter lasts 500000 microseconds; with a division of 480 a tick
  // is about 1042.
  long double now = 0, per_tick = smpte ? smpte_us : 500000.0L / division;
  uint64_t last = 0;
  for (const TimedEvent& e : events) {
    // The ticks since the last event pass at the old tempo, so now is advanced before a tempo
    // change takes effect.
    now += static_cast<long double>(e.Tick - last) * per_tick;
    last = e.Tick;
    if (e.Kind == 0) {
      if (!smpte) per_tick = static_cast<long double>(e.Tempo) / division;
      continue;
    }
    all.push_back(now);
    if (e.Kind == 1) notes.push_back(now);
  }
  f.Notes = static_cast<long long>(notes.size());
  f.Events = static_cast<long long>(all.size());
  f.DensestNotes = Densest(notes);
  f.DensestEvents = Densest(all);
  f.LengthMs = all.empty() ? 0 : static_cast<long long>(std::min(all.back() / 1000, 9.0e18L));
  if (facts) *facts = f;
  return f.DensestNotes > MAX_MIDI_NOTES_PER_SECOND || f.DensestEvents > MAX_MIDI_EVENTS_PER_SECOND
             ? SoundFault::TooDense
             : SoundFault::None;
}

}  // namespace vemo
