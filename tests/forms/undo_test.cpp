// Undo and redo of every kind of edit the author makes, through the edit menu of the real windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "edit/edit.h"
#include "forms/frmmain.h"
#include "forms/frmpictu.h"
#include "forms/frmsetti.h"
#include "model/scenario.h"
#include "tests/forms/maintest.h"
#include "tests/support/model.h"
#include "tests/support/printers.h"
#include "tests/support/utf8.h"

namespace vemo {
namespace {

using testing::Model;
using testing::U;

// Drives the real main, picture and settings windows through edits and checks that the edit menu
// takes each one back and makes it again. A whole-model snapshot before and after an edit is what
// undo and redo must reproduce, and the windows are then compared with the model globals. The
// tests build on one prepared scene, so StartWithAScene has to run first. Combo box indexes count
// from 0 while scenes count from 1, so picking index 1 selects scene 2.
class Undo : public testing::MainWindowTest {
 protected:
  // Scene 2 with a large picture, MIDI on entry and zone 1 jumping to scene 2.
  void StartWithAScene() {
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(QString::fromStdString(dir.File("big.bmp")), "BMP");
    Start();
    Pick(window->cmbScene, 1);
    Drop(window->fraPicture, "big.bmp", KIND_BITMAP);
    Pick(window->cmbCommand, CMD_MIDI);
    Drop(window->fraObject, "song.mid", KIND_MIDI);
    window->optCondition[1]->click();
    window->cmdZone->click();
    Pick(window->cmbScene, 1);
  }

