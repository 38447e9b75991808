/*
 * Tests how a scenario gets from the global model to the text of a .vem file and back. A typical
 * test fills gSettings and gScenes, saves through SaveProject or ProjectText, empties the model
 * with NewProject, loads again and compares with a copy made before. The model holds twips and the
 * file holds pixels, so the two gTwipsPerPixel factors must be set before a save or load and stay
 * the same between them. The failure tests check the message, and then that a failed load leaves
 * an empty model without a file name, or that a failed save leaves the old file alone.
 */
#include "model/project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

#include "base/textfile.h"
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
const char kSampleTitle[] = "\x83\x54\x83\x93\x83\x76\x83\x8b";  // サンプル

// The first seven lines of an empty scenario.
const std::string kHead = "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n";

// Gives each test its own folder and message list, and resets the global model, file name and
// factors, which would otherwise carry over from the test before.
class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    gTwipsPerPixelX = gTwipsPerPixelY = 15;
    NewProject();
    gCurFile = {};
  }
  // Runs even after an ASSERT has left a test early, so changed factors or a planned write failure
  // (-1 turns it off) cannot reach the next test.
  void TearDown() override {
    gTwipsPerPixelX = gTwipsPerPixelY = 15;
    SetWriteFailureAtForTesting(-1);
  }
  // Points gCurFile at a file of the temporary folder.
  void Use(const std::string& name) { gCurFile = {dir.path(), name}; }
  // Goes through a real file, so messages can name its path and a "." folder has a project folder
  // to stand for.
  bool LoadText(const std::string& bytes) {
    WriteBytes(dir.File("t.vem"), bytes);
    Use("t.vem");
    return Load();
  }
  // Loads and keeps what the report says where the tests read the messages: the loader itself
  // tells nobody.
  bool Load() { return Kept(LoadProject()); }
  // Skips the file, but gCurFile still matters: a "." folder is resolved against it.
  bool LoadBytes(const std::string& bytes) { return Kept(LoadProjectBytes(bytes)); }
  // Only appends. A test that loads several times and counts messages has to clear the list before
  // each load.
  bool Kept(const Report& report) {
    for (const Message& m : report.messages) prompts.messages.push_back(m);
    return report.ok;
  }
  // Compares with default-constructed values, so a single setting, scene or slot left over from a
  // failed load is noticed.
  static bool ModelIsEmpty() {
    SceneArray empty_scenes;
    return gSettings == ScenarioSettings{} && gScenes == empty_scenes;
  }

  TempDir dir;
  RecordingPrompts prompts;
};

// The coordinates are whole pixels at the factor of 15 that SetUp sets: 1335 is 89 pixels and 735
// is 49. The expected bytes in the fixture depend on that factor.
void BuildSample() {
  NewProject();
  gSettings.Title = kSampleTitle;
  Scene& one = gScenes[1];
  one.Picture = {"C:\\DATA", "title.bmp"};
  one.Zones[0] = {CMD_WAVE, {"C:\\DATA", "hello.wav"}, 0, 0, 0, 0, 1};
  one.Zones[1] = {CMD_JUMP, {}, 150, 300, 1500, 1050, 2};
  one.Zones[11] = {CMD_JUMP, {}, 300, 0, 0, 0, 2};
  Scene& two = gScenes[2];
  two.Picture = {"C:\\DATA", "end.bmp"};
  two.Zones[1] = {CMD_END, {}, 0, 0, 1335, 735, 1};
}

TEST_F(ProjectFile, SavesTheSampleByteForByteAndReadsItBack) {
  BuildSample();
  // Copies, because the load below overwrites the globals.
  ScenarioSettings settings = gSettings;
  SceneArray scenes = gScenes;
  Use("sample.vem");
  ASSERT_TRUE(SaveProject());
  const std::string saved = ReadBytes(dir.File("sample.vem"));
  EXPECT_EQ(saved, Golden(kFixtures + "/sample.vem", saved));

  // Loads the stored fixture rather than the file just saved, so the reader is tested against
  // bytes that do not come from this run.
  gCurFile = {kFixtures, "sample.vem"};
  ASSERT_TRUE(Load());
  EXPECT_EQ(gSettings, settings);
  EXPECT_EQ(gScenes, scenes);
  EXPECT_EQ(gCurFile, (FilePath{kFixtures, "sample.vem"}));
  EXPECT_TRUE(prompts.messages.empty());
}

// Random CP932 text: ASCII without the quote, half-width kana and double-byte characters whose
// trail byte is sometimes the backslash.
std::string RandomText(std::mt19937& rng, const char* prefix = "") {
  // Each piece is a whole CP932 character, so any sequence of them is text that the loader
  // accepts; half a character would be refused as damage.
  static const char* const pieces[] = {"a",        "Z",        " ",        ",",       "\\",
                                       ".",        "9",        "\xb1",     "\xdf",    "\x83\x5c",
                                       "\x95\x5c", "\x82\xa0", "\xe0\x40", "\xfc\x4b"};
  std::string out = prefix;
  int length = static_cast<int>(rng() % 8);
  for (int i = 0; i < length; ++i) out += pieces[rng() % std::size(pieces)];
  return out == "." ? "x." : out;  // a folder of "." means the project's own folder
}

