/*
 * Drives the picture window with synthetic mouse and key events, then checks the zone records in
 * the model, the frame and handle shapes, the pointer, the window size and the undo history. Tests
 * and form share the globals gScenes, gCurScene, gCurZone and gDirty: a test writes a zone
 * straight into the model and calls RedrawZones so that the shapes follow. RefreshPicture may
 * finish later, on the result of a decoder, so Arrived has to come before a check on the new
 * picture. Mouse positions are in pixels and zones in twips, 15 to the pixel.
 */
#include "forms/frmpictu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "edit/edit.h"
#include "model/project.h"
#include "model/scenario.h"
#include "platform/pictures.h"
#include "support/tempdir.h"
#include "tests/forms/formtest.h"

namespace vemo {
namespace {

using testing::Arrived;
using testing::Q;
using testing::TempDir;

// Zone edges in twips, in the 16-bit type the tests expect of the model. It is an aggregate, so
// the case tables can write it as a bare list of left, top, right and bottom; width is X2 - X1.
struct Rect {
  int16_t X1, Y1, X2, Y2;
  bool operator==(const Rect&) const = default;
};
// GoogleTest finds this operator by argument lookup and prints the four edges when a comparison
// fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.X1 << ", " << r.Y1 << ", " << r.X2 << ", " << r.Y2 << ")";
}

// Records the regions that a widget repaints and the pointer changes of another.
class Watcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    // Regions add up over successive paints, so a test that wants one action alone has to reset
    // the field first.
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    if (event->type() == QEvent::CursorChange) ++pointer_changes;
    // False passes the event on, so the watched widget behaves as it does without the watcher.
    return false;
  }
  QRegion painted;
  int pointer_changes = 0;
};

// Starts each test with a new project whose scene 1 shows a 400 by 300 bitmap, and with slot 1 as
// the current zone at pixels 20, 20 to 120, 80.
class PictureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the scale, so that the expected twips do not depend on the resolution of the machine:
    // 10 pixels are 150 twips in every table below.
    gTwipsPerPixelX = gTwipsPerPixelY = 15;
    NewProject();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(dir.File("pic.bmp")), "BMP"));
    gScenes[1].Picture = {dir.path(), "pic.bmp"};
    gCurScene = 1;
    gCurZone = 1;
    SetZone({300, 300, 1800, 1200});
    form = new frmPicture;
    form->show();
    // The model has to name the picture before this call. The wait follows it, and the zones are
    // drawn last, over a window that already has its final size.
    form->RefreshPicture();
    Arrived(form);
    form->RedrawZones();
  }
  // The base fixture deletes the form here, while the temporary directory still exists: members
  // are destroyed after TearDown. The QPointer is null if the form has already gone, and deleting
  // null does nothing.
  void TearDown() override { delete form.data(); }

  // Writes the record directly and not through Edit, so it makes no undo step and draws nothing. A
  // caller that needs the shapes to follow calls RedrawZones afterwards.
  static void SetZone(Rect r, int slot = 1) {
    gScenes[1].Zones[slot] = {CMD_END, {}, r.X1, r.Y1, r.X2, r.Y2, 1};
  }
  static Rect ZoneRect(int slot = 1) {
    const Zone& z = gScenes[1].Zones[slot];
    return {z.X1, z.Y1, z.X2, z.Y2};
  }
  // A press, moves and a release on the picture, at pixel positions (15 twips each).
  void Drag(QPoint from, std::initializer_list<QPoint> moves) {
    QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, from);
    for (QPoint p : moves) QTest::mouseMove(form->imgPicture, p);
    // The release falls on the last move's position, so the list must hold at least one point;
    // std::prev on the end of an empty list is undefined.
    QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, *std::prev(moves.end()));
  }

  TempDir dir;
  QPointer<frmPicture> form;
};

TEST_F(PictureWindow, SizesItsClientAreaToTheBitmapAndTakesTheSceneListCaption) {
  EXPECT_EQ(form->size(), QSize(400, 300));
  EXPECT_EQ(form->imgPicture->geometry(), QRect(0, 0, 400, 300));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("シーン 1 (pic.bmp)"));
  EXPECT_TRUE(form->unreadableFile().isEmpty());
}

TEST_F(PictureWindow, PlacesTheFrameOfANewZoneWithHandlesHangingOutside) {
  SetZone({0, 0, 1335, 735});
  form->RedrawZones();
  struct Expected {
    const Shape* shape;
    double left, top;
  };
  // Expected corners in twips. A handle is 135 wide and starts 68 before the point it marks, so
  // the right edge at 1335 gives 1267, and the middle of the top edge gives 1335 / 2 - 68 = 599.5.
  // The half is kept, not rounded.
  const Expected handles[] = {{&form->shpTopLeft, -68, -68},   {&form->shpTop, 599.5, -68},
                              {&form->shpTopRight, 1267, -68}, {&form->shpLeft, -68, 299.5},
                              {&form->shpRight, 1267, 299.5},  {&form->shpBottomLeft, -68, 667},
                              {&form->shpBottom, 599.5, 667},  {&form->shpBottomRight, 1267, 667}};
  for (const Expected& e : handles) {
    EXPECT_EQ(e.shape->Left, e.left);
    EXPECT_EQ(e.shape->Top, e.top);
    EXPECT_EQ(e.shape->Width, 135);
    EXPECT_EQ(e.shape->Height, 135);
    EXPECT_TRUE(e.shape->Visible);
  }
  EXPECT_TRUE(form->shpZone.Visible);
  EXPECT_EQ(form->shpZone.Width, 1335);
  EXPECT_EQ(form->shpZone.Height, 735);
  EXPECT_FALSE(form->shpZones[0].Visible) << "the current zone is drawn by the frame";
}

