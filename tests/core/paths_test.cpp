#include "model/paths.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// ソ and 表 end in the byte of the backslash; 示 and フト do not.
const std::string kSofuto = "\x83\x5c\x83\x74\x83\x67";
const std::string kHyoji = "\x95\x5c\x8e\xa6";

TEST(Quote, AddsQuotesAndEscapesNothing) {
  EXPECT_EQ(Quote(""), "\"\"");
  EXPECT_EQ(Quote("a,b"), "\"a,b\"");
  EXPECT_EQ(QuotedPathPair({"C:\\DATA", "title.bmp"}), "\"C:\\DATA\",\"title.bmp\"");
  EXPECT_EQ(QuotedPathPair({}), "\"\",\"\"");
}

TEST(FullPath, JoinsEachFolderInItsOwnStyle) {
  struct Case {
    FilePath path;
    std::string full;
  };
  const Case cases[] = {
      {{"C:\\DATA", "title.bmp"}, "C:\\DATA\\title.bmp"},
      {{"C:\\", "title.bmp"}, "C:\\\\title.bmp"},
      {{"D:", "x.vem"}, "D:\\x.vem"},
      {{"", "x.vem"}, "\\x.vem"},
      {{"C:\\DATA", ""}, ""},
      {{"", ""}, ""},
      {{"C:\\" + kSofuto, "a.bmp"}, "C:\\" + kSofuto + "\\a.bmp"},
      {{"/home/u/data", "x.vem"}, "/home/u/data/x.vem"},
      {{"/", "x.vem"}, "/x.vem"},
      {{"/home/u/data/", "x.vem"}, "/home/u/data/x.vem"},
      // The trail byte of 表 is not a backslash: the folder stays native.
      {{"/home/u/" + kHyoji, "x.vem"}, "/home/u/" + kHyoji + "/x.vem"},
      {{"/home/" + kSofuto, "x.vem"}, "/home/" + kSofuto + "/x.vem"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullPath(c.path), c.full) << c.path.Dir << " | " << c.path.Name;
}

TEST(SplitPath, SplitsAtTheLastSeparatorCharacter) {
  struct Case {
    std::string arg;
    FilePath split;
  };
  const Case cases[] = {
      {"C:\\DATA\\SCENE1.vem", {"C:\\DATA", "SCENE1.vem"}},
      {"C:\\SCENE1.vem", {"C:", "SCENE1.vem"}},
      {"SCENE1.vem", {"", "SCENE1.vem"}},
      {"C:\\DATA\\", {"C:\\DATA", ""}},
      {"", {"", ""}},
      {"C:\\" + kSofuto + "\\a.vem", {"C:\\" + kSofuto, "a.vem"}},
      {"C:\\DATA\\" + kHyoji + ".vem", {"C:\\DATA", kHyoji + ".vem"}},
      {"C:\\DATA\\" + kSofuto, {"C:\\DATA", kSofuto}},
      {"/home/u/data/x.vem", {"/home/u/data", "x.vem"}},
      {"/x.vem", {"/", "x.vem"}},
      {"/home/u/" + kHyoji + "/x.vem", {"/home/u/" + kHyoji, "x.vem"}},
      {"/home/" + kSofuto, {"/home", kSofuto}},
      {"\"C:\\DATA\\a b.vem\"", {"\"C:\\DATA", "a b.vem\""}},  // taken whole, quotes and all
  };
  for (const Case& c : cases) {
    gCurFile = {"old", "old.vem"};
    SplitPath(c.arg);
    EXPECT_EQ(gCurFile, c.split) << c.arg;
    if (!gCurFile.Name.empty() && !gCurFile.Dir.empty()) {
      EXPECT_EQ(FullPath(gCurFile), c.arg) << "does not give the argument back";
    }
  }
}

TEST(MaterialKind, LooksAtTheLastThreeCharactersOnly) {
  struct Case {
    std::string name;
    int16_t kind;
  };
  const Case cases[] = {
      {"PICTURE.BMP", KIND_BITMAP},
      {"picture.bmp", KIND_BITMAP},
      {"SONG.MID", KIND_MIDI},
      {"a.Wav", KIND_WAVE},
      {"README.TXT", KIND_OTHER},
      {"", KIND_OTHER},
      {"bmp", KIND_BITMAP},
      {"mp", KIND_OTHER},
      {"xbmp", KIND_BITMAP},
      {kHyoji + ".bmp", KIND_BITMAP},
      {"a.b" + kHyoji, KIND_OTHER},
      // Full-width ＢＭＰ is not lower-cased into bmp.
      {"\x82\x61\x82\x6c\x82\x6f", KIND_OTHER},
      // A trail byte "b" (0x83 0x62 is ッ) must not be read as a letter.
      {"\x83\x62mp", KIND_OTHER},
  };
  for (const Case& c : cases) EXPECT_EQ(MaterialKind(c.name), c.kind) << c.name;
}

TEST(ScriptPath, FollowsTheNoPathOption) {
  FilePath p{"C:\\WORK", "BGM.MID"};
  gSettings.NoPath = 1;
  EXPECT_EQ(ScriptPath(p), "\"BGM.MID\"");
  EXPECT_EQ(ScriptPath({"", ""}), "\"\"");
  gSettings.NoPath = 0;
  EXPECT_EQ(ScriptPath(p), "\"C:\\WORK\\BGM.MID\"");
  EXPECT_EQ(ScriptPath({"C:\\WORK", ""}), "\"\"");
  gSettings.NoPath = 1;
}

}  // namespace
}  // namespace vemo
