// The checks a sound file passes before a decoder sees it.
#include "sound/soundfile.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo {
namespace {

// Builds WAVE and MIDI files as byte strings and checks the fault each gets, along with the facts
// measured on the way. RIFF numbers are written least significant byte first and MIDI numbers most
// significant first, hence two number builders. The file builders compute chunk sizes from the
// content, and tests then cut or patch the result to break one part. A WAVE is checked whole or by
// its head plus the file's size, and the two must agree where the head is the whole file.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i) & 0xFF);
  return s;
}
std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(v >> (8 * i) & 0xFF);
  return s;
}

std::string Wave(int tag, int channels, int rate, int bits, const std::string& data,
                 const std::string& format_tail = "") {
  // Bytes per frame: 16-bit stereo gives 2 * 2 = 4. Bits are rounded up to whole bytes, with at
  // least one byte a sample.
  const int align = channels * ((bits + 7) / 8 ? (bits + 7) / 8 : 1);
  // Without a tail this is 16 bytes, so the sound data starts at 12 + 8 + 16 + 8 = 44, which the
  // test of heads relies on.
  std::string fmt = Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) +
                    Le(align, 2) + Le(bits, 2) + format_tail;
  std::string body =
      "WAVE" + std::string("fmt ") + Le(fmt.size(), 4) + fmt + "data" + Le(data.size(), 4) + data;
  return "RIFF" + Le(body.size(), 4) + body;
}

std::string Midi(const std::string& track, int division = 96, int format = 0) {
  return "MThd" + Be(6, 4) + Be(format, 2) + Be(1, 2) + Be(division, 2) + "MTrk" +
         Be(track.size(), 4) + track;
}

// count notes, `gap` ticks apart (one byte of delta), with running status.
std::string Notes(int count, int gap) {
  // The gap must stay below 128: a set top bit would make the delta time run on into the next
  // byte.
  std::string t;
  for (int i = 0; i < count; ++i) t += std::string(1, char(gap)) + (i ? "" : "\x90") + "\x40\x40";
  // The end-of-track event holds zero bytes, so its length is given; a plain literal would end at
  // the first one.
  return t + std::string("\x00\xFF\x2F\x00", 4);
}

