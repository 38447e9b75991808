// The longest single event of the event loop during a test play: with a MIDI as its music
// against the same play without sound, the first play with sound of the run (the sound libraries
// and the font are loaded then) and a later one. Each play is started, left running while its
// sounds load and play, and closed with Esc, all through the event loop.
// The first play is one event of one run, which one preemption makes: it is taken in several runs
// of this program, and their median is the figure.
// Then the time from F5 to the music's start: the first play of a run whose sound was preloaded
// as the editor preloads it (once left alone for a second), a second before, against a later play.
// Usage: play_bench [--smoke]   (--smoke: one round, for the test suite)
//        play_bench --first     (one run's first play with a MIDI only, in ms)
//        play_bench --idle      (one run's F5 to the music, after an idle second, in ms)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "forms/frmplay.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/idle.h"
#include "platform/module.h"
#include "platform/soundmodule.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

TimingApplication* App() { return static_cast<TimingApplication*>(qApp); }

constexpr int kFirstPlayRuns = 5;
constexpr int kLaterPlays = 5;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// When the play was asked for and when its music started (0 until it has).
std::atomic<int64_t> gAsked{0}, gMusicStarted{0};

// A player as the editor's, that also notes when a music starts.
SoundPlayer* TimedPlayer() {
  auto* player = new SoundPlayer([]() -> std::unique_ptr<SoundEngine> {
    std::string error;
    const SoundModule* module = OpenModule<SoundModule>(&error);
    return module ? module->Create() : nullptr;
  });
  frmPlay::UseSoundPlayer(player);
  player->SetListener([](const SoundOutcome& outcome) {
    if (outcome.Music && outcome.Fault == SoundFault::None) {
      int64_t none = 0;
      gMusicStarted.compare_exchange_strong(none, Now());
    }
    QMetaObject::invokeMethod(
        qApp,
        [outcome] {
          if (frmPlay* play = frmPlay::Current()) play->SoundDone(outcome);
        },
        Qt::QueuedConnection);
  });
  return player;
}

// From F5 to the music's start of the last play, in ms; -1 when it did not start.
double MusicStartMs() {
  const int64_t started = gMusicStarted.load();
  return started ? (started - gAsked.load()) / 1e6 : -1;
}

// What would be heard: the samples that SDL's disk driver writes, in real time, to a file that
// is read as it grows. The first loud one after F5 is the first sample of the music.
class Listener {
 public:
  explicit Listener(std::string file) : file_(std::move(file)) {
    thread_ = std::thread([this] { Listen(); });
  }
  ~Listener() {
    quit_ = true;
    thread_.join();
  }
  void Reset() { heard_ = 0; }
  // From F5 to the first loud sample of the last play, in ms; -1 when none came.
  double HeardMs() const {
    const int64_t heard = heard_.load();
    return heard ? (heard - gAsked.load()) / 1e6 : -1;
  }

