// The list of problems on the real main window under the offscreen platform.
#include "forms/frmprob.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <cctype>
#include <utility>

#include "edit/edit.h"
#include "forms/frmsetti.h"
#include "model/project.h"
#include "support/problemscenarios.h"
#include "support/vemocrun.h"
#include "tests/forms/maintest.h"
#include "workers/worker.h"

namespace vemo::testing {
namespace {

class ProblemsWindow : public MainWindowTest {
 protected:
  void TearDown() override {
    frmProblems::CheckerForTesting().HoldForTesting(false);
    MainWindowTest::TearDown();
  }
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
  // Starts on scene 1 showing a.bmp, its zone 1 jumping to scene 2, which shows second.
  void StartOnAJumpTo(const char* second) {
    Start();
    gScenes[1].Picture = {dir.path(), "a.bmp"};
    gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 300, 300, 2};
    gScenes[2].Picture = {dir.path(), second};
  }
  // Once the newest model has been checked and every file named has been looked at.
  static bool Settled(frmProblems* list) {
    return QTest::qWaitFor([list] { return !list->Pending(); }, 10000);
  }
  static std::vector<std::string> Lines(frmProblems* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->lstProblems->count(); ++i)
      lines.push_back(list->lstProblems->item(i)->text().toStdString());
    return lines;
  }
  // Lines of vemoc check's as the window names their slots: the entry and the timer by their
  // conditions, where the line starts and where it names the place of a file used before.
  static std::vector<std::string> Renamed(std::vector<std::string> lines) {
    const std::string scene = "シーン ";
    const std::pair<std::string, std::string> conditions[] = {{" ゾーン 0", " 入ったとき"},
                                                              {" ゾーン 11", " 時間が経ったとき"}};
    for (std::string& line : lines)
      for (std::size_t at = 0; (at = line.find(scene, at)) != std::string::npos;) {
        std::size_t end = at + scene.size();
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        for (const auto& [number, name] : conditions)
          if (line.compare(end, number.size(), number) == 0 &&
              (line.compare(end + number.size(), 1, ":") == 0 ||
               line.compare(end + number.size(), 3, "の") == 0))
            line.replace(end, number.size(), name);
        at = end;
      }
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
    const Outcome check = RunVemoc(dir, "check case.vem", "VEMO_LANG=ja");
    EXPECT_EQ(check.status, s.lines.empty() ? 0 : 1) << s.name << check.err;
    EXPECT_EQ(Lines(list), Renamed(Lines(check.out))) << s.name;
    EXPECT_EQ(Lines(check.out), s.lines) << s.name;
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (%1)").arg(s.lines.size()));
    EXPECT_EQ(list->lblNone->isVisibleTo(list), s.lines.empty()) << s.name;
  }
}

// The list names the entry and the timer as the main window does, also where a line names the
// place of a file used before; vemoc check keeps its slot numbers.
TEST_F(ProblemsWindow, NamesTheSlotsAsTheMainWindowDoesAndVemocKeepsItsNumbers) {
  Start();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_WAVE, {dir.File("a"), "door.wav"}, 0, 0, 0, 0, 1};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 150, 150, 9};
  gScenes[1].Zones[ZONE_TIMER] = {CMD_WAVE, {dir.File("b"), "door.wav"}, 10, 0, 0, 0, 1};
  gSettings.NoPath = 1;
  gCurFile = {dir.path(), "slots.vem"};
  ASSERT_TRUE(SaveProject());
  ModelReplaced();
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  const std::string a = dir.File("a") + "/door.wav", b = dir.File("b") + "/door.wav";
  const std::string same =
      " と同じ door.wav と書かれ、別のフォルダの同じ名前のファイルと区別できません。";
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"シーン 1 入ったとき: 素材が見つかりません: " + a,
                                      "シーン 1 ゾーン 1: ジャンプ先のシーン 9がありません。",
                                      "シーン 1 時間が経ったとき: 素材が見つかりません: " + b,
                                      "シーン 1 時間が経ったとき: パスを書かない設定では、素材 " +
                                          b + " はシーン 1 入ったときの素材 " + a + same}));
  const Outcome check = RunVemoc(dir, "check slots.vem", "VEMO_LANG=ja");
  EXPECT_EQ(Lines(check.out),
            (std::vector<std::string>{"シーン 1 ゾーン 0: 素材が見つかりません: " + a,
                                      "シーン 1 ゾーン 1: ジャンプ先のシーン 9がありません。",
                                      "シーン 1 ゾーン 11: 素材が見つかりません: " + b,
                                      "シーン 1 ゾーン 11: パスを書かない設定では、素材 " + b +
                                          " はシーン 1 ゾーン 0の素材 " + a + same}));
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
  StartOnAJumpTo("b.bmp");
  // Also: zone 3 jumps to the empty scene 9; scene 2 has a timer of 0; the click sound is a MIDI
  // file by name.
  gSettings.OutOfZoneSound = {dir.path(), "song.mid"};
  gScenes[1].Zones[3] = {CMD_JUMP, {}, 300, 0, 600, 300, 9};
  gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 0, 0, 0, 0, 1};
  ModelReplaced();
  gDirty = false;
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Lines(list),
            (std::vector<std::string>{
                "設定: ゾーン外のクリック音がWAVEファイルではありません: " + dir.File("song.mid"),
                "シーン 1 ゾーン 3: ジャンプ先のシーン 9がありません。",
                "シーン 2 時間が経ったとき: 待ち時間の値 0が 1 から 600 の範囲にありません。"}));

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
  ASSERT_TRUE(Settled(list));
  EXPECT_EQ(list->lstProblems->count(), 2);

  DoubleClick(list, 0);
  ASSERT_NE(frmSetting::Current(), nullptr);
  EXPECT_TRUE(frmSetting::Current()->isVisible()) << "a line of the settings opens them";
}