TEST(SoundFile, AWaveIsRiffWaveInAnEncodingTheDecoderKnowsAndWithinItsDecodedSize) {
  const std::string second(44100 * 4, '\0');
  WaveFacts facts;
  EXPECT_EQ(CheckWave(Wave(1, 2, 44100, 16, second), &facts), SoundFault::None);
  EXPECT_EQ(facts.Frames, 44100);
  EXPECT_EQ(facts.DecodedBytes, 44100 * 4);
  // One frame a second decodes 44,100 times larger: 3,044 bytes are already too long.
  EXPECT_EQ(CheckWave(Wave(1, 1, 1, 8, std::string(3044, 'x')), &facts), SoundFault::TooLong);
  // At one frame a second these are 3,000 seconds, which still fit; the limit lies between them
  // and the 3,044 above.
  EXPECT_EQ(CheckWave(Wave(1, 1, 1, 8, std::string(3000, 'x'))), SoundFault::None);
  // A data chunk that claims more than the file holds is measured on what is there.
  std::string claims = Wave(1, 1, 8000, 8, std::string(100, 'x'));
  claims.replace(claims.find("data") + 4, 4, Le(0xFFFFFFF0, 4));
  EXPECT_EQ(CheckWave(claims, &facts), SoundFault::None);
  EXPECT_EQ(facts.DataBytes, 100);

  // The leading 22 counts the bytes after itself: 2 + 4 + 2 + 14. The 14 filler bytes still pass
  // as PCM, so the encoding is read from the 2 bytes before them.
  std::string extensible_tail = Le(22, 2) + Le(16, 2) + Le(3, 4) + Le(1, 2) + std::string(14, 'g');
  struct Case {
    std::string name, bytes;
    SoundFault fault;
  } cases[] = {
      {"a MIDI named .wav", Midi(Notes(1, 0)), SoundFault::NotWave},
      {"text", "not a sound\n", SoundFault::NotWave},
      {"empty", "", SoundFault::NotWave},
      {"RIFF of another kind", "RIFF" + Le(4, 4) + "AVI ", SoundFault::NotWave},
      {"no chunks", "RIFF" + Le(4, 4) + "WAVE", SoundFault::Damaged},
      {"data before fmt", "RIFF" + Le(12, 4) + "WAVEdata" + Le(0, 4), SoundFault::Damaged},
      {"short fmt", "RIFF" + Le(16, 4) + "WAVEfmt " + Le(4, 4) + "abcd", SoundFault::Damaged},
      {"no channels", Wave(1, 0, 44100, 16, "xxxx"), SoundFault::Damaged},
      {"no rate", Wave(1, 1, 0, 16, "xxxx"), SoundFault::Damaged},
      {"MPEG inside", Wave(0x55, 2, 44100, 16, "xxxx"), SoundFault::Unsupported},
      {"float", Wave(3, 1, 48000, 32, std::string(64, '\0')), SoundFault::None},
      {"mu-law", Wave(7, 1, 8000, 8, std::string(64, '\0')), SoundFault::None},
      {"extensible PCM", Wave(0xFFFE, 2, 44100, 16, "xxxxxxxx", extensible_tail), SoundFault::None},
      {"extensible, cut short", Wave(0xFFFE, 2, 44100, 16, "xxxx"), SoundFault::Damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckWave(c.bytes), c.fault) << c.name;
}

TEST(SoundFile, AHeadIsCheckedAsItsWholeFileWouldBe) {
  // 16-bit stereo at 44.1 kHz: the data chunk's header ends at byte 44.
  const std::string pcm = Wave(1, 2, 44100, 16, std::string(400, '\0'));
  const std::size_t data = pcm.find("data");
  std::string claims_less = pcm, open_ended = pcm;
  claims_less.replace(data + 4, 4, Le(100, 4));
  open_ended.replace(data + 4, 4, Le(0xFFFFFFFF, 4));  // as a recorder leaves it
  std::string big_list = pcm;  // a chunk before the data larger than a streaming reader's head
  // Inserted at byte 12, between WAVE and fmt, so both fmt and data fall outside the head. The
  // outer RIFF size is not adjusted, and the whole file still passes.
  big_list.insert(12, "LIST" + Le(WAVE_HEAD_BYTES, 4) + std::string(WAVE_HEAD_BYTES, 'l'));
  // Less the 44 bytes of header this leaves the limit plus 20. For 16-bit stereo at 44.1 kHz the
  // decoded size equals the data size, so that is too long.
  const long long past_limit = MAX_DECODED_WAVE_BYTES + 64;
  struct Case {
    std::string name, head;
    long long file_size;
    SoundFault fault;
    long long data_bytes;  // -1: not looked at
  } cases[] = {
      {"the whole file", pcm, static_cast<long long>(pcm.size()), SoundFault::None, 400},
      {"cut after the data header", pcm.substr(0, data + 8), static_cast<long long>(pcm.size()),
       SoundFault::None, 400},
      {"cut inside the data", open_ended.substr(0, data + 20), 5000, SoundFault::None, 5000 - 44},
      {"the data claims less than the file", claims_less.substr(0, data + 8), 5000,
       SoundFault::None, 100},
      {"decodes past the limit", open_ended.substr(0, data + 8), past_limit, SoundFault::TooLong,
       -1},
      {"just within the limit", open_ended.substr(0, data + 8), MAX_DECODED_WAVE_BYTES + 44,
       SoundFault::None, MAX_DECODED_WAVE_BYTES},
      {"cut inside the data header", pcm.substr(0, data + 4), 5000, SoundFault::Damaged, -1},
      {"cut inside fmt", pcm.substr(0, 30), 5000, SoundFault::Damaged, -1},
      {"the data beyond the head", big_list.substr(0, WAVE_HEAD_BYTES),
       static_cast<long long>(big_list.size()), SoundFault::Damaged, -1},
      {"the same file read whole", big_list, static_cast<long long>(big_list.size()),
       SoundFault::None, 400},
      {"an encoding the decoder does not know", Wave(0x55, 2, 44100, 16, "").substr(0, 44), 1 << 20,
       SoundFault::Unsupported, -1},
      // Other formats named .wav are told by their first bytes, whatever follows.
      {"FLAC", "fLaC" + std::string(60, '\0'), 900000, SoundFault::NotWave, -1},
      {"Ogg", "OggS" + std::string(60, '\0'), 900000, SoundFault::NotWave, -1},
      {"MP3 with a tag", "ID3\x04" + std::string(60, '\0'), 900000, SoundFault::NotWave, -1},
      {"MP3 frames", std::string("\xFF\xFB\x90\x64", 4) + std::string(60, '\0'), 900000,
       SoundFault::NotWave, -1},
      {"a file smaller than its head says", pcm, 10, SoundFault::None, 400},
  };
  for (const Case& c : cases) {
    WaveFacts facts;
    // An open-ended chunk is measured from the file's size: 5,000 - 44 = 4,956. A size of 10,
    // smaller than the head itself, does not shrink the 400 bytes already seen.
    EXPECT_EQ(CheckWaveHead(c.head, c.file_size, &facts), c.fault) << c.name;
    if (c.data_bytes >= 0) {
      EXPECT_EQ(facts.DataBytes, c.data_bytes) << c.name;
    }
    if (c.head.size() == std::size_t(c.file_size)) {
      EXPECT_EQ(CheckWave(c.head), c.fault) << c.name;
    }
  }
}

// A 256-byte block has a 4-byte header with one sample and 252 bytes of two samples each: 1 + 504
// = 505. The 512 data bytes are two blocks, at most 1,010 frames.
TEST(SoundFile, AdpcmFramesComeFromTheSamplesOfEachBlock) {
  // IMA ADPCM, mono, 256-byte blocks of 505 samples.
  std::string fmt = Le(0x11, 2) + Le(1, 2) + Le(22050, 4) + Le(11100, 4) + Le(256, 2) + Le(4, 2) +
                    Le(2, 2) + Le(505, 2);
  const auto file = [&](const std::string& fact) {
    std::string body =
        "WAVEfmt " + Le(fmt.size(), 4) + fmt + fact + "data" + Le(512, 4) + std::string(512, '\0');
    return "RIFF" + Le(body.size(), 4) + body;
  };
  // The fact chunk ends the sound inside the padded last block; a larger claim is not believed.
  const struct {
    // A count of 800 is taken because it is below 1,010, 5,000 is cut to 1,010, and a fact chunk
    // of only 2 bytes is ignored.
    std::string fact;
    long long frames;
  } cases[] = {{"", 2 * 505},
               {"fact" + Le(4, 4) + Le(800, 4), 800},
               {"fact" + Le(4, 4) + Le(5000, 4), 2 * 505},
               {"fact" + Le(2, 4) + "xx", 2 * 505}};
  for (const auto& c : cases) {
    WaveFacts facts;
    EXPECT_EQ(CheckWave(file(c.fact), &facts), SoundFault::None);
    EXPECT_EQ(facts.Frames, c.frames) << c.fact.size();
  }
}

TEST(SoundFile, AMidiIsAStandardMidiFileWithNotesNoDenserThanASong) {
  MidiFacts facts;
  // 96 ticks a quarter at 120 a minute: 192 ticks a second.
  EXPECT_EQ(CheckMidi(Midi(Notes(200, 96)), &facts), SoundFault::None);
  EXPECT_EQ(facts.Notes, 200);
  // Notes come every 500 ms; the third falls exactly one second after the first and is already
  // outside its window.
  EXPECT_EQ(facts.DensestNotes, 2);
  EXPECT_EQ(facts.LengthMs, 200 * 500);
  EXPECT_EQ(CheckMidi(Midi(Notes(MAX_MIDI_NOTES_PER_SECOND, 0))), SoundFault::None);
  EXPECT_EQ(CheckMidi(Midi(Notes(MAX_MIDI_NOTES_PER_SECOND + 1, 0)), &facts), SoundFault::TooDense);
  EXPECT_EQ(facts.DensestNotes, MAX_MIDI_NOTES_PER_SECOND + 1);
  // The same notes a tick apart are within one second: 1,500 ticks take 7.8 s.
  EXPECT_EQ(CheckMidi(Midi(Notes(1500, 1))), SoundFault::None);
  // A tempo of zero microseconds a quarter puts every later note at one instant.
  const std::string tempo_zero = std::string("\x00\xFF\x51\x03\x00\x00\x00", 7);
  // The tempo event stands at time 0, ahead of the notes, so it governs the gaps between them; a
  // tick apart then means no time apart.
  EXPECT_EQ(CheckMidi(Midi(tempo_zero + Notes(1500, 1))), SoundFault::TooDense);
  // Frames: 25 a second, 80 ticks each: 2,000 ticks a second.
  EXPECT_EQ(CheckMidi(Midi(Notes(1500, 1), 0xE750)), SoundFault::TooDense);
  // The high byte 0xE7 is -25, which means 25 frames a second, and 0x50 is 80 ticks. Notes 100
  // ticks apart are 50 ms apart, 20 a second.
  EXPECT_EQ(CheckMidi(Midi(Notes(1500, 100), 0xE750)), SoundFault::None);
  // Controllers count among the events, not among the notes.
  std::string controllers;
  for (int i = 0; i < MAX_MIDI_EVENTS_PER_SECOND + 1; ++i)
    controllers += std::string("\x00\xB0\x07\x40", 4);
  EXPECT_EQ(CheckMidi(Midi(controllers), &facts), SoundFault::TooDense);
  // With no notes counted, it is the limit on events that refused the file.
  EXPECT_EQ(facts.Notes, 0);

  // The headers take 14 + 8 = 22 bytes, so the cut track keeps 30 - 22 = 8: two whole notes of 4
  // and 3 bytes and one byte of the third. What was read is accepted.
  struct Case {
    std::string name, bytes;
    SoundFault fault;
  } cases[] = {
      {"a WAVE named .mid", Wave(1, 1, 8000, 8, "x"), SoundFault::NotMidi},
      {"zeros", std::string(64, '\0'), SoundFault::NotMidi},
      {"header only", "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(96, 2), SoundFault::Damaged},
      {"no division", Midi(Notes(1, 0), 0), SoundFault::Damaged},
      {"format 3", Midi(Notes(1, 0), 96, 3), SoundFault::Damaged},
      {"header longer than the file", "MThd" + Be(600, 4) + std::string(8, '\1'),
       SoundFault::Damaged},
      {"a track cut short", Midi(Notes(3, 0)).substr(0, 30), SoundFault::None},
      {"running status first", Midi(std::string("\x00\x40\x40", 3)), SoundFault::None},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckMidi(c.bytes), c.fault) << c.name;
}

TEST(SoundFile, EveryFaultHasAText) {
  // Walks the numeric values, so a new fault is covered only if it stands between these two.
  for (int f = int(SoundFault::NotFound); f <= int(SoundFault::DecodeFailed); ++f)
    EXPECT_FALSE(SoundFaultText(SoundFault(f)).empty()) << f;
  EXPECT_EQ(SoundFaultText(SoundFault::None), "");
}

}  // namespace
}  // namespace vemo
