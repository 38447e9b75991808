// Scenarios with one kind of problem each, and the lines that the check gives for them: shared by
// the check's own test and the test that holds the problems window to vemoc check.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/material.h"
#include "model/scenario.h"
#include "sound/soundfile.h"
#include "support/tempdir.h"

namespace vemo::testing {

// Describes faulty projects as functions that write straight into gScenes and gSettings, paired
// with the texts expected for that state; an empty list means that nothing is to be reported.
// Small WAVE and MIDI contents are put together in memory, MakeProblemMaterials writes them into a
// folder, and ProblemScenarios names those files by path. MakeProblemMaterials therefore has to
// run before the scenarios are checked, with the same dir. The globals must be fresh before each
// build, since a build sets just the fields it needs.
struct ProblemScenario {
  const char* name;
  std::function<void()> build;  // on a new project
  std::vector<std::string> lines;
};

// Lowest byte first, as RIFF wants its numbers: LittleEndian(8000, 4), 0x1F40, gives 40 1F 00 00.
// bytes may be at most 4, as a shift by 32 would be undefined.
inline std::string LittleEndian(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i) & 0xFF);
  return s;
}

// A mono 8-bit WAVE of the format tag at rate, with data bytes of sound after extra bytes of
// another chunk.
inline std::string SmallWave(int tag, int rate, std::size_t data, std::size_t extra = 0) {
  // One byte a frame, so the byte rate equals the sample rate and the block size is 1.
  const std::string fmt = LittleEndian(tag, 2) + LittleEndian(1, 2) + LittleEndian(rate, 4) +
                          LittleEndian(rate, 4) + LittleEndian(1, 2) + LittleEndian(8, 2);
  std::string body = "WAVE";
  // No pad byte is written after a chunk, so extra and data have to be even to keep the next chunk
  // where RIFF readers look for it.
  if (extra > 0) body += "LIST" + LittleEndian(extra, 4) + std::string(extra, 'i');
  // 0x80 is silence in unsigned 8-bit sound. With 16 data bytes and no extra the body is 4 + 24 +
  // 24 = 52 bytes, the size that the RIFF header then gives.
  body += "fmt " + LittleEndian(fmt.size(), 4) + fmt + "data" + LittleEndian(data, 4) +
          std::string(data, '\x80');
  return "RIFF" + LittleEndian(body.size(), 4) + body;
}

// A standard MIDI file of one track that starts notes at tick 0.
inline std::string SmallMidi(int notes) {
  std::string track;
  // The first note carries the status byte 0x90 and the later ones leave it out (running status),
  // so they take 4 and then 3 bytes. The explicit lengths keep the zero delta times, at which a C
  // string would end.
  for (int i = 0; i < notes; ++i) track += std::string(i ? "\0" : "\0\x90", i ? 1 : 2) + "\x40\x40";
  track += std::string("\0\xFF\x2F\0", 4);
  // MIDI lengths are big endian, so LittleEndian does not serve here.
  const std::string length{char(track.size() >> 24), char(track.size() >> 16 & 0xFF),
                           char(track.size() >> 8 & 0xFF), char(track.size() & 0xFF)};
  return std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk", 18) + length + track;
}

