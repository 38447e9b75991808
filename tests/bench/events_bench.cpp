// The longest single event of the event loop while the author works with the materials window
// and its folder chooser: how long the editor stays frozen at worst. Every action is posted to
// the loop as the platform would deliver it, and the loop runs until the window shows all its
// thumbnails. The folders are made here, in a temporary folder, from hard links.
// Usage: events_bench [--smoke | --scenes | --changes]   (--smoke: tiny folders, for the test
//        suite; --scenes: only choosing scenes in the main window; --changes: only the first
//        reading of the many files and a folder that changes)
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/full_scenario.h"
#include "edit/edit.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmpictu.h"
#include "forms/frmsozai.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/pictures.h"
#include "platform/thumbnails.h"
#include "support/tempdir.h"
#include "tests/bench/timingapp.h"

namespace vemo {
namespace {

TimingApplication* App() { return static_cast<TimingApplication*>(qApp); }

bool gTimedOut = false;

// Runs the loop until the materials window (when given) shows every thumbnail and no worker is
// busy, then lets the last paint through.
void Settle(const frmSozai* window) {
  QTimer tick;  // wakes the loop now and then, so the check below runs
  tick.start(20);
  QElapsedTimer timer;
  timer.start();
  ThumbnailLoader* loader = ThumbnailLoader::Instance();
  while (!((!window || (window->ThumbnailsPending() == 0 && !window->Rereading())) &&
           loader->idle() && DirList::ReadersIdle())) {
    if (timer.elapsed() > 600000) {
      gTimedOut = true;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();
}

// Posts an action to the loop and runs it there; returns the time until everything settled.
double Run(const std::function<void()>& action, const std::function<frmSozai*()>& window,
           bool settle = true) {
  const Clock::time_point start = Clock::now();
  QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  if (settle) Settle(window());
  return Ms(Clock::now() - start);
}

frmSozai* Sozai() { return frmSozai::Current(); }
frmSozai* NoWindow() { return nullptr; }

struct Sizes {
  int few_files, many_files;
  int large_count;
  QSize large, small;
  int few_dirs, many_dirs;
  int columns, pages, drag_moves;
};

// One bitmap, and hard links to it under the names p00000.bmp, ...
QString MakeBitmaps(const std::string& folder, int count, QSize size) {
  std::filesystem::create_directories(folder);
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, Qt::yellow);
  gradient.setColorAt(1, Qt::darkBlue);
  painter.fillRect(image.rect(), gradient);
  painter.end();
  const std::string first = folder + "/p00000.bmp";
  image.save(QString::fromStdString(first), "BMP");
  char name[32];
  for (int i = 1; i < count; ++i) {
    std::snprintf(name, sizeof name, "/p%05d.bmp", i);
    std::filesystem::create_hard_link(first, folder + name);
  }
  return QString::fromStdString(folder);
}

QString MakeSubfolders(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/d%05d", i);
    std::filesystem::create_directory(folder + name);
  }
  return QString::fromStdString(folder);
}

struct Figures {
  QString what;
  double enter = 0, ok = 0, resize = 0, column = 0, page = 0, drag = 0, reopen = 0, restart = 0;
  double enter_event = 0, read_once = 0;
  double first_ms = 0, reopen_ms = 0, restart_ms = 0;
};

double ReadOnceMs(const QString& folder) {
  QStringList dirs, files;
  const Clock::time_point start = Clock::now();
  ReadFolder(folder, &dirs, &files, nullptr);
  return Ms(Clock::now() - start);
}

void Close() {
  Sozai()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Settle(nullptr);
}

void Show1280() {
  frmSozai* w = frmSozai::ShowWindow();
  w->resize(1280, 800);
}

// The materials window on folder: chosen in the chooser, enlarged, scrolled, reopened and
// opened again by a new run of the program.
Figures Materials(const QString& what, const QString& folder, const QString& empty,
                  const Sizes& sizes) {
  Figures f;
  f.what = what;
  frmFolder* chooser = frmFolder::Instance();
  // Start: the window at its own size on a folder without materials.
  chooser->dirFolder->setPath(empty);
  chooser->cmdOk->click();
  frmSozai::ShowWindow()->resize(574, 187);
  Settle(Sozai());
  ThumbnailLoader::Instance()->ClearMemory();
  chooser->show();
  Settle(nullptr);

  App()->Reset();
  Clock::time_point start = Clock::now();
  // Opened as the user opens it: read on a worker.
  Run([&] { chooser->dirFolder->openInBackground(folder, {}); }, NoWindow);
  f.enter_event = Ms(Clock::now() - start);
  f.enter = App()->LongestMs();
  f.read_once = ReadOnceMs(folder);

  App()->Reset();
  Run([&] { chooser->cmdOk->click(); }, Sozai);
  f.ok = App()->LongestMs();

  App()->Reset();
  f.first_ms = Run([] { Sozai()->resize(1280, 800); }, Sozai);
  f.resize = App()->LongestMs();

  QScrollBar* bar = Sozai()->hscWork;
  App()->Reset();
  for (int i = 0; i < sizes.columns; ++i)
    Run([bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, Sozai);
  f.column = App()->LongestMs();

  App()->Reset();
  for (int i = 0; i < sizes.pages; ++i)
    Run([bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, Sozai);
  f.page = App()->LongestMs();

  // The thumb dragged across the whole folder, a move every 10 ms, then released.
  App()->Reset();
  bar->setSliderDown(true);
  for (int i = 0; i <= sizes.drag_moves; ++i) {
    const int position = static_cast<int>(static_cast<long long>(bar->maximum()) * i /
                                          std::max(1, sizes.drag_moves));
    Run([bar, position] { bar->setSliderPosition(position); }, Sozai, false);
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  bar->setSliderDown(false);
  Settle(Sozai());
  f.drag = App()->LongestMs();

  // Closed by its close box and shown again, as large as before.
  Close();
  App()->Reset();
  f.reopen_ms = Run(Show1280, Sozai);
  f.reopen = App()->LongestMs();

  // A new run of the program: nothing in memory, the shared cache on disk.
  Close();
  ThumbnailLoader::Instance()->ClearMemory();
  App()->Reset();
  f.restart_ms = Run(Show1280, Sozai);
  f.restart = App()->LongestMs();
  Close();
  return f;
}

// Each sequence runs kRuns times, each with a cache of its own; the median of each figure is
// reported, so that one preemption on a shared machine does not make the figure.
constexpr int kRuns = 3;
int gCacheNumber = 0;

void FreshCache(const testing::TempDir& dir) {
  qputenv("XDG_CACHE_HOME",
          QByteArray::fromStdString(dir.File("cache" + std::to_string(++gCacheNumber))));
}

Figures MedianMaterials(const testing::TempDir& dir, const QString& what, const QString& folder,
                        const QString& empty, const Sizes& sizes) {
  std::vector<Figures> runs;
  for (int i = 0; i < kRuns; ++i) {
    FreshCache(dir);
    runs.push_back(Materials(what, folder, empty, sizes));
  }
  Figures m;
  m.what = what;
  for (double Figures::*field :
       {&Figures::enter, &Figures::ok, &Figures::resize, &Figures::column, &Figures::page,
        &Figures::drag, &Figures::reopen, &Figures::restart, &Figures::enter_event,
        &Figures::read_once, &Figures::first_ms, &Figures::reopen_ms, &Figures::restart_ms}) {
    std::vector<double> values;
    for (const Figures& r : runs) values.push_back(r.*field);
    m.*field = Median(values);
  }
  return m;
}

// The window on a folder that another program writes into once every period: the longest event
// from each new file until the window lists it and its page is drawn again.
double FolderChanges(const QString& folder, const QString& empty, int changes, int period_ms) {
  // The window first, then its folder chosen, as an author chooses it from the window.
  Show1280();
  frmFolder* chooser = frmFolder::Instance();
  chooser->dirFolder->setPath(empty);
  chooser->cmdOk->click();
  chooser->dirFolder->setPath(folder);
  chooser->cmdOk->click();
  Settle(Sozai());
  const std::string first = folder.toStdString() + "/p00000.bmp";
  std::vector<double> longest;
  for (int i = 0; i < changes; ++i) {
    QElapsedTimer period;
    period.start();
    App()->Reset();
    // Sorted before the others, so that the page in sight changes too.
    char name[32];
    std::snprintf(name, sizeof name, "/a%05d.bmp", i);
    std::filesystem::create_hard_link(first, folder.toStdString() + name);
    QTimer tick;
    tick.start(20);
    QElapsedTimer wait;
    wait.start();
    while (!Sozai()->Files().contains(QString(name + 1))) {
      if (wait.elapsed() > 60000) {
        gTimedOut = true;
        break;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Settle(Sozai());
    longest.push_back(App()->LongestMs());
    while (period.elapsed() < period_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  for (int i = 0; i < changes; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/a%05d.bmp", i);
    std::filesystem::remove(folder.toStdString() + name);
  }
  Close();
  return *std::max_element(longest.begin(), longest.end());
}

struct ChooserFigures {
  QString what;
  double enter = 0, leave = 0;
};

ChooserFigures Subfolders(const QString& what, const QString& folder) {
  frmFolder* chooser = frmFolder::Instance();
  const QString parent = ParentFolder(folder);
  chooser->dirFolder->setPath(parent);
  chooser->show();
  Settle(nullptr);
  ChooserFigures f;
  f.what = what;
  std::vector<double> enter, leave;
  for (int i = 0; i < kRuns; ++i) {
    App()->Reset();
    Run([&] { chooser->dirFolder->openInBackground(folder, {}); }, NoWindow);
    enter.push_back(App()->LongestMs());
    App()->Reset();
    Run([&] { chooser->dirFolder->openInBackground(parent, {}); }, NoWindow);
    leave.push_back(App()->LongestMs());
  }
  f.enter = Median(enter);
  f.leave = Median(leave);
  chooser->hide();
  return f;
}

// Choosing scenes in the main window on the full scenario: the longest event until the picture
// window shows the scene's picture, for a large and for a small one, each decoded afresh; and the
// resident memory with the small and with the large picture shown.
struct SceneFigures {
  double big = 0, small = 0;
  double resident_small_mb = 0, resident_big_mb = 0;
  QSize window, screen;
};

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

SceneFigures ChooseScenes(const testing::TempDir& dir, QSize large) {
  auto save = [&dir](const char* name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(dir.File(name)), "BMP");
  };
  save("scene.bmp", {640, 480}, Qt::darkGreen);
  save("big.bmp", large, Qt::darkBlue);
  save("small.bmp", {400, 300}, Qt::darkRed);
  frmMain window;
  window.Load("");
  BuildFullScenario(dir.path(), "scene.bmp");
  gScenes[2].Picture = {dir.path(), "big.bmp"};
  gScenes[3].Picture = {dir.path(), "small.bmp"};
  ModelReplaced();
  window.show();
  window.RefreshSceneLists();
  QTimer tick;  // wakes the loop now and then, so the check below runs
  tick.start(20);
  auto settle = [&window] {
    while (!window.StartupDone() || !PictureCache::Instance()->idle())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
  };
  auto pick = [&window](int i) {
    window.cmbScene->setCurrentIndex(i);
    emit window.cmbScene->activated(i);
  };
  settle();
  std::vector<double> big, small;
  SceneFigures f;
  for (int i = 0; i < kRuns; ++i) {
    for (auto [index, into] : {std::pair{1, &big}, std::pair{2, &small}}) {
      pick(0);
      settle();
      PictureCache::Instance()->Clear();
      if (index == 1) f.resident_small_mb = ResidentMb();
      App()->Reset();
      Run([&pick, index = index] { pick(index); }, NoWindow, false);
      settle();
      into->push_back(App()->LongestMs());
      if (index == 1) {
        f.resident_big_mb = ResidentMb();
        f.window = window.PictureWindow()->frameGeometry().size();
        f.screen = window.PictureWindow()->screen()->size();
      }
    }
  }
  f.big = Median(big);
  f.small = Median(small);
  return f;
}

void PrintScenes(const SceneFigures& scenes, const QString& large_size) {
  std::printf(
      "choosing a scene of the full scenario, longest event until its picture is shown: %s %.2f "
      "ms, 400 x 300 %.2f ms\nresident memory with the small / the large scene shown: %.1f / "
      "%.1f MB; the picture window %d x %d on a screen of %d x %d\n\n",
      large_size.toUtf8().constData(), scenes.big, scenes.small, scenes.resident_small_mb,
      scenes.resident_big_mb, scenes.window.width(), scenes.window.height(), scenes.screen.width(),
      scenes.screen.height());
  Target("choosing the large scene against a small one, longest event", scenes.big / scenes.small,
         1.5);
  Target("the picture window within the screen",
         scenes.window.width() <= scenes.screen.width() &&
                 scenes.window.height() <= scenes.screen.height()
             ? 1
             : 2,
         1, "(1 = yes)");
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  using namespace vemo;
  const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
  const bool scenes_only = argc > 1 && std::string(argv[1]) == "--scenes";
  const bool changes_only = argc > 1 && std::string(argv[1]) == "--changes";
  testing::TempDir dir;
  // Thumbnails go to caches of this run, never to the user's.
  FreshCache(dir);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TimingApplication app(argc, argv);
  SetUpApplication(app);

  const Sizes sizes =
      smoke ? Sizes{5, 50, 3, {400, 300}, {120, 90}, 10, 100, 2, 2, 5}
            : Sizes{500, 50000, 45, {4000, 3000}, {120, 90}, 1000, 50000, 20, 10, 100};
  if (scenes_only) {
    ChooseScenes(dir, sizes.large);  // once for the fonts, styles and threads
    PrintScenes(ChooseScenes(dir, sizes.large), "4000 x 3000");
    return 0;
  }
  const QString empty = MakeSubfolders(dir.File("empty"), 0);
  if (changes_only) {
    const QString few = MakeBitmaps(dir.File("few"), sizes.few_files, sizes.small);
    const QString many = MakeBitmaps(dir.File("many"), sizes.many_files, sizes.small);
    Materials("warm-up", few, empty, sizes);
    const Figures first = MedianMaterials(dir, "many", many, empty, sizes);
    std::vector<double> changing;
    for (int i = 0; i < kRuns; ++i) changing.push_back(FolderChanges(many, empty, 5, 1000));
    const double change = Median(changing);
    std::printf("%d bitmaps: first reading (OK) %.2f ms, changing once a second %.2f ms\n",
                sizes.many_files, first.ok, change);
    Target("many files: a change of the folder against its first reading (OK)", change / first.ok,
           1);
    Target("many files changing once a second, longest event", change, 16, "ms");
    frmFolder::DestroyInstance();
    return gTimedOut ? 1 : 0;
  }
  std::printf("making the folders in %s ...\n", dir.path().c_str());
  const QString large = MakeBitmaps(dir.File("large"), sizes.large_count, sizes.large);
  const QString small45 = MakeBitmaps(dir.File("small45"), sizes.large_count, sizes.small);
  const QString few = MakeBitmaps(dir.File("few"), sizes.few_files, sizes.small);
  const QString many = MakeBitmaps(dir.File("many"), sizes.many_files, sizes.small);
  const QString few_dirs = MakeSubfolders(dir.File("fewdirs/in"), sizes.few_dirs);
  const QString many_dirs = MakeSubfolders(dir.File("manydirs/in"), sizes.many_dirs);

  auto label = [](int n, const char* kind) { return QString("%1 %2").arg(n).arg(kind); };
  // Once through everything before measuring: fonts, glyphs, styles and the pool's threads are
  // made at their first use.
  FreshCache(dir);
  Materials("warm-up", few, empty, sizes);
  Subfolders("warm-up", few_dirs);
  std::vector<Figures> rows;
  const QString large_size = QString("%1 x %2").arg(sizes.large.width()).arg(sizes.large.height());
  rows.push_back(
      MedianMaterials(dir, label(sizes.large_count, "bitmaps ") + large_size, large, empty, sizes));
  rows.push_back(
      MedianMaterials(dir, label(sizes.large_count, "bitmaps 120 x 90"), small45, empty, sizes));
  rows.push_back(
      MedianMaterials(dir, label(sizes.few_files, "bitmaps 120 x 90"), few, empty, sizes));
  rows.push_back(
      MedianMaterials(dir, label(sizes.many_files, "bitmaps 120 x 90"), many, empty, sizes));
  std::vector<double> changing;
  for (int i = 0; i < kRuns; ++i)
    changing.push_back(FolderChanges(many, empty, smoke ? 2 : 5, smoke ? 200 : 1000));
  const double change = Median(changing);
  const SceneFigures scenes = ChooseScenes(dir, sizes.large);
  const ChooserFigures dirs_few = Subfolders(label(sizes.few_dirs, "subfolders"), few_dirs);
  const ChooserFigures dirs_many = Subfolders(label(sizes.many_dirs, "subfolders"), many_dirs);

  std::printf("\nlongest single event, ms\n");
  std::printf("%-26s %8s %8s %8s %8s %8s %8s %8s %8s\n", "materials folder", "enter", "OK",
              "1280x800", "column", "page", "drag", "reopen", "restart");
  for (const Figures& f : rows)
    std::printf("%-26s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n",
                f.what.toUtf8().constData(), f.enter, f.ok, f.resize, f.column, f.page, f.drag,
                f.reopen, f.restart);
  std::printf("\nfirst page complete, ms: first showing (after enlarging) / reopened / next run\n");
  for (const Figures& f : rows)
    std::printf("%-26s %8.2f %8.2f %8.2f\n", f.what.toUtf8().constData(), f.first_ms, f.reopen_ms,
                f.restart_ms);
  std::printf("\nfolder chooser, longest event, ms: enter / leave\n");
  for (const ChooserFigures& f : {dirs_few, dirs_many})
    std::printf("%-26s %8.2f %8.2f\n", f.what.toUtf8().constData(), f.enter, f.leave);
  std::printf(
      "\nopening the folder of %d bitmaps in the chooser: longest event %.2f ms, until shown "
      "%.2f ms; reading and sorting it once: %.2f ms\n\n",
      sizes.many_files, rows[3].enter, rows[3].enter_event, rows[3].read_once);

  const Figures& big = rows[0];
  const Figures& small = rows[1];
  const double big_worst = std::max(
      {big.enter, big.ok, big.resize, big.column, big.page, big.drag, big.reopen, big.restart});
  const double small_worst = std::max({small.enter, small.ok, small.resize, small.column,
                                       small.page, small.drag, small.reopen, small.restart});
  Target("large bitmaps against small ones, longest event", big_worst / small_worst, 2);
  Target("large bitmaps, longest event", big_worst, 50, "ms");
  const Figures& f500 = rows[2];
  const Figures& f50k = rows[3];
  Target("many files against few, scroll by column", f50k.column / f500.column, 2);
  Target("many files against few, scroll by page", f50k.page / f500.page, 2);
  Target("many files against few, thumb drag", f50k.drag / f500.drag, 2);
  Target("opening the many files, longest event against reading and sorting them once",
         f50k.enter / f50k.read_once, 0.5);
  Target("entering many subfolders against few", dirs_many.enter / dirs_few.enter, 60);
  std::printf("\nthe folder of %d bitmaps changing once a second, longest event: %.2f ms\n\n",
              sizes.many_files, change);
  Target("many files: a change of the folder against its first reading (OK)", change / f50k.ok, 1);
  Target("many files changing once a second, longest event", change, 16, "ms");
  PrintScenes(scenes, large_size);
  Target("large bitmaps: reopened window, first page against first showing",
         big.reopen_ms / big.first_ms, 0.1);
  Target("large bitmaps: next run, first page against first showing", big.restart_ms / big.first_ms,
         0.1);

  frmFolder::DestroyInstance();
  if (gTimedOut) {
    std::fprintf(stderr, "a thumbnail never came\n");
    return 1;
  }
  return 0;
}
