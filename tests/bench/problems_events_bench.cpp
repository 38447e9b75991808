// The longest single event of the event loop while the list of problems of the full scenario
// (every slot in use, no file on disk: some eight hundred findings) follows an edit, against the
// same edit with the list closed and against choosing a scene in the scene list. Each action is
// posted to the loop and the loop runs until the newest model has been checked and the files
// looked at. Also what copying the model for the check's worker costs the user-interface thread.
// Usage: problems_events_bench [--smoke]   (--smoke: one run, for the test suite)
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/full_scenario.h"
#include "edit/edit.h"
#include "forms/frmmain.h"
#include "forms/frmprob.h"
#include "forms/frmsetti.h"
#include "platform/application.h"
#include "platform/pictures.h"
#include "platform/thumbnails.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

bool gTimedOut = false;

bool Busy() {
  const frmProblems* problems = frmProblems::Current();
  if (problems != nullptr && problems->Pending()) return true;
  return !ThumbnailLoader::Instance()->idle() || !PictureCache::Instance()->idle();
}

// Until the newest model is checked, and then until the list's own follow-ups (its delayed
// layout of new lines, the window's layout after it) have run, so that none of them falls into
// the next action.
void Settle() {
  if (!SettleWhile(Busy)) gTimedOut = true;
  auto* app = static_cast<TimingApplication*>(qApp);
  for (int quiet = 0, i = 0; quiet < 2 && i < 100; ++i) {
    const long before = app->Delivered();
    QCoreApplication::processEvents();
    quiet = app->Delivered() == before ? quiet + 1 : 0;
  }
}

double Longest(const std::function<void()>& action) { return LongestEvent(action, Settle); }

// A zone moved: no finding changes.
void MoveAZone() {
  static int step = 0;
  const int16_t x = static_cast<int16_t>(15 * (step++ % 2));
  Edit("ゾーンの移動", EditScope::Scene(1), [x] { gScenes[1].Zones[1].X1 = x; });
}

// A jump of scene 1 loses its target and gets it back: a finding comes and goes.
void BreakAJump() {
  static int step = 0;
  const int16_t target = static_cast<int16_t>(step++ % 2 == 0 ? 0 : 2);
  Edit("ジャンプ先", EditScope::Scene(1), [target] { gScenes[1].Zones[3].Jump = target; });
}

// Microseconds per copy of the model for the check: of the scene an edit touched, or of all.
double CopyMicroseconds(bool every_scene) {
  ModelCopy copy;
  copy.Update();
  constexpr int kCopies = 2000;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCopies; ++i) {
    if (every_scene)
      copy.MarkAll();
    else
      copy.Mark({EditScope::Scene(1)});
    copy.Update();
  }
  return Ms(Clock::now() - start) * 1000 / kCopies;
}

void ChooseAScene() {
  static int step = 0;
  frmMain* main = MainWindow();
  const int index = 1 + step++ % 50;
  main->cmbScene->setCurrentIndex(index);
  main->ChooseScene(index);
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  using namespace vemo;
  const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
  testing::TempDir dir;
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir.File("cache")));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TimingApplication app(argc, argv);
  SetUpApplication(app);
  auto window = std::make_unique<frmMain>();
  window->Load("");
  window->show();
  BuildFullScenario(dir.path());
  gScenes[1].Zones[3].Command = CMD_JUMP;
  ModelReplaced();
  window->RefreshSceneLists();
  Settle();

  const int runs = smoke ? 1 : 25;
  std::vector<double> open, move_open, break_open, move_closed, break_closed, choose;
  // Once before measuring: the first opening makes what every later one finds.
  Longest([] { frmProblems::ShowWindow(); });
  delete frmProblems::Current();
  QCoreApplication::processEvents();
  for (int i = 0; i < runs; ++i) {
    open.push_back(Longest([] { frmProblems::ShowWindow(); }));
    move_open.push_back(Longest(MoveAZone));
    break_open.push_back(Longest(BreakAJump));
    choose.push_back(Longest(ChooseAScene));

    delete frmProblems::Current();
    QCoreApplication::processEvents();
    move_closed.push_back(Longest(MoveAZone));
    break_closed.push_back(Longest(BreakAJump));
  }
  const double copy_one = CopyMicroseconds(false), copy_all = CopyMicroseconds(true);
  const std::size_t found = [] {
    frmProblems* p = frmProblems::ShowWindow();
    Settle();
    return p->Problems().size();
  }();

  std::printf("\nlist of problems of the full scenario (%zu findings): longest single event, ms\n",
              found);
  std::printf("%-44s %10s %10s\n", "action", "list open", "no list");
  std::printf("%-44s %10.3f %10s\n", "opening the list", Median(open), "-");
  std::printf("%-44s %10.3f %10.3f\n", "an edit that changes no finding", Median(move_open),
              Median(move_closed));
  std::printf("%-44s %10.3f %10.3f\n", "an edit that adds or takes a finding", Median(break_open),
              Median(break_closed));
  std::printf("%-44s %10.3f %10s\n", "choosing a scene in the scene list", Median(choose), "-");
  std::printf("copying the model for the check: the scene edited %.2f us, every scene %.1f us\n",
              copy_one, copy_all);
  std::printf("\n");
  Target("an edit that changes no finding, list open, against that edit with no list",
         Median(move_open) / Median(move_closed), 1.5);
  Target("an edit that changes a finding, list open, against choosing a scene",
         Median(break_open) / Median(choose), 1.0);
  Target("opening the list against choosing a scene", Median(open) / Median(choose), 2.0);

  delete frmProblems::Current();
  window.reset();
  frmSetting::DestroyInstance();
  if (gTimedOut) {
    std::fprintf(stderr, "the list never settled\n");
    return 1;
  }
  return 0;
}