// The materials of the scenarios in dir: pictures, sounds named as what they are and as what they
// are not, a FIFO named as a WAVE file, two pictures of one name in two folders, and files that
// the test play refuses for what they hold or for their size (sparse, so nothing is written).
inline void MakeProblemMaterials(const std::string& dir) {
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");
  // The two letters suffice for the check: the scenario "sound" uses such pictures and expects no
  // line. b/pic.bmp and b/PIC.BMP are two files just where the file system tells case apart.
  for (const char* name : {"one.bmp", "two.bmp", "a/pic.bmp", "b/pic.bmp", "b/PIC.BMP"})
    WriteBytes(dir + "/" + name, "BM");
  for (const char* name : {"song.mid", "fake.wav"}) WriteBytes(dir + "/" + name, SmallMidi(1));
  for (const char* name : {"a/door.wav", "b/door.wav", "fake.mid"})
    WriteBytes(dir + "/" + name, SmallWave(1, 8000, 16));
  ::mkfifo((dir + "/fifo.wav").c_str(), 0600);
  // Starts with the FLAC signature instead of RIFF, hence the expected answer that it is no WAVE
  // file.
  WriteBytes(dir + "/flac.wav", "fLaC\x80" + std::string(37, '\0'));
  // Well formed apart from the format tag, so the encoding is what gets refused.
  WriteBytes(dir + "/mpeg.wav", SmallWave(0x55, 44100, 16));
  WriteBytes(dir + "/long.wav", SmallWave(1, 1, 3044));  // a frame a second: over 50 minutes
  // Ends right after the name of the fmt chunk: the header promises 36 bytes and 8 follow.
  WriteBytes(dir + "/cut.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
  // The extra chunk pushes fmt to offset 12 + 8 + 20000 = 20020; the file is still valid and must
  // give no line.
  WriteBytes(dir + "/tagged.wav", SmallWave(1, 8000, 16, 20000));
  WriteBytes(dir + "/notes.mid", "not a song\n");
  // All notes start at tick 0, one more than a second may hold.
  WriteBytes(dir + "/dense.mid", SmallMidi(MAX_MIDI_NOTES_PER_SECOND + 1));
  // The valid start comes first and the file is then stretched, so that its size is refused and
  // not its kind; resize_file also needs an existing file.
  WriteBytes(dir + "/huge.mid", SmallMidi(1));
  std::filesystem::resize_file(dir + "/huge.mid", MAX_MIDI_BYTES + 1);
  WriteBytes(dir + "/huge.bmp", "BM");
  std::filesystem::resize_file(dir + "/huge.bmp", MAX_BITMAP_BYTES + 1);
}

// The lambdas copy dir and the helpers, so the list may outlive the argument. Nothing is changed
// until a build is called.
inline std::vector<ProblemScenario> ProblemScenarios(const std::string& dir) {
  const FilePath one{dir, "one.bmp"}, two{dir, "two.bmp"};
  // The return type must be a reference: a plain auto would return a copy, and the assignments
  // would never reach gScenes.
  auto scene = [](int n) -> Scene& { return gScenes[n]; };
  // Scene 1 with a click zone that jumps to scene 2, both with a picture.
  auto two_scenes = [=] {
    scene(1).Picture = one;
    // After the material come the corners of the rectangle, (0, 0) to (300, 300), and the scene to
    // jump to.
    scene(1).Zones[1] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
    scene(2).Picture = two;
  };
  auto entry = [=](int16_t command, const std::string& name) {
    // Scene 2 stays empty here, so no line about an unreachable scene joins the one about the
    // material.
    scene(1).Picture = one;
    scene(1).Zones[ZONE_ON_ENTRY] = {command, {dir, name}, 0, 0, 0, 0, 1};
  };
  const std::string s1 = "シーン 1: ", s1z0 = "シーン 1 ゾーン 0: ";
  const std::string same_tail = " と書かれ、別のフォルダの同じ名前のファイルと区別できません。";
  return {
      {"sound", two_scenes, {}},
      {"unreachable",
       [=] {
         two_scenes();
         // This was the one way to scene 2. The target 2 left in the zone does not count once the
         // command is no jump.
         scene(1).Zones[1].Command = CMD_END;
       },
       {"シーン 2: シーン 1からどのジャンプでも来られません。"}},
      {"jump without target",
       [=] {
         two_scenes();
         // Starts at x = 300, where zone 1 ends, so it is not covered and the missing scene 5 is
         // the sole problem.
         scene(1).Zones[2] = {CMD_JUMP, {}, 300, 0, 600, 300, 5};
       },
       {"シーン 1 ゾーン 2: ジャンプ先のシーン 5がありません。"}},
      {"scene 1 without picture",
       [=] { scene(2).Picture = two; },
       {s1 + "画像がないため、Miralが生成できません。",
        "シーン 2: シーン 1からどのジャンプでも来られません。"}},
      {"missing material",
       [=] { entry(CMD_MIDI, "gone.mid"); },
       {s1z0 + "素材が見つかりません: " + dir + "/gone.mid"}},
      {"material of the other kind",
       [=] { entry(CMD_MIDI, "a/door.wav"); },
       {s1z0 + "素材がMIDIファイルではありません: " + dir + "/a/door.wav"}},
      {"zero timer",
       [=] {
         scene(1).Picture = one;
         // In the timer zone the first number after the material is the wait, here 0.
         scene(1).Zones[ZONE_TIMER] = {CMD_JUMP, {}, 0, 0, 0, 0, 1};
       },
       {"シーン 1 ゾーン 11: 待ち時間の値 0が 1 から 600 の範囲にありません。"}},
      {"empty click zone",
       [=] {
         two_scenes();
         // The rectangle now runs from x = 0 to 0. Its jump still counts as a way to scene 2,
         // which gets no line.
         scene(1).Zones[1].X2 = 0;
       },
       {"シーン 1 ゾーン 1: クリックする矩形が空です。"}},
      {"picture that cannot be read",
       [=] {
         two_scenes();
         // The scene still has a picture name, so it exists as a jump target although the file
         // does not.
         scene(2).Picture = {dir, "gone.bmp"};
       },
       {"シーン 2: 画像が見つかりません: " + dir + "/gone.bmp"}},
      {"picture that is no bitmap",
       [=] {
         two_scenes();
         scene(2).Picture = {dir, "song.mid"};
       },
       {"シーン 2: 画像がビットマップではありません: " + dir + "/song.mid"}},
      {"FIFO",
       [=] { entry(CMD_WAVE, "fifo.wav"); },
       {s1z0 + "素材が通常のファイルではありません: " + dir + "/fifo.wav"}},
      {"MIDI named as WAVE",
       [=] { entry(CMD_WAVE, "fake.wav"); },
       {s1z0 + "素材がWAVEファイルではなくMIDIファイルです: " + dir + "/fake.wav"}},
      {"WAVE named as MIDI",
       [=] { entry(CMD_MIDI, "fake.mid"); },
       {s1z0 + "素材がMIDIファイルではなくWAVEファイルです: " + dir + "/fake.mid"}},
      {"click sound that is a MIDI file",
       [=] {
         two_scenes();
         gSettings.OutOfZoneSound = {dir, "fake.wav"};
       },
       {"設定: ゾーン外のクリック音がWAVEファイルではなくMIDIファイルです: " + dir + "/fake.wav"}},
      {"one name in two folders",
       [=] {
         two_scenes();
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         // Both files exist; the clash is reported at the later use and names the earlier one.
         scene(2).Picture = {dir + "/b", "pic.bmp"};
       },
       {"シーン 2: パスを書かない設定では、画像 " + dir + "/b/pic.bmp はシーン 1の画像 " + dir +
        "/a/pic.bmp と同じ pic.bmp" + same_tail}},
      {"one name in two folders, in other case",
       [=] {
         two_scenes();
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         // Names are compared without regard to case, and the line shows the later spelling.
         scene(2).Picture = {dir + "/b", "PIC.BMP"};
       },
       {"シーン 2: パスを書かない設定では、画像 " + dir + "/b/PIC.BMP はシーン 1の画像 " + dir +
        "/a/pic.bmp と同じ PIC.BMP" + same_tail}},
      {"one name in two folders, a sound of the settings first",
       [=] {
         two_scenes();
         gSettings.OutOfZoneSound = {dir + "/a", "door.wav"};
         // The sounds of the settings count as used before the scenes, so the line falls on this
         // zone.
         scene(2).Zones[ZONE_ON_ENTRY] = {CMD_WAVE, {dir + "/b", "door.wav"}, 0, 0, 0, 0, 1};
       },
       {"シーン 2 ゾーン 0: パスを書かない設定では、素材 " + dir +
        "/b/door.wav は設定のゾーン外のクリック音 " + dir + "/a/door.wav と同じ door.wav" +
        same_tail}},
      {"one name in two folders, with paths written",
       [=] {
         two_scenes();
         // With paths written the two pic.bmp stay distinct, so the clash reported above must
         // vanish.
         gSettings.NoPath = 0;
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         scene(2).Picture = {dir + "/b", "pic.bmp"};
       },
       {}},
      {"one file twice, and a Windows folder in two cases",
       [=] {
         two_scenes();
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         scene(2).Picture = {dir + "/a", "pic.bmp"};
         scene(2).Zones[0] = {CMD_WAVE, {"C:\\SOUND", "x.wav"}, 0, 0, 0, 0, 1};
         // Differs from the path above in case alone, which counts as the same file: no clash, but
         // each use is reported missing. The 10 is a valid wait.
         scene(2).Zones[ZONE_TIMER] = {CMD_WAVE, {"c:\\sound", "X.WAV"}, 10, 0, 0, 0, 1};
       },
       {"シーン 2 ゾーン 0: 素材が見つかりません: C:\\SOUND\\x.wav",
        "シーン 2 ゾーン 11: 素材が見つかりません: c:\\sound\\X.WAV"}},
      {"FLAC named as WAVE",
       [=] { entry(CMD_WAVE, "flac.wav"); },
       {s1z0 + "素材を使えません: " + dir + "/flac.wav (WAVEファイルではありません)"}},
      {"WAVE of an encoding the test play does not know",
       [=] { entry(CMD_WAVE, "mpeg.wav"); },
       {s1z0 + "素材を使えません: " + dir + "/mpeg.wav (この形式のWAVEファイルは再生できません)"}},
      {"WAVE too long once decoded",
       [=] { entry(CMD_WAVE, "long.wav"); },
       {s1z0 + "素材を使えません: " + dir + "/long.wav (音が長すぎます)"}},
      {"click sound cut short",
       [=] {
         two_scenes();
         gSettings.ZoneSound = {dir, "cut.wav"};
       },
       {"設定: ゾーン内のクリック音を使えません: " + dir + "/cut.wav (ファイルが壊れています)"}},
      {"WAVE whose data lies past the first bytes looked at",
       [=] { entry(CMD_WAVE, "tagged.wav"); },
       {}},
      {"text named as MIDI",
       [=] { entry(CMD_MIDI, "notes.mid"); },
       {s1z0 + "素材を使えません: " + dir + "/notes.mid (MIDIファイルではありません)"}},
      {"MIDI denser than any song",
       [=] { entry(CMD_MIDI, "dense.mid"); },
       {s1z0 + "素材を使えません: " + dir + "/dense.mid (音符が密集しすぎています)"}},
      {"MIDI too large",
       [=] { entry(CMD_MIDI, "huge.mid"); },
       {s1z0 + "素材を使えません: " + dir + "/huge.mid (ファイルが大きすぎます)"}},
      {"picture too large",
       [=] {
         two_scenes();
         scene(2).Picture = {dir, "huge.bmp"};
       },
       {"シーン 2: 画像を使えません: " + dir + "/huge.bmp (ファイルが大きすぎます)"}},
      {"zone under an earlier zone",
       [=] {
         two_scenes();
         // Lies within zone 1, sharing its lower edge at 300; the earlier zone gets the click.
         scene(1).Zones[2] = {CMD_END, {}, 100, 100, 200, 300, 1};
       },
       {"シーン 1 ゾーン 2: ゾーン 1に覆われていて、クリックできません。"}},
      {"zone under two earlier zones together, and one that peeks out",
       [=] {
         two_scenes();
         scene(1).Zones[2] = {CMD_END, {}, 300, 0, 600, 300, 1};
         scene(1).Zones[3] = {CMD_JUMP, {}, 200, 100, 400, 200, 2};
         // Zones 1 and 2 together cover x 0 to 600 down to y = 300. Zone 3 ends at 200 and is
         // hidden, while this one reaches 301 and can still be clicked.
         scene(1).Zones[4] = {CMD_JUMP, {}, 200, 100, 400, 301, 2};
       },
       {"シーン 1 ゾーン 3: ゾーン 1とゾーン 2に覆われていて、クリックできません。"}},
      {"zone under zones that stay in the scene",
       [=] {
         two_scenes();
         scene(1).Zones[1].Command = CMD_WAVE;
         scene(1).Zones[1].Material = {dir + "/a", "door.wav"};
         // Neither the sound of zone 1 nor a jump to a missing scene leaves the scene, so the
         // zones below are not reported as covered. Zone 4 also keeps scene 2 reachable.
         scene(1).Zones[2] = {CMD_JUMP, {}, 0, 0, 300, 300, 7};
         scene(1).Zones[3] = {CMD_END, {}, 10, 10, 20, 20, 1};
         scene(1).Zones[4] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
       },
       {"シーン 1 ゾーン 2: ジャンプ先のシーン 7がありません。"}},
  };
}

}  // namespace vemo::testing
