// The file commands, the save prompt and a whole session, through the real windows.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "forms/frmpictu.h"
#include "model/project.h"
#include "platform/messagebox.h"
#include "platform/recentfiles.h"
#include "script/generator.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"
#include "tests/support/golden.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

// Runs the main window's commands through its menus, lists, drops and dialogs, and then looks at
// the scenario, at the files in the test's folder and at the questions asked. Questions are
// answered from the queue in prompts, which also records the messages; the file dialog is answered
// by a runner function. Both have to be set before the command, since they are used while it runs.
// The scenario lives in globals such as gScenes, gCurFile and gDirty, so a case begins with Start
// or StartChanged. Tables pair a command or an edit with what it should ask and leave behind.
const std::string kFixtures = VEMO_FIXTURES;

// Exit and Generate ask with this one, which has no way to back out; New, Open and the recent
// files use the one with Cancel.
const Message kAskSave{"シナリオを保存しますか？", "VEMOより", Icon::Question, Buttons::YesNo};
const Message kAskSaveOrCancel{"シナリオを保存しますか？", "VEMOより", Icon::Question,
                               Buttons::YesNoCancel};

class Commands : public MainWindowTest {
 protected:
  // The open/save dialog answers with this name in the current folder, or is cancelled.
  void FileDialogChooses(const QString& name) {
    // The runner is called later, when a command opens the dialog, so it keeps its own copy of the
    // name. It stays in place until another one is set.
    frmFile::SetRunnerForTesting([name](frmFile& d) {
      d.txtFile->setText(name);
      d.cmdOk->click();
    });
  }
  void FileDialogCancels() {
    frmFile::SetRunnerForTesting([](frmFile& d) { d.cmdCancel->click(); });
  }
  // A titled scenario with one scene, saved, then changed.
  void StartChanged() {
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    // The name is set directly, so SaveProject writes without a dialog and the title has to be
    // refreshed by hand.
    gCurFile = {dir.path(), "mine.vem"};
    window->UpdateTitle();
    ASSERT_TRUE(SaveProject());
    saved = ReadBytes(dir.File("mine.vem"));
    // The list counts from 0, so index 4 is scene 5. Its picture is the change that the saved file
    // lacks.
    Pick(window->cmbScene, 4);
    Drop(window->fraPicture, "b.bmp", KIND_BITMAP);
    ASSERT_TRUE(gDirty);
  }

  // The bytes of mine.vem before the last change: equal bytes later mean that no save took place,
  // different ones that it did.
  std::string saved;
};

TEST_F(Commands, TheSavePromptAsksWhoItShouldAndDoesWhatTheAnswerSays) {
  struct Case {
    const char* what;
    std::function<void(frmMain&)> command;
    std::vector<Answer> answers;
    std::vector<Message> asked;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"New, Cancel: nothing changes",
       [](frmMain& w) { w.New(); },
       {Answer::Cancel},
       {kAskSaveOrCancel},
       [&] {
         EXPECT_TRUE(gDirty);
         EXPECT_EQ(gCurFile, (FilePath{dir.path(), "mine.vem"}));
         EXPECT_EQ(gCurScene, 5);
         EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp");
         EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved);
       }},
      {"New, No: an empty scenario",
       [](frmMain& w) { w.New(); },
       {Answer::No},
       {kAskSaveOrCancel},
       [&] {
         EXPECT_FALSE(gDirty);
         EXPECT_EQ(gCurFile, FilePath{});
         EXPECT_TRUE(gScenes[1].Picture.Name.empty());
         EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ"));
         EXPECT_EQ(window->cmbScene->currentIndex(), 0);
         EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved);
       }},
      {"New, Yes: saved first",
       [](frmMain& w) { w.New(); },
       {Answer::Yes},
       {kAskSaveOrCancel},
       [&] {
         // The file now has scene 5's picture as well, while the scenario in memory is already
         // empty.
         EXPECT_NE(ReadBytes(dir.File("mine.vem")), saved);
         EXPECT_TRUE(gScenes[1].Picture.Name.empty());
       }},
      {"Open, No, dialog cancelled: the old scenario stays, unchanged",
       [](frmMain& w) { w.Open(); },
       {Answer::No},
       {kAskSaveOrCancel},
       [&] {
         // No gives the changes up at once, so the mark is gone although the dialog was cancelled
         // and the scenario is still there.
         EXPECT_FALSE(gDirty);
         EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp");
       }},
      {"Open, Cancel",
       [](frmMain& w) { w.Open(); },
       {Answer::Cancel},
       {kAskSaveOrCancel},
       [&] { EXPECT_TRUE(gDirty); }},
      {"Generate, No: the script of the unsaved scenario",
       [](frmMain& w) { w.Generate(); },
       {Answer::No},
       {kAskSave},
       [&] {
         // The script is made from the scenario in memory; No writes no project, so the changes
         // are still unsaved afterwards.
         EXPECT_TRUE(gDirty);
         EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved);
         EXPECT_TRUE(std::filesystem::exists(dir.File("mine.MRL")));
         EXPECT_EQ(gCurScene, 5);
       }},
      {"Generate, Yes: saved, then generated",
       [](frmMain& w) { w.Generate(); },
       {Answer::Yes},
       {kAskSave},
       [&] {
         EXPECT_FALSE(gDirty);
         EXPECT_NE(ReadBytes(dir.File("mine.vem")), saved);
         EXPECT_TRUE(std::filesystem::exists(dir.File("mine.MRL")));
       }},
      {"Exit, No: ends without writing",
       [](frmMain& w) { w.close(); },
       {Answer::No},
       {kAskSave},
       [&] { EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved); }},
      {"Exit, Yes: saved",
       [](frmMain& w) { w.close(); },
       {Answer::Yes},
       {kAskSave},
       [&] { EXPECT_NE(ReadBytes(dir.File("mine.vem")), saved); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartChanged();
    FileDialogCancels();
    // Drops what the setup may have recorded, so the list holds just the command's own questions.
    prompts.messages.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    c.command(*window);
    EXPECT_EQ(prompts.messages, c.asked);
    c.check();
    // Without this the script of one case would satisfy the check for it in the next.
    std::filesystem::remove(dir.File("mine.MRL"));
  }
}