TEST_F(ProblemsWindow, TheListFollowsEveryEditAndTheFilesOnDisk) {
  StartOnAJumpTo("new.bmp");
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
  ASSERT_TRUE(Settled(list));
  const std::string jump = "シーン 1 ゾーン 1: ジャンプ先のシーン 3がありません。";
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{jump, missing,
                                      "シーン 2: シーン 1からどのジャンプでも来られません。"}));
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (3)"));
  window->mnUndo->trigger();
  ASSERT_TRUE(Settled(list));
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
  Edit("jump", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 0; });
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"シーン 1 ゾーン 1: ジャンプ先のシーン 0がありません。",
                                      "シーン 2: シーン 1からどのジャンプでも来られません。"}));
}

// The check runs on a worker, held here as a long check would be: the edits made meanwhile wait
// behind it and only the newest model is checked next; the lines shown stay until it is done.
TEST_F(ProblemsWindow, EditsDuringACheckEndInTheLinesOfTheNewestModel) {
  const auto jump = [](int16_t target) {
    return [target] {
      Edit("ジャンプ先", EditScope::Scene(1), [target] { gScenes[1].Zones[1].Jump = target; });
    };
  };
  const auto undo = [] { ASSERT_TRUE(Undo()); };
  const std::string unreached = "シーン 2: シーン 1からどのジャンプでも来られません。";
  struct Case {
    const char* name;
    std::vector<std::function<void()>> edits;  // the first is the one held
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"several edits",
       {jump(5), jump(6), jump(7)},
       {"シーン 1 ゾーン 1: ジャンプ先のシーン 7がありません。", unreached}},
      {"an edit and its undo", {jump(5), undo}, {}},
      {"an edit, its undo and a redo",
       {jump(5), undo, [] { ASSERT_TRUE(Redo()); }},
       {"シーン 1 ゾーン 1: ジャンプ先のシーン 5がありません。", unreached}},
  };
  StartOnAJumpTo("b.bmp");
  ModelReplaced();
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Lines(list), std::vector<std::string>{});
  Worker& checker = frmProblems::CheckerForTesting();
  for (const Case& c : cases) {
    const int started = checker.StartedForTesting();
    const int done = checker.DoneForTesting();
    checker.HoldForTesting(true);
    c.edits[0]();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.StartedForTesting() == started + 1; }, 10000))
        << c.name;
    for (std::size_t i = 1; i < c.edits.size(); ++i) {
      c.edits[i]();
      QCoreApplication::processEvents();
    }
    QTest::qWait(20);
    EXPECT_TRUE(list->Pending()) << c.name;
    EXPECT_EQ(Lines(list), std::vector<std::string>{}) << c.name << ": the old lines stay";
    checker.HoldForTesting(false);
    ASSERT_TRUE(Settled(list)) << c.name;
    EXPECT_EQ(checker.DoneForTesting() - done, 2) << c.name << ": the one held, then the newest";
    EXPECT_EQ(Lines(list), c.lines) << c.name;
    std::vector<std::string> direct;
    for (const Problem& p :
         FindProblems(gScenes, gSettings, ProbeMaterialFile, SlotNames::Conditions))
      direct.push_back(p.Text);
    EXPECT_EQ(Lines(list), direct) << c.name;
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("問題の一覧 (%1)").arg(c.lines.size()));
    // Back to the start for the next case.
    Edit("ジャンプ先", EditScope::Scene(1), [] { gScenes[1].Zones[1].Jump = 2; });
    ASSERT_TRUE(Settled(list)) << c.name;
  }
}

// A list closed while its check runs is gone when the check ends: the result goes nowhere, and a
// list opened again shows the model as it is.
TEST_F(ProblemsWindow, ClosingTheListDuringACheck) {
  Start();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  ModelReplaced();
  frmProblems* list = OpenList();
  ASSERT_NE(list, nullptr);
  Worker& checker = frmProblems::CheckerForTesting();
  const int started = checker.StartedForTesting();
  const int done = checker.DoneForTesting();
  checker.HoldForTesting(true);
  Edit("画像", EditScope::Scene(1), [this] { gScenes[1].Picture = {dir.path(), "lost.bmp"}; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return checker.StartedForTesting() == started + 1; }, 10000));
  list->close();
  QTRY_VERIFY(frmProblems::Current() == nullptr);
  checker.HoldForTesting(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return checker.DoneForTesting() == done + 1; }, 10000));
  QTest::qWait(20);  // its result arrives, for nobody
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Lines(list),
            std::vector<std::string>{"シーン 1: 画像が見つかりません: " + dir.File("lost.bmp")});
}

}  // namespace
}  // namespace vemo::testing
