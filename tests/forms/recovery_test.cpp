// The recovery copy in the real windows: when it is written and removed, the question about a copy
// left by an ended process, and the notice when the copy cannot be written.
#include "recovery/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <functional>

#include "base/textfile.h"
#include "edit/edit.h"
#include "model/project.h"
#include "platform/recoverykeeper.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

// The question stands at the very start of the message; the file's path and the time of the copy
// come after it in the same text.
const char kQuestion[] = "保存されていない変更が残っています。復元しますか？";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Gives an identity on this host and boot whose process is over for certain: the child exits at
// once and waitpid reaps it, so not even a zombie keeps the pid. The start value of 1 keeps a
// later process that happens to get the same pid from matching.
ProcessIdentity Ended(const ProcessIdentity& self) {
  pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers that the child inherited; a plain
  // exit would run the test program's own clean-up a second time.
  if (child == 0) ::_exit(0);
  int status;
  ::waitpid(child, &status, 0);
  return {self.Host, self.Boot, child, 1};
}

class Recovery : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = dir.File("state/vemo/recovery");
    keeper = std::make_unique<RecoveryKeeper>(folder);
    // The first delay is the pause after an edit before a copy is written, the second the longest
    // that steady editing can put it off. Both are in milliseconds and short, so that a wait of
    // 200 ms outlasts them.
    keeper->SetDelaysForTesting(40, 150);
  }
  void TearDown() override {
    // The failure is set through a free function and would outlive this keeper, so it is switched
    // off here before the next test can meet it.
    SetRecoveryWriteFailureForTesting(0);
    keeper->WaitForWorker();
    MainWindowTest::TearDown();
    // The window got only a raw pointer to the keeper, so the keeper stays alive until the base
    // class has finished its own teardown.
    keeper.reset();
  }
  // Started as the editor starts, with its recovery copy.
  void StartKept(const std::string& argument = "") {
    // The current file is a global. Tests that start a second editor would otherwise carry the
    // first one's file into it.
    gCurFile = {};
    window = std::make_unique<frmMain>();
    // The keeper is handed over before Load, so that reading the file already happens in an editor
    // that has its recovery copy.
    window->UseRecovery(keeper.get());
    window->Load(argument);
    window->show();
  }
  // The editor on a saved project whose scene 1 has a picture.
  void StartOnProject() {
    StartKept();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    // Setting the current file by hand gives Save its target, p.vem in the test's directory.
    // Waiting for the worker afterwards lets each test begin with no write still running.
    gCurFile = {dir.path(), "p.vem"};
    ASSERT_TRUE(window->Save());
    keeper->WaitForWorker();
  }
  // Waits until the copy, once written after the last change, is on disk.
  bool WaitForCopy() {
    // Existence alone is not enough, since a copy of an earlier edit may still lie there; CopyDue
    // must be false as well. qWaitFor keeps the event loop turning, so the keeper's delays can run
    // out. The result is false when 5 seconds pass without a copy.
    bool done = QTest::qWaitFor(
        [this] {
          keeper->WaitForWorker();
          return !keeper->CopyDue() && Exists(keeper->files().CopyPath());
        },
        5000);
    keeper->WaitForWorker();
    return done;
  }
  // Events are processed between two waits, so that anything a finished job hands back to this
  // thread, and a job started by it, is over before the files are looked for. Both the copy and
  // its record must be gone.
  bool CopyGone() {
    keeper->WaitForWorker();
    QCoreApplication::processEvents();
    keeper->WaitForWorker();
    return !Exists(keeper->files().CopyPath()) && !Exists(keeper->files().RecordPath());
  }
  // A copy as an ended editor left it, of the model as it is now.
  RecoveryFiles Leave(const std::string& file, int64_t time = 1766248205) {
    // The snapshot is of the global model, so what a test has just changed goes into the copy.
    // Only the file name and the time are replaced; an empty file name stands for an untitled
    // scenario.
    ModelSnapshot s = TakeSnapshot();
    s.File = file;
    s.Time = time;
    RecoveryFiles files(folder, Ended(keeper->self()));
    RecoveryFault fault;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(files.Write(s, &fault)) << fault.Reason;
    return files;
  }

  std::string folder;
  std::unique_ptr<RecoveryKeeper> keeper;
};

