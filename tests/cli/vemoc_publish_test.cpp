// vemoc publish through the real executable: what the folder holds, what it refuses, the sound.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/decode.h>

#include <QImage>
// Qt's keyword, and the name of a scene's slots here.
#undef slots

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "support/media.h"
#include "support/snapshot.h"
#include "support/tempdir.h"
#include "support/vemocrun.h"

namespace {

namespace fs = std::filesystem;
using vemo::testing::Bitmap;
using vemo::testing::BitmapOf;
using vemo::testing::Outcome;
using vemo::testing::PcmWave;
using vemo::testing::ReadBytes;
using vemo::testing::Snapshot;
using vemo::testing::Song;
using vemo::testing::TempDir;
using vemo::testing::WriteBytes;

// Frames, rate and the loudest sample of a sound file, read back with libsndfile.
struct Heard {
  // The zeros are also what a file that can't be opened leaves, so a test must assert the rate
  // before it divides the frames by it.
  long long frames = 0;
  int rate = 0, format = 0;
  // Absolute value on libsndfile's float scale, where full scale is 1.0 for integer samples: a
  // 16-bit sample of 8000 reads as about 0.24.
  double peak = 0;
};
// Decodes the whole file rather than trusting the length in its header, so the frames counted are
// those a reader really gets.
Heard Hear(const std::string& path) {
  Heard h;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return h;
  h.rate = info.samplerate;
  h.format = info.format;
  // Room for 4096 frames, where a frame holds one sample per channel; the count passed to the read
  // below is in frames, not samples.
  std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
  // The read returns the frames it got: a short last block is still counted, and 0 at the end
  // stops the loop.
  for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;) {
    h.frames += n;
    for (sf_count_t i = 0; i < n * info.channels; ++i)
      h.peak = std::max(h.peak, static_cast<double>(std::fabs(block[i])));
  }
  sf_close(f);
  return h;
}

// One action of a scene as the project text holds it. The coordinates do double duty: for zones
// they are a rectangle, while the timer (11) carries its time in x1. The projects here pair
// command 1 with a jump, 2 with a MIDI file and 3 with a WAVE.
struct Slot {
  int number;  // 0 entry, 1 to 10 zones, 11 timer
  int command;
  std::string file;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, jump = 1;
};
// A scene without slots is valid input; the number is written as given, so a test can leave out
// scene 1 or skip from 1 to 3.
struct SceneText {
  int number;
  std::string picture;
  std::vector<Slot> slots;
};

// A file takes two fields, folder and name: "one.bmp" becomes ".","one.bmp", and no file becomes
// two empty strings. Nothing is escaped, so a name must not hold a quote.
std::string Quoted(const std::string& file) {
  return file.empty() ? "\"\",\"\"" : "\".\",\"" + file + "\"";
}

// Builds a project file in memory: the head with the title and the two click sounds, then per
// scene its picture line and slot lines, then 9999 as the end mark. Lines end in CR LF. The slot
// {1, 1, "", 15, 15, 300, 300, 2} becomes -1 , 1 ,"","", 15 , 15 , 300 , 300 , 2 with a space
// before the line end.
std::string Project(const std::vector<SceneText>& scenes, const std::string& zone_sound = "",
                    const std::string& out_sound = "", const std::string& title = "") {
  std::string s = "(Vemo)*\r\n\"" + title + "\"\r\n\"\"\r\n\"\"\r\n 1 \r\n" + Quoted(zone_sound) +
                  "\r\n" + Quoted(out_sound) + "\r\n";
  for (const SceneText& scene : scenes) {
    s += " " + std::to_string(scene.number) + " ," + Quoted(scene.picture) + "\r\n";
    for (const Slot& z : scene.slots) {
      // Slot 0 is " 0", a zone "-N", as the writer has them.
      s += z.number == 0 ? " 0" : "-";
      // The number of slot 0 is already in the text from the line above; adding it again would
      // make it " 00".
      if (z.number != 0) s += std::to_string(z.number);
      s += " , " + std::to_string(z.command) + " ," + Quoted(z.file) + ", " + std::to_string(z.x1) +
           " , " + std::to_string(z.y1) + " , " + std::to_string(z.x2) + " , " +
           std::to_string(z.y2) + " , " + std::to_string(z.jump) + " \r\n";
    }
  }
  return s + " 9999 \r\n";
}

// The lines `material "PUBLISHED" "ORIGINAL"` of vemoc publish; an empty list when any line is
// of another form.
std::vector<std::pair<std::string, std::string>> MaterialLines(const std::string& out) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::string head = "material \"";
  // Each turn takes one line and moves past its newline. A last line without a newline counts as
  // another form, so cut-off output gives an empty list too.
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos || out.compare(at, head.size(), head) != 0) return {};
    std::string line = out.substr(at + head.size(), end - at - head.size());
    // The quote, space, quote between the two names. Searching for all three characters lets a
    // path with spaces through.
    std::size_t mid = line.find("\" \"");
    if (mid == std::string::npos || line.back() != '"') return {};
    // Three characters separate the names and a closing quote ends the line, hence the 4: for a"
    // "b" the size is 6 and mid is 1, so the second name starts at 4 and is 1 long.
    lines.emplace_back(line.substr(0, mid), line.substr(mid + 3, line.size() - mid - 4));
    at = end + 1;
  }
  return lines;
}

