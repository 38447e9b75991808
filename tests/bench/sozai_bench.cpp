// The materials window on a folder of 2,000 bitmaps of 640 x 480 pixels: the first page against
// decoding and scaling only that page's bitmaps, a scroll step back to a page already seen, and
// the resident memory after scrolling through the whole folder. Each figure runs until the
// thumbnails, made off the user-interface thread, are all shown.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "forms/frmfold.h"
#include "forms/frmsozai.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/thumbnails.h"
#include "support/tempdir.h"

namespace vemo {
namespace {

constexpr int kFiles = 2000;
// A maximised window: 9 columns of 5 rows, 45 cells a page.
constexpr int kWidth = 1280, kHeight = 800;

testing::TempDir& Folder() {
  static testing::TempDir dir;
  return dir;
}

QString FileName(int i) { return QString("p%1.bmp").arg(i, 4, 10, QChar('0')); }

// Every bitmap differs, so that no decoder or cache can share work between them.
void MakeBitmaps() {
  QImage image(640, 480, QImage::Format_RGB32);
  for (int i = 0; i < kFiles; ++i) {
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 480);
    gradient.setColorAt(0, QColor::fromHsv(i * 7 % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(i * 13 % 360, 255, 90));
    painter.fillRect(image.rect(), gradient);
    painter.drawText(image.rect(), Qt::AlignCenter, FileName(i));
    painter.end();
    image.save(QString::fromStdString(Folder().File(FileName(i).toStdString())), "BMP");
  }
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

long gResidentAtStart = 0;

// Runs the loop until every cell shows its thumbnail, made off the user-interface thread.
void WaitForThumbnails(const frmSozai* window) {
  QTimer tick;  // wakes the loop now and then, so the check runs
  tick.start(10);
  while (window->ThumbnailsPending() > 0)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
}

// The window as the user gets it on the folder chosen before: shown, laid out and painted, with
// every thumbnail of the page.
frmSozai* Open() {
  frmSozai* window = frmSozai::ShowWindow();
  window->resize(kWidth, kHeight);
  QApplication::processEvents();
  WaitForThumbnails(window);
  return window;
}

// As if the program had never run: no thumbnail in memory or in the shared cache.
void ForgetThumbnails() {
  ThumbnailLoader::Instance()->ClearMemory();
  std::filesystem::remove_all(SharedThumbnailRoot().toStdString());
}

void Close(frmSozai* window) {
  delete window;
  QApplication::processEvents();
}

// The cell picture inside the item's border, where the thumbnail is drawn.
QSize CellPictureSize(const frmSozai* window) {
  return window->ImgObject[0]->contentsRect().size();
}

// The whole folder, scrolled a page at a time to its end; run first, so that the growth is
// measured from a process that has shown no window yet.
void BM_ResidentAfterWholeFolder(benchmark::State& state) {
  long grown = 0;
  for (auto _ : state) {
    frmSozai* window = Open();
    QScrollBar* bar = window->hscWork;
    while (bar->value() < bar->maximum()) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      WaitForThumbnails(window);
    }
    grown = ResidentBytes() - gResidentAtStart;
    Close(window);
  }
  state.counters["rss_growth_MB"] = static_cast<double>(grown) / (1024 * 1024);
}
BENCHMARK(BM_ResidentAfterWholeFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the first page cannot do without: read, decode and scale its bitmaps to the cell size.
void BM_DecodeAndScalePage(benchmark::State& state) {
  frmSozai* window = Open();
  const int page = window->mCapacity;
  const QSize size = CellPictureSize(window);
  const QString folder = QString::fromStdString(Folder().path());
  Close(window);
  for (auto _ : state) {
    for (int i = 0; i < page; ++i) {
      QImageReader reader(JoinNative(folder, FileName(i)));
      const QPixmap image = QPixmap::fromImage(reader.read());
      // Scaled as a stretching image control paints, the cheapest scaling that shows the cell.
      QImage scaled(size, QImage::Format_RGB32);
      QPainter painter(&scaled);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawPixmap(QRect(QPoint(0, 0), size), image);
      painter.end();
      QPixmap pixmap = QPixmap::fromImage(std::move(scaled));
      benchmark::DoNotOptimize(pixmap);
    }
  }
  state.counters["cells"] = page;
}
BENCHMARK(BM_DecodeAndScalePage)->Unit(benchmark::kMillisecond);

// A fresh window on the folder, in a program that has never shown it, until its first page is
// painted with every thumbnail.
void BM_FirstPage(benchmark::State& state) {
  int page = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetThumbnails();
    state.ResumeTiming();
    frmSozai* window = Open();
    page = window->mCapacity;
    state.PauseTiming();
    Close(window);
    state.ResumeTiming();
  }
  state.counters["cells"] = page;
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond);

// One column back and forth between two pages that have both been shown, painted each time.
void BM_RevisitStep(benchmark::State& state) {
  frmSozai* window = Open();
  QScrollBar* bar = window->hscWork;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  WaitForThumbnails(window);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  WaitForThumbnails(window);
  bool forward = true;
  for (auto _ : state) {
    bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
    WaitForThumbnails(window);
    forward = !forward;
  }
  Close(window);
}
BENCHMARK(BM_RevisitStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Thumbnails go to a cache of this run, never to the user's.
  vemo::testing::TempDir cache;
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path()));
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  benchmark::Initialize(&argc, argv);
  vemo::MakeBitmaps();
  vemo::frmFolder::Instance()->dirFolder->setPath(QString::fromStdString(vemo::Folder().path()));
  vemo::gResidentAtStart = vemo::ResidentBytes();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vemo::frmFolder::DestroyInstance();
  return 0;
}