TEST_F(Recovery, EveryKindOfChangeIsCopiedAfterAPause) {
  StartOnProject();
  ASSERT_FALSE(Exists(keeper->files().CopyPath())) << "a saved scenario has no copy";
  // The order matters: undo needs the command picked before it, and redo needs the undo. The
  // condition is clicked before the zone or the time that belongs to it.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a zone",
       [&] {
         window->optCondition[1]->click();
         window->cmdZone->click();
       }},
      {"a jump target", [&] { Pick(window->cmbJump, 4); }},
      {"the waiting time",
       [&] {
         window->optCondition[2]->click();
         window->hscTime->triggerAction(QAbstractSlider::SliderPageStepAdd);
       }},
      {"a command", [&] { Pick(window->cmbCommand, CMD_END); }},
      {"undo", [&] { window->UndoStep(); }},
      {"redo", [&] { window->RedoStep(); }},
  };
  for (const auto& [what, edit] : edits) {
    edit();
    ASSERT_TRUE(WaitForCopy()) << what;
    // The copy is compared with the text of the model as it is now, so a copy left from the
    // previous edit in the list would not pass.
    EXPECT_EQ(ReadBytes(keeper->files().CopyPath()), ProjectText()) << what;
    RecoveryRecord record;
    ASSERT_TRUE(ParseRecord(ReadBytes(keeper->files().RecordPath()), &record)) << what;
    EXPECT_EQ(record.File, dir.File("p.vem"));
    EXPECT_EQ(record.Owner, keeper->self());
  }
}

TEST_F(Recovery, SteadyEditingIsStillCopiedNowAndThen) {
  StartOnProject();
  // With edits 20 ms apart the pause of 100 ms does not run out, so a copy can come only from the
  // second delay of 300 ms. The limit of 1500 ms below leaves room for a slow machine.
  keeper->SetDelaysForTesting(100, 300);
  window->optCondition[2]->click();
  QElapsedTimer clock;
  clock.start();
  // An edit every 20 ms never leaves the pause of 100 ms.
  while (!Exists(keeper->files().CopyPath()) && clock.elapsed() < 3000) {
    window->hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QTest::qWait(20);
    keeper->WaitForWorker();
  }
  EXPECT_TRUE(Exists(keeper->files().CopyPath()));
  EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(Recovery, SaveNewOpenAndANormalEndRemoveTheCopy) {
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"Save", [&] { ASSERT_TRUE(window->Save()); }},
      {"New, not saved",
       [&] {
         // No declines to save the change, so the work is given up on purpose and its copy has to
         // go too.
         prompts.answers = {Answer::No};
         window->New();
       }},
      {"Open",
       [&] {
         prompts.answers = {Answer::No};
         // The runner takes the user's place in the file dialog: it types the name and presses OK.
         frmFile::SetRunnerForTesting([](frmFile& d) {
           d.txtFile->setText("p.vem");
           d.cmdOk->click();
         });
         window->Open();
       }},
      {"a normal end", [&] { keeper->EndNormally(); }},
  };
  for (const auto& [what, end] : ends) {
    // Each round starts a new editor on a saved project and waits for a copy to be on disk, so
    // that its removal can be put down to the one ending under test.
    StartOnProject();
    Pick(window->cmbCommand, CMD_END);
    ASSERT_TRUE(WaitForCopy()) << what;
    end();
    EXPECT_TRUE(CopyGone()) << what;
    window.reset();
  }
  // A save before the copy is written leaves nothing behind either.
  StartOnProject();
  Pick(window->cmbCommand, CMD_END);
  ASSERT_TRUE(window->Save());
  // 200 ms is longer than both delays, 40 and 150 ms, so a copy still pending after the save would
  // have been written by now.
  QTest::qWait(200);
  EXPECT_TRUE(CopyGone());
}

TEST_F(Recovery, NoCopyOfAScenarioThatFailedToLoad) {
  StartOnProject();
  Pick(window->cmbCommand, CMD_END);
  ASSERT_TRUE(WaitForCopy());
  // This text starts like a project but breaks off after the title, so the load fails partway.
  // Neither the copy of the abandoned work nor one of the half-read scenario may remain.
  WriteBytes(dir.File("bad.vem"), "(Vemo)*\r\n\"t\"\r\n");
  prompts.answers = {Answer::No};
  frmFile::SetRunnerForTesting([](frmFile& d) {
    d.txtFile->setText("bad.vem");
    d.cmdOk->click();
  });
  window->Open();
  QTest::qWait(200);
  EXPECT_TRUE(CopyGone());
}

