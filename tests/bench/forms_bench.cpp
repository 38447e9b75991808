// Window costs: one mouse move of a zone drag on a small and on a large picture, and what the
// undo history adds to an edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <memory>

#include "bench/full_scenario.h"
#include "edit/edit.h"
#include "forms/frmmain.h"
#include "forms/frmpictu.h"
#include "forms/frmsetti.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/recoverykeeper.h"
#include "recovery/recovery.h"
#include "support/tempdir.h"

namespace vemo {
namespace {

// The user's choice of a command in the main window, changing it each time, while the benchmark
// runs.
void ChooseCommandsWhileRunning(benchmark::State& state, QComboBox* commands) {
  int k = 0;
  for (auto _ : state) {
    int entry = (k++ % 2) ? CMD_JUMP : CMD_END;
    commands->setCurrentIndex(entry);
    emit commands->activated(entry);
    QApplication::processEvents();
  }
}

// Shows the scene's picture with its zones, and drags by the press at (x, y) back and forth
// while the benchmark runs; each move is painted before the next.
void DragBackAndForth(benchmark::State& state, frmPicture* window, int x, int y) {
  window->RefreshPicture();
  while (window->PicturePending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window->RedrawZones();
  QApplication::processEvents();
  window->PictureMouseDown(Qt::LeftButton, x, y);
  int step = 0;
  for (auto _ : state) {
    int dx = (step++ % 20 < 10) ? 15 : -15;
    window->PictureMouseMove(window->mLastX + dx, window->mLastY + dx);
    QApplication::processEvents();
  }
  window->PictureMouseUp(Qt::LeftButton);
}

void BM_ZoneDragMove(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  testing::TempDir dir;
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), QLinearGradient(0, 0, width, height));
  painter.end();
  image.save(QString::fromStdString(dir.File("big.bmp")), "BMP");
  NewProject();
  gScenes[1].Picture = {dir.path(), "big.bmp"};
  gCurScene = 1;
  gCurZone = 1;
  gScenes[1].Zones[1] = {CMD_END, {}, 1500, 1500, 3000, 3000, 1};
  auto window = std::make_unique<frmPicture>();
  window->show();
  DragBackAndForth(state, window.get(), 1500, 2000);  // by the border band
}
BENCHMARK(BM_ZoneDragMove)->Args({400, 300})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The history's cost: the same edits of the full scenario in the main window, with the history
// (argument 1) and without it (0).
struct FullEditor {
  explicit FullEditor(bool history) {
    SetHistoryLimit(history ? DEFAULT_HISTORY_STEPS : 0);
    window = std::make_unique<frmMain>();
    window->Load("");
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(QString::fromStdString(dir.File("scene.bmp")), "BMP");
    BuildFullScenario(dir.path(), "scene.bmp");
    ModelReplaced();
    window->show();
    window->RefreshSceneLists();
    QApplication::processEvents();
  }
  ~FullEditor() {
    window.reset();
    frmSetting::DestroyInstance();
    SetHistoryLimit(DEFAULT_HISTORY_STEPS);
  }
  testing::TempDir dir;
  std::unique_ptr<frmMain> window;
};

// The recovery copy's cost to the user-interface thread: the same edit of the full scenario
// without a copy (0), and with a copy after every edit (1: the model snapshot and the hand-over
// to the worker, whose writes are not waited for).
void BM_EditCommandRecovery(benchmark::State& state) {
  FullEditor editor(false);
  std::unique_ptr<RecoveryKeeper> keeper;
  if (state.range(0)) {
    keeper = std::make_unique<RecoveryKeeper>(editor.dir.File("state/vemo/recovery"));
    keeper->SetDelaysForTesting(0, 0);
  }
  ChooseCommandsWhileRunning(state, editor.window->cmbCommand);
  if (keeper) keeper->WaitForWorker();
}
BENCHMARK(BM_EditCommandRecovery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The snapshot alone, as the copy takes it on the user-interface thread.
void BM_RecoverySnapshot(benchmark::State& state) {
  testing::TempDir dir;
  BuildFullScenario(dir.path());
  for (auto _ : state) benchmark::DoNotOptimize(TakeSnapshot());
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMicrosecond);

void BM_EditCommand(benchmark::State& state) {
  FullEditor editor(state.range(0) != 0);
  ChooseCommandsWhileRunning(state, editor.window->cmbCommand);
  state.counters["steps"] = static_cast<double>(UndoSteps());
}
BENCHMARK(BM_EditCommand)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The settings dialog's Ok keeps a step of the whole model's size to compare.
void BM_EditSettingsOk(benchmark::State& state) {
  FullEditor editor(state.range(0) != 0);
  int k = 0;
  for (auto _ : state) {
    frmSetting* dialog = frmSetting::ShowDialog();
    dialog->txtTitle->setText(QString::number(k++));
    dialog->cmdOk->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_EditSettingsOk)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_EditZoneDragMove(benchmark::State& state) {
  FullEditor editor(state.range(0) != 0);
  gCurZone = 1;
  const Zone& z = gScenes[gCurScene].Zones[1];
  DragBackAndForth(state, editor.window->PictureWindow(), z.X1, z.Y1 + 20);
}
BENCHMARK(BM_EditZoneDragMove)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
