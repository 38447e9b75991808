// Window costs: one mouse move of a zone drag on a small and on a large picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "forms/frmpictu.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "support/tempdir.h"

namespace vemo {
namespace {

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
  window->RefreshPicture();
  window->RedrawZones();
  QApplication::processEvents();
  // Drag by the border band back and forth; each move is painted before the next.
  window->PictureMouseDown(Qt::LeftButton, 1500, 2000);
  int step = 0;
  for (auto _ : state) {
    int dx = (step++ % 20 < 10) ? 15 : -15;
    window->PictureMouseMove(window->mLastX + dx, window->mLastY + dx);
    QApplication::processEvents();
  }
  window->PictureMouseUp(Qt::LeftButton);
}
BENCHMARK(BM_ZoneDragMove)->Args({400, 300})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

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