TEST_F(Recovery, ACopyLeftByAnEndedEditorIsOfferedAndYesBringsTheWorkBack) {
  StartOnProject();
  const std::string saved = ReadBytes(dir.File("p.vem"));
  Pick(window->cmbCommand, CMD_END);
  // The title is set straight in the model, so the left copy differs from p.vem in two places, the
  // command and the title.
  gSettings.Title = "unsaved";
  const std::string unsaved = ProjectText();
  const RecoveryFiles left = Leave(dir.File("p.vem"));
  window.reset();
  // The first editor's own copy is dropped, so that the work can come back only from the one that
  // was left.
  keeper->Discard();

  StartKept(dir.File("p.vem"));
  // Loading the file gives the saved text. The copy has no effect until OfferRecovery is called
  // and answered.
  ASSERT_EQ(ProjectText(), saved);
  prompts.messages.clear();
  prompts.answers = {Answer::Yes};
  ASSERT_TRUE(window->OfferRecovery(dir.File("p.vem")));
  ASSERT_EQ(prompts.messages.size(), 1u);
  const Message& asked = prompts.messages[0];
  EXPECT_EQ(asked.buttons, Buttons::YesNo);
  EXPECT_EQ(asked.title, "VEMOより");
  EXPECT_EQ(asked.text.find(kQuestion), 0u) << asked.text;
  EXPECT_NE(asked.text.find(dir.File("p.vem")), std::string::npos) << asked.text;
  EXPECT_NE(asked.text.find(ShownTime(1766248205)), std::string::npos) << asked.text;
  EXPECT_EQ(asked.text.find("注意"), std::string::npos) << "a project is no matter of note";

  EXPECT_EQ(ProjectText(), unsaved);
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "p.vem"}));
  // The work counts as unsaved although it has a file name, since p.vem on disk still holds the
  // older text.
  EXPECT_TRUE(gDirty);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ｖＥｍｏ (p.vem)"));
  // This editor keeps its own copy of the work now, and only then lets the left one go.
  keeper->WaitForWorker();
  EXPECT_EQ(ReadBytes(keeper->files().CopyPath()), unsaved);
  EXPECT_FALSE(Exists(left.CopyPath()));
  EXPECT_FALSE(Exists(left.RecordPath()));
  // Save writes it where it belongs, as a save before the crash would have.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(ReadBytes(dir.File("p.vem")), unsaved);
  EXPECT_TRUE(CopyGone());
}

TEST_F(Recovery, ASaveOfRecoveredWorkAsksWhenTheFileChangedSinceTheCrash) {
  StartOnProject();
  Pick(window->cmbCommand, CMD_END);
  const RecoveryFiles left = Leave(dir.File("p.vem"));
  window.reset();
  keeper->Discard();
  const std::string theirs =
      "(Vemo)*\r\n\"another program's\"\r\n\"\"\r\n\"\"\r\n 1 \r\n"
      "\"\",\"\"\r\n\"\",\"\"\r\n 9999 \r\n";
  WriteBytes(dir.File("p.vem"), theirs);

  // This start has already read the other program's text, so a check against that reading would
  // find no change. Save must ask all the same, because the recovered work came from the file as
  // it was before.
  StartKept(dir.File("p.vem"));
  prompts.messages.clear();
  // Yes accepts the copy; No then refuses to overwrite, which makes Save return false, leaves the
  // file alone and keeps the work unsaved.
  prompts.answers = {Answer::Yes, Answer::No};
  ASSERT_TRUE(window->OfferRecovery(dir.File("p.vem")));
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text.find("このファイルはほかのプログラムで変更されています。"), 0u)
      << prompts.messages[1].text;
  EXPECT_EQ(ReadBytes(dir.File("p.vem")), theirs);
  EXPECT_TRUE(gDirty);
}

