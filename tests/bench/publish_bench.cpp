// Publishing the largest scenario: 100 scenes of 640 x 480 true-colour bitmaps, 20 songs of one
// minute, 50 WAVE files, all made here in a temporary folder. Prints, from one run:
//   the first publishing against rendering those songs alone (at most 1.5),
//   publishing again after one scene's picture changed against the first (at most 0.2),
//   the published size against the materials on disk (at most a quarter),
//   the editor's longest event while it publishes (at most 50 ms);
// and, of 100 photographic scenes of 640 x 480 (ImageMagick's plasma), the published size as
// PNG (as publishing wrote every picture before WebP), as it is published now (never larger)
// and with --lossy (at most a third of the PNG).
// Usage: publish_bench [--small | --photos]   (--small: 5 scenes, 2 songs of 10 s, for a quick
// look; --photos: only the photographs)
#include <sys/wait.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "forms/frmmain.h"
#include "forms/frmpublish.h"
#include "model/scenario.h"
#include "platform/picture.h"
#include "publish/media.h"
#include "publish/publish.h"
#include "support/media.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using testing::PcmWaveHeader;
using testing::Put16;

// A song of `seconds` at 120 beats a minute as a band would play it: a melody in eighths, a bass
// in quarters, chords of strings held for a bar and a drum kit, each song in its own key.
std::string Song(int index, int seconds) {
  struct Event {
    uint32_t tick;
    std::string bytes;
  };
  std::vector<Event> events;
  auto note = [&events](uint32_t at, uint32_t length, int channel, int key, int velocity) {
    events.push_back(
        {at,
         {static_cast<char>(0x90 | channel), static_cast<char>(key), static_cast<char>(velocity)}});
    events.push_back({at + length, {static_cast<char>(0x80 | channel), static_cast<char>(key), 0}});
  };
  const int programs[3] = {index % 8, 32 + index % 8, 48 + index % 4};
  for (int c = 0; c < 3; ++c)
    events.push_back({0, {static_cast<char>(0xc0 | c), static_cast<char>(programs[c])}});
  const int root = 48 + index % 12;
  const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
  const uint32_t bars = static_cast<uint32_t>(seconds / 2);  // 4 beats of 480 ticks: 2 s
  QRandomGenerator random(static_cast<quint32>(index + 1));
  for (uint32_t bar = 0; bar < bars; ++bar) {
    const uint32_t at = bar * 1920;
    const int chord = scale[(bar * 3) % 7];
    for (int i : {0, 4, 7}) note(at, 1900, 2, root + chord + i, 60);
    for (int beat = 0; beat < 4; ++beat) note(at + beat * 480, 450, 1, root - 12 + chord, 90);
    for (int eighth = 0; eighth < 8; ++eighth) {
      note(at + eighth * 240, 220, 0, root + 12 + scale[random.bounded(7)], 80);
      note(at + eighth * 240, 100, 9, 42, 70);                        // closed hi-hat
      if (eighth % 4 == 0) note(at + eighth * 240, 100, 9, 36, 100);  // bass drum
      if (eighth % 4 == 2) note(at + eighth * 240, 100, 9, 38, 90);   // snare
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::string track;
  uint32_t now = 0;
  for (const Event& e : events) {
    testing::VarLen(track, e.tick - now);
    now = e.tick;
    track += e.bytes;
  }
  return testing::MidiFile(track);
}

// A scene as an illustrator draws it: a sky in a gradient, hills, a few shapes and a caption.
void Picture(const std::string& path, int index, int variant = 0) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  QRandomGenerator random(static_cast<quint32>(index * 7 + variant + 3));
  QLinearGradient sky(0, 0, 0, 320);
  sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 230));
  sky.setColorAt(1, QColor::fromHsv((index * 37 + 40) % 360, 60, 255));
  p.fillRect(image.rect(), sky);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor::fromHsv((index * 11 + i * 30) % 360, 150, 120 + i * 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(random.bounded(640), 380 + i * 40), 300 + random.bounded(200), 160);
  }
  for (int i = 0; i < 12; ++i) {
    p.setBrush(QColor::fromHsv(random.bounded(360), 200, 220));
    p.setPen(QPen(Qt::black, 2));
    p.drawRoundedRect(random.bounded(600), random.bounded(440), 20 + random.bounded(80),
                      20 + random.bounded(60), 8, 8);
  }
  p.setPen(Qt::white);
  p.setFont(QFont("sans", 28));
  p.drawText(QRect(0, 20, 640, 60), Qt::AlignCenter, QString("Scene %1").arg(index));
  p.end();
  image.save(QString::fromStdString(path), "BMP");
}

