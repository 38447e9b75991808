/*
 * Checks the script generator, from its small text helpers up to the file it leaves on disk. The
 * scenario lives in globals such as gSettings, gScenes and gCurFile, so a test fills those in
 * first and then calls the generator. Function() takes the text of one scene straight from
 * WriteSceneFunction(), while Generate() runs the whole way to SAMPLE.MRL in a temporary folder
 * and collects the report's messages. FailedGeneration puts an old script there beforehand and
 * expects it to survive. The tests at the end use no fixture, so the one that sets gCurFile clears
 * it itself.
 */
#include "script/generator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "model/paths.h"
#include "model/scenario.h"
#include "support/printers.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "tests/support/golden.h"

namespace vemo {
namespace {

using testing::Golden;
using testing::ReadBytes;
using testing::RecordingPrompts;
using testing::TempDir;
using testing::WriteBytes;

const std::string kFixtures = VEMO_FIXTURES;

// GoogleTest builds a new fixture object for each test, so dir and prompts start fresh, but the
// globals outlive it and have to be set again in SetUp().
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    // At 15 twips to a pixel, 1500 twips in a zone come out as 100 in the script.
    gTwipsPerPixelX = gTwipsPerPixelY = 15;
    NewProject();
    // ScriptFilePath() derives the target from this, so the script lands in dir as SAMPLE.MRL.
    gCurFile = {dir.path(), "SAMPLE.vem"};
  }
  // A test may change the factor, as the table of slots does for its case at 12; tests without
  // this fixture would otherwise inherit it.
  void TearDown() override { gTwipsPerPixelX = gTwipsPerPixelY = 15; }
  std::string Function(int16_t n) {
    std::string out;
    WriteSceneFunction(n, out);
    return out;
  }

  // Generates and keeps what the report says where the tests read the messages: the generator
  // itself only asks whether the settings dialog is open.
  GenerateResult Generate() {
    ScriptReport report = GenerateScript();
    for (const Message& m : report.messages) prompts.messages.push_back(m);
    return report.result;
  }

  TempDir dir;
  RecordingPrompts prompts;
};

// Two scenes that jump to each other. Scene 1 plays music on entry (slot 0) and jumps from zone 1;
// scene 2 has an end zone, a sound zone and a timer in slot 11, whose first coordinate holds a
// time, 50, and not a position. The rectangles are in twips: 1335 is 89 pixels at 15 per pixel.
void BuildSampleScenario() {
  gSettings = {"Sample", "Author", "Two scenes", 1, {"", "CLICK.WAV"}, {}};
  gScenes[1].Picture = {"C:\\WORK", "TITLE.BMP"};
  gScenes[1].Zones[0] = {CMD_MIDI, {"C:\\WORK", "BGM.MID"}, 0, 0, 0, 0, 1};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 1335, 735, 2};
  gScenes[2].Picture = {"C:\\WORK", "END.BMP"};
  gScenes[2].Zones[1] = {CMD_END, {}, 150, 150, 1500, 750, 1};
  gScenes[2].Zones[2] = {CMD_WAVE, {"C:\\WORK", "BYE.WAV"}, 1500, 150, 3000, 750, 1};
  gScenes[2].Zones[11] = {CMD_JUMP, {}, 50, 0, 0, 0, 1};
}