TEST_F(ProjectFile, RandomScenariosSurviveSaveAndReload) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 rng(20261220);
  const int16_t factors[] = {15, 12, 20, 1};
  for (int round = 0; round < 300; ++round) {
    int16_t factor = factors[round % 4];
    gTwipsPerPixelX = factor;
    // The next factor in the list, so the two axes never share one: 15 with 12, 12 with 20, 20
    // with 1, 1 with 15. Swapped axes would show up as wrong coordinates.
    gTwipsPerPixelY = factors[(round + 1) % 4];
    // Draws a whole number of pixels and returns it in twips. At 15 the limit is 2133 pixels, so
    // values run from -31995 to 31995 and fit 16 bits. Fractions of a pixel have tests of their
    // own below.
    auto coordinate = [&](int16_t f) {
      int limit = 32000 / f;
      return static_cast<int16_t>((static_cast<int>(rng() % (2 * limit + 1)) - limit) * f);
    };
    NewProject();
    gSettings = {RandomText(rng),
                 RandomText(rng),
                 RandomText(rng),
                 static_cast<int16_t>(rng() % 2),
                 {RandomText(rng), RandomText(rng)},
                 {RandomText(rng), RandomText(rng)}};
    // Scenes without a picture and slots without a command hold content too; it is dropped.
    SceneArray expected;
    for (int n = 1; n <= MAX_SCENE; ++n) {
      bool used = rng() % 3 != 0;
      Scene& scene = gScenes[n];
      // The folder is filled even when the name is empty: the name alone decides whether a scene
      // counts as used.
      scene.Picture = {RandomText(rng), used ? RandomText(rng, "p") : ""};
      if (used) expected[n].Picture = scene.Picture;
      for (int k = 0; k <= MAX_ZONE; ++k) {
        Zone& zone = scene.Zones[k];
        // Two of the eight entries are 0, so about a quarter of the slots are empty. 7 and -2 are
        // there because a save must keep any command other than 0, not just those with a constant
        // in these tests.
        const int16_t commands[] = {0, 0, 1, 2, 3, 4, 7, -2};
        zone = {commands[rng() % 8],         {RandomText(rng), RandomText(rng)},
                coordinate(gTwipsPerPixelX), coordinate(gTwipsPerPixelY),
                coordinate(gTwipsPerPixelX), coordinate(gTwipsPerPixelY),
                static_cast<int16_t>(rng())};
        // Both conditions are needed: a slot with a command is still dropped when its scene has no
        // picture.
        if (used && zone.Command != CMD_NONE) expected[n].Zones[k] = zone;
      }
    }
    ScenarioSettings settings = gSettings;

    // Most rounds stay in memory; every tenth goes through a real file.
    if (round % 10 == 0) {
      Use("round.vem");
      ASSERT_TRUE(SaveProject()) << round;
      NewProject();
      ASSERT_TRUE(Load()) << round;
    } else {
      // The text has to be taken before NewProject empties the model it is made from.
      std::string bytes = ProjectText();
      NewProject();
      ASSERT_TRUE(LoadBytes(bytes)) << round;
    }
    ASSERT_EQ(gSettings, settings) << round;
    // Compares scene by scene so that a failure names the round and the scene.
    for (int n = 1; n <= MAX_SCENE; ++n) ASSERT_EQ(gScenes[n], expected[n]) << round << " " << n;
  }
  EXPECT_TRUE(prompts.messages.empty());
}

// Slot 0 of scene 4 is the only slot that may reach the file. Scene 3 has a command but no
// picture, and slot 2 of scene 4 has a material but no command.
TEST_F(ProjectFile, DropsEmptyScenesAndSlotsWithoutCommand) {
  gScenes[3].Zones[1] = {CMD_JUMP, {"d", "x"}, 15, 15, 150, 150, 2};  // no picture
  gScenes[4].Picture = {"d", "p.bmp"};
  gScenes[4].Zones[2] = {CMD_NONE, {"d", "y.wav"}, 15, 15, 150, 150, 5};
  gScenes[4].Zones[0] = {CMD_END, {}, 0, 0, 0, 0, 1};
  Use("drop.vem");
  ASSERT_TRUE(SaveProject());
  // The bytes show that dropped content leaves no line behind, and that the list ends with 9999.
  EXPECT_EQ(ReadBytes(dir.File("drop.vem")),
            kHead + " 4 ,\"d\",\"p.bmp\"\r\n 0 , 4 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n");
  ASSERT_TRUE(Load());
  // After the reload the dropped scene equals a default one, down to its folder and coordinates.
  EXPECT_EQ(gScenes[3], Scene{});
  EXPECT_EQ(gScenes[4].Zones[2], Zone{});
  EXPECT_EQ(gScenes[4].Zones[0].Command, CMD_END);
}