TEST_F(PictureWindow, DragsMoveAndResizeTheZone) {
  // The zone is 300, 300, 1800, 1200 twips: pixels 20, 20 to 120, 80.
  struct Case {
    const char* what;
    Rect start;
    QPoint press;
    std::vector<QPoint> moves;
    Rect end;
  };
  const Rect zone{300, 300, 1800, 1200};
  // Ten pixels of travel are 150 twips, so the band drag from 50, 20 to 60, 30 turns 300, 300 into
  // 450, 450. A handle pulled past the opposite edge stops 135 twips short of it: 300 + 135 = 435,
  // or 1800 - 135 = 1665. At minimum size the left and top bands act by direction: inwards they
  // push the opposite edge out, outwards they move the zone whole. Negative edges are allowed.
  const Case cases[] = {
      {"border band moves it whole", zone, {50, 20}, {{60, 30}}, {450, 450, 1950, 1350}},
      {"border band, two moves", zone, {20, 60}, {{15, 60}, {10, 55}}, {150, 225, 1650, 1125}},
      {"top-left", zone, {20, 20}, {{25, 25}}, {375, 375, 1800, 1200}},
      {"top", zone, {70, 20}, {{75, 10}}, {300, 150, 1800, 1200}},
      {"top-right", zone, {120, 20}, {{130, 30}}, {300, 450, 1950, 1200}},
      {"left", zone, {20, 50}, {{10, 40}}, {150, 300, 1800, 1200}},
      {"right", zone, {120, 50}, {{130, 40}}, {300, 300, 1950, 1200}},
      {"bottom-left", zone, {20, 80}, {{30, 90}}, {450, 300, 1800, 1350}},
      {"bottom", zone, {70, 80}, {{60, 90}}, {300, 300, 1800, 1350}},
      {"bottom-right", zone, {120, 80}, {{130, 90}}, {300, 300, 1950, 1350}},
      {"right handle past the left edge", zone, {120, 50}, {{0, 50}}, {300, 300, 435, 1200}},
      {"left handle past the right edge", zone, {20, 50}, {{200, 50}}, {1665, 300, 1800, 1200}},
      {"bottom handle past the top", zone, {70, 80}, {{70, 0}}, {300, 300, 1800, 435}},
      {"top handle past the bottom", zone, {70, 20}, {{70, 150}}, {300, 1065, 1800, 1200}},
      {"minimum width widens to the right",
       {300, 300, 435, 1200},
       {20, 60},
       {{30, 60}},
       {300, 300, 585, 1200}},
      {"minimum width moves whole to the left",
       {300, 300, 435, 1200},
       {20, 60},
       {{10, 60}},
       {150, 300, 285, 1200}},
      {"minimum height widens downwards",
       {300, 300, 1800, 435},
       {50, 20},
       {{50, 30}},
       {300, 300, 1800, 585}},
      {"past the picture's corner",
       {0, 0, 1335, 735},
       {2, 2},
       {{1, 2}, {0, 1}},
       {-30, -15, 1335, 735}},
      {"interior press", zone, {70, 50}, {{90, 70}}, zone},
      {"press outside the outer box", zone, {200, 200}, {{220, 220}}, zone},
  };
  for (const Case& c : cases) {
    SetZone(c.start);
    form->RedrawZones();
    // Cleared after the setup, so that a set flag can come only from the drag of this case.
    gDirty = false;
    // The events are written out because Drag takes an initializer_list, and the moves of a case
    // are a vector.
    QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, c.press);
    for (QPoint p : c.moves) QTest::mouseMove(form->imgPicture, p);
    QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, c.moves.back());
    EXPECT_EQ(ZoneRect(), c.end) << c.what;
    // Zero means that no drag is under way. It must also hold after a press that hit nothing, or
    // the next case would start inside an old drag.
    EXPECT_EQ(form->mPressCode, 0) << c.what;
    EXPECT_EQ(gDirty, c.end != c.start) << c.what << ": a drag that moves the zone is a change";
  }
}

TEST_F(PictureWindow, AZoneDraggedFarOffStillSavesAFileThatOpens) {
  // 2300 pixels are 34500 twips, more than a 16-bit field holds: the edges stop at 32760, the
  // last whole pixel of 15 twips that fits.
  const Rect zone{300, 300, 1800, 1200};
  // The left handle would land at 300 - 34500 = -34200 and stops at -32760; the right one would
  // land at 1800 + 34500 = 36300 and stops at 32760. One pixel more, 32775, would no longer fit in
  // 16 bits.
  const struct {
    const char* what;
    QPoint press, to;
    Rect end;
  } cases[] = {
      {"left handle far left", {20, 50}, {-2280, 50}, {-32760, 300, 1800, 1200}},
      {"top handle far up", {70, 20}, {70, -2280}, {300, -32760, 1800, 1200}},
      {"right handle far right", {120, 50}, {2420, 50}, {300, 300, 32760, 1200}},
      {"bottom handle far down", {70, 80}, {70, 2380}, {300, 300, 1800, 32760}},
      {"top-left handle far up and left", {20, 20}, {-2280, -2280}, {-32760, -32760, 1800, 1200}},
  };
  for (const auto& c : cases) {
    SetZone(zone);
    form->RedrawZones();
    QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, c.press);
    // Built by hand, so that the event states the left button as held and its position can lie
    // thousands of pixels outside the widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(c.to), form->imgPicture->mapToGlobal(QPointF(c.to)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(form->imgPicture, &move);
    // The release is back at the press position, yet the far edge is expected to stay: the last
    // move decides the result, not the place of the release.
    QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, c.press);
    EXPECT_EQ(ZoneRect(), c.end) << c.what;

    gCurFile = {dir.path(), "far.vem"};
    // The round trip goes through the file named in gCurFile. LoadProject fills the model again,
    // so the last comparison reads edges that have been through the file.
    ASSERT_TRUE(SaveProject()) << c.what;
    EXPECT_TRUE(LoadProject()) << c.what;
    EXPECT_EQ(ZoneRect(), c.end) << c.what;
  }
}