TEST_F(Recovery, NoRemovesTheCopyAndAnUntitledOneStaysUntitled) {
  StartKept();
  gSettings.Title = "draft";
  const std::string draft = ProjectText();
  // The times 100 and 200 fix the order of the questions: q.vem, the newer, comes first and gets
  // No, then the untitled copy gets Yes.
  const RecoveryFiles untitled = Leave("", 100);
  // The model is emptied between the two copies so that they differ, and finding the draft's text
  // at the end shows which one was restored.
  NewProject();
  const RecoveryFiles titled = Leave(dir.File("q.vem"), 200);

  prompts.answers = {Answer::No, Answer::Yes};
  ASSERT_TRUE(window->OfferRecovery());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_NE(prompts.messages[0].text.find(dir.File("q.vem")), std::string::npos)
      << "the newest first";
  EXPECT_NE(prompts.messages[1].text.find("名前のないシナリオ"), std::string::npos);
  EXPECT_FALSE(Exists(titled.CopyPath()));
  EXPECT_EQ(ProjectText(), draft);
  EXPECT_TRUE(gCurFile.Name.empty());
  EXPECT_TRUE(gDirty);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ｖＥｍｏ"));
}

TEST_F(Recovery, BeforeOpeningAFileOnlyItsOwnCopyIsOffered) {
  StartOnProject();
  Pick(window->cmbCommand, CMD_END);
  const std::string unsaved = ProjectText();
  const RecoveryFiles mine = Leave(dir.File("p.vem"));
  const RecoveryFiles other = Leave(dir.File("other.vem"));
  // The save puts the same text into p.vem as its copy holds, so equal text below does not prove a
  // recovery. The question, the dirty flag and the removal of the copy do.
  ASSERT_TRUE(window->Save());
  window->New();
  prompts.messages.clear();
  prompts.answers = {Answer::Yes};
  frmFile::SetRunnerForTesting([](frmFile& d) {
    d.txtFile->setText("p.vem");
    d.cmdOk->click();
  });
  window->Open();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(dir.File("p.vem")), std::string::npos);
  EXPECT_EQ(ProjectText(), unsaved);
  EXPECT_TRUE(gDirty);
  keeper->WaitForWorker();
  EXPECT_FALSE(Exists(mine.CopyPath()));
  EXPECT_TRUE(Exists(other.CopyPath()));
}

TEST_F(Recovery, ACopyThatCannotBeReadIsReportedAndKept) {
  StartOnProject();
  const std::string saved = ProjectText();
  const RecoveryFiles damaged = Leave(dir.File("p.vem"));
  // Only the copy is damaged. Its record still reads well, so the question is asked as usual and
  // the failure shows after Yes, as a second message.
  WriteBytes(damaged.CopyPath(), "(Vemo)*\r\n\"t\"\r\n");
  prompts.messages.clear();
  prompts.answers = {Answer::Yes};
  EXPECT_FALSE(window->OfferRecovery());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text.find("復元用のコピーを読み込めませんでした。"), 0u);
  EXPECT_NE(prompts.messages[1].text.find(damaged.CopyPath()), std::string::npos);
  EXPECT_TRUE(Exists(damaged.CopyPath()));
  EXPECT_EQ(ProjectText(), saved) << "the scenario shown stays";
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), "p.vem"}));

  // A record that cannot be read is said without a question.
  std::filesystem::remove(damaged.CopyPath());
  // With the record unreadable there is nothing to ask about, so the one message just names it.
  // The file stays on disk, as the damaged copy did.
  WriteBytes(damaged.RecordPath(), "garbage");
  prompts.messages.clear();
  EXPECT_FALSE(window->OfferRecovery());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(damaged.RecordPath()), std::string::npos);
  EXPECT_TRUE(Exists(damaged.RecordPath()));
}

TEST_F(Recovery, ACopyOfARunningEditorIsNeverOffered) {
  StartOnProject();
  Pick(window->cmbCommand, CMD_END);
  ASSERT_TRUE(WaitForCopy());
  ModelSnapshot s = TakeSnapshot();
  // The parent process is a real running one, and its true start ticks are used, so this owner
  // counts as alive, unlike one made by Ended. The keeper's own copy lies in the same folder and
  // must not be offered either.
  RecoveryFiles parent(folder, {keeper->self().Host, keeper->self().Boot,
                                static_cast<int64_t>(::getppid()), ProcessStartTicks(::getppid())});
  RecoveryFault fault;
  ASSERT_TRUE(parent.Write(s, &fault));
  prompts.messages.clear();
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(Exists(parent.CopyPath()));
  EXPECT_TRUE(Exists(keeper->files().CopyPath()));
}

