// Native file names and the model's CP932 names: each must lead back to the same file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/textfile.h"
#include "base/tr.h"
#include "tests/support/tempdir.h"

namespace vemo::testing {
namespace {

// 日本.bmp in CP932 and in UTF-8, and 音 in CP932.
const std::string kNihonCp932 = "\x93\xfa\x96\x7b.bmp";
// Both constants spell the same name, so a file under either can stand for the other when a path
// is looked up.
const std::string kNihonUtf8 = "日本.bmp";
const std::string kOtoCp932 = "\x89\xb9";

// A name is taken only if its CP932 form, given to NativePath, comes back as the very same bytes.
// The single characters refused below either have no CP932 form or come back as another character,
// so a later save would go to a different file.
TEST(NativeNames, AreTakenOnlyWhenTheyLeadBackToTheSameFile) {
  TempDir dir;
  const std::string& d = dir.path();
  // These three files decide the rows with raw CP932 bytes. The first has no UTF-8 twin, so its
  // bytes lead back to it; for the both- pair NativePath would pick the UTF-8 twin, so that name
  // is refused.
  WriteBytes(dir.File(kNihonCp932), "cp932 bytes on disk");
  WriteBytes(dir.File("both-" + kNihonCp932), "");
  WriteBytes(dir.File("both-" + kNihonUtf8), "");
  struct Case {
    const char* what;
    std::string native;
    bool taken;
    std::string cp932 = {};
  };
  const Case cases[] = {
      {"ASCII", d + "/a.vem", true, d + "/a.vem"},
      {"UTF-8", d + "/音.wav", true, d + "/" + kOtoCp932 + ".wav"},
      {"CP932 bytes of a file on disk", d + "/" + kNihonCp932, true, d + "/" + kNihonCp932},
      {"CP932 bytes that name nothing", d + "/" + kOtoCp932 + ".wav", false},
      {"CP932 bytes whose UTF-8 form exists too", d + "/both-" + kNihonCp932, false},
      {"neither UTF-8 nor CP932", d + "/\xff\xfe.vem", false},
      {"a character outside CP932", d + "/café.vem", false},
      {"cent", d + "/¢.vem", false},
      {"pound", d + "/£.vem", false},
      {"yen, which comes back as a backslash", d + "/¥.vem", false},
      {"not", d + "/¬.vem", false},
      {"em dash", d + "/—.vem", false},
      {"double vertical line", d + "/‖.vem", false},
      {"overline, which comes back as a tilde", d + "/‾.vem", false},
      {"minus", d + "/−.vem", false},
      {"wave dash", d + "/波〜線.vem", false},
      {"wave dash in a folder", d + "/波〜線/a.vem", false},
      {"fullwidth tilde, which CP932 holds", d + "/保存～.vem", true,
       d + "/\x95\xdb\x91\xb6\x81\x60.vem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cp932 = "unchanged";
    // A wrong answer ends the whole test here, and the trace names the row.
    ASSERT_EQ(Cp932FromNative(c.native, &cp932), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(cp932, c.cp932);
    std::string back;
    ASSERT_TRUE(NativePath(cp932, &back));
    EXPECT_EQ(back, c.native);
  }
}

// Takes one CP932 name through three states of the disk: nothing there, only the old bytes, then
// both forms. NativePath looks at the disk on each call, so its answer changes while the name
// stays the same.
TEST(NativeNames, ACp932NameReachesTheFileWhoseBytesItIs) {
  TempDir dir;
  const std::string cp932 = dir.path() + "/" + kNihonCp932;
  std::string native, bytes, error;
  ASSERT_TRUE(NativePath(cp932, &native));
  EXPECT_EQ(native, dir.path() + "/" + kNihonUtf8) << "nothing on disk: the UTF-8 form";
  WriteBytes(dir.File(kNihonCp932), "old archive");
  ASSERT_TRUE(NativePath(cp932, &native));
  EXPECT_EQ(native, cp932);
  ASSERT_TRUE(ReadWholeFile(cp932, &bytes, &error)) << error;
  EXPECT_EQ(bytes, "old archive");
  // ReplaceFile gets the CP932 name, while ReadBytes opens the raw bytes, which shows that the
  // save went into the old file.
  ASSERT_TRUE(ReplaceFile(cp932, "saved", &error)) << error;
  EXPECT_EQ(ReadBytes(dir.File(kNihonCp932)), "saved");
  EXPECT_FALSE(PathExists(dir.path() + "/" + kNihonUtf8 + "x"));
  EXPECT_TRUE(PathExists(cp932));
  // Once the UTF-8 form exists, it is the one the name means.
  WriteBytes(dir.File(kNihonUtf8), "");
  ASSERT_TRUE(NativePath(cp932, &native));
  EXPECT_EQ(native, dir.path() + "/" + kNihonUtf8);
}

// The reasons that reach a message follow the user's language: the Japanese ones above, else the
// system's own text.
TEST(ReasonText, FollowsTheLanguage) {
  // Relies on Japanese being the language when the test starts.
  EXPECT_EQ(ReasonText(ENOENT), "ファイルまたはフォルダが見つかりません");
  UseLanguage(Language::English, nullptr);
  EXPECT_EQ(ReasonText(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(ReasonText(EIO), std::strerror(EIO));
  // The language belongs to the whole process and would otherwise stay English for tests that run
  // later.
  UseLanguage(Language::Japanese, nullptr);
  EXPECT_EQ(ReasonText(EROFS), "読み取り専用のファイルシステムです");
}

// EACCES shares its text with EPERM, and ENOSPC with EDQUOT. EIO has no Japanese text and falls
// back to strerror.
TEST(SystemReason, IsJapaneseForTheCommonReasons) {
  const struct {
    int err;
    const char* reason;
  } cases[] = {
      {ENOENT, "ファイルまたはフォルダが見つかりません"},
      {EACCES, "アクセスする権限がありません"},
      {EPERM, "アクセスする権限がありません"},
      {EROFS, "読み取り専用のファイルシステムです"},
      {ENOSPC, "ディスクに空きがありません"},
      {EDQUOT, "ディスクに空きがありません"},
      {EISDIR, "ファイルではなくフォルダです"},
      {ENOTDIR, "フォルダではありません"},
      {ENAMETOOLONG, "ファイル名が長すぎます"},
      {EMLINK, "リンクが多すぎます"},
      {ELOOP, "シンボリックリンクが多すぎます"},
      {EIO, std::strerror(EIO)},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemReason(c.err), c.reason) << c.err;
}

}  // namespace
}  // namespace vemo::testing
