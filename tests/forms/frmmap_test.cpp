// The scene map window on the real main window under the offscreen platform.
#include "forms/frmmap.h"

#include <stdlib.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "edit/edit.h"
#include "forms/frmplay.h"
#include "model/project.h"
#include "platform/maplayout.h"
#include "platform/thumbnails.h"
#include "play/trace.h"
#include "tests/forms/maintest.h"
#include "tests/support/recordingprompts.h"

namespace vemo::testing {
namespace {

class MapWindow : public MainWindowTest {
 protected:
  // Scenes 1, 2 and 4 in use: 1 jumps to 2 on a click, 2 back on its timer, 4 is unreachable
  // and jumps to the empty scene 3.
  void StartOnScenario() {
    NewProject();
    for (int n : {1, 2, 4}) gScenes[n].Picture = {dir.path(), n == 2 ? "b.bmp" : "a.bmp"};
    gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 600, 600, 2};
    gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 30, 0, 0, 0, 1};
    gScenes[4].Zones[2] = {CMD_JUMP, {}, 0, 0, 600, 600, 3};
    gCurFile = {dir.path(), "map.vem"};
    ASSERT_TRUE(SaveProject());
    Start(dir.File("map.vem"));
    gDirty = false;
  }
  frmMap* OpenMap() {
    window->mnMap->trigger();
    frmMap* map = frmMap::Current();
    EXPECT_NE(map, nullptr);
    if (map) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(map));
      EXPECT_TRUE(LaidOut(map));
    }
    return map;
  }
  // Once the layout of the model as it is now is drawn.
  static bool LaidOut(frmMap* map) {
    return QTest::qWaitFor([map] { return !map->LayoutPending(); }, 10000);
  }
  // The scenes drawn as boxes, in the order of their numbers.
  static std::vector<int> Boxes(frmMap* map) {
    std::vector<int> scenes;
    for (QGraphicsItem* item : map->viewMap->scene()->items(Qt::AscendingOrder))
      if (item->data(0).toInt() > 0) scenes.push_back(item->data(0).toInt());
    std::sort(scenes.begin(), scenes.end());
    return scenes;
  }
  static QPoint OnScreen(frmMap* map, int16_t n) {
    return map->viewMap->mapFromScene(map->NodeRect(n).center());
  }
  // A left-button drag on the map's viewport, from one point to another.
  static void Drag(frmMap* map, QPoint from, QPoint to) {
    QWidget* area = map->viewMap->viewport();
    auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, {});
      QApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
      send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // The texts of the menu's items that can be chosen.
  static QStringList Items(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->isEnabled()) texts << action->text();
    return texts;
  }
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }
  // A point of the viewport beside every scene box.
  static QPoint Beside(frmMap* map) {
    QWidget* area = map->viewMap->viewport();
    for (int y = 2; y < area->height(); y += 5)
      for (int x = 2; x < area->width(); x += 5)
        if (map->viewMap->items(QPoint(x, y)).isEmpty()) return {x, y};
    return {};
  }
  static bool Shows(frmMap* map, const QString& tip) {
    for (QGraphicsItem* item : map->viewMap->scene()->items())
      if (item->toolTip() == tip) return true;
    return false;
  }
};