// Whether a published name is a folder, 16 hex digits and the ending.
// FOLDER/HASH.END for a material, STEM-HASH.END (sep '-') for the player and the scenes.
bool IsHashedName(const std::string& name, const std::string& folder, const std::string& ending,
                  char sep = '/') {
  // The length comes first, so that the substr calls after it stay inside the name. A picture
  // needs 8 + 1 + 16 + 4 = 29 characters: "pictures", the separator, the digits and ".png".
  if (name.size() != folder.size() + 1 + 16 + ending.size() || name.rfind(folder + sep, 0) != 0 ||
      name.substr(name.size() - ending.size()) != ending)
    return false;
  // isxdigit takes upper case as well, so that is refused apart. The casts matter because the
  // ctype functions are undefined for a negative char.
  for (char c : name.substr(folder.size() + 1, 16))
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// The first published name with this ending, in the order of the output. Empty when there is none
// or when a line is malformed; IsHashedName then fails on it, so callers needn't tell the cases
// apart.
std::string PublishedOf(const std::string& out, const std::string& ending) {
  for (const auto& [published, original] : MaterialLines(out))
    if (published.size() > ending.size() &&
        published.substr(published.size() - ending.size()) == ending)
      return published;
  return {};
}

// The pixels of a published PNG or WebP as 0xRRGGBB, row by row from the top; empty when it is
// neither. *lossless tells a lossless WebP from a lossy one (and is true for PNG).
std::vector<uint32_t> PixelsOf(const std::string& bytes, int* w, int* h, bool* lossless) {
  std::vector<uint32_t> pixels;
  *lossless = true;
  // The tag of the first chunk sits at bytes 12 to 15, after "RIFF", a length and "WEBP"; the size
  // check makes sure it is there. VP8L means lossless, and another tag counts as lossy.
  if (bytes.rfind("RIFF", 0) == 0 && bytes.size() > 16 && bytes.substr(8, 4) == "WEBP") {
    *lossless = bytes.substr(12, 4) == "VP8L";
    // Gives three bytes per pixel without padding between rows, so pixel i starts at 3 * i. It
    // also sets the width and height.
    uint8_t* rgb =
        WebPDecodeRGB(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h);
    if (!rgb) return pixels;
    for (int i = 0; i < *w * *h; ++i)
      pixels.push_back(static_cast<uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 |
                       rgb[3 * i + 2]);
    // The buffer belongs to the WebP library's allocator and must go back through its own
    // function, not free or delete.
    WebPFree(rgb);
    return pixels;
  }
  if (bytes.rfind("\x89PNG", 0) != 0) return pixels;
  // A PNG that Qt can't decode gives a null image of width and height 0, so the loops below add
  // nothing and the result is empty.
  const QImage image = QImage::fromData(QByteArray(bytes.data(), qsizetype(bytes.size())), "PNG");
  *w = image.width();
  *h = image.height();
  // The mask drops the alpha byte that QImage puts on top, which makes these values comparable
  // with those of the WebP branch.
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x) pixels.push_back(image.pixel(x, y) & 0xffffff);
  return pixels;
}

// A picture of many colours in smooth waves, as a photograph has them: its lossy WebP is
// smaller than its PNG.
uint32_t Photograph(int x, int y) {
  // Swings around 128 by at most size, so 100 keeps a channel within 28 to 228 and no channel
  // spills into its neighbour. At (0, 0) the three waves give 128, 227 and 128, which is 0x80e380.
  const auto wave = [](double at, double size) {
    return static_cast<uint32_t>(128 + static_cast<int>(size * std::sin(at)));
  };
  return wave(x / 5.0 + y / 9.0, 100) << 16 | wave(y / 7.0 - x / 11.0 + 1.6, 100) << 8 |
         wave((x + y) / 6.0, 90);
}

// Stands for the test folder in an expected message.
const std::string& d_path_placeholder() {
  // The table of refusals is built before the folder of a case exists, so a message carries this
  // mark and the loop puts in the real path after the run.
  static const std::string placeholder = "@DIR@";
  return placeholder;
}

// Gives each test a fresh working folder and a fresh cache, since googletest makes a new fixture
// per test. The cache is passed on through the environment, which the vemoc process inherits; a
// test may point XDG_CACHE_HOME elsewhere meanwhile, as TearDown puts the old value back.
class VemocPublish : public ::testing::Test {
 protected:
  void SetUp() override {
    // A cache of the test's own, outside the folder that the snapshots cover.
    old_cache_ = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  }
  void TearDown() override {
    // SetUp saves an unset variable as an empty string, so empty means unset here. A variable that
    // was set but empty ends up unset as well.
    if (old_cache_.empty())
      ::unsetenv("XDG_CACHE_HOME");
    else
      ::setenv("XDG_CACHE_HOME", old_cache_.c_str(), 1);
  }
  // The arguments are a single command line, quoted as for a shell where a name has a space or is
  // empty. Relative names in it are found in dir.
  Outcome vemoc(const std::string& args) { return vemo::testing::RunVemoc(dir, args); }
  // A scenario of two scenes with a picture, sounds of both kinds and click sounds.
  void Materials() {
    // Five different files. click.wav serves both as a zone's sound and as the click in zones, yet
    // it is published once, which is why five material lines are expected.
    WriteBytes(dir.File("one.bmp"), Bitmap(64, 48));
    WriteBytes(dir.File("two.bmp"), Bitmap(32, 24, 0xcc0000));
    WriteBytes(dir.File("click.wav"), PcmWave(800));
    WriteBytes(dir.File("miss.wav"), PcmWave(400));
    WriteBytes(dir.File("song.mid"), Song(2));
    // The timer of scene 2 jumps to scene 1 with x1 = 10, which the scenario holds as "time": 150.
    WriteBytes(dir.File("game.vem"), Project({{1,
                                               "one.bmp",
                                               {{0, 2, "song.mid"},
                                                {1, 1, "", 15, 15, 300, 300, 2},
                                                {2, 3, "click.wav", 150, 150, 600, 600}}},
                                              {2, "two.bmp", {{11, 1, "", 10, 0, 0, 0, 1}}}},
                                             "click.wav", "miss.wav", "Title & <Test>"));
  }
  // Maps relative path to content, so two sites in different folders can be compared with ==, and
  // a file that is missing, added or changed shows up.
  std::map<std::string, std::string> Published(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadBytes(e.path());
    return files;
  }