TEST_F(PictureWindow, OnAMinimumSizeZoneCornersWinOverEdges) {
  // At 135 by 135 twips the zone is as small as one handle, so the handles overlap. The top-left
  // one covers x from 232 to 367 and the top one from 299.5 to 434.5, which puts x = 330 in both.
  SetZone({300, 300, 435, 435});
  form->RedrawZones();
  struct Case {
    double x, y;
    int code;
  };
  // Points where a corner handle and an edge handle overlap, and the bare edges beside them.
  const Case cases[] = {{330, 300, 2}, {420, 300, 4}, {330, 450, 7}, {420, 450, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(form->HitTest(c.x, c.y), c.code) << c.x << ", " << c.y;
    // Proves that the point really lies in the edge handle too; without this the corner code would
    // say nothing about which of the two wins.
    EXPECT_TRUE(frmPicture::InHandle(c.x, c.y, c.y < 400 ? form->shpTop : form->shpBottom));
  }
  // A press there drags the corner: top-left moves the left and top edges only.
  Drag({22, 20}, {{12, 10}});
  // Ten pixels up and left take 150 twips off X1 and Y1. X2 and Y2 stay at 435, which tells a
  // corner drag from a move of the whole zone.
  EXPECT_EQ(ZoneRect(), (Rect{150, 150, 435, 435}));
}

TEST_F(PictureWindow, SetsThePointerOncePerHandle) {
  Watcher watcher;
  form->installEventFilter(&watcher);
  QTest::mouseMove(form->imgPicture, {20, 20});  // top-left handle
  EXPECT_EQ(form->cursor().shape(), Qt::SizeFDiagCursor);
  // The number of change events that one setting of the pointer causes is measured here, not taken
  // to be one; the later counts are compared with multiples of it.
  const int once = watcher.pointer_changes;
  EXPECT_GT(once, 0);
  QTest::mouseMove(form->imgPicture, {21, 21});
  QTest::mouseMove(form->imgPicture, {19, 22});
  EXPECT_EQ(watcher.pointer_changes, once) << "set again over the same handle";
  QTest::mouseMove(form->imgPicture, {70, 20});
  EXPECT_EQ(form->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseMove(form->imgPicture, {120, 50});
  EXPECT_EQ(form->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(form->imgPicture, {120, 20});
  EXPECT_EQ(form->cursor().shape(), Qt::SizeBDiagCursor);
  QTest::mouseMove(form->imgPicture, {70, 50});
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
  // Five settings so far: top-left, top, right, top-right and the arrow inside the zone. The two
  // extra moves over the first handle added none.
  EXPECT_EQ(watcher.pointer_changes, 5 * once);
  // While dragging the pointer keeps the shape it had at the press.
  QTest::mouseMove(form->imgPicture, {120, 80});
  QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, {120, 80});
  QTest::mouseMove(form->imgPicture, {60, 40});
  EXPECT_EQ(form->cursor().shape(), Qt::SizeFDiagCursor);
  QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, {60, 40});
  form->removeEventFilter(&watcher);
}

TEST_F(PictureWindow, EntryAndTimerSlotsShowOnlyTheDottedFrames) {
  SetZone({0, 0, 1335, 735}, 1);
  SetZone({1500, 1500, 3000, 3000}, 4);
  SetZone({150, 150, 450, 450}, 10);
  SetZone({50, 0, 0, 0}, 11);
  // With either of these slots current, no zone is drawn by the solid frame, so slot 1 gets its
  // dotted frame back.
  for (int16_t slot : {ZONE_ON_ENTRY, ZONE_TIMER}) {
    gCurZone = slot;
    form->RedrawZones();
    EXPECT_FALSE(form->shpZone.Visible);
    for (const Shape* s : form->Handles()) EXPECT_FALSE(s->Visible);
    // shpZones counts from 0 and slots from 1: indexes 0, 3 and 9 are the slots 1, 4 and 10 set
    // above. Index 1 is slot 2, which has no zone and so shows no frame.
    for (int i : {0, 3, 9}) EXPECT_TRUE(form->shpZones[i].Visible) << i;
    EXPECT_FALSE(form->shpZones[1].Visible);
    EXPECT_EQ(form->shpZones[3].Left, 1500);
    EXPECT_EQ(form->shpZones[3].Width, 1500);
    // Nothing to drag, and the pointer stays the arrow.
    Drag({2, 2}, {{30, 30}});
    // The press at 2, 2 falls on the corner of slot 1, where it would start a resize if that slot
    // were current. The unchanged edges show that a dotted frame takes no drag.
    EXPECT_EQ(ZoneRect(1), (Rect{0, 0, 1335, 735}));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
  }
}

TEST_F(PictureWindow, ADragRepaintsOnlyAroundTheFrame) {
  Watcher watcher;
  form->imgPicture->installEventFilter(&watcher);
  // Lets the paints left over from the setup run first and then forgets them, so that the region
  // below belongs to the drag alone.
  QApplication::processEvents();
  watcher.painted = QRegion();
  QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, {50, 20});
  QTest::mouseMove(form->imgPicture, {55, 25});
  // Paint events are queued, so they are delivered here, while the button is still down. This
  // covers the repaint during the drag.
  QApplication::processEvents();
  QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, {55, 25});
  ASSERT_FALSE(watcher.painted.isEmpty());
  EXPECT_FALSE(watcher.painted.contains(QPoint(300, 250))) << "far from the zone";
  // The frame goes from 20, 20 to 25, 25. This point is inside both positions and clear of the
  // handles, while the old corner below has to be painted to wipe the old frame.
  EXPECT_FALSE(watcher.painted.contains(QPoint(75, 55))) << "inside the zone";
  EXPECT_TRUE(watcher.painted.contains(QPoint(25, 25))) << "the new top-left corner";
  EXPECT_TRUE(watcher.painted.contains(QPoint(20, 20))) << "the old top-left corner";
  form->imgPicture->removeEventFilter(&watcher);
}

TEST_F(PictureWindow, AnUnreadablePictureKeepsTheSizeAndTheZonesStayEditable) {
  gScenes[1].Picture = {dir.path(), "missing.bmp"};
  form->RefreshPicture();
  // The wait also ends when the read fails, so the checks below see the settled state.
  Arrived(form);
  form->RedrawZones();
  EXPECT_EQ(form->size(), QSize(400, 300)) << "keeps its last size";
  EXPECT_TRUE(form->unreadableFile().endsWith("missing.bmp"));
  Drag({50, 20}, {{60, 30}});
  EXPECT_EQ(ZoneRect(), (Rect{450, 450, 1950, 1350}));

  // A window that never read a picture keeps the design size.
  frmPicture fresh;
  fresh.RefreshPicture();
  Arrived(&fresh);
  // The design size is kept in twips: 3675 / 15 = 245 pixels wide and 3195 / 15 = 213 high.
  EXPECT_EQ(fresh.size(), QSize(3675 / 15, 3195 / 15));
}