// A coordinate is written as twips divided by the factor, and the load multiplies and rounds. 155
// at 15 becomes 10.3333333333333 in the file, which times 15 is just under 155 and rounds back to
// it. Cutting off the fraction would give 154.
TEST_F(ProjectFile, RectanglesAndTimesThatAreNoWholePixelsSurviveSaveAndReload) {
  struct Case {
    const char* what;
    int16_t factor_x, factor_y;
    int16_t x1, y1, x2, y2, time;
  };
  // The extreme rows hold the ends of the 16-bit range, where a rounding error of one twip would
  // overflow.
  const Case cases[] = {
      {"fractions of a pixel at 15", 15, 15, 155, 22, 1337, 739, 21},
      {"fractions of a pixel at 12", 12, 12, 1335, 7, 1339, 745, 35},
      {"negative edges at 15", 15, 15, -155, -7, -1, 8, 1},
      {"negative edges at 12", 12, 12, -1335, -1, -13, 0, 599},
      {"the largest values at 15", 15, 15, -32768, -32768, 32767, 32767, 32767},
      {"the largest values at 12", 12, 12, -32768, -32768, 32767, 32767, -32768},
      {"12 across, 15 down", 12, 15, 1, 1, 32767, -32768, 7},
  };
  for (const Case& c : cases) {
    gTwipsPerPixelX = c.factor_x;
    gTwipsPerPixelY = c.factor_y;
    NewProject();
    gScenes[1].Picture = {"", "a.bmp"};
    gScenes[1].Zones[1] = {CMD_END, {}, c.x1, c.y1, c.x2, c.y2, 1};
    gScenes[1].Zones[11] = {CMD_JUMP, {}, c.time, 0, 0, 0, 1};  // the time is stored as X1
    // Taken before NewProject, as the expected values for the comparison after the reload.
    SceneArray scenes = gScenes;
    Use("scale.vem");
    ASSERT_TRUE(SaveProject());
    NewProject();
    ASSERT_TRUE(Load()) << c.what;
    EXPECT_EQ(gScenes[1].Zones[1], scenes[1].Zones[1]) << c.what;
    EXPECT_EQ(gScenes[1].Zones[11], scenes[1].Zones[11]) << c.what;
  }
}

// Proves the round trip by trying all 65,536 values instead of relying on samples. The second pass
// swaps the factors, so each axis is tried with both.
TEST_F(ProjectFile, EveryValueOfASixteenBitFieldSurvivesAtFifteenAndTwelveTwipsPerPixel) {
  for (auto [x, y] : {std::pair<int16_t, int16_t>{15, 12}, {12, 15}}) {
    gTwipsPerPixelX = x;
    gTwipsPerPixelY = y;
    // Each value in each of the four fields: 4,800 fields per scenario, 14 scenarios.
    for (long first = -32768; first <= 32767;) {
      NewProject();
      for (int n = 1; n <= MAX_SCENE; ++n) {
        gScenes[n].Picture = {"", "p.bmp"};
        for (Zone& zone : gScenes[n].Zones) {
          // first is a long so that it can pass 32767 and end the loop. The last scenario runs
          // beyond the range: 14 times 4,800 is 67,200, and the 1,664 values too many wrap around
          // to -32768 and up.
          auto next = [&first] { return static_cast<int16_t>(first++); };
          // Braces evaluate their elements from left to right, so X1, Y1, X2 and Y2 get four
          // consecutive values.
          zone = {CMD_END, {}, next(), next(), next(), next(), 1};
        }
      }
      SceneArray scenes = gScenes;
      std::string bytes = ProjectText();
      NewProject();
      ASSERT_TRUE(LoadBytes(bytes));
      for (int n = 1; n <= MAX_SCENE; ++n) ASSERT_EQ(gScenes[n], scenes[n]) << x << " " << n;
    }
  }
}