TEST_F(Generator, WritesTheSampleScenarioByteForByte) {
  BuildSampleScenario();
  // Set to the scenario's last scene and slot, so that a generator that moved the selection or
  // cleared the dirty flag while walking the scenes would be noticed.
  gCurScene = 2;
  gCurZone = 11;
  gDirty = true;
  SceneArray scenes = gScenes;
  EXPECT_EQ(Generate(), GenerateResult::Written);
  const std::string script = ReadBytes(dir.File("SAMPLE.MRL"));
  EXPECT_EQ(script, Golden(kFixtures + "/SAMPLE.MRL", script));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(gCurScene, 2);
  EXPECT_EQ(gCurZone, 11);
  EXPECT_TRUE(gDirty);
  EXPECT_EQ(gScenes, scenes);

  // With NoPath at 0 the script names a file together with its folder, and the backslashes go in
  // single, not doubled.
  gSettings.NoPath = 0;
  std::string text = ScriptText();
  EXPECT_NE(text.find("\r\n  pic = LoadPic(\"C:\\WORK\\TITLE.BMP\");\r\n  OpenWin(pic);"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n  PlayMIDI(\"C:\\WORK\\BGM.MID\");\r\n"), std::string::npos);
}

// Each case puts one zone into one slot and looks for a piece of the scene's function, so the
// expected text also fixes blanks, line ends and neighbouring lines. Slot 0 acts on entry, slots 1
// to 10 are click zones and slot 11 is the timer.
TEST_F(Generator, WritesTheSceneFunctionLinesOfEachSlot) {
  gSettings.ZoneSound = {"", "CLICK.WAV"};
  gSettings.OutOfZoneSound = {"", "MISS.WAV"};
  // The scenes that the cases write or jump to need pictures: a jump to a scene without one is a
  // fault and loses its call.
  gScenes[1].Picture = {"", "ONE.BMP"};
  gScenes[2].Picture = {"", "TWO.BMP"};
  gScenes[4].Picture = {"", "FOUR.BMP"};
  gScenes[7].Picture = {"", "SEVEN.BMP"};
  gScenes[100].Picture = {"", "LAST.BMP"};
  struct Case {
    const char* what;
    int16_t scene, slot;
    Zone zone;
    int16_t factor;
    const char* lines;
  };
  // Coordinates are divided by the factor: 150, 300, 1500 and 900 at 15 give 10, 20, 100 and 60,
  // while 1335 at 12 gives 111.25, so fractions are kept. A number that isn't negative has a blank
  // where the minus would stand. The timer writes twice the stored time, 25 as 50. Code 7 is
  // written like an end.
  const Case cases[] = {
      {"jump",
       1,
       3,
       {CMD_JUMP, {}, 150, 300, 1500, 900, 7},
       15,
       "      if (isInRect( 10,  20,  100,  60) == 1)\r\n"
       "        {  mClick = 1;  PlayWAVE(\"CLICK.WAV\");  scene007();  DelPic(pic);  del_us;  "
       "del_me;  }\r\n"},
      {"wave, no zone sound in front",
       1,
       4,
       {CMD_WAVE, {"", "DOOR.WAV"}, 0, 0, 150, 150, 1},
       15,
       "      if (isInRect( 0,  0,  10,  10) == 1)\r\n"
       "        {  mClick = 1;  PlayWAVE(\"DOOR.WAV\");  }\r\n"},
      {"end",
       1,
       5,
       {CMD_END, {}, 0, 0, 150, 150, 1},
       15,
       "      if (isInRect( 0,  0,  10,  10) == 1)\r\n"
       "        {  mClick = 1;  PlayWAVE(\"CLICK.WAV\");    DelPic(pic);  CloseWinAll();  del_all; "
       " del_me;  }\r\n"},
      {"out-of-zone line after the zones",
       1,
       5,
       {CMD_END, {}, 0, 0, 150, 150, 1},
       15,
       "del_me;  }\r\n      if (mClick == 0) {  PlayWAVE(\"MISS.WAV\");  }\r\n    }\r\n  "
       "}\r\n}\r\n"},
      {"out-of-zone line without zones",
       1,
       0,
       {},
       15,
       "      mClick = 0;\r\n      if (mClick == 0) {  PlayWAVE(\"MISS.WAV\");  }\r\n"},
      {"entry midi",
       1,
       0,
       {CMD_MIDI, {"C:\\M", "BGM.MID"}, 0, 0, 0, 0, 1},
       15,
       "  MoveWin(0, pic);\r\n  PlayMIDI(\"BGM.MID\");\r\n  mes(LBDOWN) {  mFlag = 1;  }\r\n"},
      {"entry end, four blanks",
       1,
       0,
       {CMD_END, {}, 0, 0, 0, 0, 1},
       15,
       "  MoveWin(0, pic);\r\n    DelPic(pic);  CloseWinAll();  del_all;  del_me;\r\n  "
       "mes(LBDOWN)"},
      {"timer",
       1,
       11,
       {CMD_JUMP, {}, 25, 0, 0, 0, 2},
       15,
       "    }\r\n  }\r\n  mes(TIME) {\r\n    step( 50) {\r\n      ,\r\n"
       "      scene002();  DelPic(pic);  del_us;  del_me;\r\n       end_step;\r\n    }\r\n  "
       "}\r\n}\r\n"},
      {"timer with time 0", 1, 11, {CMD_END, {}, 0, 0, 0, 0, 1}, 15, "    step( 0) {\r\n"},
      {"slot 10",
       1,
       10,
       {CMD_JUMP, {}, 15, 15, 30, 30, 4},
       15,
       "      if (isInRect( 1,  1,  2,  2) == 1)\r\n"
       "        {  mClick = 1;  PlayWAVE(\"CLICK.WAV\");  scene004();"},
      {"minus sign",
       1,
       2,
       {CMD_END, {}, -75, 0, 15, 15, 1},
       15,
       "      if (isInRect(-5,  0,  1,  1) == 1)"},
      {"12 twips per pixel",
       1,
       2,
       {CMD_END, {}, 0, 0, 1335, 12, 1},
       12,
       "      if (isInRect( 0,  0,  111.25,  1) == 1)"},
      {"jump to itself",
       4,
       1,
       {CMD_JUMP, {}, 0, 0, 15, 15, 4},
       15,
       "scene004();  DelPic(pic);  del_us;  del_me;"},
      {"empty rectangle",
       1,
       1,
       {CMD_END, {}, 0, 0, 0, 0, 1},
       15,
       "      if (isInRect( 0,  0,  0,  0) == 1)"},
      {"empty material", 1, 0, {CMD_MIDI, {}, 0, 0, 0, 0, 1}, 15, "  PlayMIDI(\"\");\r\n"},
      {"unknown command code",
       1,
       0,
       {7, {}, 0, 0, 0, 0, 1},
       15,
       "    DelPic(pic);  CloseWinAll();"},
      {"scene 100", 100, 0, {}, 15, "\r\nscene100() {\r\n  int pic;"},
  };
  for (const Case& c : cases) {
    gTwipsPerPixelX = gTwipsPerPixelY = c.factor;
    // Put back after the case, so that its zone can't add lines to the text of the next one.
    Zone saved = gScenes[c.scene].Zones[c.slot];
    gScenes[c.scene].Zones[c.slot] = c.zone;
    std::string text = Function(c.scene);
    EXPECT_NE(text.find(c.lines), std::string::npos) << c.what << "\n" << text;
    gScenes[c.scene].Zones[c.slot] = saved;
  }
  EXPECT_TRUE(prompts.messages.empty());
}

// A slot counts by its command alone: neither the rectangle in slot 1 nor the time in slot 11 may
// bring in an isInRect line or a mes(TIME) block. The whole text is compared, since a search for a
// piece would miss extra lines.
TEST_F(Generator, AnUnusedSceneGivesItsFifteenLines) {
  gScenes[3].Picture = {"", "X.BMP"};
  gScenes[3].Zones[1] = {CMD_NONE, {}, 15, 15, 150, 150, 1};  // a rectangle without a command
  gScenes[3].Zones[11].X1 = 50;                               // a time without a command
  EXPECT_EQ(
      Function(3),
      "\r\nscene003() {\r\n  int pic;\r\n  int mClick;\r\n\r\n  pic = LoadPic(\"X.BMP\");\r\n"
      "  MoveWin(0, pic);\r\n  mes(LBDOWN) {  mFlag = 1;  }\r\n  mes(LBUP) {\r\n"
      "    if (mFlag == 1) {\r\n      mFlag = 0;\r\n      mClick = 0;\r\n    }\r\n  }\r\n}\r\n");
}

// The targets are bad in two ways: 0, 200 and -1 lie outside the scenes, and 9 has no picture.
// Each gives one message, in slot order, and the run still goes on to scene 5.
TEST_F(Generator, ReportsEachJumpWithoutATargetAndStillWritesTheWholeFile) {
  gSettings.ZoneSound = {"", "CLICK.WAV"};
  gScenes[1].Picture = {"", "ONE.BMP"};
  gScenes[2].Picture = {"", "TWO.BMP"};
  gScenes[2].Zones[0] = {CMD_JUMP, {}, 0, 0, 0, 0, 0};
  gScenes[2].Zones[3] = {CMD_JUMP, {}, 0, 0, 15, 15, 9};  // scene 9 has no picture
  gScenes[2].Zones[5] = {CMD_JUMP, {}, 0, 0, 15, 15, 200};
  gScenes[2].Zones[11] = {CMD_JUMP, {}, 10, 0, 0, 0, -1};
  gScenes[5].Picture = {"", "FIVE.BMP"};
  gScenes[5].Zones[1] = {CMD_JUMP, {}, 0, 0, 15, 15, 1};

  EXPECT_EQ(Generate(), GenerateResult::WrittenWithFaults);
  const char* zones[] = {" 0", " 3", " 5", " 11"};
  // The loop below reads four messages, so a wrong count has to stop the test here.
  ASSERT_EQ(prompts.messages.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(prompts.messages[i],
              (Message{std::string("シーン 2のゾーン") + zones[i] + "のジャンプ先がありません。",
                       "ｖＥｍｏエラー", Icon::Exclamation, Buttons::Ok}));
  std::string text = ReadBytes(dir.File("SAMPLE.MRL"));
  // A faulty jump leaves its own place empty but keeps what surrounds it: the entry line is just
  // its two blanks, the click line still plays its sound, and the timer block still has its step.
  EXPECT_NE(text.find("MoveWin(0, pic);\r\n  \r\n  mes(LBDOWN)"), std::string::npos);
  EXPECT_NE(text.find("{  mClick = 1;  PlayWAVE(\"CLICK.WAV\");    }\r\n"), std::string::npos);
  EXPECT_NE(text.find("      ,\r\n      \r\n       end_step;"), std::string::npos);
  EXPECT_EQ(text.find("scene200()"), std::string::npos);
  EXPECT_EQ(text.find("scene009()"), std::string::npos);
  EXPECT_TRUE(
      text.ends_with("scene001();  DelPic(pic);  del_us;  del_me;  }\r\n    }\r\n  }\r\n}\r\n"))
      << "the file was not written to its end";
  EXPECT_NE(text.find("\r\nscene005() {"), std::string::npos);

  // The same faults again on the next run.
  prompts.messages.clear();
  EXPECT_EQ(Generate(), GenerateResult::WrittenWithFaults);
  EXPECT_EQ(prompts.messages.size(), 4u);
}

// Starts from a complete scenario with a script already at the target, so that a test has to break
// just one thing. The base SetUp() comes first because it makes the new project that
// BuildSampleScenario() then fills.
class FailedGeneration : public Generator {
 protected:
  void SetUp() override {
    Generator::SetUp();
    BuildSampleScenario();
    WriteBytes(dir.File("SAMPLE.MRL"), "old script");
  }
  // Compares the content, so a target that was emptied or half written before the failure is
  // caught too.
  void ExpectOldScript() { EXPECT_EQ(ReadBytes(dir.File("SAMPLE.MRL")), "old script"); }
};

// A folder without a file name counts as no picture. Scene 2's timer jumps to scene 1, so that
// jump has lost its target as well, yet only the message about scene 1 may come.
TEST_F(FailedGeneration, SceneOneWithoutPictureIsReportedFirst) {
  gScenes[1].Picture = {"C:\\WORK", ""};
  EXPECT_EQ(Generate(), GenerateResult::NotWritten);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], (Message{"シーン１に画像がないと、Miralが生成できません。",
                                          "ｖＥｍｏより", Icon::Exclamation, Buttons::Ok}));
  ExpectOldScript();
}