TEST_F(MapWindow, OpensFromTheViewMenuWithABoxPerSceneInUse) {
  StartOnScenario();
  // After the view menu's own items, with its own shortcut; only the list of
  // problems comes after it.
  QList<QAction*> items = window->mnView->actions();
  EXPECT_EQ(items.indexOf(window->mnMap), items.size() - 2);
  EXPECT_EQ(items.indexOf(window->mnProblems), items.size() - 1);
  EXPECT_LT(items.indexOf(window->mnSetting), items.indexOf(window->mnMap));
  EXPECT_EQ(window->mnMap->text(), QString::fromUtf8("シナリオマップ(&M)"));
  EXPECT_EQ(window->mnMap->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ"));
  EXPECT_EQ(Boxes(map), (std::vector<int>{1, 2, 4}));
  for (int16_t n : {1, 2, 4}) {
    EXPECT_FALSE(map->NodeRect(n).isNull()) << n;
    EXPECT_TRUE(map->viewMap->viewport()->rect().contains(OnScreen(map, n))) << "fits at first";
  }
  EXPECT_TRUE(map->NodeRect(3).isNull());
  // The faulty jump of scene 4 tells the generator's message; the edges tell their slot.
  EXPECT_TRUE(Shows(map, QString::fromUtf8("シーン 4のゾーン 2のジャンプ先がありません。")));
  EXPECT_TRUE(Shows(map, QString::fromUtf8("3 sec")));
  EXPECT_TRUE(Shows(map, QString::fromUtf8("ゾーン 1")));
  EXPECT_FALSE(gDirty) << "showing the map is no edit";
}

// Labels of several kinds of jump on one line stand a row each, however high the text is, and
// those of the line back stand clear of them.
TEST_F(MapWindow, TheLabelsOfJumpsOnOneLineDoNotOverlap) {
  NewProject();
  for (int n : {1, 2}) gScenes[n].Picture = {dir.path(), "a.bmp"};
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_JUMP, {}, 0, 0, 0, 0, 2};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 600, 600, 2};
  gScenes[1].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 80, 0, 0, 0, 2};
  gScenes[2].Zones[1] = {CMD_JUMP, {}, 0, 0, 600, 600, 1};
  gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 5, 0, 0, 0, 1};
  gCurFile = {dir.path(), "labels.vem"};
  ASSERT_TRUE(SaveProject());
  Start(dir.File("labels.vem"));
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  struct Label {
    int16_t from, to;
    EdgeKind kind;
  };
  const Label labels[] = {{1, 2, EdgeKind::Entry},
                          {1, 2, EdgeKind::Zone},
                          {1, 2, EdgeKind::Timer},
                          {2, 1, EdgeKind::Zone},
                          {2, 1, EdgeKind::Timer}};
  std::vector<QRectF> boxes;
  for (const Label& l : labels) {
    boxes.push_back(map->LabelRect(l.from, l.to, l.kind));
    EXPECT_FALSE(boxes.back().isNull()) << l.from << " " << l.to << " " << int(l.kind);
  }
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b)
      EXPECT_FALSE(boxes[a].intersects(boxes[b])) << "labels " << a << " and " << b << " overlap";
  // The rows of one line run entry, zone, timer from the top, "8 sec" under "ゾーン 1".
  EXPECT_LT(boxes[0].bottom(), boxes[1].top() + 0.01);
  EXPECT_LT(boxes[1].bottom(), boxes[2].top() + 0.01);
}

TEST_F(MapWindow, ADoubleClickChoosesTheSceneAsTheSceneListDoes) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  QTest::mouseDClick(map->viewMap->viewport(), Qt::LeftButton, {}, OnScreen(map, 2));
  EXPECT_EQ(gCurScene, 2);
  EXPECT_EQ(window->cmbScene->currentIndex(), 1);
  EXPECT_EQ(gCurZone, ZONE_ON_ENTRY);
  EXPECT_TRUE(gDirty) << "choosing a scene counts as a change";
  EXPECT_TRUE(window->fraCondition->isVisibleTo(window.get()));
  // Beside the boxes nothing is chosen.
  QTest::mouseDClick(map->viewMap->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(gCurScene, 2);
}

TEST_F(MapWindow, AnEditShowsAtOnceAndTheViewStaysWhereItWas) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  for (int i = 0; i < 4; ++i) QTest::keyClick(map->viewMap, Qt::Key_Plus);
  const QTransform zoom = map->viewMap->transform();
  // Scene 1 in the middle of the view keeps its place on the screen.
  map->viewMap->centerOn(map->NodeRect(1).center());
  const QPoint before = OnScreen(map, 1);

  // In scene 2, a new click zone jumps to scene 4: scene 4 becomes reachable.
  Pick(window->cmbScene, 1);
  window->optCondition[1]->click();
  window->cmdZone->click();
  Pick(window->cmbJump, 3);
  const auto& edges = map->Map().Edges;
  auto jump = std::find_if(edges.begin(), edges.end(),
                           [](const MapEdge& e) { return e.From == 2 && e.Slot == 1; });
  ASSERT_NE(jump, edges.end());
  EXPECT_EQ(jump->Target, 4);
  EXPECT_TRUE(jump->Valid);
  EXPECT_TRUE(map->Map().Find(4)->Reachable);
  ASSERT_TRUE(LaidOut(map));
  EXPECT_EQ(map->viewMap->transform(), zoom);
  EXPECT_LE((OnScreen(map, 1) - before).manhattanLength(), 2);
  // Undo is an edit too: the jump goes back to the zone's own scene.
  window->mnUndo->trigger();
  jump = std::find_if(map->Map().Edges.begin(), map->Map().Edges.end(),
                      [](const MapEdge& e) { return e.From == 2 && e.Slot == 1; });
  ASSERT_NE(jump, map->Map().Edges.end());
  EXPECT_EQ(jump->Target, 2);
  window->mnRedo->trigger();

  // A picture taken away takes its box and makes the jumps to it faulty.
  Pick(window->cmbScene, 3);
  window->cmdDelete->click();
  ASSERT_TRUE(LaidOut(map));
  EXPECT_EQ(Boxes(map), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Shows(map, QString::fromUtf8("シーン 2のゾーン 1のジャンプ先がありません。")));
}

