// The Qt-free side of publishing: content names, the scenes as data, the page's title, which
// conversion the cache and the folder keep.
#include "publish/publish.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "base/sha256.h"
#include "model/scenario.h"
#include "publish/cache.h"
#include "support/media.h"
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
  // On a mismatch the input's size is printed instead of its text, which for the last case would
  // be a million characters.
  for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.in), c.digest) << c.in.size();
  // Fed in pieces that straddle blocks: the same digest.
  Sha256 pieces;
  const std::string text = cases[2].in;
  pieces.Add(text.substr(0, 3));
  // The text is 56 bytes long, so substr stops at its end and this piece holds the remaining 53.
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
  // An empty Material stands for a command with no file set; the 30 comes out in the script as
  // "time": 30.
  scenes[1].Zones[ZONE_TIMER] = {CMD_MIDI, {"", ""}, 30, 0, 0, 0, 1};
  return scenes;
}

TEST(ScenarioScript, KeepsEveryCoordinateExactAndEscapesTheTitle) {
  ScenarioSettings settings;
  // A quote, a backslash and a control byte each need their own kind of JSON escape.
  settings.Title = "a\"b\\c\x01";
  std::string script = ScenarioScript(
      OneScene(), settings, 12, 12,
      [](const std::string& path, Material) {
        // Any path but the picture's gets the sound's name, so a picture and a sound that were
        // swapped would show in the script.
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
  // The number is read back and compared without tolerance: 100 / 12 is 8.333..., and printing it
  // with too few digits would give a different double.
  EXPECT_EQ(std::strtod(script.c_str() + at + left.size(), nullptr), 100.0 / 12);
  // 120 / 12 and 36 / 12 are whole, and are expected without a decimal point.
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
  // A title that looks like a placeholder stays as it is, so text already put in must not be
  // searched again.
  EXPECT_EQ(PlayerPage("@TITLE@", "@TITLE@", ""), "@TITLE@");
  // Replacing the title first and then the picture over the whole page would turn this title into
  // the picture's path.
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

// Gives what BrowserMedia's forms start with, so that publishing names and sizes them as it
// would, and counts what it was asked to convert.
class FormsMedia : public MediaConverter {
 public:
  bool Picture(const std::string&, bool lossy, std::string* out, std::string*) override {
    Count(lossy ? "lossy picture" : "picture");
    // A PNG of 4 x 3 for the exact picture; WebP of 5 x 2 of its lossy key frame for the other.
    *out = lossy ? std::string("RIFF\0\0\0\0WEBPVP8 \0\0\0\0\0\0\0\x9d\x01\x2a\x05\0\x02\0", 30)
                 : std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x03", 24);
    return true;
  }
  bool Wave(int, int out, bool lossy, bool* converted, std::string*) override {
    Count(lossy ? "lossy wave" : "wave");
    *converted = lossy;
    return !lossy || ::write(out, "\xff\xfb\x90\x00", 4) == 4;
  }
  bool Midi(const std::string&, int, const std::atomic<bool>*, std::string*) override {
    return false;
  }
  std::string Identity(Material) override { return "forms 1"; }
  std::map<std::string, int> Asked() {
    std::lock_guard lock(mutex_);
    return std::exchange(asked_, {});
  }

 private:
  void Count(const std::string& what) {
    std::lock_guard lock(mutex_);
    ++asked_[what];
  }
  std::mutex mutex_;
  std::map<std::string, int> asked_;
};

// The lossy choice is part of what the cache keeps: each choice is converted once, then taken
// from the cache into any folder, and a folder republished with the other choice ends up holding
// only that choice's files, a lossy one under a name of its own.
TEST(Publish, ConvertsEachLossyChoiceOnceAndNamesTheLossyFilesApart) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("a.bmp"), testing::Bitmap(4, 3));
  testing::WriteBytes(dir.File("w.wav"), testing::PcmWave(800));
  FormsMedia media;
  PublishRequest request;
  request.scenes = OneScene();
  request.scenes[1].Picture = {dir.path(), "a.bmp"};
  request.scenes[1].Zones[1].Material = {dir.path(), "w.wav"};
  request.scenes[1].Zones[ZONE_TIMER] = {};
  request.converter = &media;
  request.cache_folder = dir.File("cache");
  struct Step {
    const char* folder;
    bool lossy;
    std::map<std::string, int> asked;
    int converted, cached;
    std::vector<std::string> endings;  // of what pictures/ and then sounds/ hold
    const char* width;
  } steps[] = {
      {"a", false, {{"picture", 1}, {"wave", 1}}, 1, 0, {".png", ".wav"}, "\"width\": 4"},
      // The WAVE is copied as it is: nothing of it is kept to take.
      {"b", false, {{"wave", 1}}, 0, 1, {".png", ".wav"}, "\"width\": 4"},
      {"b",
       true,
       {{"lossy picture", 1}, {"lossy wave", 1}},
       2,
       0,
       {".webp", ".mp3"},
       "\"width\": 5"},
      {"c", true, {}, 0, 2, {".webp", ".mp3"}, "\"width\": 5"},
      // What folder b held before, its memo and the cache give back without a conversion.
      {"b", false, {{"wave", 1}}, 0, 1, {".png", ".wav"}, "\"width\": 4"},
  };
  std::map<bool, std::vector<std::string>> names_of;  // by the lossy choice
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.folder) + (step.lossy ? " lossy" : ""));
    request.folder = dir.File(step.folder);
    request.lossy = step.lossy;
    const PublishReport report = Publish(request);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(media.Asked(), step.asked);
    EXPECT_EQ(report.converted, step.converted);
    EXPECT_EQ(report.cached, step.cached);
    std::vector<std::string> names, endings;
    for (const char* sub : {"pictures", "sounds"})
      for (const auto& e : std::filesystem::directory_iterator(request.folder + "/" + sub)) {
        names.push_back(std::string(sub) + "/" + e.path().filename().string());
        endings.push_back(e.path().extension().string());
      }
    EXPECT_EQ(endings, step.endings);
    std::sort(names.begin(), names.end());
    std::vector<std::string> listed;
    for (const PublishedMaterial& m : report.materials) listed.push_back(m.published);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(names, listed);
    if (names_of.count(step.lossy)) {
      EXPECT_EQ(names_of[step.lossy], names);
    }
    names_of[step.lossy] = names;
    std::string script;
    for (const auto& e : std::filesystem::directory_iterator(request.folder))
      if (e.path().filename().string().rfind("scenario-", 0) == 0)
        script = testing::ReadBytes(e.path().string());
    EXPECT_NE(script.find(step.width), std::string::npos) << script;
  }
  // The stem of a lossy file is not the exact one's.
  for (const std::string& lossy : names_of[true])
    for (const std::string& exact : names_of[false])
      EXPECT_NE(lossy.substr(0, lossy.rfind('.')), exact.substr(0, exact.rfind('.')));
}

}  // namespace
}  // namespace vemo
