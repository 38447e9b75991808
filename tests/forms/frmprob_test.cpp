// The list of problems on the real main window under the offscreen platform.
#include "forms/frmprob.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "edit/edit.h"
#include "forms/frmsetti.h"
#include "model/project.h"
#include "support/problemscenarios.h"
#include "support/vemocrun.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

class ProblemsWindow : public MainWindowTest {
 protected:
  frmProblems* OpenList() {
    window->mnProblems->trigger();
    frmProblems* list = frmProblems::Current();
    EXPECT_NE(list, nullptr);
    if (list) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
      EXPECT_TRUE(Settled(list));
    }
    return list;
  }
  // Once every file named has been looked at.
  static bool Settled(frmProblems* list) {
    return QTest::qWaitFor([list] { return !list->ProbesPending(); }, 10000);
  }
  static std::vector<std::string> Lines(frmProblems* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->lstProblems->count(); ++i)
      lines.push_back(list->lstProblems->item(i)->text().toStdString());
    return lines;
  }
  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    return lines;
  }
  void DoubleClick(frmProblems* list, int row) {
    QListWidget* lines = list->lstProblems;
    const QPoint at = lines->visualItemRect(lines->item(row)).center();
    // As the window system sends it: a click, then the second press as a double click.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(ProblemsWindow, ShowsWhatVemocCheckPrintsForEachKindOfProblem) {
  MakeProblemMaterials(dir.path());
  Start();
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  for (const ProblemScenario& s : ProblemScenarios(dir.path())) {
    NewProject();
    s.build();
    gCurFile = {dir.path(), "case.vem"};
    ASSERT_TRUE(SaveProject()) << s.name;
    // The main window shows its scene of the new model, and corrects what it cannot show: an
    // empty scene, so that the model stays as the file has it.
    gCurScene = MAX_SCENE;
    ModelReplaced();
    ASSERT_TRUE(Settled(list)) << s.name;
    const Outcome check = RunVemoc(dir, "check case.vem");
    EXPECT_EQ(check.status, s.lines.empty() ? 0 : 1) << s.name << check.err;
    EXPECT_EQ(Lines(list), Lines(check.out)) << s.name;
    EXPECT_EQ(Lines(list), s.lines) << s.name;
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (%1)").arg(s.lines.size()));
    EXPECT_EQ(list->lblNone->isVisibleTo(list), s.lines.empty()) << s.name;
  }
}

TEST_F(ProblemsWindow, OpensFromTheViewMenuAfterTheMap) {
  Start();
  const QList<QAction*> items = window->mnView->actions();
  EXPECT_EQ(items.indexOf(window->mnProblems), items.size() - 1);
  EXPECT_EQ(items.indexOf(window->mnMap), items.size() - 2);
  EXPECT_EQ(window->mnProblems->text(), QString::fromUtf8("問題の一覧(&L)"));
  for (QAction* item : items) {
    const bool other_l = item != window->mnProblems && item->text().contains("(&L)");
    EXPECT_FALSE(other_l) << item->text().toStdString();
  }
  gDirty = false;
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  // The new scenario has no picture in scene 1.
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (1)"));
  EXPECT_FALSE(gDirty) << "showing the problems is no edit";
}

TEST_F(ProblemsWindow, ADoubleClickShowsTheSceneAndSlotAsTheSceneListDoes) {
  Start();
  // Scene 1: zone 3 jumps to the empty scene 9; scene 2: a timer of 0; the click sound is a MIDI
  // file by name.
  gSettings.OutOfZoneSound = {dir.path(), "song.mid"};
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
  gScenes[1].Zones[3] = {CMD_JUMP, {}, 300, 0, 600, 300, 9};
  gScenes[2].Picture = {dir.path(), "b.bmp"};
  gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 0, 0, 0, 0, 1};
  ModelReplaced();
  gDirty = false;
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Lines(list),
            (std::vector<std::string>{
                "設定: ゾーン外のクリック音がWAVEファイルではありません: " + dir.File("song.mid"),
                "シーン 1 ゾーン 3: ジャンプ先のシーン 9がありません。",
                "シーン 2 ゾーン 11: 待ち時間の値 0が 1 から 600 の範囲にありません。"}));

  DoubleClick(list, 1);
  EXPECT_EQ(gCurScene, 1);
  EXPECT_EQ(window->cmbScene->currentIndex(), 0);
  EXPECT_TRUE(window->optCondition[1]->isChecked());
  EXPECT_EQ(window->cmbZone->currentIndex(), 2);
  EXPECT_EQ(gCurZone, 3);
  EXPECT_TRUE(gDirty) << "choosing a scene counts as a change";

  DoubleClick(list, 2);
  EXPECT_EQ(gCurScene, 2);
  EXPECT_EQ(window->cmbScene->currentIndex(), 1);
  EXPECT_TRUE(window->optCondition[2]->isChecked());
  EXPECT_EQ(gCurZone, ZONE_TIMER);
  // Showing the timer corrects its time, as choosing it does, and the finding goes.
  EXPECT_EQ(gScenes[2].Zones[ZONE_TIMER].X1, 1);
  EXPECT_EQ(list->lstProblems->count(), 2);

  DoubleClick(list, 0);
  ASSERT_NE(frmSetting::Current(), nullptr);
  EXPECT_TRUE(frmSetting::Current()->isVisible()) << "a line of the settings opens them";
}

TEST_F(ProblemsWindow, TheListFollowsEveryEditAndTheFilesOnDisk) {
  Start();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
  gScenes[2].Picture = {dir.path(), "new.bmp"};
  ModelReplaced();
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  const std::string missing = "シーン 2: 画像が見つかりません: " + dir.File("new.bmp");
  EXPECT_EQ(Lines(list), std::vector<std::string>{missing});
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (1)"));

  // An edit of the main window's: zone 1 jumps to the empty scene 3.
  Pick(window->cmbScene, 0);
  window->optCondition[1]->click();
  Pick(window->cmbJump, 2);
  ASSERT_EQ(gScenes[1].Zones[1].Jump, 3);
  const std::string jump = "シーン 1 ゾーン 1: ジャンプ先のシーン 3がありません。";
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{jump, missing,
                                      "シーン 2: シーン 1からどのジャンプでも来られません。"}));
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (3)"));
  window->mnUndo->trigger();
  EXPECT_EQ(Lines(list), std::vector<std::string>{missing});

  // The file comes; the list sees it when the author comes back to it.
  WriteBytes(dir.File("new.bmp"), "BM");
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(list, &activate);
  ASSERT_TRUE(Settled(list));
  EXPECT_TRUE(Lines(list).empty());
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (0)"));
  EXPECT_TRUE(list->lblNone->isVisibleTo(list));

  // A closed list hears nothing, and is up to date again when opened.
  list->close();
  QTRY_VERIFY(frmProblems::Current() == nullptr);
  // Not the slot shown, which the main window would correct at once.
  window->optCondition[0]->click();
  Edit("jump", 1, [] { gScenes[1].Zones[1].Jump = 0; });
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"シーン 1 ゾーン 1: ジャンプ先のシーン 0がありません。",
                                      "シーン 2: シーン 1からどのジャンプでも来られません。"}));
}

}  // namespace
}  // namespace vemo::testing
