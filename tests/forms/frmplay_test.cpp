// The test play window, started from the editor's menu keys and driven with the mouse and keys.
#include "forms/frmplay.h"

#include <stdlib.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "edit/edit.h"
#include "play/trace.h"
#include "script/generator.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class TestPlay : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Never a real sound from a test; a named driver that does not exist is no device at all.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
    ASSERT_EQ(frmPlay::Current(), nullptr) << "the play closes with the editor";
  }
  void Picture(int n, const char* name) { gScenes[n].Picture = {dir.path(), name}; }
  // A key on the editor's main window, where the menus are; the play that runs after it.
  frmPlay* Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.get(), key, modifiers);
    return frmPlay::Current();
  }
  // What happened, without the times of the real clock.
  static std::string Trace(const frmPlay* play) {
    std::string out;
    for (const Happening& h : play->Played()) {
      std::string line = HappeningLine(h);
      out += line.substr(line.find(' ') + 1) + "\n";
    }
    return out;
  }
  static bool ClosesWithin(frmPlay* play, int ms) {
    QPointer<frmPlay> guard(play);
    return QTest::qWaitFor(
        [&] {
          DeletePendingWindows();
          return guard.isNull();
        },
        ms);
  }
};

TEST_F(TestPlay, TheItemsFollowTheDocumentedOnesOfTheViewMenu) {
  QList<QAction*> items = window->mnView->actions();
  ASSERT_GE(items.size(), 5);  // the scene map's item follows them
  EXPECT_EQ(items[0], window->mnSozai);
  EXPECT_EQ(items[1], window->mnSetting);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), U("テスト再生(&P)"));
  EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(items[4]->text(), U("このシーンから再生"));
  EXPECT_EQ(items[4]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
}

TEST_F(TestPlay, F5PlaysACopyClicksAndTimersRunAndEscClosesLeavingTheModel) {
  Picture(1, "a.bmp");
  Picture(2, "b.bmp");
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 150, 150, 450, 375, 2};  // pixels 10 to 30, 10 to 25
  gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 1, 0, 0, 0, 1};
  gSettings.ZoneSound = {dir.path(), "click.wav"};  // an empty file: cannot be played
  const SceneArray scenes = gScenes;
  const ScenarioSettings settings = gSettings;
  const bool dirty = gDirty, can_undo = CanUndo();

  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->isVisible());
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->size(), QSize(40, 30));
  // The play keeps the copy it took: the editor may change the scenario meanwhile.
  gScenes[2].Picture = {};

  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(30, 15));  // right edge: outside
  EXPECT_EQ(play->SceneShown(), 1);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(play->SceneShown(), 2);
  const std::string click = std::string("\"").append(dir.File("click.wav")).append("\"");
  EXPECT_EQ(Trace(play), "scene 1\nwave " + click + "\nscene 2\n");
  EXPECT_TRUE(play->lblNotice->isVisible());
  EXPECT_TRUE(play->lblNotice->text().contains("click.wav"))
      << play->lblNotice->text().toStdString();
  gScenes[2].Picture = scenes[2].Picture;

  // The timer of 0.1 s brings scene 1 back on the real clock.
  EXPECT_TRUE(QTest::qWaitFor([&] { return play->SceneShown() == 1; }, 3000));
  EXPECT_GE(play->Played().back().Time, 100);

  // Z draws the zones with their slot numbers over the picture; R starts again.
  auto yellow = [play] {
    QImage shown = play->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) count += shown.pixelColor(x, y) == Qt::yellow;
    return count;
  };
  play->lblNotice->hide();
  EXPECT_EQ(yellow(), 0);
  QTest::keyClick(play, Qt::Key_Z);
  EXPECT_TRUE(play->ZonesShown());
  EXPECT_GT(yellow(), 20);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(29, 24));
  EXPECT_EQ(play->SceneShown(), 2);
  QTest::keyClick(play, Qt::Key_R);
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->Played().size(), 1u);

  QTest::keyClick(play, Qt::Key_Escape);
  EXPECT_TRUE(ClosesWithin(play, 1000));
  EXPECT_EQ(gScenes, scenes);
  EXPECT_EQ(gSettings, settings);
  EXPECT_EQ(gDirty, dirty);
  EXPECT_EQ(CanUndo(), can_undo);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(TestPlay, ShiftF5PlaysFromTheSceneShownAndTheEndClosesWithANotice) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  Picture(1, "a.bmp");
  Picture(3, "b.bmp");
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "song.mid"}, 0, 0, 0, 0, 1};
  gScenes[1].Zones[1] = {CMD_WAVE, {dir.path(), "door.wav"}, 0, 0, 150, 150, 1};
  gScenes[1].Zones[2] = {CMD_END, {}, 0, 0, 150, 150, 1};
  gScenes[3].Zones[ZONE_ON_ENTRY] = {CMD_JUMP, {}, 0, 0, 0, 0, 3};
  window->RefreshSceneLists();

  Pick(window->cmbScene, 4);  // scene 5, without a picture
  EXPECT_EQ(Key(Qt::Key_F5, Qt::ShiftModifier), nullptr);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "シーン 5に画像がないため、再生できません。");
  EXPECT_EQ(prompts.messages[0].title, GENERATOR_TITLE);

  // A loop that never waits stops and says which scenes it repeats; the window stays.
  Pick(window->cmbScene, 2);
  frmPlay* play = Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->Played().back().Kind, HappeningKind::Loop);
  EXPECT_TRUE(play->lblNotice->text().startsWith(U("シーン 3を待たずに繰り返す")))
      << play->lblNotice->text().toStdString();
  QTest::qWait(50);
  EXPECT_TRUE(play->isVisible());

  // F5 replaces that play. Without an audio device it goes on silently and says so once.
  QPointer<frmPlay> looping(play);
  // The play's window is the editor's own, so only the active window says which has the keys.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  play = Key(Qt::Key_F5);
  DeletePendingWindows();
  EXPECT_TRUE(looping.isNull());
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->lblNotice->text().contains(U("音を出せない")))
      << play->lblNotice->text().toStdString();
  play->lblNotice->hide();
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(play->Played().back().Kind, HappeningKind::End);
  EXPECT_EQ(play->Played()[2].Kind, HappeningKind::Wave) << "the WAVE zone before the end";
  EXPECT_EQ(play->lblNotice->text(), U("シナリオが終了しました。"));
  EXPECT_TRUE(play->isVisible()) << "the notice of the end stays a moment";
  EXPECT_TRUE(ClosesWithin(play, frmPlay::kEndNoticeMs + 2000));
  EXPECT_EQ(prompts.messages.size(), 1u) << "no message box about sound";
}

}  // namespace
}  // namespace vemo::testing