 private:
  void Listen() {
    std::FILE* f = nullptr;
    std::vector<int16_t> samples(1 << 14);
    while (!quit_) {
      if (!f) f = std::fopen(file_.c_str(), "rb");
      const std::size_t n = f ? std::fread(samples.data(), 2, samples.size(), f) : 0;
      if (f) std::clearerr(f);
      const int64_t now = Now();
      if (heard_ == 0 && gAsked != 0)
        for (std::size_t i = 0; i < n; ++i)
          if (samples[i] > 300 || samples[i] < -300) {
            heard_ = now;
            break;
          }
      if (n == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (f) std::fclose(f);
  }
  std::string file_;
  std::atomic<bool> quit_{false};
  std::atomic<int64_t> heard_{0};
  std::thread thread_;
};

void RunFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  QTimer tick;
  tick.start(5);
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// One play from scene 1 through the loop: its longest event from the start to the close.
double OnePlay(QWidget* owner) {
  App()->Reset();
  gMusicStarted = 0;
  QMetaObject::invokeMethod(
      qApp,
      [owner] {
        gAsked = Now();
        frmPlay::Play(1, owner);
      },
      Qt::QueuedConnection);
  RunFor(600);  // the sounds load and start meanwhile
  QMetaObject::invokeMethod(
      qApp,
      [] {
        if (frmPlay* play = frmPlay::Current()) {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, {});
          QApplication::sendEvent(play, &esc);
        }
      },
      Qt::QueuedConnection);
  RunFor(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return App()->LongestMs();
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  using namespace vemo;
  const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
  const bool first_only = argc > 1 && std::string(argv[1]) == "--first";
  const bool idle_only = argc > 1 && std::string(argv[1]) == "--idle";
  testing::TempDir dir;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (idle_only) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(dir.File("heard.raw")));
  }
  // A device that plays in real time without a sound card.
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  TimingApplication app(argc, argv);
  SetUpApplication(app);
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  // As the editor's, started as the editor does once it has started.
  SoundPlayer* player = TimedPlayer();

  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  picture.save(QString::fromStdString(dir.File("scene.bmp")), "BMP");
  std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/theme.mid", dir.File("theme.mid"));
  std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/door.wav", dir.File("door.wav"));
  auto scenario = [&](bool sound) {
    gScenes = {};
    gScenes[1].Picture = {dir.path(), "scene.bmp"};
    if (sound) {
      gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "theme.mid"}, 0, 0, 0, 0, 1};
      gScenes[1].Zones[ZONE_TIMER] = {CMD_WAVE, {dir.path(), "door.wav"}, 1, 0, 0, 0, 1};
    }
  };

  // The play without sound first, so that the first play with sound is the run's first sound.
  scenario(false);
  OnePlay(&owner);  // the play's window, fonts and styles are made at the first play
  scenario(true);
  if (idle_only) {
    // As the editor after its start-up: the sound preloaded once it is left alone for a second,
    // and the play a second after that.
    WhenIdle(1000, &owner, &frmPlay::PreloadSound);
    RunFor(2000);
    Listener listener(dir.File("heard.raw"));
    std::vector<double> heard, started;
    for (int play = 0; play < 1 + kLaterPlays; ++play) {
      listener.Reset();
      OnePlay(&owner);
      heard.push_back(listener.HeardMs());
      started.push_back(MusicStartMs());
    }
    // The first play's, then the later ones' medians.
    const std::vector<double> later_heard(heard.begin() + 1, heard.end());
    const std::vector<double> later_started(started.begin() + 1, started.end());
    std::printf("%.4f %.4f %.4f %.4f\n", heard[0], Median(later_heard), started[0],
                Median(later_started));
    player->Quit(500);
    return 0;
  }
  const double first = OnePlay(&owner);
  if (first_only) {
    std::printf("%.4f\n", first);
    player->Quit(500);
    return 0;
  }
  std::vector<double> with, without;
  for (int round = 0; round < (smoke ? 1 : 15); ++round) {
    scenario(true);
    with.push_back(OnePlay(&owner));
    scenario(false);
    without.push_back(OnePlay(&owner));
  }
  player->Quit(500);
  // More runs' first plays, each in a process of its own.
  // Each run's figures are its last line.
  auto runs = [&](const char* mode, int count, std::vector<std::vector<double>>* figures) {
    for (int run = 0; run < count; ++run) {
      const QByteArray command =
          "'" + QCoreApplication::applicationFilePath().toLocal8Bit() + "' " + mode;
      FILE* out = popen(command.constData(), "r");
      if (!out) continue;
      char line[256];
      double ms[4] = {-1, -1, -1, -1};
      while (std::fgets(line, sizeof line, out))
        std::sscanf(line, "%lf %lf %lf %lf", &ms[0], &ms[1], &ms[2], &ms[3]);
      // A sound that never came leaves its figure negative: the run is left out.
      if (pclose(out) != 0 || std::any_of(ms, ms + figures->size(), [](double v) { return v < 0; }))
        continue;
      for (std::size_t i = 0; i < figures->size(); ++i) (*figures)[i].push_back(ms[i]);
    }
  };
  std::vector<std::vector<double>> firsts{{first}};
  runs("--first", smoke ? 0 : kFirstPlayRuns - 1, &firsts);
  // Heard first, heard later, started first, started later.
  std::vector<std::vector<double>> idle(4);
  runs("--idle", smoke ? 1 : kFirstPlayRuns, &idle);
  const double later = Median(with), silent = Median(without);
  std::printf("test play, longest event (median of %zu plays each):\n", with.size());
  std::printf("  later play with a MIDI  %7.2f ms\n", later);
  std::printf("  play without sound      %7.2f ms\n", silent);
  std::printf("  ratio                   %7.2f\n", later / silent);
  std::printf("  first play with a MIDI  %7.2f ms (ratio %.2f), median of %zu runs\n",
              Median(firsts[0]), Median(firsts[0]) / silent, firsts[0].size());
  if (idle[0].empty()) return 0;
  std::printf(
      "F5 to the music, after an idle second with the sound preloaded (medians of %zu "
      "runs, each with %d later plays):\n",
      idle[0].size(), kLaterPlays);
  std::printf("  first sample heard: first play %7.2f ms, later %7.2f ms, ratio %.2f\n",
              Median(idle[0]), Median(idle[1]), Median(idle[0]) / Median(idle[1]));
  std::printf("  music started:      first play %7.2f ms, later %7.2f ms, ratio %.2f\n",
              Median(idle[2]), Median(idle[3]), Median(idle[2]) / Median(idle[3]));
  return 0;
}
