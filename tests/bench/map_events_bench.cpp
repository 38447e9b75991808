// The longest single event of the event loop while the scene map of the full scenario (every
// slot a jump) is opened and follows an edit: how long the editor stays frozen at worst. Each
// action is posted to the loop and the loop runs until the map shows the newest layout.
// Usage: map_events_bench [--smoke]   (--smoke: a few runs, for the test suite)
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/full_scenario.h"
#include "edit/edit.h"
#include "forms/frmmain.h"
#include "forms/frmmap.h"
#include "forms/frmsetti.h"
#include "platform/application.h"
#include "platform/thumbnails.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

bool gTimedOut = false;
bool gMissedTheBox = false;

// Runs the loop until the map (when open) shows the layout of the model and every thumbnail has
// come, then lets the last paint through.
bool Busy() {
#if __has_include("platform/maplayout.h")
  const frmMap* map = frmMap::Current();
  if (map != nullptr && map->LayoutPending()) return true;
#endif
  return !ThumbnailLoader::Instance()->idle();
}

void Settle() {
  if (!SettleWhile(Busy)) gTimedOut = true;
}

double Longest(const std::function<void()>& action) { return LongestEvent(action, Settle); }

void OpenMap() { frmMap::ShowWindow(); }
void CloseMap() {
  delete frmMap::Current();
  QCoreApplication::processEvents();
}

// One edit as the main window makes it: scene 1's first click zone jumps elsewhere.
void EditAJump() {
  static int step = 0;
  const int16_t target = static_cast<int16_t>(2 + step++ % 50);
  Edit("ジャンプ先", EditScope::Scene(1), [target] { gScenes[1].Zones[1].Jump = target; });
}

// A jump drawn from scene 1's box across the map and back onto it, as the mouse moves: each
// move is an event of its own, its paint another. Let go on the box it started from, the drag
// offers nothing.
void DragALine() {
  frmMap* map = frmMap::Current();
  if (!map) return;
  QWidget* area = map->viewMap->viewport();
  const QPoint from = map->viewMap->mapFromScene(map->NodeRect(1).center());
  if (map->viewMap->SceneAt(from) != 1) gMissedTheBox = true;
  const QPoint far(area->width() - 10, area->height() - 10);
  auto post = [area](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QCoreApplication::postEvent(
        area, new QMouseEvent(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, {}));
  };
  post(QEvent::MouseButtonPress, from, Qt::LeftButton);
  constexpr int kSteps = 40;
  for (int i = 1; i <= kSteps; ++i) {
    const int k = i <= kSteps / 2 ? i : kSteps - i;
    post(QEvent::MouseMove, from + (far - from) * k / (kSteps / 2), Qt::LeftButton);
  }
  post(QEvent::MouseButtonRelease, from, Qt::NoButton);
}

struct Figures {
  double open = 0, edit_with_map = 0, edit_without = 0, drag = 0;
};

Figures Measure(const testing::TempDir& dir, bool scattered, int runs) {
  EverySlotAJump(dir.path(), scattered, "scene.bmp");
  ModelReplaced();
  if (frmMain* main = MainWindow()) main->RefreshSceneLists();
  Settle();
  // Once before measuring: the module, Graphviz's plugins and the thumbnails are made at their
  // first use.
  Longest(OpenMap);
  CloseMap();
  Figures f;
  std::vector<double> open, with_map, without, drag;
  for (int i = 0; i < runs; ++i) {
    open.push_back(Longest(OpenMap));
    drag.push_back(Longest(DragALine));
    with_map.push_back(Longest(EditAJump));
    CloseMap();
    without.push_back(Longest(EditAJump));
  }
  f.open = Median(open);
  f.edit_with_map = Median(with_map);
  f.edit_without = Median(without);
  f.drag = Median(drag);
  return f;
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
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  image.save(QString::fromStdString(dir.File("scene.bmp")), "BMP");
  auto window = std::make_unique<frmMain>();
  window->Load("");
  window->show();
  const int runs = smoke ? 1 : 9;
  const Figures chained = Measure(dir, false, runs);
  const Figures scattered = Measure(dir, true, runs);

  std::printf("\nscene map of the full scenario, every slot a jump: longest single event, ms\n");
  std::printf("%-12s %10s %16s %16s %14s\n", "jumps", "opening", "edit, map open", "edit, no map",
              "drawing a jump");
  for (const auto& [what, f] : {std::pair{"chained", chained}, std::pair{"scattered", scattered}})
    std::printf("%-12s %10.2f %16.2f %16.2f %14.2f\n", what, f.open, f.edit_with_map,
                f.edit_without, f.drag);
  std::printf("\n");
  Target("an edit with the scattered map open against one with no map open",
         scattered.edit_with_map / scattered.edit_without, 1.5);
  Target("opening the map on the scattered scenario against the chained one",
         scattered.open / chained.open, 1.5);
  Target("the longest event of drawing a jump across the scattered map", scattered.drag, 16, "ms");

  CloseMap();
  window.reset();
  frmSetting::DestroyInstance();
  if (gMissedTheBox) {
    std::fprintf(stderr, "the drag did not start on scene 1's box\n");
    return 1;
  }
  if (gTimedOut) {
    std::fprintf(stderr, "the map never settled\n");
    return 1;
  }
  return 0;
}
