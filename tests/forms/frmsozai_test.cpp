/*
 * Drives the materials window frmSozai through its widgets, keyboard and mouse, and checks what
 * its cells show and pass on. A typical test fills a folder under dir, opens the window on it with
 * OpenOn, acts, and compares VisibleNames, the pictures and the scroll bar with expected values.
 * Thumbnails come from the shared ThumbnailLoader instance on worker threads, so tests pause it,
 * wait for it and compare its decode counter by difference. Drags and program starts are caught by
 * runners that a test must install before it presses or double-clicks a cell. The SharedThumbnails
 * tests point the cache folder into dir, and MaterialsByKeys adds the main window, so that a key
 * in a cell can be followed into gScenes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "edit/edit.h"
#include "platform/folders.h"
#include "platform/thumbnails.h"
#include "platform/twips.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

using MaterialsWindow = WindowTest;

// The grid's origin and the cell size are in twips, and the sum is converted only once, so that
// expected positions round as a single conversion does. Cell (0, 0) is at 180 and 780 twips, 12
// and 52 pixels at 15 twips per pixel.
QPoint CellTopLeft(int column, int row) {
  return TwipsRect(180 + column * frmSozai::CELL_WIDTH, 780 + row * frmSozai::CELL_HEIGHT, 0, 0)
      .topLeft();
}

// Client sizes in pixels at 15 twips per pixel. The item area starts 645 twips down (the bar
// and two pixels); the scroll bar takes 18 pixels, 270 twips.
TEST_F(MaterialsWindow, LaysOutWholeRowsAndNearestColumns) {
  // The field maximum is compared only when bar is true; in the other rows its 0 is a filler.
  struct Case {
    const char* what;
    int files, width, height;
    int columns, rows;
    bool bar;
    int maximum;
  };
  // The maxima agree with files / rows, rounded down, minus columns plus 1. For 7 files in 1 row
  // and 3 columns that is 7 - 3 + 1 = 5; for 6 files in 2 x 2 it is 3 - 2 + 1 = 2; for 5 files it
  // is 2 - 2 + 1 = 1. The first two rows differ by one file only: the seventh brings the bar,
  // whose 18 pixels cost the second row.
  const Case cases[] = {
      {"as many files as cells: no bar", 6, 423, 310, 3, 2, false, 0},
      {"one more: the bar takes a row", 7, 423, 310, 3, 1, true, 5},
      {"2 x 2 with the bar, 6 files", 6, 282, 325, 2, 2, true, 2},
      {"2 x 2 with the bar, 5 files", 5, 282, 325, 2, 2, true, 1},
      {"3.4 cells wide", 0, 479, 310, 3, 2, false, 0},
      {"3.6 cells wide", 0, 508, 310, 4, 2, false, 0},
      {"too small, one file: one cell", 1, 60, 60, 1, 1, true, 1},
      {"too small, no file", 0, 60, 60, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The position of the case in the table names its folder, so no case sees the files of
    // another.
    QString folder = MakeFolder(dir.File(std::to_string(&c - cases)), Sounds(c.files));
    frmSozai* w = OpenOn(folder, c.width, c.height);
    // 645 twips are 43 pixels. The value holds for each size in the table, even when no cell fits.
    EXPECT_EQ(w->mItemTop, 645);
    EXPECT_EQ(w->mColumns, c.columns);
    EXPECT_EQ(w->mRows, c.rows);
    EXPECT_EQ(w->hscWork->isVisible(), c.bar);
    if (c.bar) {
      EXPECT_EQ(w->hscWork->maximum(), c.maximum);
      EXPECT_EQ(w->hscWork->pageStep(), c.columns);
      // The bar lies along the bottom edge over the full width: for a height of 310 it starts at
      // 292.
      EXPECT_EQ(w->hscWork->geometry(), QRect(0, c.height - 18, c.width, 18));
    }
    EXPECT_EQ(w->hscWork->value(), 0);
    // Down each column first, then the next column.
    const int shown = std::min(c.files, c.columns * c.rows);
    // Stops here on a wrong count, because the loop below indexes the item arrays up to shown.
    ASSERT_EQ(VisibleNames(w).size(), shown);
    for (int k = 0; k < shown; ++k) {
      EXPECT_EQ(w->lblObject[k]->text(), Q(Sounds(c.files)[k]));
      // With 2 rows, item 3 belongs in column 3 / 2 = 1 and row 3 % 2 = 1. When nothing fits, rows
      // is 0, but shown is then 0 too and the division is not reached.
      EXPECT_EQ(w->ImgObject[k]->pos(), CellTopLeft(k / c.rows, k % c.rows)) << k;
      EXPECT_EQ(w->ImgObject[k]->tag(), w->lblObject[k]->text());
    }
    // Without this the next case would begin with this window's items and size instead of a new
    // window.
    delete w;
  }
}

// One step moves the view by a column, which is two files here: after 2 steps the first cell shows
// file 2 * 2 = 4, m04.mid.
TEST_F(MaterialsWindow, ScrollsOneColumnAStep) {
  struct Case {
    int files, steps;
    QStringList names;
  };
  // At the last position of 6 files the second column is empty; with 5 files the last page
  // shows the third to the fifth file.
  const Case cases[] = {
      {6, 2, {"m04.mid", "m05.mid"}},
      {5, 1, {"m02.mid", "m03.mid", "m04.mid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    frmSozai* w = OpenOn(MakeFolder(dir.File(std::to_string(c.files)), Sounds(c.files)), 282, 325);
    // Going through the slider's own action tests the step size as well; setting the value
    // directly would pass by it.
    for (int i = 0; i < c.steps; ++i)
      w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w->hscWork->value(), w->hscWork->maximum());
    EXPECT_EQ(VisibleNames(w), c.names);
    // Scrolling puts other files into the items and leaves the items where they are.
    EXPECT_EQ(w->ImgObject[0]->pos(), CellTopLeft(0, 0));
    delete w;
  }
}

TEST_F(MaterialsWindow, ReusesItemsAndStartsANewFolderAtItsFirstCell) {
  frmSozai* w = OpenOn(MakeFolder(dir.File("large"), Sounds(8)), 282, 325);
  w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(VisibleNames(w), QStringList({"m02.mid", "m03.mid", "m04.mid", "m05.mid"}));
  // Four cells fit, so four items exist although the folder has eight files.
  EXPECT_EQ(w->mLoaded, 4);

  // The new folder is chosen as a user does it, with the path set in the chooser and then OK,
  // while the window stays open and scrolled by one column.
  frmFolder* chooser = frmFolder::Instance();
  chooser->show();
  ASSERT_TRUE(chooser->dirFolder->setPath(MakeFolder(dir.File("small"), {"a.wav", "b.bmp"})));
  chooser->cmdOk->click();

  EXPECT_EQ(w->hscWork->value(), 0);
  EXPECT_FALSE(w->hscWork->isVisible());
  EXPECT_EQ(VisibleNames(w), QStringList({"a.wav", "b.bmp"}));
  EXPECT_EQ(w->ImgObject[0]->pos(), CellTopLeft(0, 0));
  // The items of the larger folder stay, hidden.
  EXPECT_EQ(w->mLoaded, 4);
  // Checked before item 3 is touched, since a shorter array would make the next lines read past
  // its end.
  ASSERT_EQ(w->ImgObject.size(), 4u);
  EXPECT_FALSE(w->ImgObject[3]->isVisible());
  EXPECT_FALSE(w->lblObject[3]->isVisible());
}

TEST_F(MaterialsWindow, ShowsThumbnailsTheSoundPicturesAndAStandInForABadBitmap) {
  const std::string folder = dir.File("pictures");
  std::filesystem::create_directories(folder);
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(Q(folder + "/a.bmp")));
  WriteBytes(folder + "/b.bmp", "not a bitmap");
  // The capitals in d.WAV check that the kind of a file does not depend on the case of its suffix.
  MakeFolder(folder, {"c.mid", "d.WAV"});
  frmSozai* w = OpenOn(Q(folder), 900, 187);

  ASSERT_EQ(VisibleNames(w), QStringList({"a.bmp", "b.bmp", "c.mid", "d.WAV"}));
  EXPECT_EQ(w->ImgObject[0]->picture().toImage().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_TRUE(SameImage(w->ImgObject[1]->picture().toImage(), QImage(":/vemo/nopicture.png")));
  EXPECT_TRUE(SameImage(w->ImgObject[2]->picture().toImage(), w->ImgMidi->picture().toImage()));
  EXPECT_TRUE(SameImage(w->ImgObject[3]->picture().toImage(), w->ImgWave->picture().toImage()));
  // Two empty pictures might also compare as equal, so the comparison with ImgMidi counts only if
  // that picture exists.
  EXPECT_FALSE(w->ImgMidi->picture().isNull());
  // Every picture is stretched to the cell picture size.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w->ImgObject[k]->size(), QSize(121, 92)) << k;
}

// Detail finer than a cell pixel, where one way of scaling differs from another.
QImage DetailedPicture(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  // Each line runs from x at the top to width - x at the bottom, so the slopes change across the
  // picture and cross near its middle.
  for (int x = 0; x < width; x += 7) painter.drawLine(x, 0, width - x, height);
  painter.drawText(image.rect(), Qt::AlignCenter, "p0001.bmp");
  return image;
}

// An 8-bit bitmap whose pixels use indexes far past its two-colour palette, as damaged files do.
std::string IndexesPastThePalette() {
  // The pixels start after a 14-byte file header, a 40-byte info header and two palette entries of
  // 4 bytes: 14 + 40 + 8 = 62. A width of 64 one-byte pixels is a multiple of 4, so the rows need
  // no padding; another width might.
  const int width = 64, height = 48, palette = 2, offset = 14 + 40 + 4 * palette;
  std::string bytes;
  // Writes the low byte first, as the bitmap format wants: put(62, 4) gives 3E 00 00 00. With a
  // size of 2 the upper half of the value is dropped.
  auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  bytes += "BM";
  put(offset + width * height, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(width, 4);
  put(height, 4);
  put(1, 2);
  put(8, 2);
  put(0, 4);
  put(width * height, 4);
  put(2835, 4);
  put(2835, 4);
  put(palette, 4);
  put(0, 4);
  // Palette entries are stored as blue, green, red and a spare byte, so with the low byte first
  // this one is blue and the next is green.
  put(0x000000FF, 4);
  put(0x0000FF00, 4);
  // Only indexes 0 and 1 exist. Odd pixels use 0 and even ones 200 to 248, for example 200, 0,
  // 202, 0 at the start, so good and bad indexes stand side by side in each row.
  for (int i = 0; i < width * height; ++i) bytes += static_cast<char>(i % 2 ? 0 : 200 + i % 50);
  return bytes;
}

// Compares two routes to the same cell: the reduced picture the window keeps, and a second control
// that stretches the full bitmap when it paints. The detailed bitmap shows a difference in
// scaling, the damaged one a difference in how bad palette indexes are read.
TEST_F(MaterialsWindow, KeepsACellSizedThumbnailThatLooksLikeTheStretchedBitmap) {
  const std::string folder = dir.File("big");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(DetailedPicture(640, 480, Qt::yellow).save(Q(folder + "/a.bmp")));
  WriteBytes(folder + "/b.bmp", IndexesPastThePalette());
  frmSozai* w = OpenOn(Q(folder), 900, 187);

  for (int k = 0; k < 2; ++k) {
    ImageControl* item = w->ImgObject[k];
    SCOPED_TRACE(item->tag().toStdString());
    // The kept picture has to match the area inside the border exactly; at another size the
    // control would scale it a second time.
    EXPECT_EQ(item->picture().size(), item->contentsRect().size()) << "not the whole bitmap";
    // Set up with the same border and geometry as the cell, so that the two grabs differ only if
    // the pictures do. It is a child of w but lives on the stack, and goes at the end of each
    // round, before the window.
    ImageControl stretched(w);
    stretched.setStretch(true);
    stretched.setBorder(true);
    stretched.setGeometry(item->geometry());
    const QImage full(JoinNative(w->lblFolder->text(), item->tag()));
    ASSERT_FALSE(full.isNull());
    stretched.setPicture(QPixmap::fromImage(full));
    EXPECT_TRUE(SameImage(item->grab().toImage(), stretched.grab().toImage()));
  }
}

QImage Filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A thumbnail kept in memory must not outlive the state of the file it was made from. The cases
// change the time alone, the size alone, or turn a failed read into a good one, which shows that a
// failure is not remembered for good either.
TEST_F(MaterialsWindow, AChangedBitmapShowsItsNewPictureWhenItsPageIsShownAgain) {
  using Clock = std::filesystem::file_time_type::clock;
  struct Case {
    const char* what;
    bool readable_before;
    QSize after;
    bool keep_time;  // the same modification time, only the size tells
  };
  const Case cases[] = {
      {"same size, later time", true, {40, 30}, false},
      {"other size, same time", true, {60, 30}, true},
      {"unreadable, then a bitmap", false, {40, 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.File(std::to_string(&c - cases));
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/a.bmp";
    if (c.readable_before)
      ASSERT_TRUE(Filled({40, 30}, Qt::red).save(Q(file)));
    else
      WriteBytes(file, "not a bitmap");
    // An explicit time an hour back leaves room for a later one and makes the result independent
    // of how fast the test runs.
    const auto before = Clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(file, before);
    frmSozai* w = OpenOn(Q(folder), 900, 187);
    const QImage first = w->ImgObject[0]->picture().toImage();

    // Shown again unchanged: the same picture.
    w->ShowPage(0);
    ASSERT_TRUE(WaitForThumbnails(w));
    EXPECT_TRUE(SameImage(w->ImgObject[0]->picture().toImage(), first));

    ASSERT_TRUE(Filled(c.after, Qt::blue).save(Q(file)));
    // Saving has just set the time to now, so it is set again here: back to the old value, where
    // only the file's size can tell, or one second later.
    std::filesystem::last_write_time(file, c.keep_time ? before : before + std::chrono::seconds(1));
    w->ShowPage(0);
    ASSERT_TRUE(WaitForThumbnails(w));
    EXPECT_EQ(w->ImgObject[0]->picture().toImage().pixelColor(1, 1), QColor(Qt::blue));
    delete w;
  }
}

// Bitmaps of one colour each, named p0.bmp, p1.bmp, ...
std::vector<QColor> MakeColouredBitmaps(const std::string& folder, int n) {
  std::filesystem::create_directories(folder);
  std::vector<QColor> colours;
  for (int i = 0; i < n; ++i) {
    // The trip through rgb() matters: QColor compares unequal when one colour is held as HSV and
    // the other as RGB, and pixelColor gives RGB. The hues step by 50 degrees, so i = 0 to 5 gives
    // 0 to 250, all different.
    colours.push_back(QColor(QColor::fromHsv(i * 50 % 360, 255, 200).rgb()));
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns one.
    EXPECT_TRUE(
        Filled({64, 48}, colours.back()).save(Q(folder + "/p" + std::to_string(i) + ".bmp")));
  }
  return colours;
}

TEST_F(MaterialsWindow, ShowsNamesAtOnceAndEachThumbnailInItsOwnCellWhenReady) {
  const std::string folder = dir.File("p");
  const std::vector<QColor> colours = MakeColouredBitmaps(folder, 6);
  ThumbnailLoader* loader = ThumbnailLoader::Instance();
  // Paused before the window opens, so that its requests stay queued and the state before the
  // first thumbnail can be examined for as long as needed.
  loader->SetPaused(true);
  frmSozai* w = OpenOn(Q(folder), 282, 325, false);  // 2 x 2 cells and the bar

  // Before any thumbnail: names, a plain picture, and a cell that drags and opens its file.
  ASSERT_EQ(VisibleNames(w), QStringList({"p0.bmp", "p1.bmp", "p2.bmp", "p3.bmp"}));
  EXPECT_EQ(w->ThumbnailsPending(), 4);
  const QImage loading = w->ImgObject[0]->picture().toImage();
  EXPECT_EQ(loading.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_FALSE(SameImage(loading, QImage(":/vemo/nopicture.png")));
  std::vector<MaterialDrag> drags;
  // Takes the place of the real drag, which would run its own event loop and wait for a drop.
  // IgnoreAction reports that nothing accepted it.
  SetDragRunnerForTesting([&](QDrag& drag) {
    MaterialDrag m;
    EXPECT_TRUE(ReadMaterialMime(drag.mimeData(), &m));
    drags.push_back(m);
    return Qt::IgnoreAction;
  });
  std::vector<QString> started;
  SetLauncherForTesting([&](Program, const QString& path) {
    started.push_back(path);
    return true;
  });
  QTest::mousePress(w->ImgObject[1], Qt::LeftButton);
  QTest::mouseDClick(w->ImgObject[1], Qt::LeftButton);
  // The double click sends presses of its own, which can start further drags, so only the first
  // one is looked at.
  ASSERT_FALSE(drags.empty());
  EXPECT_EQ(drags[0], (MaterialDrag{w->lblFolder->text(), "p1.bmp", KIND_BITMAP}));
  EXPECT_EQ(started, std::vector<QString>({Q(folder + "/p1.bmp")}));

  // One column on before anything was made: p0 and p1 are out of sight and never decoded; what
  // comes lands in the cell that shows its file, wherever it was asked for.
  const int decodes = loader->decodes();
  w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(VisibleNames(w), QStringList({"p2.bmp", "p3.bmp", "p4.bmp", "p5.bmp"}));
  loader->SetPaused(false);
  ASSERT_TRUE(WaitForThumbnails(w));
  // Waits for the loader as well as for the window: a needless decode of p0 or p1 would not be
  // pending in any cell, but would still be counted below.
  ASSERT_TRUE(QTest::qWaitFor([loader] { return loader->idle(); }, 20000));
  EXPECT_EQ(loader->decodes() - decodes, 4);
  // After one step cell k shows file k + 2. The pixel check ties each picture to its file, not to
  // the cell that first asked for it.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(w->ImgObject[k]->picture().toImage().pixelColor(5, 5), colours[k + 2]) << k;

  // Back again: p0 and p1 are made now, p2 and p3 come from memory at once.
  loader->SetPaused(true);
  w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w->ThumbnailsPending(), 2);
  EXPECT_EQ(w->ImgObject[2]->picture().toImage().pixelColor(5, 5), colours[2]);
  loader->SetPaused(false);
  ASSERT_TRUE(WaitForThumbnails(w));
  EXPECT_EQ(w->ImgObject[0]->picture().toImage().pixelColor(5, 5), colours[0]);
}

// Each test of the shared cache has a cache folder of its own.
class SharedThumbnails : public MaterialsWindow {
 protected:
  void SetUp() override {
    MaterialsWindow::SetUp();
    // Kept so that TearDown can put it back; the environment belongs to the whole process and
    // would otherwise carry over into later tests.
    saved_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir.File("cache")));
  }
  void TearDown() override {
    // The base class cleans up first, while the variable still points to this test's cache.
    MaterialsWindow::TearDown();
    qputenv("XDG_CACHE_HOME", saved_);
  }
  // The window closed and the program started again: nothing is kept in memory.
  frmSozai* Restart(const QString& folder) {
    // Works without an open window too, since deleting a null pointer does nothing. With the
    // memory cleared, the pictures can come only from the cache folder or the bitmaps.
    delete frmSozai::Current();
    ThumbnailLoader::Instance()->ClearMemory();
    return OpenOn(folder, 900, 187);
  }
  QByteArray saved_;
};

TEST_F(SharedThumbnails, AreWrittenForTheNextRunAndShownWithoutDecodingAgain) {
  const std::string folder = dir.File("p");
  const std::vector<QColor> colours = MakeColouredBitmaps(folder, 2);
  const QString file = Q(folder + "/p0.bmp");
  ThumbnailLoader* loader = ThumbnailLoader::Instance();
  const int decodes = loader->decodes();
  frmSozai* w = OpenOn(Q(folder), 900, 187);
  ASSERT_EQ(loader->decodes() - decodes, 2);

  const QString shared = SharedThumbnailPath(file);
  // Shows that the changed environment variable has taken effect, so that the test does not write
  // into the user's real cache.
  EXPECT_TRUE(shared.startsWith(Q(dir.File("cache/thumbnails/normal/"))));
  const QImage thumb(shared, "png");
  ASSERT_FALSE(thumb.isNull());
  EXPECT_EQ(thumb.size(), QSize(64, 48)) << "small pictures are kept whole";
  // Simple joining gives the right URI only while the path has no characters that need escaping;
  // the tests further down build it with QUrl.
  EXPECT_EQ(thumb.text("Thumb::URI"), "file://" + file);
  EXPECT_EQ(thumb.text("Thumb::MTime"),
            QString::number(QFileInfo(file).lastModified().toSecsSinceEpoch()));
  // Qt's permission flags are hexadecimal digits, not octal ones: 0x0070 stands for the group and
  // 0x0007 for others, so the owner's bits are left out.
  EXPECT_EQ(QFileInfo(shared).permissions() & 0x0077, 0) << "private to the user";
  // One file for each of the two bitmaps; a temporary file left behind would make it three.
  EXPECT_EQ(QDir(QFileInfo(shared).path()).entryList(QDir::Files).size(), 2)
      << "nothing half written is left";

  // The same window again in this run: at once, from memory, even with every worker held.
  w->close();
  // Closing only marks the window for deletion. It has to be gone before ShowWindow, or the old
  // window with its pictures could be shown again.
  DeletePendingWindows();
  loader->SetPaused(true);
  w = frmSozai::ShowWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ThumbnailsPending(), 0);
  EXPECT_EQ(w->ImgObject[1]->picture().toImage().pixelColor(5, 5), colours[1]);
  loader->SetPaused(false);

  // The next run: from the shared cache, not from the bitmaps.
  w = Restart(Q(folder));
  // Still the two decodes of the first opening, although Restart has emptied the memory.
  EXPECT_EQ(loader->decodes() - decodes, 2);
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(w->ImgObject[k]->picture().toImage().pixelColor(5, 5), colours[k]) << k;
}

TEST_F(SharedThumbnails, AnotherProgramsThumbnailIsUsedAndAStaleOneReplaced) {
  const std::string folder = dir.File("p");
  std::filesystem::create_directories(folder);
  const QString file = Q(folder + "/big.bmp");
  ASSERT_TRUE(Filled({640, 480}, Qt::red).save(file));
  const QString shared = SharedThumbnailPath(file);
  QDir().mkpath(QFileInfo(shared).path());
  struct Case {
    const char* what;
    // Seconds added to the file's real time in the thumbnail's stamp: 0 matches the file, -60
    // claims a state one minute older.
    qint64 mtime_offset;
    QColor shown;
  };
  const Case cases[] = {
      {"of the file as it is", 0, Qt::green},
      {"of an older state of the file", -60, Qt::red},
  };
  ThumbnailLoader* loader = ThumbnailLoader::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Green, while the bitmap is red, so the colour in the cell tells which of the two was read.
    // 128 x 96 keeps the 4 to 3 shape of 640 x 480.
    QImage other = Filled({128, 96}, Qt::green);
    const qint64 mtime = QFileInfo(file).lastModified().toSecsSinceEpoch();
    other.setText("Thumb::URI", QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    other.setText("Thumb::MTime", QString::number(mtime + c.mtime_offset));
    ASSERT_TRUE(other.save(shared, "png"));
    const int decodes = loader->decodes();
    frmSozai* w = Restart(Q(folder));
    EXPECT_EQ(w->ImgObject[0]->picture().toImage().pixelColor(5, 5), c.shown);
    // Red means that the bitmap itself was read, which must cost exactly one decode; green must
    // cost none.
    EXPECT_EQ(loader->decodes() - decodes, c.shown == Qt::red ? 1 : 0);
    // A stale thumbnail is replaced by one of the file as it is.
    EXPECT_EQ(QImage(shared, "png").text("Thumb::MTime"), QString::number(mtime));
  }
}

// The shared cache is input like any other: what another program (or another user) left there
// is used only when it can be what it claims.
TEST_F(SharedThumbnails, AreUsedOnlyFromTheUsersOwnFoldersAndWithinTheirSize) {
  const std::string folder = dir.File("p");
  std::filesystem::create_directories(folder);
  const QString file = Q(folder + "/big.bmp");
  ASSERT_TRUE(Filled({640, 480}, Qt::red).save(file));
  const QString shared = SharedThumbnailPath(file);
  const std::string shared_native = shared.toStdString();
  // The path ends in thumbnails/normal/ and the file name, so normal is the folder for this size
  // and root is the thumbnails folder above it. Both are spoilt in turn below.
  const QString normal = QFileInfo(shared).path(), root = QFileInfo(normal).path();
  // Address and time match the bitmap, so a refusal can only come from what a case changes: the
  // size, the kind of file or the folder.
  auto thumbnail = [&](QSize size) {
    QImage t = Filled(size, Qt::green);
    t.setText("Thumb::URI", QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    t.setText("Thumb::MTime", QString::number(QFileInfo(file).lastModified().toSecsSinceEpoch()));
    return t;
  };
  // Builds the file in memory, so that it can be cut short, or compared byte for byte later.
  auto png = [&](QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    thumbnail(size).save(&buffer, "png");
    return bytes.toStdString();
  };
  // Smaller than 128 x 96, so a thumbnail of the normal size is large enough for it.
  const QSize cell(100, 75);

  // An entry that cannot be a thumbnail of this size is passed over and replaced.
  struct Entry {
    const char* what;
    std::function<void()> make;
  };
  // The last two entries would never finish if simply read: opening a FIFO waits for a writer, and
  // /dev/zero has no end.
  const Entry entries[] = {
      {"larger than its folder's size",
       [&] {
         WriteBytes(shared_native, png({300, 225}));
       }},
      {"a truncated PNG",
       [&] {
         const std::string whole = png({128, 96});
         WriteBytes(shared_native, whole.substr(0, whole.size() / 2));
       }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(shared_native.c_str(), 0600), 0); }},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", shared_native); }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    QDir().mkpath(normal);
    // Clears what the previous case left, since mkfifo and create_symlink fail on an existing
    // name. For a link, the link itself goes and not its target.
    std::filesystem::remove(shared_native);
    e.make();
    bool decoded = false;
    // Called directly, without the window and the loader, so no picture kept in memory can stand
    // in for the one on disk.
    const QImage shown = MakeThumbnail(file, cell, &decoded);
    EXPECT_TRUE(decoded);
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    const QFileInfo replaced(shared);
    // isFile follows links, so a link to an ordinary file would pass without the second condition.
    EXPECT_TRUE(replaced.isFile() && !replaced.isSymLink());
    EXPECT_EQ(QImage(shared, "png").size(), QSize(128, 96));
  }

  // A folder that someone else may write to, or that is someone else's, is not used at all: its
  // thumbnail is not read, and none is written there.
  struct Folder {
    const char* what;
    // Returns the result of the system call, 0 when it worked, or -2 when the case cannot be set
    // up by this user.
    std::function<int()> spoil;
  };
  const Folder folders[] = {
      {"the size's folder writable by others", [&] { return ::chmod(normal.toUtf8(), 0777); }},
      {"the cache writable by its group", [&] { return ::chmod(root.toUtf8(), 0770); }},
      {"the size's folder of another user",
       [&] { return ::geteuid() == 0 ? ::chown(normal.toUtf8(), 65534, 65534) : -2; }},
  };
  for (const Folder& f : folders) {
    SCOPED_TRACE(f.what);
    ::chmod(root.toUtf8(), 0700);
    ::chmod(normal.toUtf8(), 0700);
    (void)!::chown(normal.toUtf8(), ::geteuid(), ::getegid());
    // The loop first restores owner and modes, then writes a good thumbnail and sees it used. Only
    // then is the folder spoilt, so the folder alone can explain the change from green to red.
    const std::string good = png({128, 96});
    WriteBytes(shared_native, good);
    ASSERT_TRUE(MakeThumbnail(file, cell).pixelColor(5, 5) == QColor(Qt::green));
    const int spoilt = f.spoil();
    if (spoilt == -2) continue;  // only root can give a folder away
    ASSERT_EQ(spoilt, 0);
    bool decoded = false;
    EXPECT_EQ(MakeThumbnail(file, cell, &decoded).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(decoded);
    // The file must still hold the same bytes: a newly made thumbnail here would mean that
    // something was written into the refused folder.
    EXPECT_EQ(ReadBytes(shared_native), good);
  }
  ::chmod(root.toUtf8(), 0700);
  ::chmod(normal.toUtf8(), 0700);
}

TEST_F(MaterialsWindow, AThumbnailWorkerThatHangsDoesNotHoldUpTheEnd) {
  const std::string folder = dir.File("p");
  MakeColouredBitmaps(folder, 1);
  // A loader of its own, because it is deleted in the middle of the test and the shared instance
  // has to live on.
  auto* loader = new ThumbnailLoader;
  std::promise<void> begun, release;
  std::shared_future<void> released = release.get_future().share();
  // Tells when the worker has let go. After token.reset() only copies of the hook hold the int, so
  // worker_holds expires once the last copy is destroyed.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> worker_holds = token;
  // The future is captured by copy, so the worker can wait on it whatever becomes of the loader.
  // begun can be set only once, a second time throws, which is why a single thumbnail is
  // requested.
  loader->SetWorkHookForTesting([&begun, released, token] {
    begun.set_value();
    released.wait();
  });
  token.reset();
  bool got = false;
  QObject::connect(loader, &ThumbnailLoader::ready, [&got] { got = true; });
  loader->Request(Q(folder + "/p0.bmp"), QSize(64, 48));
  // Makes sure that the worker is inside the hook before the loader is deleted; otherwise there
  // might be nothing to wait for.
  begun.get_future().wait();
  QElapsedTimer clock;
  clock.start();
  delete loader;
  // Deleting may wait for a while but must give up on the blocked worker. The factor of 5 leaves
  // room for a slow machine.
  EXPECT_LT(clock.elapsed(), 5 * ThumbnailLoader::kExitWaitMs);
  // The worker goes on, and ends without touching the loader that is gone.
  release.set_value();
  // Checks every 10 milliseconds, up to 500 times, so a worker that never ends fails the test
  // after about 5 seconds instead of hanging it.
  for (int i = 0; i < 500 && !worker_holds.expired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(worker_holds.expired());
  // Gives a queued ready signal the chance to arrive, so that the check of got covers late
  // delivery too.
  QCoreApplication::processEvents();
  EXPECT_FALSE(got);
}

TEST_F(MaterialsWindow, PressStartsADragThatCarriesTheMaterial) {
  frmSozai* w = OpenOn(MakeFolder(dir.File("ソザイ"), {"a.bmp", "b.mid", "c.wav"}), 900, 187);
  struct Started {
    MaterialDrag material;
    QObject* source;
    QImage no_drop, drop_allowed;
  };
  std::vector<Started> drags;
  SetDragRunnerForTesting([&](QDrag& drag) {
    Started s;
    EXPECT_TRUE(ReadMaterialMime(drag.mimeData(), &s.material));
    s.source = drag.source();
    // The drag itself never runs here, so the cursors are taken from the QDrag: one for a place
    // that refuses the drop, one for a place that takes it.
    s.no_drop = drag.dragCursor(Qt::IgnoreAction).toImage();
    s.drop_allowed = drag.dragCursor(Qt::CopyAction).toImage();
    drags.push_back(s);
    return Qt::IgnoreAction;
  });

  QTest::mousePress(w->ImgObject[1], Qt::RightButton);
  EXPECT_TRUE(drags.empty()) << "only the left button drags";

  QTest::mousePress(w->ImgObject[1], Qt::LeftButton);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].material, (MaterialDrag{w->lblFolder->text(), "b.mid", KIND_MIDI}));
  EXPECT_TRUE(w->lblFolder->text().endsWith("ソザイ"));
  EXPECT_EQ(drags[0].source, w->ImgObject[1]);
  EXPECT_TRUE(SameImage(drags[0].no_drop, w->imgSabo->picture().toImage()));
  EXPECT_TRUE(SameImage(drags[0].drop_allowed, w->imgDrop->picture().toImage()));
  // Without this, the same picture in both roles could satisfy the two comparisons above.
  EXPECT_FALSE(SameImage(drags[0].no_drop, drags[0].drop_allowed));
  // The tag carries the index of the pressed cell after a space, and changes with the next press.
  EXPECT_EQ(w->imgSabo->tag(), " 1");

  QTest::mousePress(w->ImgObject[2], Qt::LeftButton);
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_EQ(drags[1].material.kind, KIND_WAVE);
  EXPECT_EQ(w->imgSabo->tag(), " 2");
}

TEST_F(MaterialsWindow, DoubleClickOpensTheFileOfTheCellInItsProgram) {
  const QString folder = MakeFolder(dir.File("m"), {"a.bmp", "b.mid", "c.wav", "d.bmp", "e.mid"});
  frmSozai* w = OpenOn(folder, 282, 325);  // 2 x 2 cells and the bar
  std::vector<std::pair<Program, QString>> started;
  SetLauncherForTesting([&](Program p, const QString& path) {
    started.emplace_back(p, path);
    return true;
  });
  // A double click also contains presses, and each could start a real drag if no runner were set.
  SetDragRunnerForTesting([](QDrag&) { return Qt::IgnoreAction; });

  QTest::mouseDClick(w->ImgObject[0], Qt::LeftButton);
  QTest::mouseDClick(w->ImgObject[1], Qt::LeftButton);
  // One column on, cell 1 holds the fourth file.
  w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // After one step cell 1 stands for file 1 * 2 + 1 = 3, which is d.bmp. The window has to look up
  // the file now shown, not the one the cell had first.
  QTest::mouseDClick(w->ImgObject[1], Qt::LeftButton);
  const std::vector<std::pair<Program, QString>> expected = {
      {Program::Paint, folder + "/a.bmp"},
      {Program::MediaPlayer, folder + "/b.mid"},
      {Program::Paint, folder + "/d.bmp"},
  };
  EXPECT_EQ(started, expected);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MaterialsWindow, AProgramThatCannotStartIsReportedWithThePath) {
  const QString folder = MakeFolder(dir.File("m"), {"a.wav"});
  frmSozai* w = OpenOn(folder);
  // Returning false stands for a program that could not be started, so nothing is launched and the
  // failure path runs.
  SetLauncherForTesting([](Program, const QString&) { return false; });
  SetDragRunnerForTesting([](QDrag&) { return Qt::IgnoreAction; });
  QTest::mouseDClick(w->ImgObject[0], Qt::LeftButton);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find((folder + "/a.wav").toStdString()), std::string::npos);
  EXPECT_EQ(VisibleNames(w), QStringList({"a.wav"}));
}

TEST_F(MaterialsWindow, ComesBackAfterItsCloseBoxOnTheFolderLastBrowsed) {
  const QString a = MakeFolder(dir.File("a"), {"x.bmp"});
  const QString b = MakeFolder(dir.File("b"), {"y.mid"});
  frmSozai* w = OpenOn(a);
  frmFolder* chooser = frmFolder::Instance();
  chooser->show();
  ASSERT_TRUE(chooser->dirFolder->setPath(b));
  // Cancel takes the chooser's list back to folder a, as the next line checks, yet b is still
  // remembered as the last folder browsed.
  chooser->cmdCancel->click();
  ASSERT_EQ(chooser->filFolder->entry(0), "x.bmp");

  w->close();
  DeletePendingWindows();
  // Makes sure that ShowWindow has to build a new window, as the old one would simply keep its
  // folder.
  ASSERT_EQ(frmSozai::Current(), nullptr);

  w = frmSozai::ShowWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->lblFolder->text(), b);
  EXPECT_EQ(VisibleNames(w), QStringList({"y.mid"}));
}

// The bar is 41 pixels high, with its last line just below at y = 41, so the item area can start
// at 43. The right edge is 2 pixels wide and begins at 700 - 2 = 698.
TEST_F(MaterialsWindow, TopBarFollowsTheWidth) {
  frmSozai* w = OpenOn(MakeFolder(dir.File("m"), {}), 700, 200);
  EXPECT_EQ(w->shpBack->geometry(), QRect(0, 0, 700, 41));
  EXPECT_EQ(w->LinBorder[1]->geometry(), QRect(0, 0, 700, 2));
  EXPECT_EQ(w->LinBorder[2]->geometry(), QRect(698, 0, 2, 41));
  EXPECT_EQ(w->LinBorder[3]->geometry(), QRect(0, 40, 700, 1));
  EXPECT_EQ(w->LinBorder[4]->geometry(), QRect(0, 41, 700, 1));
  EXPECT_EQ(w->LinBorder[4]->colour(), QColor(Qt::black));
}

// Nothing but the folder's own change tells the window: no activation, no new choice.
TEST_F(MaterialsWindow, AFileMadeRemovedOrRewrittenInTheFolderShowsWithinASecond) {
  struct Case {
    const char* what;
    // An ASSERT that fails in one of these functions leaves only that function; the test goes on
    // and the wait below then reports the change as missing.
    std::function<void(const std::string& folder)> change;
    QStringList names;
    QColor first;  // the colour of the first cell afterwards
  };
  const Case cases[] = {
      {"a new bitmap",
       [](const std::string& f) {
         ASSERT_TRUE(Filled({40, 30}, Qt::green).save(Q(f + "/c.bmp")));
       },
       {"a.bmp", "b.mid", "c.bmp"},
       Qt::red},
      {"a removed file",
       [](const std::string& f) { std::filesystem::remove(f + "/b.mid"); },
       {"a.bmp"},
       Qt::red},
      // Within the second of the first picture, at its size: only the nanoseconds tell.
      {"a bitmap written over in place",
       [](const std::string& f) {
         ASSERT_TRUE(Filled({40, 30}, Qt::blue).save(Q(f + "/a.bmp")));
       },
       {"a.bmp", "b.mid"},
       Qt::blue},
      {"a bitmap replaced by a rename",
       [](const std::string& f) {
         // The format is named because the suffix .tmp does not tell it. The rename then puts a
         // finished file in place in one step, with no half-written a.bmp to be seen.
         ASSERT_TRUE(Filled({40, 30}, Qt::blue).save(Q(f + "/new.tmp"), "BMP"));
         std::filesystem::rename(f + "/new.tmp", f + "/a.bmp");
       },
       {"a.bmp", "b.mid"},
       Qt::blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.File(std::to_string(&c - cases));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Filled({40, 30}, Qt::red).save(Q(folder + "/a.bmp")));
    MakeFolder(folder, {"b.mid"});
    frmSozai* w = OpenOn(Q(folder), 900, 187);
    // Lets the window finish reading the folder first, so that a reread still under way from
    // opening cannot be taken for the answer to the change.
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Rereading(); }, 5000));
    ASSERT_EQ(VisibleNames(w), QStringList({"a.bmp", "b.mid"}));

    QElapsedTimer timer;
    timer.start();
    c.change(folder);
    // Names, pending thumbnails and colour are checked together, as the names can be right while
    // the old picture is still shown.
    auto shown = [&] {
      return VisibleNames(w) == c.names && w->ThumbnailsPending() == 0 &&
             w->ImgObject[0]->picture().toImage().pixelColor(5, 5) == c.first;
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, 1000)) << VisibleNames(w).join(",").toStdString();
    EXPECT_LT(timer.elapsed(), 1000);
    // The chooser's list, which the window reads, holds the folder's files again too.
    EXPECT_EQ(frmFolder::Instance()->filFolder->entries(), c.names);
    delete w;
  }
}

TEST_F(MaterialsWindow, KeepsItsPlaceInTheStripWhenTheFolderChanges) {
  const std::string folder = dir.File("m");
  MakeFolder(folder, Sounds(9));
  frmSozai* w = OpenOn(Q(folder), 282, 325);  // 2 x 2 cells and the bar
  w->hscWork->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(VisibleNames(w).first(), "m02.mid");
  WriteBytes(folder + "/z.wav", "");
  ASSERT_TRUE(QTest::qWaitFor([w] { return w->Files().size() == 10; }, 1000));
  // With 10 files in 2 rows the maximum is 10 / 2 - 2 + 1 = 4. The value stays at 1, since z.wav
  // sorts to the end and moves nothing in front of the view.
  EXPECT_EQ(w->hscWork->value(), 1);
  EXPECT_EQ(w->hscWork->maximum(), 4);
  EXPECT_EQ(VisibleNames(w).first(), "m02.mid");
}

TEST_F(MaterialsWindow, ChoosingTheSameFolderAgainReadsItAgain) {
  const std::string folder = dir.File("m");
  MakeFolder(folder, {"a.mid"});
  frmSozai* w = OpenOn(Q(folder));
  frmFolder* chooser = frmFolder::Instance();
  chooser->show();
  // Made while the chooser is open: its lists were read before.
  WriteBytes(folder + "/b.wav", "");
  chooser->cmdOk->click();
  // The choice is the same path as before, so a window that reacted only to a different path would
  // go on showing one file.
  EXPECT_TRUE(QTest::qWaitFor([w] { return VisibleNames(w).size() == 2; }, 1000));
  EXPECT_EQ(chooser->filFolder->entries(), QStringList({"a.mid", "b.wav"}));
}

// Cells go down each column first; 2 rows, 2 whole columns and the bar, 7 files.
TEST_F(MaterialsWindow, TheKeysMoveBetweenCellsAndScrollTheStrip) {
  frmSozai* w = OpenOn(MakeFolder(dir.File("m"), Sounds(7)), 282, 325);
  // Qt reports a focus widget only for the active window, so the key steps below depend on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->cmdReference->setFocus();
  // Tab from the button before the cells must lead to the first cell.
  QTest::keyClick(w->cmdReference, Qt::Key_Tab);
  struct Step {
    Qt::Key key;
    int index, bar;
  };
  // Up and Down move by one file, Left and Right by a column of two, and the bar moves just far
  // enough to show the target. From 3, Right gives 5 in column 2, so the bar goes to 1. From 5 it
  // would give 7, which is past the end, so it stops at the last file, 6. At either end the key
  // changes nothing.
  const Step steps[] = {
      {Qt::Key_Down, 1, 0},  {Qt::Key_Down, 2, 0},  {Qt::Key_Up, 1, 0},    {Qt::Key_Right, 3, 0},
      {Qt::Key_Right, 5, 1}, {Qt::Key_Right, 6, 2}, {Qt::Key_Right, 6, 2}, {Qt::Key_Left, 4, 2},
      {Qt::Key_Left, 2, 1},  {Qt::Key_Home, 0, 0},  {Qt::Key_Left, 0, 0},  {Qt::Key_Up, 0, 0},
      {Qt::Key_End, 6, 2},   {Qt::Key_Down, 6, 2},
  };
  ASSERT_EQ(w->CurrentIndex(), 0);
  ASSERT_EQ(QApplication::focusWidget(), w->ImgObject[0]);
  for (const Step& s : steps) {
    // QTest::toString hands over a copy of its own.
    const std::unique_ptr<char[]> name(QTest::toString(s.key));
    SCOPED_TRACE(name.get());
    // Sent to the widget that has the focus at this moment, because a step may hand it to another
    // cell.
    QTest::keyClick(QApplication::focusWidget(), s.key);
    EXPECT_EQ(w->CurrentIndex(), s.index);
    EXPECT_EQ(w->hscWork->value(), s.bar);
    auto* cell = qobject_cast<ImageControl*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), Q(Sounds(7)[s.index]));
    // Tab stops at the chosen cell only, framed while it has the keyboard.
    EXPECT_EQ(cell->focusPolicy(), Qt::StrongFocus);
    const QWidget* frame = w->findChild<QWidget*>("cellFocus");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->geometry().contains(cell->geometry()));
  }
  // A click chooses its cell.
  SetDragRunnerForTesting([](QDrag&) { return Qt::IgnoreAction; });
  QTest::mouseClick(w->ImgObject[1], Qt::LeftButton);
  // The bar still stands at 2 from the last step: 2 columns of 2 files are passed, and cell 1
  // comes after them.
  EXPECT_EQ(w->CurrentIndex(), 2 * 2 + 1);
}

class MaterialsByKeys : public MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    // The chooser is a single instance that keeps its folder, so it is destroyed to keep this
    // test's path out of the next one.
    frmFolder::DestroyInstance();
  }
  // The materials window on the test's folder, with the keyboard in the cell of name.
  frmSozai* ChooseCellOf(const QString& name) {
    // Set before the window opens, because a new window takes its files from the chooser.
    frmFolder::Instance()->dirFolder->setPath(Q(dir.path()));
    frmSozai* w = frmSozai::ShowWindow();
    // One row and no scrolling at this size for a few files, so the index in Files() is also the
    // index of the cell.
    w->resize(900, 187);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    const int index = static_cast<int>(w->Files().indexOf(name));
    // A function that returns a value cannot use ASSERT, so the failure is noted here and the next
    // line keeps -1 from being used as an index.
    EXPECT_GE(index, 0);
    if (index < 0) return w;
    w->ImgObject[index]->setFocus();
    EXPECT_EQ(w->CurrentIndex(), index);
    return w;
  }
};

TEST_F(MaterialsByKeys, EnterGivesTheChosenMaterialAsADropThereDoes) {
  struct Case {
    const char* what;
    // Chosen in the main window before Enter is pressed; it decides whether a sound is accepted.
    int16_t command;
    const char* name;
    const char* picture;
    const char* material;  // empty: none
    bool notice;
  };
  const Case cases[] = {
      {"a bitmap to the scene", CMD_NONE, "b.bmp", "b.bmp", "", false},
      {"a MIDI file to a MIDI slot", CMD_MIDI, "song.mid", "a.bmp", "song.mid", false},
      {"a WAVE file to a WAVE slot", CMD_WAVE, "door.wav", "a.bmp", "door.wav", false},
      {"a WAVE file to a MIDI slot", CMD_MIDI, "door.wav", "a.bmp", "", true},
      {"a sound to a jump", CMD_JUMP, "song.mid", "a.bmp", "", true},
  };
  // An empty name gives an empty FilePath and not the folder with no file, which would compare as
  // different.
  auto in_dir = [this](const char* name) {
    return *name ? FilePath{dir.path(), name} : FilePath{};
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartFreshScenario();
    // The scene's controls show once it has a picture.
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    Pick(window->cmbCommand, c.command);
    window->lblNotice->hide();
    frmSozai* w = ChooseCellOf(c.name);
    QWidget* cell = w->focusWidget();
    QTest::keyClick(cell, Qt::Key_Return);
    // Both are checked in each case, so a sound that replaced the picture, or a bitmap that landed
    // in the zone, would show.
    EXPECT_EQ(gScenes[1].Picture, in_dir(c.picture));
    EXPECT_EQ(gScenes[1].Zones[0].Material, in_dir(c.material));
    EXPECT_EQ(window->lblNotice->isVisible(), c.notice);
    // One step, as one drop is.
    if (!c.notice) {
      // A single undo has to bring back the state after the drop of a.bmp. If Enter took two
      // steps, something of it would remain.
      window->UndoStep();
      EXPECT_EQ(gScenes[1].Picture, in_dir("a.bmp"));
      EXPECT_EQ(gScenes[1].Zones[0].Material, FilePath{});
    }
    // The keyboard stays in the cell.
    EXPECT_EQ(w->focusWidget(), cell);
    delete w;
  }
}

// The drop's own check: a name the project file cannot hold is refused with its message.
TEST_F(MaterialsByKeys, EnterRefusesANameTheFileCannotHoldAsTheDropDoes) {
  // The double quote is the character that the project file cannot hold; the suffix still makes
  // the name appear as a material.
  WriteBytes(dir.File("a\"b.bmp"), "");
  Start();
  frmSozai* w = ChooseCellOf("a\"b.bmp");
  // The Enter key of the number pad is a key of its own in Qt, so this also covers the one that
  // the Return test does not.
  QTest::keyClick(w->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("この素材は使えません"), std::string::npos);
  EXPECT_EQ(gScenes[1].Picture, FilePath{});
}

}  // namespace
}  // namespace vemo::testing
