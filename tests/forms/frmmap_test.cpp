// The scene map window on the real main window under the offscreen platform.
#include "forms/frmmap.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "model/project.h"
#include "tests/forms/maintest.h"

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
    }
    return map;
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
  static bool Shows(frmMap* map, const QString& tip) {
    for (QGraphicsItem* item : map->viewMap->scene()->items())
      if (item->toolTip() == tip) return true;
    return false;
  }
};

TEST_F(MapWindow, OpensFromTheViewMenuWithABoxPerSceneInUse) {
  StartOnScenario();
  // After the documented items of the view menu, with its own shortcut.
  QList<QAction*> items = window->mnView->actions();
  EXPECT_EQ(items.indexOf(window->mnMap), items.size() - 1);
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
  auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(area, &event);
  };
  send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
  for (int x = 110; x <= 160; x += 10) send(QEvent::MouseMove, QPoint(x, 120), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPoint(160, 120), Qt::NoButton);
  EXPECT_EQ(OnScreen(map, 1) - before, QPoint(60, 20))
      << view->horizontalScrollBar()->value() << " of " << view->horizontalScrollBar()->minimum()
      << " to " << view->horizontalScrollBar()->maximum();
}

TEST_F(MapWindow, SaysWhyItIsEmptyWhenSceneOneHasNoPicture) {
  Start();
  frmMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(Boxes(map).empty());
  bool said = false;
  for (QGraphicsItem* item : map->viewMap->scene()->items())
    if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
      said |= text->text() == QString::fromUtf8("シーン１に画像がないと、Miralが生成できません。");
  EXPECT_TRUE(said);
  // The first picture of scene 1 brings the map.
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  EXPECT_EQ(Boxes(map), (std::vector<int>{1}));
}

}  // namespace
}  // namespace vemo::testing