TEST_F(PictureWindow, ARefreshReadsTheFileAgainOnlyWhenItChanged) {
  // Held to the end of the test: this copy shares the pixel buffer and keeps it alive, so a new
  // decode could not be given the same address by chance.
  const QImage first = form->picture();
  form->RefreshPicture();
  // constBits does not detach the shared image, so equal pointers mean the very same buffer.
  EXPECT_EQ(form->picture().constBits(), first.constBits()) << "decoded again though unchanged";
  QImage other(120, 90, QImage::Format_RGB32);
  other.fill(Qt::red);
  // Overwrites the same path with a smaller bitmap. The name in the model stays as it was, so the
  // change has to be noticed from the file itself.
  ASSERT_TRUE(other.save(QString::fromStdString(dir.File("pic.bmp")), "BMP"));
  form->RefreshPicture();
  Arrived(form);
  EXPECT_EQ(form->size(), QSize(120, 90));
  EXPECT_EQ(form->picture().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(PictureWindow, ActivationRefreshesThePictureAndTheZones) {
  form->hide();
  gScenes[1].Picture = {dir.path(), "pic.bmp"};
  // The model changes while the window is hidden, and the test calls neither RefreshPicture nor
  // RedrawZones. What follows has to come from showing and activating the window.
  gCurZone = 4;
  SetZone({150, 150, 600, 600}, 4);
  form->show();
  form->activateWindow();
  // Activation goes through the window system and arrives later, so the condition is polled for up
  // to two seconds. Left tells the zones apart: 150 is slot 4, while slot 1 starts at 300.
  QTRY_VERIFY_WITH_TIMEOUT(form->shpZone.Visible && form->shpZone.Left == 150, 2000);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("シーン 1 (pic.bmp)"));
}

// The decoder held back: what the window offers before the picture has arrived.
class PictureOnItsWay : public PictureWindow {
 protected:
  void TearDown() override {
    // The cache is one instance for the whole process. A hold left on would reach the next test,
    // and work held back could not finish in the wait below.
    PictureCache::Instance()->SetHeld(false);
    // The decoder has to be idle before the form and the directory with its files go.
    ASSERT_TRUE(QTest::qWaitFor([] { return PictureCache::Instance()->idle(); }, 20000));
    PictureWindow::TearDown();
  }
  // A bitmap of its own for scene n, never decoded before.
  std::string NewPicture(int n, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The counter makes the name new within the test, as in scene2-1.bmp, so that the cache cannot
    // already have the picture.
    const std::string name = "scene" + std::to_string(n) + "-" + std::to_string(++made_) + ".bmp";
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(image.save(QString::fromStdString(dir.File(name)), "BMP"));
    gScenes[n].Picture = {dir.path(), name};
    return dir.File(name);
  }
  // Returns without waiting, so that a test can look at the pending state. Tests that need the
  // picture call Arrived next.
  void ShowScene(int n) {
    gCurScene = static_cast<int16_t>(n);
    form->RefreshPicture();
    form->RedrawZones();
  }
  int made_ = 0;
};

TEST_F(PictureOnItsWay, TheFrameZonesAndHandlesAreUsableBeforeThePictureArrives) {
  PictureCache* cache = PictureCache::Instance();
  // The hold comes before the scene is shown; otherwise the decode could finish before the pending
  // state is checked.
  cache->SetHeld(true);
  NewPicture(2, {120, 90}, Qt::red);
  gScenes[2].Zones[1] = {CMD_END, {}, 300, 300, 1800, 1200, 1};
  gScenes[2].Zones[2] = {CMD_END, {}, 900, 150, 1200, 450, 1};
  ShowScene(2);
  EXPECT_TRUE(form->PicturePending());
  EXPECT_EQ(form->size(), QSize(400, 300)) << "the frame as it was, at once";
  EXPECT_EQ(form->windowTitle(),
            QString::fromUtf8("シーン 2 (") + Q(gScenes[2].Picture.Name) + ")");
  EXPECT_TRUE(form->shpZones[1].Visible);
  EXPECT_TRUE(form->shpZone.Visible);
  EXPECT_EQ(form->HitTest(300, 300), frmPicture::HIT_TOP_LEFT);
  // The handler takes twips, not pixels. The point 315, 285 is one pixel off the zone's corner at
  // 300, 300 and so within its handle.
  form->PictureMouseMove(21 * 15, 19 * 15);
  EXPECT_EQ(form->cursor().shape(), Qt::SizeFDiagCursor);
  Drag({20, 20}, {{30, 25}});
  const Zone& z = gScenes[2].Zones[1];
  // The drag of 10 and 5 pixels adds 150 and 75 twips to the top-left corner, the same sum as with
  // a picture on show.
  EXPECT_EQ((Rect{z.X1, z.Y1, z.X2, z.Y2}), (Rect{450, 375, 1800, 1200})) << "dragged meanwhile";

  cache->SetHeld(false);
  Arrived(form);
  EXPECT_EQ(form->size(), QSize(120, 90));
  EXPECT_EQ(form->picture().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_TRUE(form->shpZone.Visible) << "the zone keeps its frame";
}

TEST_F(PictureOnItsWay, APictureOfASceneNoLongerShownIsDropped) {
  PictureCache* cache = PictureCache::Instance();
  cache->SetHeld(true);
  const int before = cache->decodes();
  const std::string second = NewPicture(2, {120, 90}, Qt::red);
  const std::string third = NewPicture(3, {60, 40}, Qt::green);
  ShowScene(2);
  ShowScene(3);
  // A result for scene 2 that comes now anyway changes nothing.
  QImage stale(200, 100, QImage::Format_RGB32);
  stale.fill(Qt::black);
  // The signal is sent by hand, as if a decode of scene 2 had ended after the window went on to
  // scene 3. Size and pending state must not react, because the file is not the one awaited.
  emit cache->ready(PictureFileOf(second), stale);
  EXPECT_EQ(form->size(), QSize(400, 300));
  EXPECT_TRUE(form->PicturePending());
  cache->SetHeld(false);
  Arrived(form);
  // Waits for the whole queue, not just for the shown picture; a decode of scene 2 still waiting
  // would otherwise be missed by the count below.
  ASSERT_TRUE(QTest::qWaitFor([cache] { return cache->idle(); }, 20000));
  EXPECT_EQ(form->size(), QSize(60, 40));
  EXPECT_EQ(form->picture().pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(cache->decodes(), before + 1) << "scene 2's decode had not begun: it was withdrawn";
  // Still shown when a refresh comes while nothing is pending.
  ShowScene(3);
  EXPECT_FALSE(form->PicturePending());
  EXPECT_EQ(form->size(), QSize(60, 40));
}

TEST_F(PictureOnItsWay, ComingBackToAKeptSceneAndUndoDoNotDecode) {
  PictureCache* cache = PictureCache::Instance();
  NewPicture(2, {120, 90}, Qt::red);
  ShowScene(2);
  Arrived(form);
  const int decoded = cache->decodes();
  // Scene 1 was decoded in SetUp and scene 2 just above, so both are kept. Going back and forth
  // must give the right size at once, with no wait in the loop.
  for (int n : {1, 2, 1, 2}) {
    ShowScene(n);
    EXPECT_FALSE(form->PicturePending()) << "scene " << n << " shown at once";
    EXPECT_EQ(form->size(), n == 1 ? QSize(400, 300) : QSize(120, 90));
  }
  // A step on scene 2 taken back while scene 1 is shown: the model listener refreshes.
  ShowScene(1);
  // The edit touches a zone of scene 2 while scene 1 is on show, and Undo takes it back. Neither
  // changes a picture file, so the decode count has to stay.
  Edit("test", EditScope::Scene(2), [] { gScenes[2].Zones[3] = {CMD_END, {}, 0, 0, 300, 300, 1}; });
  ASSERT_TRUE(Undo(nullptr));
  ShowScene(2);
  EXPECT_EQ(cache->decodes(), decoded);
  // A changed file is read again.
  QImage other(50, 50, QImage::Format_RGB32);
  other.fill(Qt::blue);
  // Same name, new content. Only this shown change of the file may raise the count, by exactly
  // one.
  ASSERT_TRUE(other.save(QString::fromStdString(dir.File(gScenes[2].Picture.Name)), "BMP"));
  ShowScene(2);
  Arrived(form);
  EXPECT_EQ(form->size(), QSize(50, 50));
  EXPECT_EQ(cache->decodes(), decoded + 1);
}

TEST_F(PictureOnItsWay, APictureLargerThanTheScreenScrollsInAWindowThatFitsIt) {
  const QSize screen = form->screen()->availableGeometry().size();
  const QSize big = screen + QSize(400, 300);
  NewPicture(1, big, Qt::darkCyan);
  // The zone lies between 100 and 20 pixels from the right and bottom edges of the picture, so it
  // comes into view when the bars are at their ends.
  gScenes[1].Zones[1] = {CMD_END,
                         {},
                         static_cast<int16_t>((big.width() - 100) * 15),
                         static_cast<int16_t>((big.height() - 100) * 15),
                         static_cast<int16_t>((big.width() - 20) * 15),
                         static_cast<int16_t>((big.height() - 20) * 15),
                         1};
  ShowScene(1);
  Arrived(form);
  EXPECT_LE(form->width(), screen.width());
  EXPECT_LE(form->height(), screen.height());
  EXPECT_EQ(form->imgPicture->size(), big) << "the whole picture, scrolled";
  QScrollBar* across = form->scrPicture->horizontalScrollBar();
  QScrollBar* down = form->scrPicture->verticalScrollBar();
  EXPECT_TRUE(across->isVisible());
  EXPECT_TRUE(down->isVisible());
  across->setValue(across->maximum());
  down->setValue(down->maximum());
  // Lets the scrolling take effect before positions are mapped from the picture to the window.
  QCoreApplication::processEvents();
  // The zone's corner, near the picture's bottom right, is in view and takes the drag as on the
  // whole picture.
  const QPoint corner(big.width() - 100, big.height() - 100);
  EXPECT_TRUE(form->rect().contains(form->imgPicture->mapTo(form, corner)));
  Drag(corner, {corner + QPoint(10, 5)});
  const Zone& z = gScenes[1].Zones[1];
  // The drag goes 10 pixels right and 5 down, so the corner moves from 100 to 90 pixels off the
  // right edge and from 100 to 95 off the bottom. The scroll offset must not enter the result.
  EXPECT_EQ(z.X1, (big.width() - 90) * 15);
  EXPECT_EQ(z.Y1, (big.height() - 95) * 15);

  // A picture that fits again takes the window to its own size, without bars.
  NewPicture(1, {400, 300}, Qt::yellow);
  ShowScene(1);
  Arrived(form);
  EXPECT_EQ(form->size(), QSize(400, 300));
  EXPECT_FALSE(across->isVisible());
  EXPECT_FALSE(down->isVisible());
}

// The bars are decided when the picture arrives, before the next paint: a picture that grows the
// window showed both bars over itself until a later layout, and painted them first.
TEST_F(PictureOnItsWay, APictureThatFitsTheScreenArrivesWithoutBars) {
  const QSize room = form->screen()->availableGeometry().size();
  QScrollBar* across = form->scrPicture->horizontalScrollBar();
  QScrollBar* down = form->scrPicture->verticalScrollBar();
  // The order matters: the window grows, shrinks, grows almost to the whole screen and shrinks
  // again, so both directions are checked from a window that already had another picture.
  for (const QSize size :
       {QSize(640, 480), QSize(120, 90), room - QSize(20, 20), QSize(300, 200)}) {
    NewPicture(1, size, Qt::darkGreen);
    ShowScene(1);
    Arrived(form);
    EXPECT_EQ(form->size(), size);
    EXPECT_FALSE(across->isVisible()) << size.width() << "x" << size.height();
    EXPECT_FALSE(down->isVisible()) << size.width() << "x" << size.height();
  }
}

// A window of a new size has a new backing store, which the system provides page by page: its
// first paint goes in bands, one an event, until the window is whole.
TEST_F(PictureOnItsWay, TheFirstPaintOfANewSizeIsSpreadOverEventsAndCompletes) {
  const QSize big = form->screen()->availableGeometry().size() + QSize(200, 200);
  NewPicture(1, big, Qt::darkCyan);
  ShowScene(1);
  Arrived(form);
  Watcher watcher;
  form->imgPicture->installEventFilter(&watcher);
  // One round of events is enough to begin the first paint but must not finish it.
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->imgPicture->Spreading()) << "painted whole in one event";
  // A grab meanwhile is whole all the same: only the window's own paint is spread.
  const QImage grabbed = form->imgPicture->grab().toImage();
  // Taken from the last row, which the spread paint reaches late, so a grab that copied the
  // unfinished state would show here.
  EXPECT_EQ(grabbed.pixelColor(grabbed.width() / 2, grabbed.height() - 1), QColor(Qt::darkCyan));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->imgPicture->Spreading(); }, 5000));
  QCoreApplication::processEvents();
  form->imgPicture->removeEventFilter(&watcher);
  // The visible part of the picture in the picture's own coordinates, the same ones in which the
  // watcher collects its regions.
  const QRect view(form->imgPicture->mapFrom(form->scrPicture->viewport(), QPoint(0, 0)),
                   form->scrPicture->viewport()->size());
  EXPECT_TRUE(watcher.painted.contains(view));
  // Reads the window back from the screen. The painted region shows what was asked for, this shows
  // what arrived: the first, the middle and the last row must have the colour.
  const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
  ASSERT_FALSE(shown.isNull());
  for (int y : {0, view.height() / 2, view.height() - 1})
    EXPECT_EQ(shown.pixelColor(view.width() / 2, y), QColor(Qt::darkCyan)) << "row " << y;

  // The same size again has the same backing store: one paint.
  NewPicture(1, big, Qt::darkMagenta);
  ShowScene(1);
  Arrived(form);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->imgPicture->Spreading());
}