  TempDir dir, cache;

 private:
  std::string old_cache_;
};

TEST_F(VemocPublish, WritesThePlayerTheScenesAndEveryMaterialUnderItsOwnNames) {
  Materials();
  Outcome run = vemoc("publish game.vem -o site");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  auto files = Published(dir.File("site"));
  for (const char* name : {"index.html", ".vemo-published"})
    EXPECT_EQ(files.count(name), 1u) << name;
  // The player and the scenes are named by their content, and the page names them.
  std::map<std::string, std::string> named;
  for (const auto& [name, bytes] : files)
    for (const char* kind : {"player.js", "player.css", "scenario.js"}) {
      // Splits the kind at its dot: "player.js" gives the stem "player" and the ending ".js",
      // which match a name like player-HASH.js.
      const std::string stem(kind, std::strchr(kind, '.'));
      if (IsHashedName(name, stem, std::strchr(kind, '.'), '-')) {
        // The digits are the start of the SHA-256 of the published bytes themselves, so a changed
        // player or scenario gets a new name and a browser can't take an old copy for it.
        EXPECT_EQ(name.substr(stem.size() + 1, 16), vemo::Sha256Hex(bytes).substr(0, 16));
        EXPECT_NE(files["index.html"].find("\"" + name + "\""), std::string::npos) << name;
        named[kind] = name;
      }
    }
  // The map is keyed by kind, so 3 means that the player, its style and the scenario were each
  // found.
  EXPECT_EQ(named.size(), 3u);
  // The same title in two forms: escaped in the page, where < and & are markup, but as it stands
  // in the script, where they need no escape inside a string.
  EXPECT_NE(files["index.html"].find("<title>Title &amp; &lt;Test&gt;</title>"), std::string::npos);
  const std::string& script = files[named["scenario.js"]];
  EXPECT_EQ(script.rfind("window.VEMO_SCENARIO = {", 0), 0u);
  EXPECT_NE(script.find("\"title\": \"Title & <Test>\""), std::string::npos);
  EXPECT_NE(script.find("\"width\": 64, \"height\": 48"), std::string::npos);
  EXPECT_NE(script.find("\"timer\": {\"kind\":\"jump\",\"target\":1}, \"time\": 150"),
            std::string::npos);

  // One line per material, each naming a file that is there, in the names of scenario.js.
  int materials = 0;
  std::map<std::string, std::string> original_of;
  // MaterialLines gives an empty list for malformed output, which would skip the loop; the count
  // after it catches that.
  for (const auto& [published, original] : MaterialLines(run.out)) {
    ++materials;
    EXPECT_TRUE(IsHashedName(published, "pictures", ".png") ||
                IsHashedName(published, "pictures", ".webp") ||
                IsHashedName(published, "sounds", ".wav") ||
                IsHashedName(published, "sounds", ".mp3"))
        << published;
    original_of[fs::path(original).filename().string()] = published;
    EXPECT_EQ(files.count(published), 1u) << published;
    EXPECT_NE(script.find("\"" + published + "\""), std::string::npos) << published;
    // The originals are printed with their full path. That goes to the terminal only; the checks
    // further down make sure that no published file holds it.
    EXPECT_EQ(original.rfind(dir.path() + "/", 0), 0u) << original;
  }
  EXPECT_EQ(materials, 5) << run.out;
  EXPECT_EQ(original_of["song.mid"].substr(original_of["song.mid"].size() - 4), ".mp3");
  // A WAVE that browsers play is published byte for byte.
  EXPECT_EQ(files[original_of["click.wav"]], ReadBytes(dir.File("click.wav")));

  // Nothing of the author's machine: not the folder, none of its names, not the user.
  std::vector<std::string> private_names = {dir.path()};
  // Parts of three characters or fewer, such as "/" or "tmp", are left out because compressed
  // bytes could hold them by chance.
  for (const fs::path& part : fs::path(dir.path()))
    if (part.string().size() > 3) private_names.push_back(part.string());
  // Looked up by user id rather than from the environment, which may lack the name or hold
  // another. getpwuid gives null when the user has no entry, as in some containers.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && std::string(pw->pw_name).size() > 3)
    private_names.push_back(pw->pw_name);
  for (const char* name : {"one.bmp", "click.wav", "song.mid", "game.vem"})
    private_names.push_back(name);
  for (const auto& [name, bytes] : files) {
    // The pictures and sounds are searched as well, since a converter could leave a source name in
    // their metadata.
    for (const std::string& p : private_names)
      EXPECT_EQ(bytes.find(p), std::string::npos) << name << " holds " << p;
    if (name.find("/") == std::string::npos) {  // the text files: no absolute path at all
      EXPECT_EQ(bytes.find("\"/"), std::string::npos) << name;
    }
  }
}

