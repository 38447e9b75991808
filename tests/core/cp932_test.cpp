#include "base/cp932.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace vemo {
namespace {

// ソ and 表 end in the byte of the backslash.
const std::string kSo = "\x83\x5c";
const std::string kHyo = "\x95\x5c";

TEST(Cp932, WalksDoubleByteCharactersAsOne) {
  EXPECT_EQ(Cp932CharCount(""), 0u);
  EXPECT_EQ(Cp932CharCount("abc"), 3u);
  EXPECT_EQ(Cp932CharCount(kSo + "a" + kHyo), 3u);
  // A lead byte at the very end has no trail and counts alone.
  EXPECT_EQ(Cp932CharCount("a\x83"), 2u);
  // Half-width katakana (0xA1-0xDF) are single bytes.
  EXPECT_EQ(Cp932CharCount("\xbc\xc5\xd8\xb5"), 4u);

  EXPECT_EQ(Cp932LastCharsOffset("abcdef", 3), 3u);
  EXPECT_EQ(Cp932LastCharsOffset("ab", 3), 0u);
  EXPECT_EQ(Cp932LastCharsOffset(kSo + kHyo + "ab", 3), 2u);
  EXPECT_EQ(Cp932LastCharsOffset("x" + kSo + kHyo + kSo, 3), 1u);
}

TEST(Cp932, ATrailByteIsNeverASeparator) {
  EXPECT_EQ(Cp932FindLastOf(kSo, "\\"), std::string::npos);
  EXPECT_EQ(Cp932FindLastOf("C:\\" + kHyo + kSo, "\\"), 2u);
  EXPECT_EQ(Cp932FindLastOf("a\\b/" + kSo, "\\/"), 3u);
  EXPECT_FALSE(Cp932Contains(kSo + kHyo, '\\'));
  EXPECT_TRUE(Cp932Contains(kSo + "\\", '\\'));
}

TEST(Cp932, LowerCasesAsciiLettersOnly) {
  // 0x83 0x41 is ア: its trail byte looks like "A" and must stay.
  EXPECT_EQ(AsciiLower("PICTURE.BMP\x83\x41Z"), "picture.bmp\x83\x41z");
  // Full-width Ａ (0x82 0x60) is not an ASCII letter.
  EXPECT_EQ(AsciiLower("\x82\x60"), "\x82\x60");
}

TEST(Cp932, ConvertsToAndFromUtf8) {
  std::string utf8, back;
  ASSERT_TRUE(Cp932ToUtf8("\x83\x54\x83\x93\x83\x76\x83\x8b", &utf8));
  EXPECT_EQ(utf8, "サンプル");
  ASSERT_TRUE(Utf8ToCp932("表示ソフト abc ｷｬﾝｾﾙ", &back));
  EXPECT_EQ(back, kHyo + "\x8e\xa6" + kSo + "\x83\x74\x83\x67 abc \xb7\xac\xdd\xbe\xd9");
  ASSERT_TRUE(Cp932ToUtf8(back, &utf8));
  EXPECT_EQ(utf8, "表示ソフト abc ｷｬﾝｾﾙ");
}

TEST(Cp932, ReportsTextItCannotHold) {
  std::string out;
  EXPECT_FALSE(Utf8ToCp932("smile \xF0\x9F\x98\x80", &out));  // an emoji
  EXPECT_FALSE(Utf8ToCp932("한국어", &out));
  EXPECT_FALSE(Utf8ToCp932("\xff\xfe", &out));  // not UTF-8 at all
  EXPECT_FALSE(Cp932ToUtf8("\x83", &out));      // cut-off double-byte character
  EXPECT_EQ(Cp932ToUtf8Lossy("a\x83"), "a\xEF\xBF\xBD");
}

// The converters are kept from one call to the next: what one call left half done, in either
// direction and on any thread, must not show in the next.
TEST(Cp932, EachConversionStartsAfreshWhateverCameBefore) {
  auto all = [] {
    std::string out;
    int wrong = 0;
    for (int i = 0; i < 200; ++i) {
      wrong += Cp932ToUtf8("a\x83", &out);  // cut short: fails with a lead byte pending
      wrong += !Cp932ToUtf8("\x54\x83\x54", &out) || out != "Tサ";
      wrong += Cp932ToUtf8Lossy("\x83") != "\xEF\xBF\xBD";
      wrong += Utf8ToCp932("\xE3\x82", &out);  // a UTF-8 character cut short
      wrong += !Utf8ToCp932("サ", &out) || out != "\x83\x54";
      wrong += Cp932ToUtf8Lossy("\x83\x54" + kSo) != "サソ";
      // ASCII is itself both ways, the backslash and the tilde too.
      wrong += !Cp932ToUtf8("C:\\a~\t", &out) || out != "C:\\a~\t";
      wrong += !Utf8ToCp932("C:\\a~\t", &out) || out != "C:\\a~\t";
    }
    return wrong;
  };
  EXPECT_EQ(all(), 0);
  std::vector<std::future<int>> threads;
  for (int t = 0; t < 4; ++t) threads.push_back(std::async(std::launch::async, all));
  for (auto& t : threads) EXPECT_EQ(t.get(), 0);
}

TEST(Cp932, TheTableOfValidCodesAgreesWithTheConverter) {
  std::string utf8;
  for (int a = 0; a < 256; ++a) {
    std::string one(1, static_cast<char>(a));
    EXPECT_EQ(IsValidCp932(one), Cp932ToUtf8(one, &utf8)) << a;
    for (int b = 0; b < 256; ++b) {
      std::string two = one + static_cast<char>(b);
      ASSERT_EQ(IsValidCp932(two), Cp932ToUtf8(two, &utf8)) << a << " " << b;
    }
  }
}

TEST(Cp932, ShowsControlCharactersEscaped) {
  EXPECT_EQ(EscapeControls("a\x1b[2Jb\r\n\t\x7f"), "a\\x1b[2Jb\\r\\n\\t\\x7f");
  EXPECT_EQ(EscapeControls("\xc2\x9b"
                           "31m"),
            "\\u009b31m");  // the one-byte CSI of C1
  EXPECT_EQ(EscapeControls("\xc2\xa9 サンプル"), "\xc2\xa9 サンプル");
  EXPECT_EQ(Cp932ToShown("\x83\x54\x1b"), "サ\\x1b");
}

TEST(Cp932, ARoundTripThroughUnicodeIsNotByteExact) {
  // Why the model keeps bytes: the NEC row-13 ≒ comes back as the JIS one.
  std::string utf8, back;
  ASSERT_TRUE(Cp932ToUtf8("\x87\x90", &utf8));
  ASSERT_TRUE(Utf8ToCp932(utf8, &back));
  EXPECT_EQ(back, "\x81\xe0");
}

}  // namespace
}  // namespace vemo
