// The Qt-free side of publishing: content names, the scenes as data, the page's title.
#include "publish/publish.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/sha256.h"
#include "model/scenario.h"
#include "publish/cache.h"
#include "support/tempdir.h"

namespace vemo {
namespace {

TEST(Sha256, GivesTheStandardDigests) {
  struct Case {
    std::string in, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padded block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.in), c.digest) << c.in.size();
  // Fed in pieces that straddle blocks: the same digest.
  Sha256 pieces;
  const std::string text = cases[2].in;
  pieces.Add(text.substr(0, 3));
  pieces.Add(text.substr(3, 60));
  auto digest = pieces.Finish();
  EXPECT_EQ(HexText(digest.data(), digest.size()), cases[2].digest);
}

SceneArray OneScene() {
  SceneArray scenes{};
  scenes[1].Picture = {"/p", "a.bmp"};
  Zone& z = scenes[1].Zones[1];
  z.Command = CMD_WAVE;
  z.Material = {"/p", "w.wav"};
  z.X1 = 100;  // 100 / 12 has no short decimal form
  z.Y1 = 0;
  z.X2 = 120;
  z.Y2 = 36;
  scenes[1].Zones[ZONE_TIMER] = {CMD_MIDI, {"", ""}, 30, 0, 0, 0, 1};
  return scenes;
}

TEST(ScenarioScript, KeepsEveryCoordinateExactAndEscapesTheTitle) {
  ScenarioSettings settings;
  settings.Title = "a\"b\\c\x01";
  std::string script = ScenarioScript(
      OneScene(), settings, 12, 12,
      [](const std::string& path, Material) {
        return path == "/p/a.bmp" ? "pictures/x.png" : "sounds/y.wav";
      },
      [](const std::string&, int* w, int* h) {
        *w = 640;
        *h = 480;
      });
  EXPECT_NE(script.find("\"title\": \"a\\\"b\\\\c\\u0001\""), std::string::npos) << script;
  const std::string left = "\"left\": ";
  std::size_t at = script.find(left);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::strtod(script.c_str() + at + left.size(), nullptr), 100.0 / 12);
  EXPECT_NE(script.find("\"right\": 10, \"bottom\": 3,"), std::string::npos) << script;
  EXPECT_NE(
      script.find("\"sound\": null, \"action\": {\"kind\":\"wave\",\"file\":\"sounds/y.wav\"}"),
      std::string::npos)
      << script;
  // A command whose file is not set names none.
  EXPECT_NE(script.find("\"timer\": {\"kind\":\"midi\",\"file\":null}, \"time\": 30"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("\"width\": 640, \"height\": 480"), std::string::npos);
}

TEST(PlayerPage, PutsTheTitleAndTheFirstPictureInEscaped) {
  EXPECT_EQ(PlayerPage("<title>@TITLE@</title><h1>@TITLE@</h1>", "<&>\"'", ""),
            "<title>&lt;&amp;&gt;&quot;&#39;</title><h1>&lt;&amp;&gt;&quot;&#39;</h1>");
  EXPECT_EQ(PlayerPage("@TITLE@", "@TITLE@", ""), "@TITLE@");
  EXPECT_EQ(PlayerPage("<link href=\"@FIRST_PICTURE@\"><title>@TITLE@</title>", "@FIRST_PICTURE@",
                       "pictures/0123.png"),
            "<link href=\"pictures/0123.png\"><title>@FIRST_PICTURE@</title>");
}

TEST(PublishCache, KeepsItsBoundByDroppingTheEntriesUsedLongestAgo) {
  testing::TempDir dir;
  const std::string folder = dir.File("vemo/publish");
  const std::string body(1000, 'x');
  // Entries a (oldest) to e (newest), each used at a time of its own; c read since.
  const std::string keys[] = {"aa01", "bb02", "cc03", "dd04", "ee05"};
  for (int i = 0; i < 5; ++i) {
    WriteCacheEntry(folder, keys[i], body);
    const std::string path = folder + "/" + keys[i].substr(0, 2) + "/" + keys[i];
    const struct timespec when[2] = {{1000 + i, 0}, {1000 + i, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0) << path;
  }
  std::string read;
  ASSERT_TRUE(ReadCacheEntry(folder, "cc03", 1 << 20, &read));
  // Room for three entries and their headers.
  TrimCache(folder, 3 * 1100);
  for (const auto& [key, kept] :
       {std::pair{"aa01", false}, {"bb02", false}, {"cc03", true}, {"dd04", true}, {"ee05", true}})
    EXPECT_EQ(ReadCacheEntry(folder, key, 1 << 20, &read), kept) << key;
  TrimCache(folder, 0);
  for (const std::string& key : keys) EXPECT_FALSE(ReadCacheEntry(folder, key, 1 << 20, &read));
}

}  // namespace
}  // namespace vemo