TEST_F(VemocPublish, RefusesWithItsMessageAndWritesNothing) {
  // setup fills an empty folder with a project that has a single flaw, so that the message can
  // only come from it.
  struct Case {
    std::string name;
    std::function<void(const TempDir&)> setup;
    std::string message;
  } cases[] = {
      {"scene 1 without a picture",
       [](const TempDir& d) {
         WriteBytes(d.File("two.bmp"), Bitmap(8, 8));
         // The scene is sound in itself, but it has the number 2.
         WriteBytes(d.File("game.vem"), Project({{2, "two.bmp", {}}}));
       },
       "ｖＥｍｏより: シーン１に画像がないと、Miralが生成できません。"},
      {"a missing picture",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {}}, {3, "gone.bmp", {}}}));
       },
       "シーン 3の画像を読めません。 " + d_path_placeholder() + "/gone.bmp"},
      {"a missing sound of a zone",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("game.vem"),
                    Project({{1, "one.bmp", {{4, 3, "gone.wav", 0, 0, 10, 10}}}}));
       },
       "シーン 1のゾーン 4の素材を読めません。"},
      {"a missing click sound",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         // zone_sound stays empty and out_sound names the missing file, so the message must speak
         // of the click outside the zones although a zone is what the scene has.
         WriteBytes(d.File("game.vem"),
                    Project({{1, "one.bmp", {{2, 4, "", 0, 0, 10, 10}}}}, "", "gone.wav"));
       },
       "シーン 1のゾーン外のクリック音を読めません。"},
      {"a FIFO as a timer's sound, refused without waiting on it",
       [](const TempDir& d) {
         // Nobody writes to the pipe, so an ordinary open for reading would block for ever and
         // this test would hang rather than fail.
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         ::mkfifo(d.File("pipe.mid").c_str(), 0600);
         WriteBytes(d.File("game.vem"),
                    Project({{1, "one.bmp", {{11, 2, "pipe.mid", 5, 0, 0, 0}}}}));
       },
       "シーン 1のゾーン 11の素材を読めません。"},
      {"a picture that no reader takes",
       [](const TempDir& d) {
         // The file exists and begins like a bitmap, so reading it succeeds and the failure must
         // come from the conversion, which has a message of its own.
         WriteBytes(d.File("one.bmp"), "BM not a picture");
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {}}}));
       },
       "シーン 1の画像をWebページ用に変換できません。"},
      {"a song that is no MIDI",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("song.mid"), "MThd broken");
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {{0, 2, "song.mid"}}}}));
       },
       "シーン 1のゾーン 0の素材をWebページ用に変換できません。"},
      {"a WAVE that no reader takes",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("bad.wav"), "RIFF....WAVEjunk");
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {{0, 3, "bad.wav"}}}}));
       },
       "シーン 1のゾーン 0の素材をWebページ用に変換できません。"},
      {"a folder of other files",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {}}}));
         // This folder lacks the .vemo-published file that a finished publish leaves. With that
         // file there, a stray notes.txt is accepted, as the republishing test shows.
         fs::create_directory(d.File("site"));
         WriteBytes(d.File("site/notes.txt"), "mine");
       },
       "Webページの書き出し先のフォルダには、ほかのファイルがあるので、書き込みません。"},
      {"a file where the folder should be",
       [](const TempDir& d) {
         WriteBytes(d.File("one.bmp"), Bitmap(8, 8));
         WriteBytes(d.File("game.vem"), Project({{1, "one.bmp", {}}}));
         WriteBytes(d.File("site"), "mine");
       },
       "Webページの書き出し先がフォルダではありません。"},
  };
  for (const Case& c : cases) {
    // A folder per case rather than the fixture's, so that files of one case can't hide the flaw
    // of the next.
    TempDir d;
    c.setup(d);
    // Taken after setup and before the run: a half-written site or a leftover temporary file would
    // make the comparison fail.
    auto before = Snapshot(d.path());
    // Publishing's own texts as they are, in Japanese.
    Outcome run = vemo::testing::RunVemoc(d, "publish game.vem -o site", "VEMO_LANG=ja");
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    std::string message = c.message;
    if (auto at = message.find(d_path_placeholder()); at != std::string::npos)
      message.replace(at, d_path_placeholder().size(), d.path());
    // Only a part of the error text is compared, so a prefix or a further line around the message
    // does no harm.
    EXPECT_NE(run.err.find(message), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_EQ(Snapshot(d.path()), before) << c.name;
  }
}