TEST_F(MapWindow, ZoomsWithCtrlWheelAndKeysFitsWithZeroAndPansByDragging) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  MapView* view = map->viewMap;
  const double fitted = view->transform().m11();
  auto wheel = [view](int delta, Qt::KeyboardModifiers modifiers) {
    QPointF at = view->viewport()->rect().center();
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_NEAR(view->transform().m11(), fitted * 1.15, 1e-6);
  wheel(-240, Qt::ControlModifier);
  EXPECT_NEAR(view->transform().m11(), fitted / 1.15, 1e-6);
  wheel(120, Qt::NoModifier);  // scrolls, does not zoom
  EXPECT_NEAR(view->transform().m11(), fitted / 1.15, 1e-6);
  QTest::keyClick(view, Qt::Key_Plus);
  QTest::keyClick(view, Qt::Key_Plus);
  EXPECT_NEAR(view->transform().m11(), fitted / 1.15 * 1.25 * 1.25, 1e-6);
  QTest::keyClick(view, Qt::Key_Minus);
  EXPECT_NEAR(view->transform().m11(), fitted / 1.15 * 1.25, 1e-6);
  QTest::keyClick(view, Qt::Key_0);
  EXPECT_NEAR(view->transform().m11(), fitted, 1e-6);

  // Dragging pans the map at any zoom.
  for (int i = 0; i < 5; ++i) QTest::keyClick(view, Qt::Key_Plus);
  view->centerOn(view->scene()->itemsBoundingRect().center());
  const QPoint before = OnScreen(map, 1);
  // Sent straight to the view: through the window, an earlier test's click could make this
  // press the second half of a double click.
  QWidget* area = view->viewport();
  auto drag = [area](QPoint from, Qt::MouseButton button) {
    auto send = [area, button](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, area->mapToGlobal(at), button, buttons, {});
      QApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, from, button);
    for (int x = 10; x <= 60; x += 10)
      send(QEvent::MouseMove, from + QPoint(x, x == 60 ? 20 : 20 * x / 60), button);
    send(QEvent::MouseButtonRelease, from + QPoint(60, 20), Qt::NoButton);
  };
  // The left button beside the boxes (from a box it draws a jump), the middle one anywhere.
  QPoint beside(100, 100);
  while (view->SceneAt(beside) != 0 && beside.y() < area->height() - 40) beside += QPoint(0, 7);
  ASSERT_EQ(view->SceneAt(beside), 0);
  const QPoint on_box = OnScreen(map, 1);
  for (const auto& [from, button] :
       {std::pair{beside, Qt::LeftButton}, std::pair{on_box, Qt::MiddleButton}}) {
    const QPoint start = OnScreen(map, 1);
    drag(from, button);
    EXPECT_EQ(OnScreen(map, 1) - start, QPoint(60, 20))
        << button << " " << view->horizontalScrollBar()->value() << " of "
        << view->horizontalScrollBar()->minimum() << " to "
        << view->horizontalScrollBar()->maximum();
  }
  EXPECT_EQ(OnScreen(map, 1) - before, QPoint(120, 40));
  EXPECT_FALSE(map->mnuJump->isVisible()) << "a pan draws no jump";
}

TEST_F(MapWindow, WithoutSceneOnesPictureShowsEveryOtherSceneUnderTheReason) {
  NewProject();
  gScenes[3].Picture = {dir.path(), "a.bmp"};
  gScenes[3].Zones[1] = {CMD_JUMP, {}, 0, 0, 600, 600, 5};
  gScenes[5].Picture = {dir.path(), "b.bmp"};
  gCurFile = {dir.path(), "noone.vem"};
  ASSERT_TRUE(SaveProject());
  Start(dir.File("noone.vem"));
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const QString reason = QString::fromUtf8("シーン１に画像がないと、Miralが生成できません。");
  EXPECT_EQ(Boxes(map), (std::vector<int>{3, 5}));
  EXPECT_TRUE(map->lblBanner->isVisible());
  EXPECT_EQ(map->lblBanner->text(), reason);
  EXPECT_LT(map->lblBanner->geometry().bottom(), map->viewMap->geometry().top() + 1) << "above";
  EXPECT_TRUE(Shows(map, QString::fromUtf8("ゾーン 1")));
  // The first picture of scene 1 brings the script, and the banner goes.
  Pick(window->cmbScene, 0);
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  ASSERT_TRUE(LaidOut(map));
  EXPECT_EQ(Boxes(map), (std::vector<int>{1, 3, 5}));
  EXPECT_FALSE(map->lblBanner->isVisible());

  // With no scene at all, the banner alone.
  window->cmdDelete->click();
  for (int n : {3, 5}) {
    Pick(window->cmbScene, n - 1);
    window->cmdDelete->click();
  }
  ASSERT_TRUE(LaidOut(map));
  EXPECT_TRUE(Boxes(map).empty());
  EXPECT_EQ(map->lblBanner->text(), reason);
}