// A paletted bitmap would be converted again at every paint on the window's thread.
TEST_F(PictureOnItsWay, APalettedBitmapIsKeptInTheFormThatPaintsByCopying) {
  QImage paletted(64, 48, QImage::Format_Indexed8);
  paletted.setColorTable({qRgb(200, 30, 30), qRgb(30, 200, 30)});
  // Fills with palette index 1, the second colour of the table, which is the green 30, 200, 30
  // expected below after conversion.
  paletted.fill(1);
  ASSERT_TRUE(paletted.save(QString::fromStdString(dir.File("paletted.bmp")), "BMP"));
  gScenes[2].Picture = {dir.path(), "paletted.bmp"};
  ShowScene(2);
  Arrived(form);
  EXPECT_EQ(form->picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(form->picture().pixelColor(5, 5), QColor(30, 200, 30));
}

using PictureKeys = PictureWindow;

// PictureKeys is another name for the same fixture class, which gives these tests a suite name of
// their own.
TEST_F(PictureKeys, ArrowsMoveAndCtrlArrowsResizeTheCurrentZone) {
  // The zone is 300, 300, 1800, 1200 twips; a pixel is 15 twips.
  const Rect zone{300, 300, 1800, 1200};
  // An arrow moves the zone by one pixel, with Shift by ten: 300 becomes 315 or 450. With Ctrl
  // only the right or bottom edge moves, and not below a handle's width: 500 - 150 = 350 would be
  // under 300 + 135, so the edge stops at 435. Moves may leave the picture, so 0 becomes -15.
  const struct {
    const char* what;
    Rect start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Rect end;
  } cases[] = {
      {"right", zone, Qt::Key_Right, {}, {315, 300, 1815, 1200}},
      {"left", zone, Qt::Key_Left, {}, {285, 300, 1785, 1200}},
      {"down", zone, Qt::Key_Down, {}, {300, 315, 1800, 1215}},
      {"shift up", zone, Qt::Key_Up, Qt::ShiftModifier, {300, 150, 1800, 1050}},
      {"shift right", zone, Qt::Key_Right, Qt::ShiftModifier, {450, 300, 1950, 1200}},
      {"ctrl right", zone, Qt::Key_Right, Qt::ControlModifier, {300, 300, 1815, 1200}},
      {"ctrl up", zone, Qt::Key_Up, Qt::ControlModifier, {300, 300, 1800, 1185}},
      {"ctrl shift down",
       zone,
       Qt::Key_Down,
       Qt::ControlModifier | Qt::ShiftModifier,
       {300, 300, 1800, 1350}},
      {"ctrl shift left stops at a handle's width",
       {300, 300, 500, 1200},
       Qt::Key_Left,
       Qt::ControlModifier | Qt::ShiftModifier,
       {300, 300, 435, 1200}},
      {"ctrl up on the minimum height",
       {300, 300, 1800, 435},
       Qt::Key_Up,
       Qt::ControlModifier,
       {300, 300, 1800, 435}},
      {"past the picture's corner", {0, 0, 1335, 735}, Qt::Key_Left, {}, {-15, 0, 1320, 735}},
      {"shift up past the top",
       {0, 0, 1335, 735},
       Qt::Key_Up,
       Qt::ShiftModifier,
       {0, -150, 1335, 585}},
      {"the keypad's arrows", zone, Qt::Key_Right, Qt::KeypadModifier, {315, 300, 1815, 1200}},
      {"alt is not a nudge", zone, Qt::Key_Right, Qt::AltModifier, zone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetZone(c.start);
    form->RedrawZones();
    gDirty = false;
    QTest::keyClick(form, c.key, c.mods);
    EXPECT_EQ(ZoneRect(), c.end);
    // A nudge that changes nothing, such as Ctrl+Up at minimum height, must leave the project
    // unchanged as well.
    EXPECT_EQ(gDirty, c.end != c.start);
    // The frame follows at once.
    EXPECT_EQ(form->shpZone.Left, c.end.X1);
    EXPECT_EQ(form->shpZone.Width, c.end.X2 - c.end.X1);
  }
}

TEST_F(PictureKeys, ARunOfNudgesOfOneZoneIsOneStep) {
  SetZone({1500, 1500, 2250, 2250}, 4);
  form->RedrawZones();
  // One run mixes moves and resizes, small and large, so that the single step cannot depend on
  // repeating the same key.
  auto nudges = [&] {
    QTest::keyClick(form, Qt::Key_Right);
    QTest::keyClick(form, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  };
  // The number is what two runs and the action between them leave in the history. An interruption
  // ends the first run and gives 2; the edit elsewhere is a step of its own and gives 3.
  const struct {
    const char* what;
    std::function<void()> between;
    std::size_t steps;
  } cases[] = {
      {"nothing between", [] {}, 1},
      {"a press on the picture",
       [&] {
         // At 300, 250 the click is far from the zone, so it changes nothing itself and still has
         // to end the run.
         QTest::mouseClick(form->imgPicture, Qt::LeftButton, {}, {300, 250});
       },
       2},
      {"another key", [&] { QTest::keyClick(form, Qt::Key_A); }, 2},
      {"another zone",
       [&] {
         gCurZone = 4;
         form->RedrawZones();
       },
       2},
      {"an edit elsewhere",
       [] { Edit("x", EditScope::Scene(1), [] { gScenes[1].Zones[0].Jump = 3; }); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gCurZone = 1;
    SetZone({300, 300, 1800, 1200});
    form->RedrawZones();
    // Emptied after the setup, so that the count starts at zero for each case.
    ClearHistory();
    nudges();
    c.between();
    nudges();
    EXPECT_EQ(UndoSteps(), c.steps);
    // Undo returns false once nothing is left, so this goes back to the start of the case,
    // whatever the number of steps. Slot 4 is then checked too, because one case nudges it.
    while (Undo()) {
    }
    EXPECT_EQ(ZoneRect(), (Rect{300, 300, 1800, 1200}));
    EXPECT_EQ(ZoneRect(4), (Rect{1500, 1500, 2250, 2250}));
  }
  // Undo shows the nudged zone again.
  gCurZone = 1;
  form->RedrawZones();
  ClearHistory();
  QTest::keyClick(form, Qt::Key_Right);
  EditPlace place;
  // Undo reports through the argument where the undone change was, here the zone that was nudged.
  ASSERT_TRUE(Undo(&place));
  EXPECT_EQ(place.Zone, 1);
}

TEST_F(PictureKeys, WithoutAFrameTheArrowsMoveNothing) {
  SetZone({300, 300, 1800, 1200});
  SetZone({0, 0, 0, 0}, 2);
  // Slot 2 is an ordinary slot whose edges are all zero, so it has no frame either. It is written
  // as int16_t because a braced list in a range loop needs one common type.
  for (int16_t slot : {ZONE_ON_ENTRY, int16_t{2}, ZONE_TIMER}) {
    SCOPED_TRACE(slot);
    gCurZone = slot;
    form->RedrawZones();
    gDirty = false;
    QTest::keyClick(form, Qt::Key_Right);
    QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ZoneRect(), (Rect{300, 300, 1800, 1200}));
    EXPECT_EQ(ZoneRect(2), (Rect{0, 0, 0, 0}));
    EXPECT_FALSE(gDirty);
  }
}

TEST_F(PictureKeys, F6AndEscHandTheKeyboardOver) {
  // Plain widgets with object names: nothing but the name tells the main window from the other.
  // They handle no keys themselves, so F6 has to be caught outside them.
  QWidget main;
  main.setObjectName("frmMain");
  QWidget other;
  other.setObjectName("frmSozai");
  main.show();
  other.show();
  auto activate = [](QWidget* w) {
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
  };
  // Sends the key to the first window and waits for the second to become active, because
  // activation is not immediate. Where no change is expected, the wait runs its full two seconds.
  auto active_after = [](QWidget* to, QWidget* w, int key) {
    QTest::keyClick(to, static_cast<Qt::Key>(key));
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
  };
  ASSERT_TRUE(activate(&main));
  EXPECT_TRUE(active_after(&main, form, Qt::Key_F6)) << "F6 from the main window";
  EXPECT_TRUE(active_after(form, &main, Qt::Key_F6)) << "F6 back";
  ASSERT_TRUE(activate(&other));
  EXPECT_TRUE(active_after(&other, form, Qt::Key_F6)) << "F6 from another window";
  EXPECT_TRUE(active_after(form, &other, Qt::Key_F6)) << "F6 back where it came from";
  ASSERT_TRUE(activate(&other));
  EXPECT_TRUE(active_after(&other, form, Qt::Key_F6));
  // The picture window was reached from the other window, and F6 would lead back there. Esc goes
  // to the main window all the same.
  EXPECT_TRUE(active_after(form, &main, Qt::Key_Escape)) << "Esc: to the main window";
  // A hidden picture window takes nothing.
  form->hide();
  EXPECT_FALSE(active_after(&main, form, Qt::Key_F6));
  EXPECT_EQ(QApplication::activeWindow(), &main);
}

using PictureDrawing = PictureWindow;

TEST_F(PictureDrawing, ACtrlDragDrawsANewZoneInTheFirstFreeClickSlot) {
  std::vector<QString> notices;
  // The lambda keeps a reference to the local vector, so the target has to be cleared again before
  // the test ends.
  frmPicture::SetNoticeTarget([&](const QString& text) { notices.push_back(text); });
  // The press and the last position are opposite corners, in whichever order: 10, 10 and 50, 40
  // give 150, 150, 750, 600 both ways. A side under 135 grows towards the pointer, so from x = 300
  // a move to 270 gives 165 to 300. Slot 0 in the table means that no zone is to be made.
  const struct {
    const char* what;
    std::vector<int> used;  // click slots that already have a zone
    QPoint press;
    std::vector<QPoint> moves;
    int slot;
    Rect end;
  } cases[] = {
      {"down and right", {1}, {10, 10}, {{30, 20}, {50, 40}}, 2, {150, 150, 750, 600}},
      {"up and left", {1}, {50, 40}, {{10, 10}}, 2, {150, 150, 750, 600}},
      {"skips the used slots", {1, 2, 4}, {10, 10}, {{50, 40}}, 3, {150, 150, 750, 600}},
      {"a click: one handle", {1}, {10, 10}, {}, 2, {150, 150, 285, 285}},
      {"too small: grows towards the pointer", {1}, {20, 20}, {{18, 21}}, 2, {165, 300, 300, 435}},
      {"past the picture's corner", {1}, {5, 5}, {{-10, 30}}, 2, {-150, 75, 75, 450}},
      {"on the current zone's handle: a new zone",
       {1},
       {20, 20},
       {{60, 60}},
       2,
       {300, 300, 900, 900}},
      {"slot 10 is no click slot", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 10}, {{50, 40}}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewProject();
    // NewProject has emptied the scene, so its picture has to be named again for each case.
    gScenes[1].Picture = {dir.path(), "pic.bmp"};
    for (int slot : c.used) SetZone({3000, 3000, 3600, 3600}, slot);
    // Comes after the loop on purpose: the loop also fills slot 1 with the far rectangle, and this
    // puts the current zone back in its place.
    SetZone({300, 300, 1800, 1200});
    gCurZone = 1;
    form->RedrawZones();
    ClearHistory();
    notices.clear();
    // A copy of the whole scene, so that the later comparisons also catch changes outside the
    // drawn slot.
    const Scene before = gScenes[1];
    QTest::mousePress(form->imgPicture, Qt::LeftButton, Qt::ControlModifier, c.press);
    for (QPoint p : c.moves) {
      // Built by hand to state both the held button and Ctrl, and because one case moves to a
      // negative position.
      QMouseEvent move(QEvent::MouseMove, QPointF(p), form->imgPicture->mapToGlobal(QPointF(p)),
                       Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
      QApplication::sendEvent(form->imgPicture, &move);
    }
    QTest::mouseRelease(form->imgPicture, Qt::LeftButton, Qt::ControlModifier,
                        c.moves.empty() ? c.press : c.moves.back());
    EXPECT_EQ(ZoneRect(1), (Rect{300, 300, 1800, 1200})) << "the current zone stays";
    if (c.slot == 0) {
      EXPECT_TRUE(gScenes[1] == before);
      EXPECT_EQ(gCurZone, 1);
      EXPECT_EQ(UndoSteps(), 0u);
      // Exactly one notice for the whole gesture, press, move and release, and not one for each
      // event.
      EXPECT_EQ(notices, std::vector<QString>{frmPicture::NoFreeSlotText()});
      continue;
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(ZoneRect(c.slot), c.end);
    const Zone& made = gScenes[1].Zones[c.slot];
    EXPECT_EQ(made.Command, CMD_JUMP) << "as a zone set by the button";
    EXPECT_EQ(made.Jump, 1);
    EXPECT_EQ(gCurZone, c.slot);
    EXPECT_TRUE(form->shpZone.Visible);
    EXPECT_EQ(form->shpZone.Left, c.end.X1);
    EXPECT_EQ(form->mPressCode, 0);
    EXPECT_EQ(UndoSteps(), 1u) << "one step from press to release";
    EditPlace place;
    ASSERT_TRUE(Undo(&place));
    EXPECT_TRUE(gScenes[1] == before);
    EXPECT_EQ(place.Zone, c.slot) << "Undo shows the slot that was drawn";
  }
  // Must come before the vector goes out of scope, since the installed function still refers to
  // it.
  frmPicture::SetNoticeTarget({});
}

// On a black, a white and a grey picture, every frame and every number has dark and light pixels.
TEST_F(PictureWindow, FramesAndNumbersShowOnAnyPicture) {
  SetZone({2250, 1500, 4500, 3000}, 4);  // pixels 150, 100 to 300, 200
  for (QColor ground : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128)}) {
    SCOPED_TRACE(ground.name().toStdString());
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(ground);
    // The colour's name without its leading number sign, such as 000000.bmp, gives each background
    // a file of its own.
    const QString name = ground.name().mid(1) + ".bmp";
    ASSERT_TRUE(image.save(Q(dir.File(name.toStdString())), "BMP"));
    gScenes[1].Picture = {dir.path(), name.toStdString()};
    form->RefreshPicture();
    Arrived(form);
    form->RedrawZones();
    const QImage shown = form->imgPicture->grab().toImage();
    // Dark is a grey value below 60 and light one above 195. A background of 128 is neither, so
    // there both have to come from the drawing; on black or white the background gives one and the
    // drawing must give the other.
    auto dark_and_light = [&](QRect area) {
      bool dark = false, light = false;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
          const int v = qGray(shown.pixel(x, y));
          dark |= v < 60;
          light |= v > 195;
        }
      return dark && light;
    };
    // Clear of the handles: the current zone's two lines, the dotted zone's one.
    EXPECT_TRUE(dark_and_light(QRect(30, 20, 25, 2))) << "the current zone's frame";
    EXPECT_TRUE(dark_and_light(QRect(200, 100, 40, 1))) << "the dotted frame";
    EXPECT_TRUE(dark_and_light(QRect(150, 140, 1, 40))) << "the dotted frame's left edge";
    // NumberRect gives pixels in the picture, so the same rectangle can be looked up in the
    // grabbed image.
    const QRect one = frmPicture::NumberRect(form->shpZone, 1);
    const QRect four = frmPicture::NumberRect(form->shpZones[3], 4);
    EXPECT_TRUE(dark_and_light(one)) << "number 1";
    EXPECT_TRUE(dark_and_light(four)) << "number 4";
    // The zones in pixels, as left, top, width and height. A number has to lie wholly inside its
    // own zone.
    EXPECT_TRUE(QRect(20, 20, 100, 60).contains(one));
    EXPECT_TRUE(QRect(150, 100, 150, 100).contains(four));
  }
}

}  // namespace
}  // namespace vemo