TEST_F(VemocPublish, RepublishingTidiesItsOwnFilesOnlyAndTakesTheCache) {
  Materials();
  ASSERT_EQ(vemoc("publish game.vem -o site").status, 0);
  // Added after the first publish, so the folder already carries its mark and the second run must
  // tell this file from its own.
  WriteBytes(dir.File("site/notes.txt"), "the author's own");
  auto first = Published(dir.File("site"));
  // Every cache entry is the user's alone.
  int entries = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(cache.path())) {
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    // The mask takes the file type out of st_mode and leaves the permissions. Folders count only
    // from vemo's own down, as those above it belong to the general cache.
    if (S_ISDIR(st.st_mode)) {
      if (e.path().string().find("/vemo") != std::string::npos) {
        EXPECT_EQ(st.st_mode & 0777, 0700u) << e.path();
      }
    } else {
      EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
      ++entries;
    }
  }
  // At least, because the cache also keeps bookkeeping such as its stamps file. The two click
  // sounds are copied as they are.
  EXPECT_GE(entries, 3);  // the pictures and the song

  // A damaged cache entry is not taken: the same files come out.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(cache.path()))
    if (e.is_regular_file()) {
      std::string bytes = ReadBytes(e.path());
      // One flipped bit at the very end leaves the size and the start of the entry intact, so only
      // a check over the content can notice it.
      bytes.back() ^= 1;
      WriteBytes(e.path(), bytes);
    }
  // Same size, other colour: the picture must come out under a new name, while the one of scene 1
  // keeps its name.
  WriteBytes(dir.File("two.bmp"), Bitmap(32, 24, 0x00cc00));
  Outcome run = vemoc("publish game.vem -o site");
  ASSERT_EQ(run.status, 0) << run.err;
  auto second = Published(dir.File("site"));
  EXPECT_EQ(second["notes.txt"], "the author's own");
  int changed = 0;
  // Counts pictures of the first run that are gone in the second. 0 would mean that the old
  // picture was left lying, 2 that the unchanged one was renamed or lost.
  for (const auto& [name, bytes] : first)
    if (name.rfind("pictures/", 0) == 0 && !second.count(name)) ++changed;
  EXPECT_EQ(changed, 1) << "the old picture of scene 2 is removed";
  // The page is left out because it names the scenario by its content, and that changed with the
  // picture's name.
  for (const auto& [name, bytes] : second)
    if (first.count(name) && name != "index.html" && name != ".vemo-published") {
      EXPECT_EQ(bytes, first[name]) << name;
    }
}

TEST_F(VemocPublish, TakesNoCacheEntryFromAFolderOthersCouldChange) {
  Materials();
  ASSERT_EQ(vemoc("publish game.vem -o site").status, 0);
  auto first = Published(dir.File("site"));
  // Every entry forged with a digest that matches: only the folder's owner and mode stop it.
  const std::string forged = "forged";
  // The entry format is a head line with the SHA-256 of the content, then the content. Such an
  // entry passes the check that caught the flipped bit in the test above.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(cache.path()))
    if (e.is_regular_file())
      WriteBytes(e.path(), "VEMO-CACHE 1 " + vemo::Sha256Hex(forged) + "\n" + forged);
  // Mode 0777 lets any user write there, so the digest proves nothing about who made an entry.
  fs::permissions(cache.path() + "/vemo", fs::perms::all);
  // A new folder, so the materials can't be left over from the first run. The run must still
  // succeed: an unusable cache costs time, not the result.
  ASSERT_EQ(vemoc("publish game.vem -o again").status, 0);
  auto again = Published(dir.File("again"));
  // Names with a slash are those in pictures/ and sounds/, the materials that could have come from
  // the cache.
  for (const auto& [name, bytes] : first)
    if (name.find('/') != std::string::npos) {
      EXPECT_EQ(again[name], bytes) << name;
    }
  // Nor is anything written there.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(cache.path()))
    if (e.is_regular_file()) {
      // 78 is the length of the forged head: 13 characters of "VEMO-CACHE 1 ", 64 hex digits and a
      // newline.
      EXPECT_EQ(ReadBytes(e.path()).substr(78), forged) << e.path();
    }
}