TEST_F(MapWindow, EditsDuringALayoutEndInTheLayoutOfTheNewestModelAndTheViewKeepsItsPlace) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  for (int i = 0; i < 3; ++i) QTest::keyClick(map->viewMap, Qt::Key_Plus);
  map->viewMap->centerOn(map->NodeRect(2).center());
  const QTransform zoom = map->viewMap->transform();
  const QPoint before = OnScreen(map, 2);
  QGraphicsItem* box = map->viewMap->itemAt(before);
  ASSERT_NE(box, nullptr);
  MapLayouter* layouter = MapLayouter::Instance();
  const int started = layouter->LayoutsStartedForTesting();
  const int made = layouter->LayoutsMadeForTesting();

  // The first edit's layout is taken up and held as a long one would be; the next edits wait
  // behind it, and only the newest of them is laid out.
  layouter->HoldForTesting(true);
  for (int slot = 2; slot <= 5; ++slot) {
    Pick(window->cmbScene, 1);
    window->optCondition[1]->click();
    Pick(window->cmbZone, slot - 1);
    window->cmdZone->click();
    Pick(window->cmbJump, slot == 5 ? 3 : 0);
    if (slot == 2) {
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return layouter->LayoutsStartedForTesting() == started + 1; }, 10000));
    }
  }
  QTest::qWait(20);
  EXPECT_TRUE(map->LayoutPending());
  EXPECT_EQ(map->Layout().Edges.size(), 3u) << "the old drawing stays meanwhile";
  EXPECT_EQ(Boxes(map), (std::vector<int>{1, 2, 4}));
  layouter->HoldForTesting(false);
  ASSERT_TRUE(LaidOut(map));
  EXPECT_EQ(layouter->LayoutsMadeForTesting() - made, 2) << "the one taken up, then the newest";
  // Scene 2's last zone jumps to scene 4: the drawing is of the newest model.
  EXPECT_TRUE(map->Map().Find(4)->Reachable);
  EXPECT_EQ(map->Layout().Edges, DrawnEdges(BuildSceneMap(gScenes, gSettings)));
  EXPECT_TRUE(Shows(map, QString::fromUtf8("ゾーン 5")));
  EXPECT_EQ(map->viewMap->transform(), zoom);
  EXPECT_LE((OnScreen(map, 2) - before).manhattanLength(), 2);
  EXPECT_EQ(map->viewMap->itemAt(OnScreen(map, 2)), box) << "an unchanged box is kept";
}

TEST_F(MapWindow, ASceneMenuPlaysFromThatSceneOrShowsIt) {
  StartOnScenario();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  auto menu_at = [map](QPoint at) {
    QWidget* area = map->viewMap->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    return map->mnuScene->isVisible();
  };
  EXPECT_FALSE(menu_at(QPoint(2, 2))) << "beside the boxes, no menu";
  ASSERT_TRUE(menu_at(OnScreen(map, 2)));
  QList<QAction*> items = map->mnuScene->actions();
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("このシーンから再生"));
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("このシーンを表示"));
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), QString::fromUtf8("シーンを複製"));
  EXPECT_EQ(items[4]->text(), QString::fromUtf8("シーンの番号を変える..."));
  EXPECT_EQ(items[5]->text(), QString::fromUtf8("シーンを空にする"));
  items[0]->trigger();
  map->mnuScene->hide();
  frmPlay* play = frmPlay::Current();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->SceneShown(), 2);
  ASSERT_FALSE(play->Played().empty());
  const std::string first = HappeningLine(play->Played().front());
  EXPECT_EQ(first.substr(first.find(' ') + 1), "scene 2");
  EXPECT_EQ(gCurScene, 1) << "the play leaves the scene shown in the editor";
  delete play;

  ASSERT_TRUE(menu_at(OnScreen(map, 4)));
  map->mnSceneShow->trigger();
  EXPECT_EQ(gCurScene, 4);
  EXPECT_EQ(window->cmbScene->currentIndex(), 3);
  EXPECT_TRUE(gDirty) << "as the double click and the scene list";
  unsetenv("SDL_AUDIODRIVER");
}

// After a layout the view shows a picture painted a slice at a time instead of painting every
// item: it is exactly what painting every item makes, labels shown or left out, thumbnails in.
TEST_F(MapWindow, ThePictureShownIsExactlyWhatPaintingTheItemsMakes) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  MapView* view = map->viewMap;
  auto settled = [map] {
    return QTest::qWaitFor(
        [map] { return !map->LayoutPending() && ThumbnailLoader::Instance()->idle(); }, 10000);
  };
  const double zooms[] = {1, 0.3, 1.25 * 1.25 * 1.25};
  int16_t target = 4;
  for (double zoom : zooms) {
    view->Zoom(zoom / view->transform().m11());
    view->centerOn(map->NodeRect(2).center());
    // An edit: a new layout, and its picture at this zoom.
    Edit("ジャンプ先", EditScope::Scene(1), [target] { gScenes[1].Zones[1].Jump = target; });
    target = target == 4 ? 2 : 4;
    ASSERT_TRUE(settled());
    const QImage frame = view->FrameForTesting();
    ASSERT_FALSE(frame.isNull()) << zoom;
    const QImage shown = view->viewport()->grab().toImage();
    EXPECT_EQ(frame.convertToFormat(shown.format()), shown) << zoom;
    view->DropFrameForTesting();
    const QImage painted = view->viewport()->grab().toImage();
    EXPECT_EQ(shown, painted) << "at " << zoom << ", as the view paints its items";
  }
}