// Mode 0444 keeps an ordinary user from writing but not root, so this test has to run without root
// rights.
TEST_F(FailedGeneration, AnUnwritableTargetIsReportedWithItsPath) {
  ::chmod(dir.File("SAMPLE.MRL").c_str(), 0444);
  EXPECT_EQ(Generate(), GenerateResult::NotWritten);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(dir.File("SAMPLE.MRL")), std::string::npos);
  EXPECT_EQ(prompts.messages[0].title, "ｖＥｍｏより");
  ExpectOldScript();

  prompts.messages.clear();
  // A folder that doesn't exist makes the write fail for another reason, which the message has to
  // name. The old script lies elsewhere, so it isn't checked again.
  gCurFile.Dir = dir.File("missing");
  EXPECT_EQ(Generate(), GenerateResult::NotWritten);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("ファイルまたはフォルダが見つかりません"),
            std::string::npos);
}

// The script's name is the project's name less its last four characters, whatever they are, plus
// .MRL: PROJECT gives PRO.MRL. A name of four characters or fewer would leave nothing, and
// VEMO.MRL takes its place.
TEST(ScriptName, CountsCharactersNotBytes) {
  // 表示 and ソフト as CP932; ソ and 表 end in the backslash byte.
  const std::string hyoji = "\x95\x5c\x8e\xa6", sofuto = "\x83\x5c\x83\x74\x83\x67";
  struct Case {
    std::string name, script;
  };
  // The last two cases tell characters from bytes. Cutting four bytes would leave one character of
  // the first name's six bytes, where VEMO.MRL is due, and three characters of the second name's
  // ten bytes, where one is due.
  const Case cases[] = {
      {"", "VEMO.MRL"},
      {"ABCD", "VEMO.MRL"},
      {"A.vem", "A.MRL"},
      {"AB.vem", "AB.MRL"},
      {"SAMPLE.vem", "SAMPLE.MRL"},
      {"PROJECT", "PRO.MRL"},
      {hyoji + ".vem", hyoji + ".MRL"},
      {hyoji + "\x83\x5c", "VEMO.MRL"},  // three characters in six bytes
      {sofuto + hyoji, "\x83\x5c.MRL"},  // the cut takes four characters
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptName(c.name), c.script) << c.name;
}