TEST_F(VemocPublish, OneJobAndEightWriteTheSameFolderAndCache) {
  WriteBytes(dir.File("one.bmp"), Bitmap(64, 48));
  WriteBytes(dir.File("two.bmp"), Bitmap(32, 24, 0xcc0000));
  // A photograph and a long WAVE, which --lossy converts too.
  WriteBytes(dir.File("photo.bmp"), BitmapOf(64, 48, Photograph));
  WriteBytes(dir.File("click.wav"), PcmWave(800));
  // 88000 samples at 8000 a second are 11 s, just over the 10 s from which --lossy makes an MP3;
  // click.wav has 0.1 s and stays a WAVE.
  WriteBytes(dir.File("long.wav"), PcmWave(11 * 8000));
  // Four songs of different length, so that eight jobs have conversions of unequal duration and
  // may finish in another order than they began.
  for (int i = 0; i < 4; ++i)
    WriteBytes(dir.File("song" + std::to_string(i) + ".mid"), Song(1 + i));
  WriteBytes(dir.File("game.vem"),
             Project({{1,
                       "one.bmp",
                       {{0, 2, "song0.mid"},
                        {1, 2, "song1.mid", 0, 0, 150, 150},
                        {2, 3, "click.wav", 150, 150, 600, 600}}},
                      {2, "two.bmp", {{0, 2, "song2.mid"}, {1, 2, "song3.mid", 0, 0, 10, 10}}},
                      {3, "photo.bmp", {{0, 3, "long.wav"}}}},
                     "click.wav", "", "Jobs"));
  auto cache_of = [](const std::string& root) {
    std::map<std::string, std::string> files;
    // The entries; the stamps of files differ from folder to folder by nature.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().filename() != "stamps")
        files[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
    return files;
  };
  for (const std::string lossy : {"", "--lossy "}) {
    SCOPED_TRACE(lossy);
    std::map<std::string, std::string> folders[2], caches[2];
    const std::string jobs[2] = {"1", "8"};
    for (int i = 0; i < 2; ++i) {
      // Each run starts with an empty cache. With a shared one the second run would copy the
      // results of the first and the comparison would prove nothing.
      const std::string cache_root = dir.File("cache" + lossy + jobs[i]);
      ::setenv("XDG_CACHE_HOME", cache_root.c_str(), 1);
      // The folder name takes over the space at the end of "--lossy ", hence the quotes around it.
      Outcome run = vemoc("publish " + lossy + "--jobs " + jobs[i] + " game.vem -o 'site" + lossy +
                          jobs[i] + "'");
      ASSERT_EQ(run.status, 0) << run.err;
      folders[i] = Published(dir.File("site" + lossy + jobs[i]));
      caches[i] = cache_of(cache_root);
    }
    // Counted for one folder only; the comparison below carries the result over to the other.
    std::map<std::string, int> materials;
    for (const auto& [name, bytes] : folders[0])
      if (name.rfind("pictures/", 0) == 0 || name.rfind("sounds/", 0) == 0)
        ++materials[fs::path(name).extension().string()];
    // 3 pictures, 4 songs, 2 WAVE files.
    EXPECT_EQ(materials,
              (std::map<std::string, int>{
                  {".webp", 3}, {".mp3", lossy.empty() ? 4 : 5}, {".wav", lossy.empty() ? 2 : 1}}));
    // Names and bytes alike, the page and the scenario included, so the order in which jobs finish
    // must not reach the output.
    EXPECT_EQ(folders[0], folders[1]);
    EXPECT_EQ(caches[0], caches[1]);
  }
  // Zero, no number, nothing, and a number above the range: each must be refused rather than
  // replaced by a default.
  for (const char* bad : {"0", "x", "", "257"}) {
    Outcome run = vemoc(std::string("publish --jobs '") + bad + "' game.vem -o other");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("--jobs needs a whole number"), std::string::npos) << run.err;
  }
}

// Each picture is published as the smaller of its PNG and its lossless WebP, with its pixels as
// they are; --lossy makes only a picture of more than 256 colours lossy WebP.
TEST_F(VemocPublish, EachPictureIsTheSmallerOfPngAndWebpAndLossyOnlyWhenPhotographic) {
  using Rgb = uint32_t (*)(int, int);
  // A plain function pointer, which takes both Photograph and the lambdas below, as these capture
  // nothing.
  struct Case {
    const char* name;
    int w, h;
    Rgb rgb;
    const char* exact;  // the ending without --lossy
    const char* lossy;  // with it: ".webp" lossy, ".webp=" lossless, ".png"
  } cases[] = {
      {"stripes.bmp", 64, 48, [](int x, int) { return x / 8 % 2 ? 0xcc0000u : 0x336699u; }, ".webp",
       ".webp="},
      {"photo.bmp", 64, 48, Photograph, ".webp", ".webp"},
      // So few pixels of so many colours that a WebP's own tables outweigh them (and too few
      // pixels for a photograph).
      {"noise.bmp", 8, 8,
       [](int x, int y) {
         // x * 8 + y + 1 runs from 1 to 64, so each pixel starts from its own non-zero value, and
         // the multiplications and shifts scatter it over 24 bits.
         uint32_t v = static_cast<uint32_t>(x * 8 + y + 1) * 2654435761u;
         v ^= v >> 13;
         v *= 0x5bd1e995u;
         return (v ^ v >> 15) & 0xffffff;
       },
       ".png", ".png"},
      // 256 colours are a palette, 257 a photograph.
      {"palette.bmp", 32, 16,
       [](int x, int y) { return static_cast<uint32_t>(std::min(y * 32 + x, 255) * 0x010101); },
       ".webp", ".webp="},
      {"photo257.bmp", 32, 16,
       [](int x, int y) {
         // 512 pixels run through the greys 0 to 255 and then stay at index 256. Grey ends at 255
         // * 0x010101 = 0xffffff, so the 257th colour has to be another one, pure blue. The
         // palette picture above stops at 255 and so has exactly 256.
         const int i = std::min(y * 32 + x, 256);
         return static_cast<uint32_t>(i == 256 ? 0x0000ff : i * 0x010101);
       },
       ".webp", ".webp"},
  };
  std::vector<SceneText> scenes;
  for (const Case& c : cases) {
    WriteBytes(dir.File(c.name), BitmapOf(c.w, c.h, c.rgb));
    // Scenes count from 1 in the order of the table, which also gives the project the scene 1 it
    // can't do without.
    scenes.push_back({static_cast<int>(scenes.size()) + 1, c.name, {}});
  }
  WriteBytes(dir.File("game.vem"), Project(scenes));
  for (const bool lossy : {false, true}) {
    SCOPED_TRACE(lossy ? "--lossy" : "exact");
    const std::string site = lossy ? "lossy" : "site";
    Outcome run =
        vemoc(std::string("publish ") + (lossy ? "--lossy " : "") + "game.vem -o " + site);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> published_of;
    for (const auto& [published, original] : MaterialLines(run.out))
      published_of[fs::path(original).filename().string()] = published;
    std::string script;
    // The name holds a hash that isn't known beforehand, so the script is found by its stem.
    for (const auto& [name, bytes] : Published(dir.File(site)))
      if (name.rfind("scenario-", 0) == 0) script = bytes;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string& published = published_of[c.name];
      std::string ending = lossy ? c.lossy : c.exact;
      // Must be worked out before the "=" is cut off: with --lossy, ".webp=" is exact and ".webp"
      // is not, and afterwards both read ".webp".
      const bool exact = !lossy || ending != ".webp";
      if (ending.back() == '=') ending.pop_back();
      EXPECT_TRUE(IsHashedName(published, "pictures", ending)) << published;
      int w = 0, h = 0;
      bool lossless = false;
      const std::vector<uint32_t> pixels =
          PixelsOf(ReadBytes(dir.File(site + "/" + published)), &w, &h, &lossless);
      // Fatal, because the loops below index pixels by the size of the case; a picture that didn't
      // decode would have none.
      ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.w * c.h));
      EXPECT_EQ(lossless, exact);
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
      long long off = 0;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const uint32_t want = c.rgb(x, y), got = pixels[static_cast<std::size_t>(y * c.w + x)];
          if (exact) {
            ASSERT_EQ(got, want) << x << "," << y;
          }
          // Sums the difference of blue, green and red, the bytes at shifts 0, 8 and 16. Casting
          // before subtracting keeps the result signed.
          for (int shift : {0, 8, 16})
            off += std::abs(static_cast<int>(got >> shift & 255) -
                            static_cast<int>(want >> shift & 255));
        }
      // The mean error per channel. For 64 by 48 pixels there are 9216 values, so the sum must
      // stay under 73728; for an exact picture it is 0.
      EXPECT_LT(static_cast<double>(off) / (3.0 * c.w * c.h), 8.0) << "lossy, yet the picture";
      EXPECT_NE(script.find("\"picture\": \"" + published + "\", \"width\": " +
                            std::to_string(c.w) + ", \"height\": " + std::to_string(c.h)),
                std::string::npos)
          << script;
    }
  }
}