TEST_F(Recovery, AFolderThatCannotBeWrittenGivesOneNoticeAndEditingGoesOn) {
  StartOnProject();
  // Makes writes of the copy fail with this error code until it is set back to 0; the folder
  // itself stays writable.
  SetRecoveryWriteFailureForTesting(EROFS);
  window->optCondition[2]->click();
  window->hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->lblNotice->isVisible(); }, 5000));
  const QString shown = window->lblNotice->toolTip();
  EXPECT_TRUE(shown.startsWith(
      QString::fromUtf8("復元用のコピーを書き込めません（読み取り専用のファイルシステムです）")))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(folder)));
  // Inside the client area, at its foot, the window's size as it was.
  const QRect foot = window->lblNotice->geometry();
  EXPECT_TRUE(window->centralWidget()->rect().contains(foot));
  EXPECT_GT(foot.top(), window->centralWidget()->height() / 2);
  const QSize size = window->size();

  // The notice is hidden by hand, so that if it is visible after the next edits, a new one was
  // shown. Each wait of 80 ms outlasts the pause of 40 ms, giving every edit time for its own
  // attempt.
  window->lblNotice->hide();
  for (int i = 0; i < 3; ++i) {
    window->hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QTest::qWait(80);
    keeper->WaitForWorker();
  }
  QTest::qWait(100);
  EXPECT_FALSE(window->lblNotice->isVisible()) << "one notice, not one per edit";
  // The four steps, one before the notice and three in the loop, have all reached the model, so
  // the failing copies did not hold up editing.
  EXPECT_EQ(gScenes[1].Zones[ZONE_TIMER].X1, 5);
  EXPECT_EQ(window->size(), size);

  // Once the folder can be written again the copy comes, and a later failure is told again.
  SetRecoveryWriteFailureForTesting(0);
  window->hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_TRUE(WaitForCopy());
  // Lets the news of the successful write arrive in this thread before failures are switched on
  // again, so that the next one counts as new.
  QCoreApplication::processEvents();
  SetRecoveryWriteFailureForTesting(EROFS);
  window->hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->lblNotice->isVisible(); }, 5000));
}

TEST_F(Recovery, ANoticeShowsForItsTimeAndANewOneReplacesIt) {
  Start();
  // The first notice would stay for a minute. That the label is hidden within 3 seconds below
  // shows that the second notice brought its own time of 100 ms with it.
  window->ShowNotice(QString::fromUtf8("一つ目"), 60000);
  const QString second =
      QString::fromUtf8("二つ目\n") + QString::fromUtf8("長い知らせ").repeated(12);
  window->ShowNotice(second, 100);
  EXPECT_TRUE(window->lblNotice->isVisible());
  EXPECT_EQ(window->lblNotice->text(), second);
  // Wrapped within the window, whole, from the foot up.
  const QRect shown = window->lblNotice->geometry();
  EXPECT_TRUE(window->centralWidget()->rect().contains(shown));
  // The label must be at least as high as its text needs at this width, or the last lines would be
  // cut off.
  EXPECT_GE(shown.height(), window->lblNotice->heightForWidth(shown.width()));
  EXPECT_GT(shown.height(), 3 * window->lblNotice->fontMetrics().height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->lblNotice->isVisible(); }, 3000));
}

TEST_F(Recovery, ARecordNamingAFileThatIsNoProjectSaysSoAndItsSaveAsksFirst) {
  StartKept();
  const std::string target = dir.File("bashrc");
  WriteBytes(target, "export PATH\n");
  gSettings.Title = "planted";
  const std::string planted = ProjectText();
  Leave(target);
  NewProject();
  // The answers are used in order: Yes takes the copy, No refuses the first save, Yes allows the
  // second. The last save needs none, because the target is by then a project.
  prompts.answers = {Answer::Yes, Answer::No, Answer::Yes};
  ASSERT_TRUE(window->OfferRecovery());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(
                "\n注意: このファイルはｖＥｍｏのプロジェクトとして開けません（ｖＥｍｏ用のファイル"
                "ではありません）。"),
            std::string::npos)
      << prompts.messages[0].text;
  EXPECT_EQ(ProjectText(), planted);
  // No keeps the file; Yes, asked again, replaces it.
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text,
            "このファイルはｖＥｍｏのプロジェクトとして開けません。上書きしますか？\n" + target);
  EXPECT_EQ(prompts.messages[1].buttons, Buttons::YesNo);
  EXPECT_EQ(ReadBytes(target), "export PATH\n");
  EXPECT_TRUE(gDirty);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(ReadBytes(target), planted);
  EXPECT_EQ(prompts.messages.size(), 3u);
  // Now a project, it is saved as any other.
  Pick(window->cmbCommand, CMD_END);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(prompts.messages.size(), 3u);
}

