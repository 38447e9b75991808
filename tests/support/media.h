// Small materials made in a test: a bitmap, a WAVE, a MIDI song of a known length.
#pragma once

#include <cstdint>
#include <string>

namespace vemo::testing {

inline void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}
inline void Put32Be(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 255);
}

// A 24-bit bitmap whose pixel at x, y (from the top left) is rgb(x, y), as 0xRRGGBB.
template <typename Rgb>
inline std::string BitmapOf(int w, int h, Rgb rgb) {
  const int row = (w * 3 + 3) / 4 * 4;
  std::string s = "BM";
  Put32(s, 54 + row * h);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, w);
  Put32(s, h);
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, row * h);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {  // bottom up
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, y);
      s += static_cast<char>(c & 255);
      s += static_cast<char>((c >> 8) & 255);
      s += static_cast<char>((c >> 16) & 255);
    }
    s.append(row - w * 3, '\0');
  }
  return s;
}

// A 24-bit bitmap of one colour.
inline std::string Bitmap(int w, int h, uint32_t rgb = 0x336699) {
  return BitmapOf(w, h, [rgb](int, int) { return rgb; });
}

// The header of a mono 16-bit PCM WAVE of frames samples at rate; the samples follow it.
inline std::string PcmWaveHeader(int frames, uint32_t rate) {
  std::string s = "RIFF";
  Put32(s, 36 + 2 * frames);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, rate);
  Put32(s, rate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, 2 * frames);
  return s;
}

// A mono 16-bit PCM WAVE of a quiet saw tooth.
inline std::string PcmWave(int frames) {
  std::string s = PcmWaveHeader(frames, 8000);
  for (int i = 0; i < frames; ++i) Put16(s, static_cast<unsigned>((i % 64) * 200));
  return s;
}

inline void VarLen(std::string& s, uint32_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7f));
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7f)));
  s += bytes;
}

// A MIDI file of one track (480 ticks a beat) holding the events of `track`; the end of the track
// is added.
inline std::string MidiFile(std::string track) {
  VarLen(track, 0);
  track += std::string("\xff\x2f\x00", 3);
  std::string s = "MThd";
  Put32Be(s, 6);
  s += std::string("\0\0\0\1\x01\xe0", 6);
  s += "MTrk";
  Put32Be(s, static_cast<uint32_t>(track.size()));
  return s + track;
}

// A song of one voice that plays notes for `seconds` (120 beats a minute, 480 ticks a beat)
// and then ends.
inline std::string Song(double seconds) {
  std::string track;
  const int ticks = static_cast<int>(seconds * 960);
  const int notes = 8;
  for (int i = 0; i < notes; ++i) {
    VarLen(track, 0);
    track += "\x90";
    track += static_cast<char>(60 + i);
    track += "\x64";
    VarLen(track, static_cast<uint32_t>(ticks / notes));
    track += "\x80";
    track += static_cast<char>(60 + i);
    track += '\0';
  }
  return MidiFile(track);
}

}  // namespace vemo::testing
