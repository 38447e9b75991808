// The longest single event of the event loop during a test play: with a MIDI as its music
// against the same play without sound, the first play with sound of the run (the sound libraries
// and the font are loaded then) and a later one. Each play is started, left running while its
// sounds load and play, and closed with Esc, all through the event loop.
// The first play is one event of one run, which one preemption makes: it is taken in several runs
// of this program, and their median is the figure.
// Usage: play_bench [--smoke]   (--smoke: one round, for the test suite)
//        play_bench --first     (one run's first play with a MIDI only, in ms)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/frmplay.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

TimingApplication* App() { return static_cast<TimingApplication*>(qApp); }

constexpr int kFirstPlayRuns = 5;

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
  QMetaObject::invokeMethod(
      qApp, [owner] { frmPlay::Play(1, owner); }, Qt::QueuedConnection);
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
  testing::TempDir dir;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A device that plays in real time without a sound card.
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  TimingApplication app(argc, argv);
  SetUpApplication(app);
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  // As the editor does once it has started.
  frmPlay::StartSoundPlayer();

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
  const double first = OnePlay(&owner);
  if (first_only) {
    std::printf("%.4f\n", first);
    return 0;
  }
  std::vector<double> with, without;
  for (int round = 0; round < (smoke ? 1 : 15); ++round) {
    scenario(true);
    with.push_back(OnePlay(&owner));
    scenario(false);
    without.push_back(OnePlay(&owner));
  }
  // More runs' first plays, each in a process of its own.
  std::vector<double> firsts{first};
  for (int run = 1; run < (smoke ? 1 : kFirstPlayRuns); ++run) {
    const QByteArray command =
        "'" + QCoreApplication::applicationFilePath().toLocal8Bit() + "' --first";
    FILE* out = popen(command.constData(), "r");
    if (!out) continue;
    // The figure is the last line.
    char line[256];
    double ms = -1;
    while (std::fgets(line, sizeof line, out)) std::sscanf(line, "%lf", &ms);
    if (pclose(out) == 0 && ms >= 0) firsts.push_back(ms);
  }
  const double later = Median(with), silent = Median(without);
  std::printf("test play, longest event (median of %zu plays each):\n", with.size());
  std::printf("  later play with a MIDI  %7.2f ms\n", later);
  std::printf("  play without sound      %7.2f ms\n", silent);
  std::printf("  ratio                   %7.2f\n", later / silent);
  std::printf("  first play with a MIDI  %7.2f ms (ratio %.2f), median of %zu runs\n",
              Median(firsts), Median(firsts) / silent, firsts.size());
  return 0;
}