// The scenario is changed while it is not where it was saved: undoing back to the save leaves
// nothing to lose, so Exit asks nothing, while any other way away from it asks.
TEST_F(Commands, ExitAsksOnlyWhileTheScenarioIsAwayFromItsSave) {
  enum class Act { Edit, Save, Undo, Redo, ChooseScene };
  using A = Act;
  struct Case {
    const char* what;
    std::vector<Act> acts;
    bool asks;
  };
  // In the fourth case the undo takes the picture away, the next edit starts a new branch, and
  // undoing that returns to the empty scenario, not to the saved one. Choosing a scene is a change
  // without an undo step, so in the last case Undo cannot get back to the save.
  const Case cases[] = {
      {"edited, saved, edited and undone: back at the save",
       {A::Edit, A::Save, A::Edit, A::Undo},
       false},
      {"then edited again", {A::Edit, A::Save, A::Edit, A::Undo, A::Edit}, true},
      {"then made again", {A::Edit, A::Save, A::Edit, A::Undo, A::Redo}, true},
      {"undone below the save and edited: the save's branch is gone",
       {A::Edit, A::Save, A::Undo, A::Edit, A::Undo},
       true},
      {"a scene chosen after the save counts beyond the history",
       {A::Edit, A::Save, A::ChooseScene, A::Edit, A::Undo},
       true},
  };
  // Each save gets a new name, so no case meets a file left by an earlier one and the question
  // about replacing it.
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    int16_t command = CMD_NONE;
    for (Act act : c.acts) {
      switch (act) {
        case A::Edit:
          // The picture first, then the entry command in turn: each one a step.
          if (gScenes[1].Picture.Name.empty()) {
            Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
          } else {
            // Alternates between two commands, because choosing the one already set would be no
            // edit.
            command = command == CMD_END ? CMD_NONE : CMD_END;
            Pick(window->cmbCommand, command);
          }
          break;
        case A::Save:
          FileDialogChooses(QString("saved%1.vem").arg(++file));
          window->mnSave->trigger();
          ASSERT_FALSE(gDirty);
          break;
        case A::Undo:
          window->mnUndo->trigger();
          break;
        case A::Redo:
          window->mnRedo->trigger();
          break;
        case A::ChooseScene:
          Pick(window->cmbScene, 0);
          break;
      }
    }
    prompts.messages.clear();
    window->mnExit->trigger();
    EXPECT_EQ(prompts.messages, c.asks ? std::vector<Message>{kAskSave} : std::vector<Message>{});
    window.reset();
  }
}