// A short sound effect: a decaying tone, mono 16-bit PCM at 22,050 Hz.
std::string Effect(int index) {
  const int rate = 22050, frames = rate / 2 + (index % 5) * rate / 4;
  std::string s = PcmWaveHeader(frames, rate);
  const double pitch = 220.0 * std::pow(2.0, index % 24 / 12.0);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    Put16(s, static_cast<unsigned>(
                 static_cast<int16_t>(12000 * std::exp(-3 * t) * std::sin(2 * M_PI * pitch * t))));
  }
  return s;
}

long long FolderBytes(const std::string& folder) {
  long long total = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) total += static_cast<long long>(e.file_size());
  return total;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class NoPrompts : public Prompts {
 public:
  Answer Ask(const Message& message) override {
    std::fprintf(stderr, "  said: %s\n", OneLine(message.text).c_str());
    return SafeAnswer(message.buttons);
  }
};

// Every picture as PNG, as publishing wrote them before it wrote WebP.
class PngMedia : public BrowserMedia {
 public:
  bool Picture(const std::string& bytes, bool, std::string* out, std::string* error) override {
    const QImage image =
        DecodePicture(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
      *error = "no PNG";
      return false;
    }
    out->assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
  }
  std::string Identity(Material kind) override {
    return "png only " + BrowserMedia::Identity(kind);
  }
};

// The size of each picture published into folder, by the name's stem (the material's digest).
std::map<std::string, long long> PictureBytes(const std::string& folder) {
  std::map<std::string, long long> sizes;
  for (const fs::directory_entry& e : fs::directory_iterator(folder + "/pictures"))
    sizes[e.path().stem().string()] = static_cast<long long>(e.file_size());
  return sizes;
}

// 100 photographs (ImageMagick's plasma, seeded so that every run has the same), published as
// PNG, as now, and with --lossy. Skipped when convert is missing (tools/bench installs it).
int RunPhotographs(bool small) {
  const int scenes = small ? 5 : 100;
  testing::TempDir work;
  const std::string materials = work.File("photos");
  fs::create_directory(materials);
  const std::string make = "command -v convert >/dev/null || exit 77; cd '" + materials +
                           "' && seq 1 " + std::to_string(scenes) + " | xargs -P " +
                           std::to_string(DefaultPublishJobs()) +
                           " -I{} convert -seed {} -size 640x480 plasma:fractal -type TrueColor "
                           "BMP3:photo{}.bmp";
  const int made = std::system(make.c_str());
  if (!WIFEXITED(made) || WEXITSTATUS(made) != 0) {
    std::printf("photographs: skipped (ImageMagick's convert is missing)\n");
    return 0;
  }
  PublishRequest request;
  for (int n = 1; n <= scenes; ++n) {
    request.scenes[n].Picture = {materials, "photo" + std::to_string(n) + ".bmp"};
    request.scenes[n].Zones[1] = {
        CMD_JUMP, {}, 0, 0, 4800, 3600, static_cast<int16_t>(n % scenes + 1)};
  }
  request.settings.Title = "Photographs";
  const int jobs = DefaultPublishJobs();
  struct Way {
    const char* name;
    bool png, lossy;
    long long bytes = 0;
    double seconds = 0;
    std::map<std::string, long long> pictures;
  } ways[] = {{"as PNG (before WebP)", true, false, 0, 0, {}},
              {"as now", false, false, 0, 0, {}},
              {"as now, --lossy", false, true, 0, 0, {}}};
  for (Way& way : ways) {
    std::vector<std::unique_ptr<BrowserMedia>> media;
    for (int i = 0; i < jobs; ++i)
      media.push_back(way.png ? std::make_unique<PngMedia>() : std::make_unique<BrowserMedia>());
    request.converter = media[0].get();
    request.more_converters.clear();
    for (int i = 1; i < jobs; ++i) request.more_converters.push_back(media[i].get());
    request.folder = work.File(std::string("site-") + (way.png     ? "png"
                                                       : way.lossy ? "lossy"
                                                                   : "now"));
    request.lossy = way.lossy;
    request.cache_folder = work.File("cache/vemo/publish");
    const Clock::time_point start = Clock::now();
    const PublishReport report = Publish(request);
    way.seconds = Seconds(Clock::now() - start);
    if (!report.ok) {
      Show(report.messages);
      return 1;
    }
    way.bytes = FolderBytes(request.folder);
    way.pictures = PictureBytes(request.folder);
  }
  int larger = 0;
  for (const auto& [stem, bytes] : ways[1].pictures) larger += bytes > ways[0].pictures[stem];
  std::printf("publishing %d photographs of 640 x 480 (plasma), %d jobs\n", scenes, jobs);
  for (const Way& way : ways)
    std::printf("  %-26s %8.2f MB in %6.2f s  ratio to PNG %.3f\n", way.name, way.bytes / 1e6,
                way.seconds, static_cast<double>(way.bytes) / ways[0].bytes);
  std::printf(
      "  now against PNG: ratio %.3f (at most 1.0), %d of %zu pictures larger than their PNG (0)\n",
      static_cast<double>(ways[1].bytes) / ways[0].bytes, larger, ways[1].pictures.size());
  std::printf("  --lossy against PNG: ratio %.3f (under 0.333)\n",
              static_cast<double>(ways[2].bytes) / ways[0].bytes);
  return 0;
}

