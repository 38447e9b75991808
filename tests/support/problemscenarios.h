// Scenarios with one kind of problem each, and the lines that the check gives for them: shared by
// the check's own test and the test that holds the problems window to vemoc check.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "model/scenario.h"
#include "support/tempdir.h"

namespace vemo::testing {

// Pairs project states with the lines the check must give for them. MakeProblemMaterials writes
// the files first; ProblemScenarios then takes the same dir, since both the stored paths and the
// expected lines contain it. Each build function changes the globals gScenes and gSettings and
// clears nothing, so every scenario needs a new project.
struct ProblemScenario {
  const char* name;
  std::function<void()> build;  // on a new project
  // Empty where the check must report nothing.
  std::vector<std::string> lines;
};

// The materials of the scenarios in dir: pictures, sounds named as what they are and as what they
// are not, a FIFO named as a WAVE file, and two pictures of one name in two folders.
inline void MakeProblemMaterials(const std::string& dir) {
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");
  // The two bytes BM are enough for a picture here: the sound scenario uses such files and expects
  // no lines. The two spellings in b are separate files on a case-sensitive file system.
  for (const char* name : {"one.bmp", "two.bmp", "a/pic.bmp", "b/pic.bmp", "b/PIC.BMP"})
    WriteBytes(dir + "/" + name, "BM");
  // The explicit lengths keep the zero bytes; without them the MIDI string would end after MThd.
  const std::string midi("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  const std::string wave("RIFF\x24\0\0\0WAVEfmt ", 16);
  for (const char* name : {"song.mid", "fake.wav"}) WriteBytes(dir + "/" + name, midi);
  for (const char* name : {"a/door.wav", "b/door.wav", "fake.mid"})
    WriteBytes(dir + "/" + name, wave);
  ::mkfifo((dir + "/fifo.wav").c_str(), 0600);
}

inline std::vector<ProblemScenario> ProblemScenarios(const std::string& dir) {
  const FilePath one{dir, "one.bmp"}, two{dir, "two.bmp"};
  // Returns a reference to the global scene, so the assignments below change the project and not a
  // copy. The build functions capture this helper by value and can run after ProblemScenarios has
  // returned.
  auto scene = [](int n) -> Scene& { return gScenes[n]; };
  // Scene 1 with a click zone that jumps to scene 2, both with a picture.
  auto two_scenes = [=] {
    scene(1).Picture = one;
    scene(1).Zones[1] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
    scene(2).Picture = two;
  };
  // Scene 1 alone, its entry zone jumping back to scene 1, so no missing target or unreachable
  // scene adds a line of its own.
  auto entry = [=](int16_t command, const std::string& name) {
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
         // Zone 1 keeps its jump number 2, but with CMD_END it no longer counts as a way to scene
         // 2.
         scene(1).Zones[1].Command = CMD_END;
       },
       {"シーン 2: シーン 1からどのジャンプでも来られません。"}},
      {"jump without target",
       [=] {
         two_scenes();
         // Scene 5 is never filled in. The rectangle starts at x 300, where that of zone 1 ends,
         // so the two don't overlap.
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
         // For the timer zone the first number after the path is the wait: 0 is out of range here,
         // while the 10 in the last scenario passes.
         scene(1).Zones[ZONE_TIMER] = {CMD_JUMP, {}, 0, 0, 0, 0, 1};
       },
       {"シーン 1 ゾーン 11: 待ち時間の値 0が 1 から 600 の範囲にありません。"}},
      {"empty click zone",
       [=] {
         two_scenes();
         // X1 is 0 too, so the rectangle has no width; its height of 300 doesn't save it.
         scene(1).Zones[1].X2 = 0;
       },
       {"シーン 1 ゾーン 1: クリックする矩形が空です。"}},
      {"picture that cannot be read",
       [=] {
         two_scenes();
         // MakeProblemMaterials never writes gone.bmp, whereas song.mid in the next scenario
         // exists but starts with MThd.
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
         // Relies on a new project having NoPath set. The later picture gets the line, and the
         // earlier one is named in it.
         scene(2).Picture = {dir + "/b", "pic.bmp"};
       },
       {"シーン 2: パスを書かない設定では、画像 " + dir + "/b/pic.bmp はシーン 1の画像 " + dir +
        "/a/pic.bmp と同じ pic.bmp" + same_tail}},
      {"one name in two folders, in other case",
       [=] {
         two_scenes();
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         // Names are compared without regard to case, and the line quotes the later spelling.
         scene(2).Picture = {dir + "/b", "PIC.BMP"};
       },
       {"シーン 2: パスを書かない設定では、画像 " + dir + "/b/PIC.BMP はシーン 1の画像 " + dir +
        "/a/pic.bmp と同じ PIC.BMP" + same_tail}},
      {"one name in two folders, a sound of the settings first",
       [=] {
         two_scenes();
         // The sound of the settings counts as coming before every scene, so the line goes to zone
         // 0 of scene 2.
         gSettings.OutOfZoneSound = {dir + "/a", "door.wav"};
         scene(2).Zones[ZONE_ON_ENTRY] = {CMD_WAVE, {dir + "/b", "door.wav"}, 0, 0, 0, 0, 1};
       },
       {"シーン 2 ゾーン 0: パスを書かない設定では、素材 " + dir +
        "/b/door.wav は設定のゾーン外のクリック音 " + dir + "/a/door.wav と同じ door.wav" +
        same_tail}},
      {"one name in two folders, with paths written",
       [=] {
         two_scenes();
         // With paths written, the two pic.bmp files can be told apart, so the clash above gives
         // no line.
         gSettings.NoPath = 0;
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         scene(2).Picture = {dir + "/b", "pic.bmp"};
       },
       {}},
      {"one file twice, and a Windows folder in two cases",
       [=] {
         two_scenes();
         scene(1).Picture = {dir + "/a", "pic.bmp"};
         // The same file used twice is no clash.
         scene(2).Picture = {dir + "/a", "pic.bmp"};
         scene(2).Zones[0] = {CMD_WAVE, {"C:\\SOUND", "x.wav"}, 0, 0, 0, 0, 1};
         // Differs from the path in zone 0 only by case, so both count as one Windows file: each
         // is reported as missing, but neither as a name clash.
         scene(2).Zones[ZONE_TIMER] = {CMD_WAVE, {"c:\\sound", "X.WAV"}, 10, 0, 0, 0, 1};
       },
       {"シーン 2 ゾーン 0: 素材が見つかりません: C:\\SOUND\\x.wav",
        "シーン 2 ゾーン 11: 素材が見つかりません: c:\\sound\\X.WAV"}},
  };
}

}  // namespace vemo::testing