// After a save, each kind of edit alone must count as a change, or Exit would end without asking
// and the edit would be lost.
TEST_F(Commands, EveryKindOfEditCountsAsAChangeAndExitAsks) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  // A picture and click zone 1 are the base that the cases start from; the zone is there to be
  // dragged, resized and deleted.
  window->cmdZone->click();
  gCurFile = {dir.path(), "mine.vem"};
  ASSERT_TRUE(SaveProject());
  saved = ReadBytes(dir.File("mine.vem"));
  // Drags by 10 pixels, either the zone's corner handle or its body. Shapes are measured in units
  // of 15 to a pixel, so the middle of the handle is divided by 15 to get a mouse position; 20,2
  // is a point inside the new zone.
  auto drag = [this](bool handle) {
    frmPicture* picture = window->PictureWindow();
    const Shape& s = picture->shpBottomRight;
    QPoint from = handle ? QPoint(static_cast<int>(s.Left + s.Width / 2) / 15,
                                  static_cast<int>(s.Top + s.Height / 2) / 15)
                         : QPoint(20, 2);
    QTest::mousePress(picture->imgPicture, Qt::LeftButton, {}, from);
    QTest::mouseMove(picture->imgPicture, from + QPoint(10, 10));
    QTest::mouseRelease(picture->imgPicture, Qt::LeftButton, {}, from + QPoint(10, 10));
  };
  struct Case {
    const char* what;
    // prepare runs before the mark is cleared and edit after it, so only edit can set it again.
    std::function<void()> prepare, edit;
  };
  const Case cases[] = {
      {"dropping a picture", [] {}, [&] { Drop(window->fraPicture, "b.bmp", KIND_BITMAP); }},
      {"deleting the picture", [] {}, [&] { window->cmdDelete->click(); }},
      {"setting a zone",
       [&] {
         // Zone 1 exists already, so the second entry is chosen: there the button sets a zone,
         // where on zone 1 it deletes.
         window->optCondition[1]->click();
         Pick(window->cmbZone, 1);
       },
       [&] { window->cmdZone->click(); }},
      {"deleting a zone", [&] { window->optCondition[1]->click(); },
       [&] { window->cmdZone->click(); }},
      {"choosing a command", [] {}, [&] { Pick(window->cmbCommand, CMD_END); }},
      {"choosing a jump target", [&] { window->optCondition[1]->click(); },
       [&] { Pick(window->cmbJump, 1); }},
      {"dropping a sound", [&] { Pick(window->cmbCommand, CMD_WAVE); },
       [&] { Drop(window->fraObject, "door.wav", KIND_WAVE); }},
      {"moving the time bar",
       [&] {
         window->optCondition[2]->click();
         Pick(window->cmbCommand, CMD_END);
         ASSERT_TRUE(window->Save());
       },
       [&] { window->hscTime->setValue(25); }},
      {"dragging a zone", [&] { window->optCondition[1]->click(); }, [&] { drag(false); }},
      {"resizing a zone", [&] { window->optCondition[1]->click(); }, [&] { drag(true); }},
      {"the settings dialog's Ok",
       [&] {
         window->cmdSetting->click();
         frmSetting::Current()->txtTitle->setText("t");
       },
       [&] { frmSetting::Current()->cmdOk->click(); }},
      {"undo",
       [&] {
         // The save comes after the step, so undoing it leads away from what is on disk.
         Pick(window->cmbCommand, CMD_END);
         ASSERT_TRUE(window->Save());
       },
       [&] { window->mnUndo->trigger(); }},
      {"redo",
       [&] {
         // Saved in the undone state, so that redoing the step leads away from the save.
         Pick(window->cmbCommand, CMD_END);
         window->mnUndo->trigger();
         ASSERT_TRUE(window->Save());
       },
       [&] { window->mnRedo->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some cases save over the file, so it gets its first bytes back each time.
    WriteBytes(dir.File("mine.vem"), saved);
    Start(dir.File("mine.vem"));
    c.prepare();
    const std::string before = ProjectText();
    const std::string on_disk = ReadBytes(dir.File("mine.vem"));
    // Opening the settings dialog in prepare already sets the mark; it is cleared here to test the
    // edit by itself.
    gDirty = false;
    c.edit();
    EXPECT_NE(ProjectText(), before) << "the edit changed nothing";
    EXPECT_TRUE(gDirty);
    prompts.messages.clear();
    prompts.answers = {Answer::No};
    window->close();
    EXPECT_EQ(prompts.messages, std::vector<Message>{kAskSave});
    // Compared with the file as prepare left it, since No must write nothing.
    EXPECT_EQ(ReadBytes(dir.File("mine.vem")), on_disk);
  }
}

// Between Open and Save another process changes the file: Save asks before it replaces it.
TEST_F(Commands, SaveAsksBeforeItReplacesAFileThatAnotherProgramChanged) {
  // The message names the file and explains the third button, so the path of this run is part of
  // the expected text.
  const Message changed{"このファイルはほかのプログラムで変更されています。上書きしますか？\n" +
                            dir.File("mine.vem") +
                            "\n「再読み込み」で、ほかのプログラムが保存した内容を読み込みます"
                            "（「元に戻す」で今の内容に戻せます）。",
                        "VEMOより", Icon::Question, Buttons::YesNoReload};
  struct Case {
    const char* what;
    const char* other;  // what the other program does to FILE
    Answer answer;
    bool asked, written;
  };
  // Content alone does not decide: a copy of the same bytes and a mere touch are asked about too.
  // A removed file has nothing to lose and is written without a question.
  const Case cases[] = {
      {"rewritten, No", "printf other > FILE", Answer::No, true, false},
      {"rewritten, Yes", "printf other > FILE", Answer::Yes, true, true},
      {"replaced by a copy of the same bytes", "cp FILE FILE.new && mv FILE.new FILE", Answer::No,
       true, false},
      {"only touched", "touch -d 2001-01-01 FILE", Answer::No, true, false},
      {"removed: simply written", "rm FILE", Answer::No, false, true},
      {"left alone", "true", Answer::No, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartChanged();
    ASSERT_TRUE(window->Save());
    FileDialogChooses("mine.vem");
    window->Open();
    Pick(window->cmbCommand, CMD_END);
    std::string command = c.other;
    // Appended, not "'" + ...: GCC 12 at -O3 takes that for an overlapping copy.
    const std::string quoted = std::string("'").append(dir.File("mine.vem")).append("'");
    // Puts the quoted path in place of each FILE. FILE.new becomes 'path'.new, which the shell
    // joins into one word. The path must not contain FILE itself, or the search would go on
    // finding it.
    for (std::size_t at; (at = command.find("FILE")) != std::string::npos;)
      command.replace(at, 4, quoted);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const bool existed = std::filesystem::exists(dir.File("mine.vem"));
    const std::string theirs = existed ? ReadBytes(dir.File("mine.vem")) : "";
    prompts.messages.clear();
    prompts.answers = {c.answer};
    EXPECT_EQ(window->Save(), c.written);
    EXPECT_EQ(prompts.messages, c.asked ? std::vector<Message>{changed} : std::vector<Message>{});
    EXPECT_EQ(gDirty, !c.written);
    EXPECT_EQ(ReadBytes(dir.File("mine.vem")), c.written ? ProjectText() : theirs);
    if (c.written) {
      prompts.messages.clear();
      EXPECT_TRUE(window->Save());
      EXPECT_TRUE(prompts.messages.empty()) << "the file is ours again";
    }
  }
}

// 再読み込み at the outside-change question: the other program's version comes in as one step,
// which Undo takes back; a file that does not load leaves everything as it was.
TEST_F(Commands, ReloadAtTheOutsideChangeQuestionTakesTheOtherProgramsVersion) {
  StartChanged();
  ASSERT_TRUE(window->Save());
  FileDialogChooses("mine.vem");
  window->Open();
  Pick(window->cmbScene, 2);
  // The picture and the command below are steps of the author's own, which have to come back when
  // the reload is undone.
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  Pick(window->cmbCommand, CMD_END);
  // A copy to compare with after Undo, and the base of the other program's version.
  const SceneArray ours = gScenes;

  // Another program saves its own version: scene 3 has a jump there, scene 5 no picture.
  SceneArray theirs_scenes = ours;
  // Slot 0 is the entry slot, so the jump shows in the command list of scene 3 after the reload.
  theirs_scenes[3].Zones[0] = {CMD_JUMP, {}, 0, 0, 0, 0, 2};
  theirs_scenes[5].Picture = {};
  const std::string theirs = ProjectText(gSettings, theirs_scenes, 15, 15);
  // Written beside the file and renamed over it, so the file is replaced by another one instead of
  // being rewritten in place.
  WriteBytes(dir.File("mine.vem") + ".new", theirs);
  std::filesystem::rename(dir.File("mine.vem") + ".new", dir.File("mine.vem"));

  prompts.messages.clear();
  prompts.answers = {Answer::Reload};
  EXPECT_FALSE(window->Save()) << "nothing was written";
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNoReload);
  EXPECT_EQ(ReadBytes(dir.File("mine.vem")), theirs);
  // The project text covers the settings as well as the scenes, so the whole scenario is compared.
  EXPECT_EQ(ProjectText(), theirs);
  EXPECT_FALSE(gDirty) << "the scenario is the file's";
  EXPECT_EQ(gCurScene, 3) << "the author stays on the scene";
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_JUMP);
  // An entry of a scene with a picture ends in the picture's name in brackets; scene 5 has lost
  // its picture and so the ending.
  EXPECT_EQ(window->cmbScene->itemText(4), U("シーン 5"));
  EXPECT_EQ(UndoDescription(), "再読み込み");
  prompts.messages.clear();
  // One more step, so the save that follows has a change to write and two undos are needed below.
  Pick(window->cmbCommand, CMD_NONE);
  EXPECT_TRUE(window->Save());
  EXPECT_TRUE(prompts.messages.empty()) << "the file is ours again";

  // The first undo takes back the command chosen after the reload, the second the reload itself.
  window->UndoStep();
  window->UndoStep();
  EXPECT_TRUE(gScenes == ours) << "Undo gives the author's work back";
  EXPECT_TRUE(gDirty);

  // Something that is no project: said, and nothing changes.
  WriteBytes(dir.File("mine.vem"), "not a project");
  const SceneArray before = gScenes;
  prompts.messages.clear();
  prompts.answers = {Answer::Reload};
  EXPECT_FALSE(window->Save());
  // The question comes first and the failure to load is said after it, hence at least two
  // messages.
  ASSERT_GE(prompts.messages.size(), 2u);
  EXPECT_TRUE(gScenes == before);
  EXPECT_TRUE(gDirty);
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "mine.vem"}));
  prompts.messages.clear();
  // A failed reload must not count the file as known, or this save would replace it without
  // asking.
  EXPECT_FALSE(window->Save()) << "still another program's file: asked again, No";
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNoReload);
  EXPECT_EQ(ReadBytes(dir.File("mine.vem")), "not a project");
}