// Fifteen significant digits, no zero before the point, and the sign in place of the leading
// blank: 5 twips at 15 are written as .333333333333333.
TEST_F(ProjectFile, WritesFractionsInShortestFormAndReadsThemToTheNearestTwipHalfToEven) {
  gScenes[1].Picture = {"", "a.bmp"};
  gScenes[1].Zones[1] = {CMD_END, {}, 155, 5, -5, 0, 1};
  Use("frac.vem");
  ASSERT_TRUE(SaveProject());
  EXPECT_NE(ReadBytes(dir.File("frac.vem"))
                .find("-1 , 4 ,\"\",\"\", 10.3333333333333 , .333333333333333 ,-.333333333333333 , "
                      "0 , 1 \r\n"),
            std::string::npos);

  ASSERT_TRUE(LoadText(
      kHead +
      " 1 ,\"\",\"a.bmp\"\r\n-1 , 4 ,\"\",\"\", 10.5 , 11.5 ,-0.5 , 2.5e1 , 1.5 \r\n 9999 \r\n"));
  // Times the factor first: 157.5, 172.5 and -7.5 twips, then halves to the even twip.
  const Zone& z = gScenes[1].Zones[1];
  // Rounding before the multiplication would turn 10.5 into 10 and give 150 instead of 158.
  EXPECT_EQ(z.X1, 158);
  EXPECT_EQ(z.Y1, 172);
  EXPECT_EQ(z.X2, -8);
  EXPECT_EQ(z.Y2, 375);
  // A jump target has no factor: 1.5 is itself rounded to the even 2.
  EXPECT_EQ(z.Jump, 2);
}

// Zone lines as the writer writes them are read in one pass, any other form field by field; both
// must read alike, messages included. A blank before a line's first number means nothing to the
// rules but sends the line the field by field way, so each damaged or odd form of a written line
// is read both ways and compared.
TEST_F(ProjectFile, ZoneLinesReadInOnePassReadAsTheyDoFieldByField) {
  // The folder ends in a two-byte character whose second byte is the backslash, which a reader
  // going byte by byte could take for a separator.
  const std::string folder = "C:\\" + std::string(40, 'd') + "\\\x83\x5c";
  const std::string scene = " 1 ,\"" + folder + "\",\"a.bmp\"\r\n";
  const std::string first = "-1 , 2 ,\"" + folder + "\",\"m.mid\", 150 ,-30 , 1485 , 885 , 2 \r\n";
  const std::string line = " 0 , 3 ,\"" + folder + "\",\"d.wav\", 15 , 0 ,-1335 , 735 , 12 \r\n";
  // Puts the given line between two intact ones, so damage that spills into the next line is
  // noticed too. The result holds copies of the model, since the second load of a pair overwrites
  // the globals.
  auto load = [&](const std::string& zone) {
    prompts.messages.clear();
    Use("t.vem");  // a failed load forgets the name
    bool ok = LoadBytes(kHead + scene + first + zone +
                        "-11 , 1 ,\".\",\"\", 21 , 0 , 0 , 0 , 3 \r\n" + " 9999 \r\n");
    return std::tuple(ok, prompts.messages, gSettings, gScenes);
  };
  // Digits, separators, the quote, line ends, a lead byte without its trail byte and a zero byte:
  // characters that can move a field's limits or make it invalid.
  const char replacements[] = {'0', '7', ' ', ',', '"', '\r', '\n', 'x', '.', '-', '\x83', '\0'};
  for (std::size_t at = 0; at < line.size(); ++at) {
    // One form with the character at this place removed, then twelve with it replaced, each loaded
    // both ways. Where the replacement equals the character, the intact line is compared as well.
    std::vector<std::string> forms{line.substr(0, at) + line.substr(at + 1)};
    for (char c : replacements) forms.push_back(line.substr(0, at) + c + line.substr(at + 1));
    for (const std::string& form : forms) {
      auto fast = load(form);
      auto by_fields = load(" " + form);
      ASSERT_EQ(std::get<0>(fast), std::get<0>(by_fields)) << form;
      ASSERT_EQ(std::get<1>(fast), std::get<1>(by_fields)) << form;
      ASSERT_EQ(std::get<2>(fast), std::get<2>(by_fields)) << form;
      ASSERT_EQ(std::get<3>(fast), std::get<3>(by_fields)) << form;
    }
  }
  // Two equal failures would also pass the loop above, so the intact line must load and give the
  // right values: 15 pixels become 225 twips, -1335 become -20025 and 735 become 11025.
  EXPECT_TRUE(std::get<0>(load(line)));
  EXPECT_EQ(gScenes[1].Zones[0], (Zone{CMD_WAVE, {folder, "d.wav"}, 225, 0, -20025, 11025, 12}));
  EXPECT_EQ(gScenes[1].Zones[11].Material.Dir, dir.path()) << "a \".\" folder";
}