// An edit made just as the layout of the one before arrives is laid out and drawn next, even
// when its layout comes only after the drawing of the one before is complete.
TEST_F(MapWindow, AnEditWhileALayoutIsDrawnIsDrawnNext) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  MapLayouter* layouter = MapLayouter::Instance();
  const int started = layouter->LayoutsStartedForTesting();
  bool edited = false;
  QObject context;
  QObject::connect(layouter, &MapLayouter::ready, &context, [&edited, layouter] {
    if (std::exchange(edited, true)) return;
    layouter->HoldForTesting(true);
    Edit("ジャンプ先", EditScope::Scene(4), [] { gScenes[4].Zones[2].Jump = 1; });
  });
  Edit("ジャンプ先", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 4; });
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return layouter->LayoutsStartedForTesting() == started + 2; }, 10000));
  auto drawn = [map](int16_t from, int16_t to) {
    const auto& edges = map->Layout().Edges;
    return std::any_of(edges.begin(), edges.end(),
                       [=](const DrawnEdge& e) { return e.From == from && e.To == to; });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return drawn(1, 4); }, 10000));
  QTest::qWait(200);  // the first edit's drawing completes meanwhile
  EXPECT_TRUE(map->LayoutPending()) << "the second edit's layout is still to come";
  layouter->HoldForTesting(false);
  ASSERT_TRUE(LaidOut(map));
  EXPECT_TRUE(drawn(4, 1));
  EXPECT_EQ(map->Layout().Edges, DrawnEdges(BuildSceneMap(gScenes, gSettings)));
}

// Scene 1 has click zone 1 (to 2); a drag from it to scene 4 offers that zone, a new one in slot
// 2, the entry command and the timer, and each is one step of its own.
TEST_F(MapWindow, ADragFromSceneToSceneMakesTheJumpChosenInItsMenu) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const SceneArray before = gScenes;
  struct Case {
    const char* item;
    int16_t slot;
    Zone after;
  };
  const Case cases[] = {
      {"ゾーン 1", 1, {CMD_JUMP, {}, 0, 0, 600, 600, 4}},
      {"新しいゾーン (ゾーン 2)", 2, {CMD_JUMP, {}, 0, 0, 1335, 735, 4}},
      {"入ったとき", ZONE_ON_ENTRY, {CMD_JUMP, {}, 0, 0, 0, 0, 4}},
      {"時間が経ったとき", ZONE_TIMER, {CMD_JUMP, {}, 30, 0, 0, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Drag(map, OnScreen(map, 1), OnScreen(map, 4));
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->mnuJump->isVisible(); }, 2000));
    EXPECT_EQ(
        Items(map->mnuJump),
        (QStringList{QString::fromUtf8("ゾーン 1"), QString::fromUtf8("新しいゾーン (ゾーン 2)"),
                     QString::fromUtf8("入ったとき"), QString::fromUtf8("時間が経ったとき")}));
    QAction* way = Item(map->mnuJump, QString::fromUtf8(c.item));
    ASSERT_NE(way, nullptr);
    map->mnuJump->hide();
    const std::size_t steps = StepsRecorded();
    way->trigger();
    EXPECT_EQ(StepsRecorded(), steps + 1);
    EXPECT_EQ(gScenes[1].Zones[c.slot], c.after);
    EXPECT_TRUE(gDirty);
    // Saved as it stands, and the map draws the new line.
    ASSERT_TRUE(SaveProject());
    SceneArray saved = gScenes;
    ASSERT_TRUE(LoadProject());
    EXPECT_EQ(gScenes, saved);
    ASSERT_TRUE(LaidOut(map));
    const EdgeKind kind = c.slot == ZONE_ON_ENTRY ? EdgeKind::Entry
                          : c.slot == ZONE_TIMER  ? EdgeKind::Timer
                                                  : EdgeKind::Zone;
    EXPECT_FALSE(map->LinePoint(1, 4, kind).isNull());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gScenes, before);
  }
  // A drag that ends on its own scene, or a click, offers nothing.
  Drag(map, OnScreen(map, 1), OnScreen(map, 1) + QPoint(8, 0));
  EXPECT_FALSE(map->mnuJump->isVisible());
}