// Every question of Yes and No, at the real box: Esc and the close box leave it open, so that
// only the author's answer decides.
TEST_F(Commands, AQuestionOfYesAndNoIsAnsweredOnlyByItsButtons) {
  // Real message boxes take the place of the recorded prompts, driven by the runner below.
  MessageBoxPrompts boxes;
  std::vector<std::string> asked;
  // The runner reads this by reference, so each case sets its answer before its command.
  const char* answer = "はい";
  SetMessageBoxRunnerForTesting([&](QMessageBox& box) {
    asked.push_back(box.text().toStdString());
    // Both ways of leaving a box without a choice are tried first; had one worked, the box would
    // be hidden before a button was clicked.
    QTest::keyClick(&box, Qt::Key_Escape);
    box.close();
    EXPECT_TRUE(box.isVisible()) << box.text().toStdString();
    for (QAbstractButton* b : box.buttons())
      if (b->text() == U(answer)) b->click();
  });
  struct Case {
    const char* what;
    const char* answer;
    std::function<void(frmMain&)> command;
    const char* question;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"Exit", "はい", [](frmMain& w) { w.close(); }, "シナリオを保存しますか？",
       [&] { EXPECT_NE(ReadBytes(dir.File("mine.vem")), saved); }},
      {"Generate", "いいえ", [](frmMain& w) { w.cmdMiral->click(); }, "シナリオを保存しますか？",
       [&] {
         EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved);
         EXPECT_TRUE(std::filesystem::exists(dir.File("mine.MRL")));
       }},
      {"Save As over a file", "いいえ",
       [](frmMain& w) {
         // Replacing mine.vem brings up the question while the file dialog is open; its No returns
         // to the dialog, which then has to be cancelled to end the command.
         frmFile::SetRunnerForTesting([](frmFile& d) {
           d.txtFile->setText("mine.vem");
           d.cmdOk->click();
           EXPECT_TRUE(d.isVisible()) << "No keeps the dialog open";
           d.cmdCancel->click();
         });
         w.mnSaveAs->trigger();
       },
       "上書きしてもいいですか？", [&] { EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartChanged();
    // Set only now, so the setup runs with the recording prompts; they are put back before the
    // checks and before boxes goes out of scope.
    SetPrompts(&boxes);
    asked.clear();
    answer = c.answer;
    c.command(*window);
    SetPrompts(&prompts);
    EXPECT_EQ(asked, std::vector<std::string>{c.question});
    c.check();
    std::filesystem::remove(dir.File("mine.MRL"));
  }
  // The runner refers to locals of this test, so it has to go before they do.
  SetMessageBoxRunnerForTesting({});
}

TEST_F(Commands, NothingIsAskedWhenNothingChanged) {
  Start();
  // New and Generate are called through member pointers on a scenario just started, so neither has
  // anything to save.
  for (auto command : {&frmMain::New, &frmMain::Generate}) {
    (window.get()->*command)();
    EXPECT_FALSE(gDirty);
  }
  window->close();
  // Only the generator's own complaint about scene 1.
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The generator's title is in full-width letters, unlike the VEMOより of the save question, which
  // tells the two messages apart.
  EXPECT_EQ(prompts.messages[0].title, "ｖＥｍｏより");
}