// Each case puts a copy that would otherwise be offered into the folder and then spoils the
// folder. The editor must ask nothing, give one notice with the reason, and write no copies from
// then on.
TEST_F(Recovery, AFolderAnotherUserCanChangeIsNeverUsedAndSaidOnceAtTheFoot) {
  struct Case {
    const char* what;
    const char* reason;
    std::function<bool(const std::string& state)> make;  // false: cannot be set up here
  } cases[] = {
      {"another user's folder, open to all", "ほかのユーザーのフォルダです",
       [this](const std::string&) {
         if (::geteuid() != 0) return false;  // only root can give a folder away
         ::chmod(folder.c_str(), 0777);
         for (const auto& e : std::filesystem::directory_iterator(folder))
           (void)!::lchown(e.path().c_str(), 65534, 65534);
         return ::lchown(folder.c_str(), 65534, 65534) == 0;
       }},
      {"vemo/ a link to another folder", "フォルダではなくシンボリックリンクです",
       [](const std::string& state) {
         // The path still leads to the planted copy through the link, so the folder is refused for
         // being reached that way and not because the copy is missing.
         std::filesystem::rename(state + "/vemo", state + "/vemo-real");
         std::filesystem::create_directory_symlink(state + "/vemo-real", state + "/vemo");
         return true;
       }},
  };
  for (const Case& c : cases) {
    StartOnProject();
    const std::string saved = ReadBytes(dir.File("p.vem"));
    const std::string state = dir.File("state");
    // Starts from an empty place, so that the Leave below creates the folder anew and the planted
    // copy is all it holds.
    std::filesystem::remove_all(state);
    // A copy naming the project, planted where the keeper looks.
    gSettings.Title = "planted";
    Leave(dir.File("p.vem"));
    gSettings.Title = "";
    if (!c.make(state)) {
      window.reset();
      continue;
    }
    prompts.messages.clear();
    EXPECT_FALSE(window->OfferRecovery(dir.File("p.vem"))) << c.what;
    EXPECT_TRUE(prompts.messages.empty()) << c.what;
    ASSERT_TRUE(window->lblNotice->isVisible()) << c.what;
    const QString shown = window->lblNotice->toolTip();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("復元用のコピーを残しません（") +
                                 QString::fromUtf8(c.reason) +
                                 QString::fromUtf8("）。編集はそのまま続けられます。\n")))
        << c.what << ": " << shown.toStdString();
    // Editing goes on without copies, and without a notice for each.
    window->lblNotice->hide();
    Pick(window->cmbCommand, CMD_END);
    QTest::qWait(200);
    keeper->WaitForWorker();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->lblNotice->isVisible()) << c.what;
    EXPECT_FALSE(Exists(keeper->files().CopyPath())) << c.what;
    EXPECT_EQ(ReadBytes(dir.File("p.vem")), saved) << c.what;
    // The window goes before the keeper it points to is replaced. A new keeper is needed for the
    // next case, so that this one's refusal of the folder is not carried over.
    window.reset();
    std::filesystem::remove_all(state);
    keeper = std::make_unique<RecoveryKeeper>(folder);
    keeper->SetDelaysForTesting(40, 150);
  }
}

TEST_F(Recovery, ACopyThatAnotherEditorOffersIsNotOfferedHereToo) {
  StartKept();
  const RecoveryFiles left = Leave(dir.File("p.vem"));
  const int other = ::open(left.RecordPath().c_str(), O_RDONLY);
  // A flock lock belongs to the open file and not to the process, so this separate descriptor
  // stands in for another editor even though both sides run in the same process.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(Exists(left.CopyPath()));
  // Once the other editor lets it go (its end, a crash), the copy is offered here.
  ::close(other);
  prompts.answers = {Answer::No};
  // The result is false although the question was asked: it tells whether work was brought back,
  // and No only removes the copy.
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_FALSE(Exists(left.CopyPath()));
}

}  // namespace
}  // namespace vemo::testing