TEST_F(MapWindow, ADragOntoEmptySpaceMakesANewSceneWithThePictureChosen) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const SceneArray before = gScenes;
  std::vector<QString> folders;
  QString chosen;
  frmMap::SetFileChooserForTesting(
      [&](QWidget*, const QString&, const QString& folder, const QString&) {
        folders.push_back(folder);
        return chosen;
      });
  struct Case {
    const char* name;
    QString file;
    bool made;
    std::size_t messages;
  };
  const Case cases[] = {
      {"cancelled", QString(), false, 0},
      {"not a bitmap", QString::fromStdString(dir.File("song.mid")), false, 1},
      {"a bitmap", QString::fromStdString(dir.File("b.bmp")), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrompts prompts;
    chosen = c.file;
    Drag(map, OnScreen(map, 2), Beside(map));
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->mnuJump->isVisible(); }, 2000));
    // Scene 3 is the first without a picture.
    EXPECT_EQ(map->mnuJump->actions().front()->text(),
              QString::fromUtf8("シーン 2 から新しいシーン 3 へ"));
    QAction* entry = Item(map->mnuJump, QString::fromUtf8("入ったとき"));
    ASSERT_NE(entry, nullptr);
    map->mnuJump->hide();
    const std::size_t steps = StepsRecorded();
    entry->trigger();
    EXPECT_EQ(prompts.messages.size(), c.messages);
    if (!c.made) {
      EXPECT_EQ(gScenes, before);
      EXPECT_EQ(StepsRecorded(), steps);
      continue;
    }
    EXPECT_EQ(StepsRecorded(), steps + 1) << "the scene and its jump are one step";
    EXPECT_EQ(gScenes[3].Picture, (FilePath{dir.path(), "b.bmp"}));
    EXPECT_EQ(gScenes[2].Zones[ZONE_ON_ENTRY], (Zone{CMD_JUMP, {}, 0, 0, 0, 0, 3}));
    ASSERT_TRUE(LaidOut(map));
    EXPECT_FALSE(map->NodeRect(3).isNull());
    EXPECT_EQ(window->cmbScene->itemText(2), QString::fromUtf8("シーン 3 (b.bmp)"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gScenes, before);
  }
  frmMap::SetFileChooserForTesting({});
}

// The line of scene 1's zone 1: chosen by a click and deleted by Delete, or by its menu.
TEST_F(MapWindow, DeletingALineLeavesItsSlotDoingNothing) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const SceneArray before = gScenes;
  Zone nothing = gScenes[1].Zones[1];
  nothing.Command = CMD_NONE;
  for (bool by_menu : {false, true}) {
    SCOPED_TRACE(by_menu ? "menu" : "Delete");
    ASSERT_TRUE(LaidOut(map));
    const QPointF on = map->LinePoint(1, 2, EdgeKind::Zone);
    ASSERT_FALSE(on.isNull());
    const QPoint at = map->viewMap->mapFromScene(on);
    if (by_menu) {
      QWidget* area = map->viewMap->viewport();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
      QApplication::sendEvent(area, &event);
      ASSERT_TRUE(map->mnuLine->isVisible());
      map->mnuLine->hide();
      map->mnLineDelete->trigger();
    } else {
      QTest::mouseClick(map->viewMap->viewport(), Qt::LeftButton, {}, at);
      ASSERT_NE(map->ChosenLine(), nullptr);
      EXPECT_EQ(map->ChosenLine()->From, 1);
      QTest::keyClick(map->viewMap, Qt::Key_Delete);
    }
    EXPECT_EQ(gScenes[1].Zones[1], nothing);
    EXPECT_EQ(map->ChosenLine(), nullptr);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gScenes, before);
  }
  // Delete with no line chosen deletes nothing.
  QTest::mouseClick(map->viewMap->viewport(), Qt::LeftButton, {}, Beside(map));
  QTest::keyClick(map->viewMap, Qt::Key_Delete);
  EXPECT_EQ(gScenes, before);
}

TEST_F(MapWindow, TheKeyboardWalksTheScenesShowsOneAndOpensItsMenu) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  map->viewMap->setFocus();
  // The first arrow starts on the scene the main window shows.
  QTest::keyClick(map->viewMap, Qt::Key_Right);
  EXPECT_EQ(map->FocusScene(), 1);
  // Left to the first in the layout's order, then Right through every scene once, top to bottom.
  for (int i = 0; i < 4; ++i) QTest::keyClick(map->viewMap, Qt::Key_Left);
  std::vector<int16_t> walked{map->FocusScene()};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(map->viewMap, Qt::Key_Right);
    if (map->FocusScene() != walked.back()) walked.push_back(map->FocusScene());
  }
  std::vector<int16_t> sorted = walked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int16_t>{1, 2, 4}));
  for (std::size_t i = 1; i < walked.size(); ++i)
    EXPECT_LE(map->NodeRect(walked[i - 1]).center().y(), map->NodeRect(walked[i]).center().y() + 1);
  // Up from the last row reaches a scene above it; Down comes back down.
  QTest::keyClick(map->viewMap, Qt::Key_Up);
  EXPECT_LT(map->NodeRect(map->FocusScene()).center().y(),
            map->NodeRect(walked.back()).center().y());
  QTest::keyClick(map->viewMap, Qt::Key_Down);
  EXPECT_GT(map->NodeRect(map->FocusScene()).center().y() + 1,
            map->NodeRect(walked.back()).center().y());
  // Enter shows it in the main window, as choosing it in the list does.
  const int16_t focus = map->FocusScene();
  gDirty = false;
  QTest::keyClick(map->viewMap, Qt::Key_Return);
  EXPECT_EQ(gCurScene, focus);
  EXPECT_EQ(window->cmbScene->currentIndex(), focus - 1);
  EXPECT_TRUE(gDirty);
  QTest::keyClick(map->viewMap, Qt::Key_Menu);
  EXPECT_TRUE(map->mnuScene->isVisible());
  map->mnuScene->hide();
  map->mnSceneShow->trigger();
  EXPECT_EQ(gCurScene, focus);
}