TEST_F(Commands, AYesWhoseSaveDoesNotHappenLosesNothing) {
  // Untitled and changed: Yes opens the save dialog, which is cancelled.
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  FileDialogCancels();
  // The scenario has no name, so Yes needs the dialog; its cancelling has to stop the command, or
  // New and Open would discard what Yes was meant to keep.
  for (auto command : {&frmMain::New, &frmMain::Open}) {
    prompts.answers = {Answer::Yes};
    (window.get()->*command)();
    EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp") << "the scenario the author asked to keep";
    EXPECT_TRUE(gDirty);
  }
  // Exit asks again after such a Yes; No then ends at once.
  prompts.messages.clear();
  prompts.answers = {Answer::Yes, Answer::No};
  window->close();
  // Exit offers no Cancel, so the cancelled dialog leads back to the question instead of closing
  // the window.
  EXPECT_EQ(prompts.messages, (std::vector<Message>{kAskSave, kAskSave}));
}

TEST_F(Commands, AFailedSaveKeepsTheScenarioMarkedAndTheTitle) {
  StartChanged();
  ::chmod(dir.File("mine.vem").c_str(), 0444);
  // The file is read-only now, so the write fails; the mark has to stay, or Exit would end without
  // asking.
  EXPECT_FALSE(window->Save());
  EXPECT_TRUE(gDirty);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("mine.vem"), std::string::npos);

  // Save As onto a read-only file: the scenario still belongs to its old name.
  std::filesystem::create_directory(dir.File("ro"));
  WriteBytes(dir.File("ro/other.vem"), "x");
  ::chmod(dir.File("ro/other.vem").c_str(), 0444);
  frmFile::SetRunnerForTesting([this](frmFile& d) {
    d.dirDir->setPath(QString::fromStdString(dir.File("ro")));
    d.txtFile->setText("other.vem");
    d.cmdOk->click();
  });
  prompts.answers = {Answer::Yes};  // replace the existing file
  EXPECT_FALSE(window->SaveAs());
  // Name and title follow a Save As only once the file has been written; otherwise the next Save
  // would go to the read-only one.
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "mine.vem"}));
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (mine.vem)"));
  EXPECT_TRUE(gDirty);
  EXPECT_EQ(ReadBytes(dir.File("ro/other.vem")), "x");
}

TEST_F(Commands, TheSettingsWindowCountsAsAChangeAndFollowsNewAndOpen) {
  Start();
  gSettings.Title = "first";
  // Opening the window marks the scenario as changed, before a field is touched.
  window->cmdSetting->click();
  EXPECT_TRUE(gDirty);
  frmSetting* settings = frmSetting::Current();
  ASSERT_TRUE(settings && settings->isVisible());
  EXPECT_EQ(settings->txtTitle->text(), "first");
  prompts.answers = {Answer::No};
  window->New();
  EXPECT_EQ(settings->txtTitle->text(), "") << "an OK now cannot carry the old title over";
  // While it is open, Generate and publishing only bring it to the front, after the check of
  // scene 1's picture, which is said first.
  prompts.messages.clear();
  prompts.answers = {Answer::No};
  window->Generate();
  // The save question is answered first, so the complaint about the picture is the last message.
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().text, NO_START_PICTURE_TEXT);
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  // Another window takes the focus, so that the settings window coming to the front can be seen.
  // Activation arrives through the event loop, hence the waiting checks.
  QWidget other;
  other.show();
  other.activateWindow();
  QTRY_VERIFY(other.isActiveWindow());
  prompts.messages.clear();
  prompts.answers = {Answer::No};
  window->Generate();
  window->mnPublish->trigger();
  EXPECT_EQ(prompts.messages.size(), 1u) << "only the save question";
  EXPECT_FALSE(std::filesystem::exists(dir.File("VEMO.MRL")));
  QTRY_VERIFY(settings->isActiveWindow());
}

using SingleWindows = MainWindowTest;