// Quotes protect the commas in the title, and what follows the closing quote on that line is
// skipped. An unquoted name runs to the end of its line, and nothing after 9999 is read.
TEST_F(ProjectFile, ReadsTheFieldsByTheSequentialTextRules) {
  // LF-only line ends, spaces around fields, an unquoted name, a title with commas, a quoted
  // first line and text after the end marker.
  std::string text =
      "\"(Vemo)*\"\n  \"a, b, c\" ignored\n\"\"\n\"\"\n 0 \n\"\",zone.wav\n\"\",\"\"\n"
      " 7 ,\"C:\\P\",\"p.bmp\"\n-10 , 2 ,\"m\",\"s.mid\", 1 , 2 , 3 , 4 , 0 \n 9999 \ngarbage\n";
  ASSERT_TRUE(LoadText(text));
  EXPECT_EQ(gSettings.Title, "a, b, c");
  EXPECT_EQ(gSettings.NoPath, 0);
  EXPECT_EQ(gSettings.ZoneSound, (FilePath{"", "zone.wav"}));
  EXPECT_EQ(gScenes[7].Picture, (FilePath{"C:\\P", "p.bmp"}));
  // A slot number is stored negated, so -10 is slot 10. Pixels 1 to 4 become 15 to 60 twips, and
  // the jump target 0 is kept.
  EXPECT_EQ(gScenes[7].Zones[10], (Zone{CMD_MIDI, {"m", "s.mid"}, 15, 30, 45, 60, 0}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectFile, LoadsHandMadeEmptyScenesAndSlotsAsEmpty) {
  // A save would drop both, so the loaded model must not hold them either.
  ASSERT_TRUE(
      LoadText(kHead +
               " 3 ,\"d\",\"\"\r\n-1 , 1 ,\"\",\"\", 1 , 1 , 9 , 9 , 2 \r\n"
               " 4 ,\"\",\"p.bmp\"\r\n-2 , 0 ,\"m\",\"x.wav\", 1 , 1 , 9 , 9 , 0 \r\n 9999 \r\n"));
  // Scene 3 has a folder but no picture name, so the folder and the slot read after it are emptied
  // too.
  EXPECT_EQ(gScenes[3], Scene{});
  EXPECT_EQ(gScenes[4].Zones[2], Zone{});
  // An empty folder does not make a scene empty, as long as the picture has a name.
  EXPECT_EQ(gScenes[4].Picture.Name, "p.bmp");
}

// The replacement applies to the settings' sounds, pictures and materials alike.
TEST_F(ProjectFile, ADotFolderIsTheProjectFilesOwnFolder) {
  ASSERT_TRUE(
      LoadText("(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\".\",\"z.wav\"\r\n\".\",\"o.wav\"\r\n"
               " 1 ,\".\",\"p.bmp\"\r\n 0 , 2 ,\".\",\"m.mid\", 0 , 0 , 0 , 0 , 1 \r\n"
               " 2 ,\"..\",\"q.bmp\"\r\n 9999 \r\n"));
  EXPECT_EQ(gSettings.ZoneSound.Dir, dir.path());
  EXPECT_EQ(gSettings.OutOfZoneSound.Dir, dir.path());
  EXPECT_EQ(gScenes[1].Picture.Dir, dir.path());
  EXPECT_EQ(gScenes[1].Zones[0].Material.Dir, dir.path());
  // Only a lone "." is replaced; a longer relative folder stays as written.
  EXPECT_EQ(gScenes[2].Picture.Dir, "..");
  // Saved as stored: the real folder, never ".".
  ASSERT_TRUE(SaveProject());
  EXPECT_EQ(ReadBytes(dir.File("t.vem")).find("\".\""), std::string::npos);
}

// The first line must match exactly: other case, a trailing blank or missing parentheses are
// enough to refuse the file. An empty file is refused in the same way.
TEST_F(ProjectFile, RejectsAFileOfAnotherKindAndForgetsItsName) {
  const std::string texts[] = {"", "(VEMO)*\r\n", "(Vemo)* \r\n\"\"\r\n", "\x89PNG\r\n\x1a\n",
                               "Vemo\r\n 9999 \r\n"};
  for (const std::string& text : texts) {
    prompts.messages.clear();
    // An old title shows that the failed load empties the model and does not merely leave it
    // alone.
    gSettings.Title = "old";
    EXPECT_FALSE(LoadText(text));
    ASSERT_EQ(prompts.messages.size(), 1u) << text;
    EXPECT_EQ(prompts.messages[0], (Message{"ｖＥｍｏ用のファイルではありません。", "VEMOより",
                                            Icon::Exclamation, Buttons::Ok}));
    EXPECT_TRUE(ModelIsEmpty());
    EXPECT_EQ(gCurFile, FilePath{}) << "a later Save would overwrite the rejected file";
  }
}

// The message counts lines from 1. The head has seven, so the first line after it is 8, and 9 once
// a scene line comes between.
TEST_F(ProjectFile, ADamagedFileNamesItsLineAndLeavesAnEmptyUntitledModel) {
  const std::string scene = " 1 ,\"\",\"a.bmp\"\r\n";
  struct Case {
    std::string text;
    int line;
    std::string what;
  };
  // 2185 pixels at 15 are 32775 twips, just over the 16-bit limit of 32767; 2184 would still fit.
  // A quoted text that runs over a line end is reported at the line where it begins.
  const Case cases[] = {
      {kHead, 8, "終わりの印"},
      {kHead + scene, 9, "終わりの印"},
      {kHead + scene + "-1 , 1 ,\"\",\"\", 1 , 2 ", 9, "終わりの印"},
      {kHead + " 1 ,\"\",\"a.bmp\r\n 9999 \r\n", 8, "閉じる二重引用符"},
      {kHead + " x ,\"\",\"a.bmp\"\r\n 9999 \r\n", 8, "数値のはずの所に「x"},
      {kHead + " 1 2 ,\"\",\"a.bmp\"\r\n 9999 \r\n", 8, "数値のはずの所に「1 2"},
      {kHead + scene + "-1 , 1 ,\"\",\"\", 1 ,, 3 , 4 , 1 \r\n 9999 \r\n", 9, "数値のはずの所"},
      {kHead + scene + "-1 , 1 ,\"\",\"\", 0x10 , 2 , 3 , 4 , 1 \r\n 9999 \r\n", 9, "0x10"},
      {kHead + " 101 ,\"\",\"a.bmp\"\r\n 9999 \r\n", 8, "シーン番号 101"},
      {kHead + scene + "-12 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 9, "ゾーン番号 12"},
      {kHead + "-1 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 8, "シーンの行より前"},
      {kHead + " 0 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 8, "シーンの行より前"},
      {kHead + scene + "-1 , 1 ,\"\",\"\", 2185 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 9, "大きすぎ"},
      {kHead + scene + "-1 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 1e999 \r\n 9999 \r\n", 9, "大きすぎ"},
      {kHead + scene + "-1 , 40000 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 9, "大きすぎ"},
      {"(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n-40000 \r\n", 5, "大きすぎ"},
      {"(Vemo)*\r\n\"ab\r\ncd\"\r\n\"\"\r\n\"\"\r\n 1 \r\n", 2, "改行"},
      {"(Vemo)*\r\nab\"cd\r\n\"\"\r\n\"\"\r\n 1 \r\n", 2, "二重引用符"},
      // Only whole CP932 characters and no control characters: a lead byte before the closing
      // quote would swallow the quote in a reader of two-byte characters.
      {kHead + " 1 ,\"\",\"a\x83\"\r\n 9999 \r\n", 8, "CP932 の文字でないバイト"},
      {kHead + " 1 ,\"\x80\",\"a.bmp\"\r\n 9999 \r\n", 8, "CP932 の文字でないバイト"},
      {"(Vemo)*\r\n\"a" + std::string(1, '\0') + "b\"\r\n", 2, "制御文字"},
      {"(Vemo)*\r\n\"\"\r\n\"\x1a\"\r\n", 3, "制御文字"},
      {"(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\x1b[2J\"\r\n", 4, "制御文字"},
      {kHead + " 1 ,\"\",\"a\tb.bmp\"\r\n 9999 \r\n", 8, "制御文字"},
      {kHead + scene + " 0 , 3 ,\"\",\"x\x1b.wav\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 9,
       "制御文字"},
      // Messages name the fault: as written when the value is no plain number.
      {kHead + " 1e309 ,\"\",\"a.bmp\"\r\n 9999 \r\n", 8, "シーン番号 1e309が"},
      {kHead + scene + "-1e20 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n", 9,
       "ゾーン番号 -1e20が"},
  };
  for (const Case& c : cases) {
    prompts.messages.clear();
    EXPECT_FALSE(LoadText(c.text)) << c.text;
    // The load stops at the first fault, so there is one message and not one for each line that
    // follows.
    ASSERT_EQ(prompts.messages.size(), 1u) << c.text;
    const Message& m = prompts.messages[0];
    EXPECT_EQ(m.title, "VEMOより");
    EXPECT_EQ(m.icon, Icon::Exclamation);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    EXPECT_NE(m.text.find("壊れて"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find(dir.File("t.vem")), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("\n" + std::to_string(c.line) + "行目: "), std::string::npos)
        << c.text << "\n"
        << m.text;
    EXPECT_NE(m.text.find(c.what), std::string::npos) << c.text << "\n" << m.text;
    EXPECT_TRUE(ModelIsEmpty()) << c.text;
    EXPECT_EQ(gCurFile, FilePath{});
  }
}

// The "." is valid text in the file, and only the real folder name put in its place breaks the
// rules for text. The check therefore has to come after the replacement as well.
TEST_F(ProjectFile, AFolderThatReplacesDotMustBeTextTheFileCouldHold) {
  // The folder's name would otherwise become script lines of its choosing.
  const std::string names[] = {"x\"\r\n  EVIL(\"pwned\");\r\n//", "esc\x1b[2J", "tab\tdir"};
  for (const std::string& name : names) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.File(name))) << name;
    WriteBytes(dir.File(name + "/p.vem"),
               kHead + " 1 ,\"C:\\OK\",\"a.bmp\"\r\n 2 ,\".\",\"b.bmp\"\r\n 9999 \r\n");
    prompts.messages.clear();
    gCurFile = {dir.File(name), "p.vem"};
    EXPECT_FALSE(Load()) << name;
    ASSERT_EQ(prompts.messages.size(), 1u) << name;
    EXPECT_NE(prompts.messages[0].text.find("\n9行目: 「.」の代わり"), std::string::npos)
        << prompts.messages[0].text;
    EXPECT_EQ(prompts.messages[0].text.find('\x1b'), std::string::npos) << "shown escaped";
    EXPECT_TRUE(ModelIsEmpty());
  }
}

// A number too small for a double reads as 0 and is no fault, while one too large is refused.
TEST_F(ProjectFile, NumbersTooSmallReadAsZeroAndLongTokensAreCutInMessages) {
  ASSERT_TRUE(LoadText(kHead + " 1 ,\"\",\"a.bmp\"\r\n-1 , 4 ,\"\",\"\", 1e-400 , 0." +
                       std::string(400, '0') + "1 ,-1e-999 , 0 , 1 \r\n 9999 \r\n"))
      << (prompts.messages.empty() ? "" : prompts.messages[0].text);
  EXPECT_EQ(gScenes[1].Zones[1].X1, 0);
  EXPECT_EQ(gScenes[1].Zones[1].Y1, 0);
  EXPECT_EQ(gScenes[1].Zones[1].X2, 0);

  // Two numbers that are too large and one token that is no number, each a million characters or
  // more.
  for (const std::string& token :
       {std::string(2'000'000, '9'), "1" + std::string(1'000'000, '0') + "e5",
        "x" + std::string(1'000'000, 'y')}) {
    prompts.messages.clear();
    EXPECT_FALSE(LoadText(kHead + " 1 ,\"\",\"a.bmp\"\r\n-1 , 4 ,\"\",\"\", " + token +
                          " , 0 , 0 , 0 , 1 \r\n 9999 \r\n"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message quotes only the start of the token: at least 20 characters, so that the place
    // can be found, but under 400 bytes in all.
    EXPECT_LT(prompts.messages[0].text.size(), 400u) << prompts.messages[0].text.substr(0, 400);
    EXPECT_NE(prompts.messages[0].text.find(token.substr(0, 20)), std::string::npos);
  }
}

// /dev/zero would never come to an end, and a FIFO without a writer would block, so the kind of
// the file has to be checked before its content is read.
TEST_F(ProjectFile, ReadsRegularFilesOnlyAndNoneLargerThanTheLimit) {
  ASSERT_EQ(::mkfifo(dir.File("fifo.vem").c_str(), 0600), 0);
  WriteBytes(dir.File("big.vem"), "");
  // Sets the size to one byte over the limit without writing the data.
  std::filesystem::resize_file(dir.File("big.vem"), MAX_READ_BYTES + 1);
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {{dir.File("fifo.vem"), "通常のファイルではありません"},
                        {"/dev/zero", "通常のファイルではありません"},
                        {dir.File("big.vem"), MAX_READ_TEXT}};
  for (const Case& c : cases) {
    prompts.messages.clear();
    // Use can name only files of the temporary folder, and /dev/zero lies outside it, so the whole
    // path goes through SplitPath.
    SplitPath(c.path);
    EXPECT_FALSE(Load()) << c.path;  // returns rather than waiting for a writer
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(c.reason), std::string::npos)
        << prompts.messages[0].text;
  }
}

// A file that cannot be read has the same effect on the model as a damaged one: the old title is
// gone and no name is left for a later save.
TEST_F(ProjectFile, AFileThatCannotBeOpenedIsReportedWithItsReason) {
  std::filesystem::create_directory(dir.File("folder.vem"));
  struct Case {
    std::string name;
    std::string reason;
  };
  const Case cases[] = {{"missing.vem", "ファイルまたはフォルダが見つかりません"},
                        {"folder.vem", "ファイルではなくフォルダです"}};
  for (const Case& c : cases) {
    prompts.messages.clear();
    gSettings.Title = "old";
    Use(c.name);
    EXPECT_FALSE(Load());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(dir.File(c.name)), std::string::npos);
    EXPECT_NE(prompts.messages[0].text.find(c.reason), std::string::npos)
        << prompts.messages[0].text;
    EXPECT_TRUE(ModelIsEmpty());
    EXPECT_EQ(gCurFile, FilePath{});
  }
}

// Starts each test with a sample model and an existing file to overwrite, so that a failed save
// has something to lose.
class FailedSave : public ProjectFile {
 protected:
  void SetUp() override {
    // Has to come first: it empties the model and the file name that the lines below fill.
    ProjectFile::SetUp();
    WriteBytes(dir.File("old.vem"), "old bytes");
    BuildSample();
    Use("old.vem");
  }
  // Saves, expects a single message naming the file, and then looks at the folder. The caller has
  // to set up the failure first and clear the messages between two calls.
  void ExpectOldFileIntact() {
    EXPECT_FALSE(Show(SaveProject()));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(dir.File("old.vem")), std::string::npos)
        << prompts.messages[0].text;
    EXPECT_EQ(ReadBytes(dir.File("old.vem")), "old bytes");
    int files = 0;
    // Counts everything in the folder. old.vem must be the only entry, so a test of this kind
    // cannot put other files there.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
  }
};

TEST_F(FailedSave, OnAFullDiskLeavesTheOldFile) {
  // Fails at the very start, after one byte and in the middle of the text. The temporary file has
  // to be removed in each case.
  for (long long at : {0LL, 1LL, 100LL}) {
    prompts.messages.clear();
    SetWriteFailureAtForTesting(at);
    ExpectOldFileIntact();
    EXPECT_NE(prompts.messages[0].text.find("ディスクに空きがありません"), std::string::npos);
  }
}

// The signal ends the process, so the write runs in a child and the parent looks at what is left
// on disk.
TEST_F(FailedSave, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must end here, by the signal or by _exit. Returning would let it run the rest of
    // the test program a second time.
    if (child == 0) {
      // Has to be set up before the write begins, or the signal would end the child with its
      // temporary file still in the folder.
      RemoveTemporaryFileOnSignals();
      SetWriteFailureAtForTesting(100, sig);
      std::string error;
      ReplaceFile(dir.File("old.vem"), std::string(100000, 'x'), &error);
      ::_exit(0);  // not reached: the signal ends the process mid-write
    }
    int status = 0;
    // Waits for the child's end before the folder is examined; until then the temporary file may
    // rightly exist.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child has to die of the signal itself. A handler that cleaned up and then exited
    // normally would hide the reason from the parent process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
    EXPECT_EQ(ReadBytes(dir.File("old.vem")), "old bytes");
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left behind after signal " << sig;
  }
}

TEST_F(FailedSave, OnAReadOnlyFileLeavesIt) {
  ::chmod(dir.File("old.vem").c_str(), 0444);
  // Replacing a file by renaming needs write permission for the folder only, so the save has to
  // respect the read-only mode of the file on its own account.
  ExpectOldFileIntact();
}

// A quoted text ends at the next quote and may not run over a line end, so neither can be stored.
// The save refuses and names the field instead of writing a file that would not load.
TEST_F(FailedSave, RefusesTextTheFormatCannotHold) {
  gSettings.Comment = "say \"hi\"";
  ExpectOldFileIntact();
  EXPECT_NE(prompts.messages[0].text.find("コメント"), std::string::npos);
  // The helper expects exactly one message, so the first one has to go before the second save.
  prompts.messages.clear();
  gSettings.Comment.clear();
  // This slot holds a command in the sample, so its material would be written; in an empty slot it
  // would be dropped.
  gScenes[2].Zones[1].Material.Name = "a\r\nb";
  ExpectOldFileIntact();
  EXPECT_NE(prompts.messages[0].text.find("シーン 2のゾーン 1の素材"), std::string::npos);
}

// The save does not create the folder; it fails with the system's reason.
TEST_F(ProjectFile, ASaveIntoAMissingFolderFails) {
  gCurFile = {dir.File("gone"), "x.vem"};
  EXPECT_FALSE(Show(SaveProject()));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("ファイルまたはフォルダが見つかりません"),
            std::string::npos);
}

// h.vem and other.vem are two hard links to one file. The save puts a new file under the name
// h.vem, so other.vem keeps the old content, and the user is told although the save succeeded.
TEST_F(ProjectFile, ASaveOfAFileWithAnotherNameSavesAndSaysSo) {
  WriteBytes(dir.File("h.vem"), "x");
  ASSERT_EQ(::link(dir.File("h.vem").c_str(), dir.File("other.vem").c_str()), 0);
  Use("h.vem");
  Report report = SaveProject();
  EXPECT_TRUE(report);
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_EQ(report.messages[0].icon, Icon::Information);
  EXPECT_NE(report.messages[0].text.find(dir.File("h.vem")), std::string::npos);
  EXPECT_EQ(ReadBytes(dir.File("other.vem")), "x");
}

// The saved text arrives in a new file, which would have a mode of its own unless the old one is
// carried over.
TEST_F(ProjectFile, ASaveKeepsTheModeOfTheFileItReplaces) {
  WriteBytes(dir.File("m.vem"), "x");
  ::chmod(dir.File("m.vem").c_str(), 0640);
  Use("m.vem");
  ASSERT_TRUE(SaveProject());
  struct stat st;
  ASSERT_EQ(::stat(dir.File("m.vem").c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace vemo