// --lossy publishes a WAVE longer than 10 s as MP3 of the same length, and leaves a shorter one
// as it is.
TEST_F(VemocPublish, LossyMakesAWaveLongerThanTenSecondsAnMp3) {
  // The 10 s case sits right on the limit: longer than means that 10 s itself stays a WAVE.
  struct Case {
    const char* name;
    double seconds;
    bool lossy;
    const char* ending;
  } cases[] = {
      {"12 s, lossy", 12, true, ".mp3"},
      {"5 s, lossy", 5, true, ".wav"},
      {"10 s, lossy", 10, true, ".wav"},
      {"12 s, exact", 12, false, ".wav"},
  };
  WriteBytes(dir.File("one.bmp"), Bitmap(8, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PcmWave has 8000 samples a second, so 12 s are 96000 frames.
    const int frames = static_cast<int>(c.seconds * 8000);
    WriteBytes(dir.File("w.wav"), PcmWave(frames));
    WriteBytes(dir.File("game.vem"), Project({{1, "one.bmp", {{0, 3, "w.wav"}}}}));
    // Each case starts without a site, so no file of the case before is there to be tidied or
    // mistaken for a new one.
    fs::remove_all(dir.File("site"));
    Outcome run = vemoc(std::string("publish ") + (c.lossy ? "--lossy " : "") + "game.vem -o site");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string published = PublishedOf(run.out, c.ending);
    ASSERT_TRUE(IsHashedName(published, "sounds", c.ending)) << run.out;
    if (std::string(c.ending) == ".wav") {
      // Kept byte for byte, so not even the header is written anew.
      EXPECT_EQ(ReadBytes(dir.File("site/" + published)), ReadBytes(dir.File("w.wav")));
      continue;
    }
    Heard heard = Hear(dir.File("site/" + published));
    // The mask leaves the container and drops the encoding and byte order bits, which differ
    // between kinds of MPEG audio.
    EXPECT_EQ(heard.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    ASSERT_EQ(heard.rate, 8000);
    // MP3 stores sound in blocks of fixed size and encoders pad the ends, so the length can't
    // match to the sample.
    EXPECT_NEAR(static_cast<double>(heard.frames) / heard.rate, c.seconds, 0.1);
    EXPECT_GT(heard.peak, 0.15) << "the saw tooth is heard";
    // Named apart from the WAVE it came from.
    EXPECT_EQ(run.out.find(vemo::Sha256Hex(ReadBytes(dir.File("w.wav"))).substr(0, 16)),
              std::string::npos);
  }
}

TEST_F(VemocPublish, OneFileHoldsEverythingAndAZipHoldsTheFolder) {
  Materials();
  ASSERT_EQ(vemoc("publish game.vem -o site").status, 0);
  // The ending of the -o name picks the form: .html for one file, .zip for an archive, otherwise a
  // folder. The folder out isn't there yet and is made on the way.
  Outcome run = vemoc("publish game.vem -o out/game.html");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadBytes(dir.File("out/game.html"));
  // Nothing is asked for outside the file: no script, style or material by name.
  for (const char* outside : {"src=\"player", "href=\"player", "\"pictures/", "\"sounds/"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // The page's own security policy: its inline script runs because its hash is listed, and
  // pictures and sounds may come from data: addresses alone.
  EXPECT_NE(html.find("script-src 'sha256-"), std::string::npos);
  EXPECT_NE(html.find("img-src data:; media-src data:"), std::string::npos);
  EXPECT_NE(html.find("data:audio/mpeg;base64,"), std::string::npos);
  EXPECT_NE(html.find("<title>Title &amp; &lt;Test&gt;</title>"), std::string::npos);

  run = vemoc("publish game.vem -o game.zip");
  ASSERT_EQ(run.status, 0) << run.err;
  Outcome listed = vemoc("publish game.vem -o again.zip");
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Two runs must give the same archive, so nothing that changes with time, such as the moment of
  // packing, may be in it.
  EXPECT_EQ(ReadBytes(dir.File("game.zip")), ReadBytes(dir.File("again.zip")));
  const std::string zip = ReadBytes(dir.File("game.zip"));
  // A zip stores the names of its entries uncompressed, so a plain search finds them without
  // unpacking.
  EXPECT_NE(zip.find("index.html"), std::string::npos);
  EXPECT_EQ(zip.find(".vemo-published"), std::string::npos);
  // The names carry hashes, so finding those of the folder in the archive also shows that both
  // hold the same versions.
  for (const auto& [name, bytes] : Published(dir.File("site"))) {
    if (name != ".vemo-published") {
      EXPECT_NE(zip.find(name), std::string::npos) << name;
    }
  }

  // A page too large for one file is refused, naming the way out.
  {
    WriteBytes(dir.File("long.wav"), "");
    // Growing the empty file to 80 MiB writes no data, so the test needs neither the memory nor
    // the time for real sound.
    std::filesystem::resize_file(dir.File("long.wav"), 80u << 20);
    // Samples have two bytes, so 80 MiB / 2 - 22 samples and a head of 44 bytes fill the file
    // exactly. The WAVE is below the limit by itself; as base64 it grows by a third to about 112
    // million bytes and passes it.
    std::string wave = vemo::testing::PcmWaveHeader((80 << 20) / 2 - 22, 48000);
    // Opened for reading too, because out alone would truncate the file to nothing before the head
    // is written.
    std::fstream f(dir.File("long.wav"), std::ios::in | std::ios::out | std::ios::binary);
    f.write(wave.data(), static_cast<std::streamsize>(wave.size()));
  }
  WriteBytes(dir.File("big.vem"), Project({{1, "one.bmp", {{0, 3, "long.wav"}}}}));
  run = vemo::testing::RunVemoc(dir, "publish big.vem -o big.html", "VEMO_LANG=ja");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("100 MB を超える"), std::string::npos) << run.err;
  run = vemoc("publish big.vem -o big.html");
  EXPECT_NE(run.err.find("larger than 100 MB"), std::string::npos) << run.err;
  // Checked after both refusals: neither may leave a partial page behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.html")));
}

TEST_F(VemocPublish, ASongBecomesAnMp3OfItsLengthAndAnAdpcmWaveBecomesPcm) {
  WriteBytes(dir.File("one.bmp"), Bitmap(8, 8));
  WriteBytes(dir.File("song.mid"), Song(3));
  {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    // A WAVE by its ending, but browsers don't generally play IMA ADPCM, so copying it like
    // click.wav would leave the zone silent.
    info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    SNDFILE* f = sf_open(dir.File("adpcm.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // One second of a sine with amplitude 8000 of 32768, a peak of about 0.24; the check for more
    // than 0.2 at the end rests on this.
    std::vector<short> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.1));
    sf_writef_short(f, tone.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(f);
  }
  WriteBytes(dir.File("game.vem"),
             Project({{1, "one.bmp", {{0, 2, "song.mid"}, {1, 3, "adpcm.wav", 0, 0, 10, 10}}}}));
  Outcome run = vemoc("publish game.vem -o site");
  ASSERT_EQ(run.status, 0) << run.err;
  // One song and one WAVE, so each ending belongs to a single material and the first match is the
  // right one.
  const std::string mp3 = PublishedOf(run.out, ".mp3"), wav = PublishedOf(run.out, ".wav");
  ASSERT_FALSE(mp3.empty() || wav.empty()) << run.out;
  Heard song = Hear(dir.File("site/" + mp3));
  ASSERT_EQ(song.rate, 44100);
  // Half a second of slack allows for notes dying away and for the encoder's padding.
  EXPECT_NEAR(static_cast<double>(song.frames) / song.rate, 3.0, 0.5);
  EXPECT_GT(song.peak, 0.05) << "the song is heard";

  Heard wave = Hear(dir.File("site/" + wav));
  // The full format is compared, not only the container, since the ADPCM source is a WAVE as well.
  EXPECT_EQ(wave.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(wave.rate, 22050);
  // ADPCM packs samples in whole blocks, so the decoded count may be rounded up past the 22050
  // that were written.
  EXPECT_NEAR(static_cast<double>(wave.frames), 22050, 1024);
  EXPECT_GT(wave.peak, 0.2);
}

}  // namespace