// Each command shows its one window, and again brings the open one forward. A window that is not
// kept goes with its close box, only once its events are done, and the command makes a new one;
// the settings dialog is kept and shown again.
TEST_F(SingleWindows, OneWindowOfEachCommandAndANewOneAfterItsCloseBox) {
  struct Case {
    const char* what;
    QAction* frmMain::*item;
    // Gives the open window or null; the lambdas in the table turn each form's own pointer type
    // into QWidget* so that one table can hold them.
    QWidget* (*current)();
    bool kept;
  };
  const Case cases[] = {
      {"materials", &frmMain::mnSozai, []() -> QWidget* { return frmSozai::Current(); }, false},
      {"scene map", &frmMain::mnMap, []() -> QWidget* { return frmMap::Current(); }, false},
      {"problems", &frmMain::mnProblems, []() -> QWidget* { return frmProblems::Current(); },
       false},
      {"about", &frmMain::mnAbout, []() -> QWidget* { return frmAbout::Current(); }, false},
      {"settings", &frmMain::mnSetting, []() -> QWidget* { return frmSetting::Current(); }, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QAction* item = (*window).*c.item;
    item->trigger();
    // A QPointer becomes null when its window is deleted, so it can be asked after the close; a
    // plain pointer would dangle.
    const QPointer<QWidget> first = c.current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    item->trigger();
    EXPECT_EQ(c.current(), first.data()) << "a second command shows the open window";

    first->close();
    // Closing only schedules the deletion; this carries it out so that the next line can see it.
    DeletePendingWindows();
    EXPECT_EQ(first.isNull(), !c.kept);
    EXPECT_EQ(c.current(), c.kept ? first.data() : nullptr);
    item->trigger();
    ASSERT_NE(c.current(), nullptr);
    EXPECT_TRUE(c.current()->isVisible());
    // A kept window is the same object again; one that was deleted left first null, so the new one
    // differs.
    EXPECT_EQ(c.current() == first.data(), c.kept);
  }
}

// A typed name with a folder part names a file of that folder, seen from the dialog's folder; the
// project's "." folders then mean that folder too, and a save keeps them right.
TEST_F(Commands, ANameWithAFolderPartOpensAndSavesInThatFolder) {
  const std::string sub = dir.File("sub");
  std::filesystem::create_directory(sub);
  // The picture has this name only in sub, so resolving "." against another folder would not find
  // it.
  std::filesystem::copy_file(dir.File("a.bmp"), sub + "/pic.bmp");
  const std::string project =
      "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 0 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
      " 1 ,\".\",\"pic.bmp\"\r\n 9999 \r\n";
  WriteBytes(sub + "/p.vem", project);
  struct Case {
    std::string typed;
    bool opened;
  };
  // The last two open nothing: one has no file name after the folder, the other names a folder
  // that does not exist.
  const Case cases[] = {
      {"sub/p.vem", true},    {"./sub/p.vem", true}, {"sub/../sub/p.vem", true},
      {sub + "/p.vem", true}, {"sub/", false},       {"nowhere/p.vem", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Start();
    prompts.messages.clear();
    FileDialogChooses(QString::fromStdString(c.typed));
    window->Open();
    if (!c.opened) {
      EXPECT_EQ(gCurFile, FilePath{});
      continue;
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
    // The four spellings lead to one and the same folder, so the ./ and .. parts have been
    // resolved.
    EXPECT_EQ(gCurFile, (FilePath{sub, "p.vem"}));
    EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (p.vem)"));
    EXPECT_EQ(gScenes[1].Picture, (FilePath{sub, "pic.bmp"}));
    EXPECT_TRUE(window->PictureWindow()->isVisible());
  }
  // Saved under a name with a folder part: into that folder, with its folders as they are. The
  // dialog opens at the project's folder, and stays there.
  const std::string other = dir.File("other");
  std::filesystem::create_directory(other);
  Start();
  FileDialogChooses("sub/p.vem");
  window->Open();
  // Seen from sub, where the dialog opens, this is the folder other beside it.
  FileDialogChooses("../other/copy.vem");
  window->SaveAs();
  EXPECT_EQ(gCurFile, (FilePath{other, "copy.vem"}));
  // The picture stays in sub while the project goes to other, so its folder is written in full; a
  // "." would now mean other.
  EXPECT_NE(ReadBytes(other + "/copy.vem").find("\"" + sub + "\",\"pic.bmp\""), std::string::npos);
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(sub)) << "the dialog's folder stays";
}

TEST_F(Commands, GenerateOfAnUntitledScenarioWritesVemoMrlInTheFolderTheDialogLastShowed) {
  const std::string there = dir.File("there");
  std::filesystem::create_directory(there);
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  // The dialog is moved to the folder and then cancelled: the folder is remembered all the same.
  frmFile::SetRunnerForTesting([&](frmFile& d) {
    ASSERT_TRUE(d.dirDir->setPath(QString::fromStdString(there)));
    d.cmdCancel->click();
  });
  window->SaveAs();
  prompts.answers = {Answer::No};
  window->cmdMiral->click();
  EXPECT_EQ(prompts.messages, std::vector<Message>{kAskSave});
  EXPECT_TRUE(ReadBytes(there + "/VEMO.MRL").starts_with("// Created by VEMO95.9\r\n"));
  // Joined with a backslash, folder and name would become one file name with a backslash in it
  // here, so none may contain one.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

class RecentFiles : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    // The settings live as long as the test program: each test starts with an empty list.
    for (const std::string& path : RecentProjects()) ForgetProject(path);
  }
  // The entries of the recent files as the file menu shows them when it opens.
  QStringList Entries() {
    // The entries are filled in when the menu is about to open, so the signal is sent by hand
    // before they are read.
    emit window->mnScinario->aboutToShow();
    QStringList shown;
    // The tool tip has the plain path, while the text starts with a number to press.
    for (QAction* a : window->mnRecent->actions()) shown << a->toolTip();
    return shown;
  }
  QString Path(const char* name) { return QString::fromStdString(dir.File(name)); }
  void SaveAsNew(const char* name) {
    FileDialogChooses(name);
    ASSERT_TRUE(window->SaveAs());
  }
};

TEST_F(RecentFiles, SitBeforeExitAndKeepTheFileMenusItemsAndKeys) {
  Start();
  QStringList items;
  // Separators become "-", so the place of the groups is compared as well as the items.
  for (QAction* a : window->mnScinario->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, (QStringList{U("新規作成(&N)"), U("開く(&O)..."), U("保存(&S)"),
                                U("名前をつけて保存(&A)..."), "-", U("Miral作成(&T)"),
                                U("Webページとして書き出し(&W)..."), "-",
                                U("最近使ったファイル(&R)"), "-", U("終了(&X)")}));
  EXPECT_EQ(Entries(), QStringList{});
  EXPECT_FALSE(window->mnRecent->isEnabled()) << "greyed while empty";
}

TEST_F(RecentFiles, SurviveARestartNewestFirstEachOnceAtMostEight) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  SaveAsNew("one.vem");
  SaveAsNew("two.vem");
  ASSERT_TRUE(window->Save());
  FileDialogChooses("one.vem");
  window->Open();
  EXPECT_EQ(Entries(), (QStringList{Path("one.vem"), Path("two.vem")}));
  EXPECT_TRUE(window->mnRecent->isEnabled());
  EXPECT_EQ(window->mnRecent->actions()[0]->text(), "&1 " + Path("one.vem"));

  // The next run has them, from the settings on disk; starting on a file counts as opening it.
  const std::string settings = qgetenv("XDG_CONFIG_HOME").toStdString() + "/vemo/vemo.conf";
  EXPECT_NE(ReadBytes(settings).find(dir.File("two.vem")), std::string::npos);
  window.reset();
  Start(dir.File("two.vem"));
  EXPECT_EQ(Entries(), (QStringList{Path("two.vem"), Path("one.vem")}));
  window.reset();
  Start();
  EXPECT_EQ(Entries(), (QStringList{Path("two.vem"), Path("one.vem")}));

  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  const char* names[] = {"p1.vem", "p2.vem", "p3.vem", "p4.vem", "p5.vem",
                         "p6.vem", "p7.vem", "p8.vem", "p9.vem"};
  for (const char* name : names) SaveAsNew(name);
  QStringList newest;
  // Nine more saves on a list of eight: p9 down to p2 remain, while p1 and the two older files
  // have dropped out.
  for (int i = 8; i >= 1; --i) newest << Path(names[i]);
  EXPECT_EQ(Entries(), newest);
}

