/*
 * Checks how paths are joined, split, quoted, classified by their ending and made absolute. Folder
 * and name are kept apart in a FilePath; a folder that begins with a slash is native, and the
 * others here are joined with backslashes. The text may be CP932, where a byte 0x5c can be the
 * second half of a character and must not count as a separator. SplitPath writes gCurFile and
 * ScriptPath reads gSettings, globals that outlive a test, so the tests set the values they depend
 * on.
 */
#include "model/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/textfile.h"
#include "support/tempdir.h"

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
      // A native folder whose name holds a backslash is still native.
      {{"/home/bs\\dir", "x.vem"}, "/home/bs\\dir/x.vem"},
      {{"/home", "bsx\\y.vem"}, "/home/bsx\\y.vem"},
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
      // A native path splits at "/" only: a backslash there is part of a name.
      {"/home/u/bsx\\y.vem", {"/home/u", "bsx\\y.vem"}},
      {"/home/bs\\dir/x.vem", {"/home/bs\\dir", "x.vem"}},
  };
  for (const Case& c : cases) {
    // Old values that no case expects show whether SplitPath sets both parts, even for an empty
    // argument.
    gCurFile = {"old", "old.vem"};
    SplitPath(c.arg);
    EXPECT_EQ(gCurFile, c.split) << c.arg;
    // Without a folder the way back differs: FullPath would put a backslash before SCENE1.vem.
    if (!gCurFile.Name.empty() && !gCurFile.Dir.empty()) {
      EXPECT_EQ(FullPath(gCurFile), c.arg) << "does not give the argument back";
    }
  }
}

// No dot is needed and the case of ASCII letters is ignored, but a double-byte character counts as
// one unit: 0x83 0x62 followed by mp is not bmp.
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
  // gSettings outlives this test, so the option goes back to 1, as in an empty scenario.
  gSettings.NoPath = 1;
}

// Links in the folder are followed before .. is applied: lnk leads to real/sub, so lnk/.. is real.
// A missing folder makes the call fail, yet the absolute path is still filled in.
TEST(AbsoluteNativePath, ResolvesTheFolderAsTheFileSystemDoes) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.File("real/sub"));
  std::filesystem::create_directory_symlink("real/sub", dir.File("lnk"));
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // Relative arguments start from the working directory. It belongs to the whole process, so the
  // old one is put back at the end.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // The temporary folder may itself lie behind a link, so the expected paths start from its
  // resolved form.
  const std::string real = std::filesystem::canonical(dir.path()).string();
  struct Case {
    std::string arg, absolute;
    bool ok;
  };
  const Case cases[] = {
      {"p.vem", real + "/p.vem", true},
      {"lnk/../p.vem", real + "/real/p.vem", true},  // not ./p.vem, as cutting ".." would give
      {"lnk/x\\y.vem", real + "/real/sub/x\\y.vem", true},
      {"./", real + "/", true},
      {"..", std::filesystem::path(real).parent_path().string() + "/", true},
      {"real/sub/.", real + "/real/sub/", true},
      {real + "//real///p.vem", real + "/real/p.vem", true},
      {"gone/p.vem", real + "/gone/p.vem", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    std::string absolute, error;
    EXPECT_EQ(AbsoluteNativePath(c.arg, &absolute, &error), c.ok) << c.arg;
    EXPECT_EQ(absolute, c.absolute) << c.arg;
    EXPECT_EQ(error.empty(), c.ok) << c.arg;
  }
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
}  // namespace vemo