TEST(ScriptName, GoesIntoTheProjectsFolder) {
  struct Case {
    FilePath project;
    std::string path;
  };
  const Case cases[] = {
      {{"C:\\WORK", "SAMPLE.vem"}, "C:\\WORK\\SAMPLE.MRL"},
      {{"C:\\", "SAMPLE.vem"}, "C:\\\\SAMPLE.MRL"},
      // Untitled: the current folder stands for the root of the current drive.
      {{"", ""}, std::filesystem::current_path().string() + "/VEMO.MRL"},
      {{"/home/u/work", "SAMPLE.vem"}, "/home/u/work/SAMPLE.MRL"},
  };
  for (const Case& c : cases) {
    gCurFile = c.project;
    EXPECT_EQ(ScriptFilePath(), c.path);
  }
  // No fixture cleans up here, so the path is cleared for the tests that follow.
  gCurFile = {};
}

// Twice 20000 and twice -32768 don't fit in 16 bits, so the doubling has to be done in a wider
// type. The sign column is the same as for coordinates: a blank or a minus.
TEST(StepText, DoublesWithoutOverflow) {
  EXPECT_EQ(StepText(50), " 100");
  EXPECT_EQ(StepText(600), " 1200");
  EXPECT_EQ(StepText(0), " 0");
  EXPECT_EQ(StepText(20000), " 40000");
  EXPECT_EQ(StepText(-32768), "-65536");
}

// The padding sets a least width and cuts nothing, so 100 keeps its three digits.
TEST(SceneFunctionName, PadsToThreeDigits) {
  EXPECT_EQ(SceneFunctionName(1), "scene001()");
  EXPECT_EQ(SceneFunctionName(42), "scene042()");
  EXPECT_EQ(SceneFunctionName(100), "scene100()");
}

}  // namespace
}  // namespace vemo