TEST_F(RecentFiles, AnEntryOpensItsProjectAndAMissingOneIsSaidAndForgotten) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  SaveAsNew("kept.vem");
  SaveAsNew("gone.vem");
  window->New();
  // This also fills the menu, so the actions used next are up to date: gone.vem first, kept.vem
  // second.
  ASSERT_EQ(Entries().size(), 2);
  prompts.messages.clear();
  window->mnRecent->actions()[1]->trigger();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "kept.vem"}));
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (kept.vem)"));
  EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp");
  EXPECT_FALSE(gDirty);
  // Opening kept.vem moved it up, so index 1 is gone.vem from here on.
  EXPECT_EQ(Entries(), (QStringList{Path("kept.vem"), Path("gone.vem")}));

  // Unsaved changes are asked about first; Cancel stops.
  Pick(window->cmbScene, 3);
  // Choosing a scene is enough to count as a change.
  prompts.answers = {Answer::Cancel};
  window->mnRecent->actions()[1]->trigger();
  EXPECT_EQ(prompts.messages, std::vector<Message>{kAskSaveOrCancel});
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "kept.vem"}));

  std::filesystem::remove(dir.File("gone.vem"));
  prompts.messages.clear();
  window->mnRecent->actions()[1]->trigger();
  // The scenario still has changes, yet the missing file is noticed before the question about
  // them.
  ASSERT_EQ(prompts.messages.size(), 1u) << "no save question: there is nothing to open";
  EXPECT_EQ(prompts.messages[0].text,
            "ファイルが見つかりません。最近使ったファイルの一覧から外しました。\n" +
                dir.File("gone.vem"));
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "kept.vem"})) << "the scenario shown stays";
  EXPECT_EQ(Entries(), QStringList{Path("kept.vem")});
}