  // The windows show the current scene and slot as the model holds them.
  void ExpectWindowsInStep(const std::string& step) {
    // The ASSERT checks below leave only this helper, not the calling test, so the trace is what
    // ties a failure to its edit and direction.
    SCOPED_TRACE(step);
    for (int n = 1; n <= MAX_SCENE; ++n) {
      ASSERT_EQ(window->cmbScene->itemText(n - 1), SceneListText(n)) << n;
      ASSERT_EQ(window->cmbJump->itemText(n - 1), SceneListText(n)) << n;
    }
    EXPECT_EQ(window->cmbScene->currentIndex(), gCurScene - 1);
    const Scene& scene = gScenes[gCurScene];
    // A scene without a picture name has no picture window to compare. That happens after undoing
    // the first case, where scene 3 goes back to having no picture, and after redoing the
    // deletion.
    bool has_picture = !scene.Picture.Name.empty();
    EXPECT_EQ(window->cmdDelete->isEnabled(), has_picture);
    frmPicture* picture = window->PictureWindow();
    ASSERT_EQ(picture->isVisible(), has_picture);
    if (!has_picture) return;
    EXPECT_EQ(picture->windowTitle(), window->cmbScene->currentText());
    // The command box is compared only while it is shown; a hidden one may hold a stale index.
    if (Shown(window->cmbCommand)) {
      EXPECT_EQ(window->cmbCommand->currentIndex(), scene.Zones[gCurZone].Command);
    }
    for (int i = 1; i <= 10; ++i) {
      const Zone& z = scene.Zones[i];
      // A zone counts as set only when it has both width and height, so one with X1 equal to X2
      // must have no visible shape.
      bool drawn = z.X1 < z.X2 && z.Y1 < z.Y2;
      // The current slot has a shape of its own. With gCurZone at 2, zone 1 is looked up in
      // shpZones[0], zone 2 in shpZone and zone 3 in shpZones[2].
      const Shape& shape = i == gCurZone ? picture->shpZone : picture->shpZones[i - 1];
      ASSERT_EQ(shape.Visible, drawn) << "zone " << i;
      if (drawn) {
        EXPECT_EQ(shape.Left, z.X1) << "zone " << i;
      }
    }
  }
};

TEST_F(Undo, EveryKindOfEditIsTakenBackAndMadeAgainExactly) {
  StartWithAScene();
  struct Case {
    const char* step;
    // Brings the windows to the state the edit needs. It may change the model itself, because the
    // first snapshot is taken only after it has run.
    std::function<void()> prepare;
    std::function<void()> edit;
  };
  // The cases share one scenario and each ends redone, so later ones build on earlier ones.
  // Deleting the picture comes last because the others work on scene 2 with its picture in place.
  // The step names must match the menu text exactly.
  const Case cases[] = {
      {"ピクチャーの設定", [&] { Pick(window->cmbScene, 2); },
       [&] { Drop(window->fraPicture, "b.bmp", KIND_BITMAP); }},
      {"コマンドの選択", [] {}, [&] { Pick(window->cmbCommand, CMD_WAVE); }},
      {"ジャンプ先の選択", [&] { window->optCondition[1]->click(); },
       [&] { Pick(window->cmbJump, 6); }},
      {"素材の設定", [&] { Pick(window->cmbCommand, CMD_WAVE); },
       [&] { Drop(window->fraObject, "door.wav", KIND_WAVE); }},
      {"待ち時間の変更", [&] { window->optCondition[2]->click(); },
       [&] { window->hscTime->triggerAction(QScrollBar::SliderPageStepAdd); }},
      {"ゾーンの設定",
       [&] {
         // The same button sets a zone here and deletes one two cases further on; the step name
         // expected in the menu tells the two apart.
         window->optCondition[1]->click();
         Pick(window->cmbZone, 2);
       },
       [&] { window->cmdZone->click(); }},
      {"ゾーンの移動", [&] { window->optCondition[1]->click(); },
       [&] {
         // From the zone's left border band, in three moves: one step.
         QWidget* image = window->PictureWindow()->imgPicture;
         // The drag goes from (2, 10) to (12, 20). If each mouse move made its own step, one undo
         // would only return to the place reached at (9, 16), and the comparison of the whole
         // model would fail.
         QTest::mousePress(image, Qt::LeftButton, {}, {2, 10});
         for (QPoint p : {QPoint(5, 12), QPoint(9, 16), QPoint(12, 20)}) QTest::mouseMove(image, p);
         QTest::mouseRelease(image, Qt::LeftButton, {}, {12, 20});
       }},
      {"ゾーンの削除", [&] { window->optCondition[1]->click(); },
       [&] { window->cmdZone->click(); }},
      {"シナリオの設定",
       [&] {
         // The fields are filled in before the first snapshot, so the change that is then required
         // must come from OK. Title and check box have to come back with a single undo.
         window->cmdSetting->click();
         frmSetting::Current()->txtTitle->setText(U("題"));
         frmSetting::Current()->chkPath->setChecked(false);
       },
       [&] { frmSetting::Current()->cmdOk->click(); }},
      {"ピクチャーの削除", [] {}, [&] { window->cmdDelete->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    c.prepare();
    // Taken after the preparation, so any step the preparation made lies below the one under test
    // and a single undo must stop exactly here.
    const Model before = Model::Take();
    const int16_t scene = gCurScene, slot = gCurZone;
    c.edit();
    const Model after = Model::Take();
    // Without a real change, the comparisons after undo and redo would pass even if both did
    // nothing.
    ASSERT_FALSE(after == before) << "the edit changes the model";
    EXPECT_EQ(window->mnUndo->text(), U("元に戻す: ") + U(c.step) + "(&U)");
    EXPECT_TRUE(window->mnUndo->isEnabled());

    // Somewhere else first: undo comes back to the step's scene and slot.
    Pick(window->cmbScene, 40);
    // Cleared so that the check after the undo proves that undo itself marks the scenario as
    // changed.
    gDirty = false;
    window->mnUndo->trigger();
    EXPECT_TRUE(Model::Take() == before) << "undo gives back the whole model";
    EXPECT_TRUE(gDirty);
    EXPECT_EQ(gCurScene, scene);
    // The slot is compared only when the scene has a picture after the undo, which leaves out the
    // first case.
    if (!gScenes[scene].Picture.Name.empty()) {
      EXPECT_EQ(gCurZone, slot);
    }
    ExpectWindowsInStep(std::string(c.step) + ", undone");
    EXPECT_EQ(window->mnRedo->text(), U("やり直し: ") + U(c.step) + "(&R)");

    window->mnRedo->trigger();
    EXPECT_TRUE(Model::Take() == after) << "redo gives the edited model";
    ExpectWindowsInStep(std::string(c.step) + ", made again");
    // The redone step was the only one taken back, so nothing is left to redo and the label loses
    // its step name.
    EXPECT_FALSE(window->mnRedo->isEnabled());
    EXPECT_EQ(window->mnRedo->text(), U("やり直し(&R)"));
    // Returns to scene 2 for the next case; the first case, for one, leaves scene 3 current.
    Pick(window->cmbScene, 1);
  }
}

TEST_F(Undo, TheMenuSitsBetweenFileAndViewAndNewStartsAnEmptyHistory) {
  StartWithAScene();
  QList<QAction*> menus = window->menuBar()->actions();
  // An ASSERT, because the lines below index the list up to 3.
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[0]->text(), U("ファイル(&F)"));
  EXPECT_EQ(menus[1]->text(), U("編集(&E)"));
  EXPECT_EQ(menus[2]->text(), U("表示(&V)"));
  EXPECT_EQ(menus[3]->text(), U("ヘルプ(&H)"));
  EXPECT_EQ(window->mnUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_TRUE(window->mnRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
  EXPECT_TRUE(window->mnRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
  // The keys people expect, beside the program's own: Ctrl+A stays the first of Save As.
  const struct {
    QAction* action;
    QKeySequence keys;
  } expected[] = {{window->mnNew, QKeySequence(Qt::CTRL | Qt::Key_N)},
                  {window->mnSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                  {window->mnExit, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
  for (const auto& e : expected)
    EXPECT_TRUE(e.action->shortcuts().contains(e.keys)) << e.action->objectName().toStdString();
  EXPECT_EQ(window->mnSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

  // Deleting a picture and undoing it brings its zones back as they were.
  const Scene scene = gScenes[2];
  window->cmdDelete->click();
  window->mnUndo->trigger();
  EXPECT_EQ(gScenes[2], scene);
  window->mnRedo->trigger();
  EXPECT_TRUE(gScenes[2].Picture.Name.empty());

  // Ctrl+Z in a text box is the box's own undo, not a step of the scenario.
  window->cmdSetting->click();
  QLineEdit* title = frmSetting::Current()->txtTitle;
  QTest::keyClicks(title, "abc");
  // Taken after typing, so the comparison below shows what Ctrl+Z alone does to the model.
  const Model before = Model::Take();
  const std::size_t steps = UndoSteps();
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  // The line edit treats the three typed letters as one undo step, so a single Ctrl+Z empties it.
  EXPECT_EQ(title->text(), "");
  EXPECT_TRUE(Model::Take() == before);
  EXPECT_EQ(UndoSteps(), steps);
  frmSetting::Current()->cmdCancel->click();

  prompts.answers = {Answer::No};
  window->mnNew->trigger();
  EXPECT_FALSE(window->mnUndo->isEnabled());
  EXPECT_FALSE(window->mnRedo->isEnabled());
  EXPECT_EQ(window->mnUndo->text(), U("元に戻す(&U)"));
  // New leaves the scenario unchanged as well as its history empty, although edits were made just
  // before.
  EXPECT_FALSE(gDirty);
}

}  // namespace
}  // namespace vemo