int Run(bool small) {
  const int scenes = small ? 5 : 100, songs = small ? 2 : 20, effects = small ? 5 : 50;
  const int seconds = small ? 10 : 60;
  testing::TempDir work;
  const std::string materials = work.File("materials");
  fs::create_directory(materials);
  for (int n = 1; n <= scenes; ++n) Picture(materials + "/scene" + std::to_string(n) + ".bmp", n);
  std::vector<std::string> song_bytes;
  for (int i = 0; i < songs; ++i) {
    song_bytes.push_back(Song(i, seconds));
    Write(materials + "/song" + std::to_string(i) + ".mid", song_bytes.back());
  }
  for (int i = 0; i < effects; ++i)
    Write(materials + "/effect" + std::to_string(i) + ".wav", Effect(i));
  const long long on_disk = FolderBytes(materials);

  NewProject();
  gSettings.Title = "Publishing bench";
  gSettings.ZoneSound = {materials, "effect0.wav"};
  int effect = 1;
  for (int n = 1; n <= scenes; ++n) {
    Scene& scene = gScenes[n];
    scene.Picture = {materials, "scene" + std::to_string(n) + ".bmp"};
    if (n <= songs)
      scene.Zones[ZONE_ON_ENTRY] = {
          CMD_MIDI, {materials, "song" + std::to_string(n - 1) + ".mid"}, 0, 0, 0, 0, 1};
    scene.Zones[1] = {CMD_JUMP, {}, 0, 0, 4800, 3600, static_cast<int16_t>(n % scenes + 1)};
    if (effect < effects) {
      scene.Zones[2] = {
          CMD_WAVE, {materials, "effect" + std::to_string(effect) + ".wav"}, 4800, 3600, 9600, 7200,
          1};
      ++effect;
    }
  }

  // The songs alone, as publishing renders them.
  BrowserMedia media;
  if (BrowserMedia::SoundFont().empty()) {
    std::fprintf(stderr, "no sound font is installed\n");
    return 1;
  }
  Clock::time_point start = Clock::now();
  for (const std::string& bytes : song_bytes) {
    std::string error;
    std::FILE* mp3 = std::tmpfile();
    const bool rendered = mp3 && media.Midi(bytes, fileno(mp3), nullptr, &error);
    if (mp3) std::fclose(mp3);
    if (!rendered) {
      std::fprintf(stderr, "a song cannot be rendered: %s\n", error.c_str());
      return 1;
    }
  }
  const double songs_alone = Seconds(Clock::now() - start);

  PublishRequest request;
  request.scenes = gScenes;
  request.settings = gSettings;
  request.folder = work.File("site");
  request.converter = &media;
  // A converter for each further job, as vemoc publish makes them.
  std::vector<std::unique_ptr<BrowserMedia>> more;
  for (int i = 1; i < DefaultPublishJobs(); ++i) {
    more.push_back(std::make_unique<BrowserMedia>());
    request.more_converters.push_back(more.back().get());
  }
  request.cache_folder = work.File("cache/vemo/publish");
  start = Clock::now();
  PublishReport first = Publish(request);
  const double first_time = Seconds(Clock::now() - start);
  if (!first.ok) {
    Show(first.messages);
    return 1;
  }
  const long long published = FolderBytes(request.folder);

  Picture(materials + "/scene2.bmp", 2, 1);
  start = Clock::now();
  PublishReport again = Publish(request);
  const double again_time = Seconds(Clock::now() - start);
  if (!again.ok) {
    Show(again.messages);
    return 1;
  }

  // The same work by hand with the standard tools, one job a core: each song rendered with the
  // synthesizer's own command and the same font, then encoded; each bitmap converted; each WAVE
  // copied. Skipped when a tool is missing (tools/bench installs them).
  const std::string by_hand_out = work.File("by-hand");
  fs::create_directory(by_hand_out);
  const std::string jobs = std::to_string(DefaultPublishJobs());
  const std::string script =
      "command -v fluidsynth >/dev/null && command -v lame >/dev/null && command -v convert "
      ">/dev/null || exit 77; cd '" +
      materials + "' && { ls *.mid | xargs -P " + jobs +
      " -I{} sh -c 'fluidsynth -ni -q -r 44100 -F \"" + by_hand_out + "/$1.wav\" \"" +
      BrowserMedia::SoundFont() + "\" \"$1\" >/dev/null 2>&1 && lame --quiet -V 4 \"" +
      by_hand_out + "/$1.wav\" \"" + by_hand_out + "/$1.mp3\"' sh {} && ls *.bmp | xargs -P " +
      jobs + " -I{} convert {} '" + by_hand_out + "/{}.png' && cp *.wav '" + by_hand_out + "/'; }";
  start = Clock::now();
  const int by_hand_status = std::system(script.c_str());
  const double by_hand = Seconds(Clock::now() - start);
  // A republish by hand reads every material once.
  start = Clock::now();
  const int cat_status = std::system(("cat '" + materials + "'/* >/dev/null").c_str());
  const double read_once = Seconds(Clock::now() - start);

  std::printf("publishing %d scenes, %d songs of %d s, %d WAVE files\n", scenes, songs, seconds,
              effects);
  if (WIFEXITED(by_hand_status) && WEXITSTATUS(by_hand_status) == 0)
    std::printf(
        "  by hand, %s jobs (fluidsynth, lame, convert through xargs -P) %8.2f s; "
        "first publishing against it: ratio %.2f (at most 1.0)\n",
        jobs.c_str(), by_hand, first_time / by_hand);
  else
    std::printf("  by hand: skipped (fluidsynth, lame or ImageMagick's convert is missing)\n");
  if (cat_status == 0)
    std::printf(
        "  reading every material once (cat) %8.3f s; publishing again (one picture changed) "
        "against "
        "it: ratio "
        "%.1f (at most 5)\n",
        read_once, again_time / std::max(read_once, 1e-6));
  std::printf("  songs rendered alone        %8.2f s (one after another)\n", songs_alone);
  std::printf("  jobs                        %8d\n", DefaultPublishJobs());
  std::printf("  first publishing            %8.2f s  ratio %.2f (at most 1.5)\n", first_time,
              first_time / songs_alone);
  std::printf(
      "  again, one picture changed  %8.2f s  ratio %.3f (at most 0.2; %d converted, %d "
      "from the cache)\n",
      again_time, again_time / first_time, again.converted, again.cached);
  std::printf(
      "  published size              %8.1f MB of %.1f MB on disk: ratio %.3f (at most "
      "0.25)\n",
      published / 1e6, on_disk / 1e6, static_cast<double>(published) / on_disk);

  // The editor while it publishes afresh: the longest event of its loop.
  NoPrompts prompts;
  SetPrompts(&prompts);
  frmMain window;
  window.Load("");
  window.show();
  gScenes = request.scenes;
  gSettings = request.settings;
  ::setenv("XDG_CACHE_HOME", work.File("editor-cache").c_str(), 1);
  const std::string site = work.File("editor-site");
  frmPublish::SetFolderChooserForTesting([&site] { return QString::fromStdString(site); });
  QTest::qWait(300);
  auto* app = static_cast<TimingApplication*>(qApp);
  app->Reset();
  start = Clock::now();
  window.mnPublish->trigger();
  QTimer tick;  // keeps the loop turning as a user's input would
  tick.start(10);
  while (frmPublish::Current() != nullptr) QTest::qWait(5);
  const double editor_time = Seconds(Clock::now() - start);
  std::printf("  the editor publishing       %8.2f s  longest event %.1f ms (at most 50)\n",
              editor_time, app->LongestMs());
  frmPublish::SetFolderChooserForTesting({});
  SetPrompts(nullptr);
  return 0;
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  vemo::TimingApplication app(argc, argv);
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  if (argc > 1 && std::string(argv[1]) == "--photos") return vemo::RunPhotographs(false);
  const int status = vemo::Run(small);
  return status != 0 ? status : vemo::RunPhotographs(small);
}