// The desktop's list of recently used files gets each project once, and keeps what other
// programs put there; a list that is not one is left as it is.
TEST_F(RecentFiles, TheDesktopsRecentlyUsedListGetsTheProjectOnceAndKeepsTheRest) {
  const std::string data = dir.File("data");
  std::filesystem::create_directory(data);
  const QByteArray old_data = qgetenv("XDG_DATA_HOME");
  // Points the desktop's data folder into the test's folder, so the list of the user running the
  // test is left alone.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
  const std::string list = data + "/recently-used.xbel";
  // The list as it is once the editor's writes have landed.
  auto xml = [&] {
    // Reading without waiting could show the list as it was before the last write.
    WaitForRecentWrites();
    return ReadBytes(list);
  };
  // Counts the entries for one address; the closing quote keeps a longer address from matching.
  auto bookmarks = [&](const std::string& href) {
    const std::string text = xml();
    int n = 0;
    for (std::size_t at = 0; (at = text.find("href=\"" + href + "\"", at)) != std::string::npos;
         ++at)
      ++n;
    return n;
  };
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  SaveAsNew("my (1).vem");
  // The space is escaped as %20 while the brackets stay as they are.
  const std::string href = "file://" + dir.File("my%20(1).vem");
  EXPECT_EQ(bookmarks(href), 1);
  EXPECT_EQ(std::filesystem::status(list).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(bookmarks(href), 1) << xml();
  EXPECT_NE(xml().find("name=\"vemo\""), std::string::npos);
  // Already first in the editor's list: the desktop's entry is not rewritten.
  EXPECT_NE(xml().find("count=\"1\""), std::string::npos) << xml();
  EXPECT_NE(xml().find("application/x-vemo-project"), std::string::npos);

  // Another program's entries and comments stay.
  const std::string theirs =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/"
      "desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <!-- kept -->\n"
      "  <bookmark href=\"file:///home/u/a%20b.txt\" added=\"2024-01-01T00:00:00Z\" "
      "modified=\"2024-01-01T00:00:00Z\" visited=\"2024-01-01T00:00:00Z\">\n"
      "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
      "<bookmark:applications><bookmark:application name=\"editor\" exec=\"&apos;editor "
      "%u&apos;\" modified=\"2024-01-01T00:00:00Z\" count=\"3\"/></bookmark:applications>"
      "</metadata></info>\n  </bookmark>\n</xbel>\n";
  // A write still under way could otherwise land on top of the list put there next.
  WaitForRecentWrites();
  WriteBytes(list, theirs);
  ASSERT_TRUE(window->Save());
  const std::string after = xml();
  // The command is expected with plain apostrophes: reading and writing the XML turns the escaped
  // ones into the characters themselves.
  for (const char* kept : {"<!-- kept -->", "href=\"file:///home/u/a%20b.txt\"", "name=\"editor\"",
                           "count=\"3\"", "exec=\"'editor %u'\""})
    EXPECT_NE(after.find(kept), std::string::npos) << kept << "\n" << after;
  EXPECT_EQ(bookmarks(href), 1);

  // Not a list of the desktop's: left byte for byte.
  for (const std::string& other : {std::string("<xbel version=\"1.0\"><bookmark"),
                                   std::string("<html></html>"), std::string("\x89PNG")}) {
    WaitForRecentWrites();
    WriteBytes(list, other);
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(xml(), other);
  }
  WaitForRecentWrites();
  // The variable is shared by the tests of this program, so its old value goes back.
  qputenv("XDG_DATA_HOME", old_data);
}

// The open/save dialog opens at the folder of the project being edited.
TEST_F(RecentFiles, TheFileDialogOpensAtTheProjectsFolder) {
  const std::string there = dir.File("there");
  std::filesystem::create_directory(there);
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  SaveAsNew("there/p.vem");
  // Written when the dialog runs, so it shows the folder at opening, before anything is chosen.
  QString opened_at;
  frmFile::SetRunnerForTesting([&](frmFile& d) {
    opened_at = d.dirDir->path();
    d.cmdCancel->click();
  });
  window->Open();
  EXPECT_EQ(opened_at, QString::fromStdString(there));
  prompts.answers = {Answer::No};
  window->New();
  window->Open();
  EXPECT_EQ(opened_at, QString::fromStdString(there)) << "untitled: where the last one was left";
}

// Where the script went is said at the foot of the window, without a box; nothing written, no
// notice.
TEST_F(Commands, GenerateSaysWhereTheScriptWentAtTheFootOfTheWindow) {
  struct Case {
    const char* what;
    std::function<void(frmMain&)> prepare;
    bool written;
    std::size_t messages;
  };
  // A jump to scene 7, which has no picture, brings one message but the script is still written;
  // without a picture in scene 1 there is no script.
  const Case cases[] = {
      {"written", [](frmMain&) {}, true, 0},
      {"written with a jump without a target",
       [](frmMain&) {
         // Set in the model directly, past the lists, so that gDirty stays false and no save
         // question is added to the count.
         Slot(1, ZONE_TIMER).Command = CMD_JUMP;
         Slot(1, ZONE_TIMER).Jump = 7;
       },
       true, 1},
      {"scene 1 without a picture", [](frmMain&) { gScenes[1].Picture = FilePath{}; }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    gCurFile = {dir.path(), "notice.vem"};
    ASSERT_TRUE(SaveProject());
    gDirty = false;
    c.prepare(*window);
    prompts.messages.clear();
    window->cmdMiral->click();
    EXPECT_EQ(prompts.messages.size(), c.messages) << "only the messages of the command, as boxes";
    EXPECT_EQ(window->lblNotice->isVisible(), c.written);
    if (!c.written) continue;
    EXPECT_TRUE(window->lblNotice->text().contains(QString::fromStdString(dir.File("notice.MRL"))))
        << window->lblNotice->text().toStdString();
    // The notice has to lie inside the client area and begin in its lower half.
    const QRect client = window->centralWidget()->rect();
    EXPECT_TRUE(client.contains(window->lblNotice->geometry()));
    EXPECT_GT(window->lblNotice->geometry().top(), client.height() / 2) << "at the foot";
  }
}

TEST_F(Commands, AWholeSessionFromNothingToAScriptAndBack) {
  Start();
  // Two scenes with pictures.
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  Pick(window->cmbScene, 1);
  Drop(window->lblPicture, "b.bmp", KIND_BITMAP);
  // Scene 1: a click zone that jumps to scene 2, dragged in the picture window; a timer.
  Pick(window->cmbScene, 0);
  // The click condition is chosen first, because the zone button and the jump list act on the slot
  // of the chosen condition.
  window->optCondition[1]->click();
  window->cmdZone->click();
  Pick(window->cmbJump, 1);
  frmPicture* picture = window->PictureWindow();
  QTest::mousePress(picture->imgPicture, Qt::LeftButton, {}, QPoint(20, 2));
  QTest::mouseMove(picture->imgPicture, QPoint(30, 12));
  QTest::mouseRelease(picture->imgPicture, Qt::LeftButton, {}, QPoint(30, 12));
  // Dragged 10 pixels to the right at 15 units each.
  EXPECT_EQ(Slot(1, 1).X1, 150);
  window->optCondition[2]->click();
  // 50 tenths of a second, a wait of 5 seconds.
  window->hscTime->setValue(50);
  Pick(window->cmbCommand, CMD_JUMP);
  Pick(window->cmbJump, 1);
  // Scene 2 plays a WAVE file on entry.
  Pick(window->cmbScene, 1);
  Pick(window->cmbCommand, CMD_WAVE);
  Drop(window->fraObject, "door.wav", KIND_WAVE);
  // The settings.
  window->cmdSetting->click();
  frmSetting* settings = frmSetting::Current();
  // Japanese arrives from the input method as a committed string.
  QInputMethodEvent typed;
  typed.setCommitString(U("はじめて"));
  QApplication::sendEvent(settings->txtTitle, &typed);
  QTest::keyClicks(settings->txtCreator, "Vemo");
  settings->cmdOk->click();

  FileDialogChooses("first.vem");
  ASSERT_TRUE(window->SaveAs());
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (first.vem)"));
  // The scenario was just saved and its jumps lead to a scene with a picture, so generating raises
  // neither a question nor a complaint.
  window->Generate();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;

  // The folder of this run stands as @DIR@ in the expected project file.
  std::string project = ReadBytes(dir.File("first.vem"));
  // The search starts over after each replacement and ends because @DIR@ does not contain the
  // folder's path.
  for (std::size_t at; (at = project.find(dir.path())) != std::string::npos;)
    project.replace(at, dir.path().size(), "@DIR@");
  std::string script = ReadBytes(dir.File("first.MRL"));
  EXPECT_EQ(project, Golden(kFixtures + "/session.vem", project));
  EXPECT_EQ(script, Golden(kFixtures + "/session.MRL", script));

  // New, then Open the saved file: the same scene shows.
  window->New();
  EXPECT_TRUE(gScenes[1].Picture.Name.empty());
  FileDialogChooses("first.vem");
  window->Open();
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (first.vem)"));
  EXPECT_EQ(window->cmbScene->currentText(), U("シーン 1 (a.bmp)"));
  EXPECT_EQ(window->lblPicture->text(), QString::fromStdString(dir.File("a.bmp")));
  window->optCondition[1]->click();
  // The button offers to delete, which shows that zone 1 came back from the file.
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの削除"));
  EXPECT_EQ(window->cmbJump->currentIndex(), 1);
}

}  // namespace
}  // namespace vemo::testing