TEST_F(MapWindow, SceneCommandsCopyMoveAndEmptyAScene) {
  StartOnScenario();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const SceneArray before = gScenes;
  std::vector<int16_t> offered;
  frmMap::SetNumberChooserForTesting([&](QWidget*, int16_t, const std::vector<int16_t>& free) {
    offered = free;
    return int16_t{5};
  });
  window->cmbScene->setCurrentIndex(1);
  window->ChooseScene(1);
  struct Case {
    const char* name;
    frmMap::SceneCommand command;
    std::deque<Answer> answers;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"duplicate",
       frmMap::SceneCommand::Duplicate,
       {},
       [&] {
         EXPECT_EQ(gScenes[3], before[2]);
         EXPECT_EQ(gScenes[2], before[2]);
       }},
      {"renumber",
       frmMap::SceneCommand::Renumber,
       {},
       [&] {
         EXPECT_EQ(offered.front(), 3);
         EXPECT_EQ(gScenes[2], Scene{});
         EXPECT_EQ(gScenes[5].Picture, before[2].Picture);
         EXPECT_EQ(gScenes[1].Zones[1].Jump, 5) << "the jump to it follows";
         EXPECT_EQ(gScenes[5].Zones[ZONE_TIMER].Jump, 1);
         EXPECT_EQ(gCurScene, 5) << "the main window follows the scene it showed";
       }},
      {"empty, answered No",
       frmMap::SceneCommand::Empty,
       {Answer::No},
       [&] { EXPECT_EQ(gScenes, before); }},
      {"empty",
       frmMap::SceneCommand::Empty,
       {Answer::Yes},
       [&] { EXPECT_EQ(gScenes[2], Scene{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrompts prompts;
    prompts.answers = c.answers;
    const std::size_t steps = StepsRecorded();
    // From the scene's menu, as the author chooses it.
    ASSERT_TRUE(map->NodeRect(2).isValid());
    QWidget* area = map->viewMap->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, OnScreen(map, 2),
                            area->mapToGlobal(OnScreen(map, 2)));
    QApplication::sendEvent(area, &event);
    ASSERT_TRUE(map->mnuScene->isVisible());
    map->mnuScene->hide();
    QAction* item = c.command == frmMap::SceneCommand::Duplicate  ? map->mnSceneDuplicate
                    : c.command == frmMap::SceneCommand::Renumber ? map->mnSceneRenumber
                                                                  : map->mnSceneEmpty;
    item->trigger();
    c.check();
    if (c.command == frmMap::SceneCommand::Empty) {
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNo);
      EXPECT_NE(prompts.messages[0].text.find("ジャンプ 1 個"), std::string::npos)
          << prompts.messages[0].text;
    }
    if (gScenes == before) {
      EXPECT_EQ(StepsRecorded(), steps);
      continue;
    }
    EXPECT_EQ(StepsRecorded(), steps + 1);
    ASSERT_TRUE(LaidOut(map));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gScenes, before);
    window->cmbScene->setCurrentIndex(1);
    window->ChooseScene(1);
    ASSERT_TRUE(LaidOut(map));
  }
  // Scene 1 is the start: it keeps its number.
  QWidget* area = map->viewMap->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, OnScreen(map, 1),
                          area->mapToGlobal(OnScreen(map, 1)));
  QApplication::sendEvent(area, &event);
  EXPECT_FALSE(map->mnSceneRenumber->isEnabled());
  map->mnuScene->hide();
  frmMap::SetNumberChooserForTesting({});
}

// A test play from scene 1 clicks zone 1 to scene 2, whose timer goes back: the map marks
// scene 4 and its faulty jump as never reached, counts what was in its title, forgets a slot
// edited since, and turns the marks on and off from the view menu without a new layout.
TEST_F(MapWindow, ATestPlayMarksWhatItReachedAndTheTitleCountsIt) {
  StartOnScenario();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Edit("time", EditScope::Scene(2), [] { gScenes[2].Zones[ZONE_TIMER].X1 = 1; });  // 0.1 s
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  QList<QAction*> items = window->mnView->actions();
  EXPECT_EQ(items.indexOf(window->mnCoverage), items.indexOf(window->mnPlayHere) + 1);
  EXPECT_EQ(window->mnCoverage->text(), QString::fromUtf8("カバレッジの表示"));
  EXPECT_TRUE(window->mnCoverage->isCheckable());
  EXPECT_FALSE(window->mnCoverage->isChecked()) << "off until a play has run";
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ"));
  auto settled = [map] {
    return QTest::qWaitFor(
        [map] { return !map->LayoutPending() && ThumbnailLoader::Instance()->idle(); }, 10000);
  };
  ASSERT_TRUE(settled());
  auto box = [map](int16_t n) {
    const QRect at = map->viewMap->mapFromScene(map->NodeRect(n)).boundingRect();
    return map->viewMap->viewport()->grab(at).toImage();
  };
  const QImage one = box(1), four = box(4);

  frmPlay* play = frmPlay::Play(1, window.get());
  ASSERT_NE(play, nullptr);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(play->SceneShown(), 2);
  ASSERT_TRUE(QTest::qWaitFor([play] { return play->SceneShown() == 1; }, 5000));
  delete play;
  EXPECT_TRUE(window->mnCoverage->isChecked()) << "on once a play has run";
  ASSERT_TRUE(settled());
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ - 2 / 3 シーン, 2 / 3 ジャンプ"));
  const SceneMap& shown = map->Map();
  ASSERT_TRUE(shown.Covered);
  for (const MapScene& scene : shown.Scenes)
    EXPECT_EQ(scene.Unplayed, scene.Number == 4) << scene.Number;
  for (const MapEdge& jump : shown.Edges) EXPECT_EQ(jump.Unplayed, jump.From == 4) << jump.From;
  EXPECT_EQ(map->Layout().Edges, DrawnEdges(shown)) << "the lines drawn are marked as well";
  EXPECT_EQ(box(1), one) << "a scene reached is drawn as before";
  EXPECT_NE(box(4), four) << "one never reached is drawn muted";

  // An edit of a slot reached forgets it: the line of zone 1 is unplayed now.
  const int layouts = MapLayouter::Instance()->LayoutsStartedForTesting();
  Edit("move", EditScope::Scene(1), [] { gScenes[1].Zones[1].X2 = 450; });
  ASSERT_TRUE(settled());
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ - 2 / 3 シーン, 1 / 3 ジャンプ"));
  ASSERT_NE(map->Map().Find(1), nullptr);
  EXPECT_TRUE(map->Map().Edges.front().Unplayed);
  EXPECT_EQ(map->Layout().Edges, DrawnEdges(map->Map()));

  // The author turns the marks off: the map is drawn as without them, and they stay off after
  // the next play.
  window->mnCoverage->trigger();
  EXPECT_FALSE(window->mnCoverage->isChecked());
  ASSERT_TRUE(settled());
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ"));
  EXPECT_FALSE(map->Map().Covered);
  EXPECT_EQ(box(4), four);
  EXPECT_EQ(MapLayouter::Instance()->LayoutsStartedForTesting(), layouts)
      << "what was reached moves nothing: no new layout";
  play = frmPlay::Play(1, window.get());
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
  delete play;
  EXPECT_FALSE(window->mnCoverage->isChecked());
  window->mnCoverage->trigger();
  ASSERT_TRUE(settled());
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("シナリオマップ - 2 / 3 シーン, 2 / 3 ジャンプ"))
      << "the new play ran zone 1 of scene 1 again";
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(MapWindow, TheSceneListsMenuRunsTheMapsSceneCommandsOnTheSceneItShows) {
  StartOnScenario();
  const SceneArray before = gScenes;
  struct Case {
    int16_t scene;
    bool enabled[3];  // duplicate, renumber, empty
  };
  const Case cases[] = {
      {1, {true, false, true}},  // scene 1 is the start and keeps its number
      {2, {true, true, true}},
      {3, {false, false, false}},  // no picture
  };
  const char* texts[] = {"シーンを複製", "シーンの番号を変える...", "シーンを空にする"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::unique_ptr<QMenu> menu(window->SceneListMenu(c.scene));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->text(), QString::fromUtf8(texts[i]));
      EXPECT_EQ(items[i]->isEnabled(), c.enabled[i]) << texts[i];
    }
  }
  // Scene 2 copied from its menu into the first free number, as one step.
  const std::size_t steps = StepsRecorded();
  std::unique_ptr<QMenu> menu(window->SceneListMenu(2));
  menu->actions()[0]->trigger();
  EXPECT_EQ(gScenes[3], before[2]);
  EXPECT_EQ(StepsRecorded(), steps + 1);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(gScenes, before);
}

}  // namespace
}  // namespace vemo::testing
