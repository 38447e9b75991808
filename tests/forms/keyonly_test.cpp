// A whole session by the keyboard alone, through the real windows: from an empty scenario and a
// folder of materials to a saved project and a test play, each control reached with Tab and the
// arrows and found by its objectName, never by the mouse. keyonly_test.sh plays the same session
// in the real editor under a window manager; only here can the play's trace be read.
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/frmpictu.h"
#include "forms/frmplay.h"
#include "play/trace.h"
#include "tests/forms/maintest.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

void PressTimes(int key, int times) {
  for (int i = 0; i < times; ++i) Press(key);
}

// Typed where the keyboard focus is, a key for each character.
void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    QCoreApplication::processEvents();
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr) << "no window has the focus";
    QTest::keyClick(focused, *c);
  }
  QCoreApplication::processEvents();
}

QString FocusName() {
  QCoreApplication::processEvents();
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString("(none)");
}

// The top-level widget whose window has the keyboard.
QString FocusedWindowName() {
  QCoreApplication::processEvents();
  QWidget* w = QApplication::activeWindow();
  return w ? w->objectName() : QString("(none)");
}

class KeyboardOnly : public MainWindowTest {
 protected:
  // The offscreen platform gives every window it shows the keyboard, also the picture window,
  // which the editor shows without activating it and which a window manager leaves without the
  // keyboard (keyonly_test.sh holds that under openbox): here the main window takes it back.
  void AfterThePictureWindowShows() {
    ASSERT_TRUE(window->PictureWindow()->isVisible());
    if (QApplication::activeWindow() == window.get()) return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The dialogs come through the program's seams for tests, shown without a loop of their own:
  // once an editor of an earlier test has closed, which ends the application's loops
  // (QCoreApplication::exit), no modal loop runs in this program. They are driven by the keys.
  // The edit menu's file dialog is Qt's own, which getOpenFileName shows where the desktop offers
  // none: the next name of `names` typed into its name box, and Enter.
  void FileDialogsTypeTheNames() {
    frmMain::SetFileChooserForTesting([this](QWidget* parent, const QString& caption,
                                             const QString& folder, const QString& filter) {
      captions.push_back(caption);
      QFileDialog dialog(parent, caption, folder, filter);
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setWindowModality(Qt::ApplicationModal);
      dialog.show();
      if (!QTest::qWaitForWindowActive(&dialog) || names.empty()) {
        ADD_FAILURE() << "the file dialog did not take the keyboard, or no name was to be typed";
        return QString();
      }
      EXPECT_EQ(FocusName(), "fileNameEdit");
      Type(names.front().c_str());
      names.erase(names.begin());
      Press(Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << "Enter left the file dialog open";
      return dialog.result() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    });
    // The open and save dialog, the same way.
    frmFile::SetRunnerForTesting([this](frmFile& dialog) {
      captions.push_back(dialog.windowTitle());
      if (!QTest::qWaitForWindowActive(&dialog) || names.empty()) {
        ADD_FAILURE() << "the save dialog did not take the keyboard, or no name was to be typed";
        return;
      }
      EXPECT_EQ(FocusName(), "txtFile");
      Type(names.front().c_str());
      names.erase(names.begin());
      Press(Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << "Enter left the save dialog open";
    });
  }

  void SetUp() override {
    MainWindowTest::SetUp();
    FileDialogsTypeTheNames();
    // Never a real sound from a test; a named driver that does not exist is no device at all.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The materials: the example pictures and sound (over the fixture's empty door.wav), in the
    // folder the editor starts in.
    for (const char* name : {"title.bmp", "room.bmp", "door.wav"})
      std::filesystem::copy_file(std::string(VEMO_SOURCE_DIR) + "/examples/" + name, dir.File(name),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    frmMain::SetFileChooserForTesting({});
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
    EXPECT_EQ(frmPlay::Current(), nullptr) << "the play closes with the editor";
  }

  std::vector<std::string> names;  // typed into the dialogs, in order
  std::vector<QString> captions;   // of the dialogs shown
};

TEST_F(KeyboardOnly, AWholeSessionFromAnEmptyScenarioToItsSavedFileAndTestPlay) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(FocusName(), "cmbScene");

  // Scene 1's picture from the edit menu's file dialog (編集 > 背景のピクチャーを選ぶ).
  names = {"title.bmp"};
  Press(Qt::Key_E, Qt::AltModifier);
  Press(Qt::Key_P);
  EXPECT_EQ(captions, std::vector<QString>{U("背景のピクチャー")});
  ASSERT_EQ(gScenes[1].Picture, (FilePath{dir.path(), "title.bmp"}));
  AfterThePictureWindowShows();
  EXPECT_EQ(FocusedWindowName(), "frmMain");
  EXPECT_EQ(FocusName(), "cmbScene");

  // クリックしたとき: Tab past the command list to the options, Down.
  PressTimes(Qt::Key_Tab, 2);
  EXPECT_EQ(FocusName(), "optCondition0");
  Press(Qt::Key_Down);
  EXPECT_EQ(FocusName(), "optCondition1");
  EXPECT_EQ(gCurZone, 1);
  // ゾーンの設定: back past the zone list and the scene list, round to the last control.
  PressTimes(Qt::Key_Backtab, 3);
  ASSERT_EQ(FocusName(), "cmdZone");
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの設定"));
  Press(Qt::Key_Space);
  ASSERT_EQ(Slot(1, 1).Command, CMD_JUMP);
  EXPECT_EQ(FocusedWindowName(), "frmMain");

  // F6 gives the picture window the keyboard: the zone moved 20 pixels right and 10 down, its
  // right edge one further; Esc gives the keyboard back.
  Press(Qt::Key_F6);
  EXPECT_EQ(FocusedWindowName(), "frmPicture");
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::ControlModifier);
  Press(Qt::Key_Escape);
  EXPECT_EQ(FocusedWindowName(), "frmMain");
  EXPECT_EQ(FocusName(), "cmdZone");

  // Its jump: Tab round to どのシーンへ, Down to scene 2.
  PressTimes(Qt::Key_Tab, 5);
  ASSERT_EQ(FocusName(), "cmbJump");
  Press(Qt::Key_Down);
  EXPECT_EQ(Slot(1, 1).Jump, 2);

  // Scene 2: back to the scene list, Down, and its picture.
  PressTimes(Qt::Key_Backtab, 4);
  ASSERT_EQ(FocusName(), "cmbScene");
  Press(Qt::Key_Down);
  ASSERT_EQ(gCurScene, 2);
  names = {"room.bmp"};
  Press(Qt::Key_E, Qt::AltModifier);
  Press(Qt::Key_P);
  ASSERT_EQ(gScenes[2].Picture, (FilePath{dir.path(), "room.bmp"}));
  AfterThePictureWindowShows();

  // Its entry plays the door: WAVE再生 on the command list, the sound from the file dialog (編集
  // > 再生するファイルを選ぶ).
  EXPECT_EQ(FocusName(), "cmbScene");
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "cmbCommand");
  PressTimes(Qt::Key_Down, 3);
  ASSERT_EQ(window->cmbCommand->currentText(), U("WAVE再生"));
  names = {"door.wav"};
  Press(Qt::Key_E, Qt::AltModifier);
  Press(Qt::Key_F);
  EXPECT_EQ(captions.back(), U("演奏するファイル(.wav)"));
  ASSERT_EQ(Slot(2, ZONE_ON_ENTRY).Material, (FilePath{dir.path(), "door.wav"}));
  EXPECT_EQ(FocusedWindowName(), "frmMain") << "the keyboard back after the dialog";

  // Its timer: Tab to the options, which it enters at the one chosen (入ったとき here, whichever
  // option of scene 1 had the keyboard last); Down, Down to 時間が経ったとき.
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "optCondition0");
  PressTimes(Qt::Key_Down, 2);
  ASSERT_EQ(gCurZone, ZONE_TIMER);
  // 1.5 seconds typed in the time bar's box, then a jump back to scene 1.
  Press(Qt::Key_Backtab);
  ASSERT_EQ(FocusName(), "hscTime");
  Press(Qt::Key_Return);
  ASSERT_EQ(FocusName(), "txtSec");
  Type("1.5");
  Press(Qt::Key_Return);
  EXPECT_FALSE(window->txtSec->isVisible());
  EXPECT_EQ(Slot(2, ZONE_TIMER).X1, 15);
  EXPECT_EQ(window->lblSec->text(), U(" 1.5 sec"));
  Press(Qt::Key_Backtab);
  ASSERT_EQ(FocusName(), "cmbCommand");
  Press(Qt::Key_Down);
  EXPECT_EQ(Slot(2, ZONE_TIMER).Command, CMD_JUMP);
  EXPECT_EQ(window->cmbJump->currentIndex(), 0);

  // Ctrl+S: the scenario has no name yet, so the save dialog asks for one.
  names = {"keys.vem"};
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(captions.back(), U("ファイルの保存"));
  EXPECT_EQ(captions.size(), 4u);
  EXPECT_EQ(FocusedWindowName(), "frmMain");
  EXPECT_FALSE(gDirty);
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (keys.vem)"));
  // The file as Vemo writes it (CP932 with CR LF): the zone in picture pixels, the timer of 15
  // tenths of a second as the twips factor divides it.
  const std::string folder = "\"" + dir.path() + "\"";
  const std::vector<std::string> lines = {"(Vemo)*",
                                          "\"\"",
                                          "\"\"",
                                          "\"\"",
                                          " 1 ",
                                          "\"\",\"\"",
                                          "\"\",\"\"",
                                          " 1 ," + folder + ",\"title.bmp\"",
                                          "-1 , 1 ,\"\",\"\", 20 , 10 , 110 , 59 , 2 ",
                                          " 2 ," + folder + ",\"room.bmp\"",
                                          " 0 , 3 ," + folder + ",\"door.wav\", 0 , 0 , 0 , 0 , 1 ",
                                          "-11 , 1 ,\"\",\"\", 1 , 0 , 0 , 0 , 1 ",
                                          " 9999 "};
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(ReadBytes(dir.File("keys.vem")), expected);

  // F5: the play from scene 1 has the keyboard; Tab frames zone 1, Enter clicks its middle.
  Press(Qt::Key_F5);
  frmPlay* play = frmPlay::Current();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(FocusedWindowName(), "frmPlay");
  Press(Qt::Key_Tab);
  EXPECT_EQ(play->FocusedZone(), 1);
  Press(Qt::Key_Return);
  EXPECT_EQ(play->SceneShown(), 2);
  // The timer of scene 2 brings scene 1 back 1.5 seconds after the click, on the play's clock.
  EXPECT_TRUE(QTest::qWaitFor([play] { return play->Played().size() >= 4; }, 10000));
  std::string trace;
  for (const Happening& h : play->Played()) {
    const std::string line = HappeningLine(h);
    trace += line.substr(line.find(' ') + 1) + "\n";
  }
  EXPECT_EQ(trace, "scene 1\nscene 2\nwave \"" + dir.File("door.wav") + "\"\nscene 1\n");
  ASSERT_EQ(play->Played().size(), 4u);
  EXPECT_EQ(play->Played()[1].Time, play->Played()[2].Time) << "the sound as scene 2 is entered";
  EXPECT_EQ(play->Played()[3].Time - play->Played()[1].Time, 1500);
  EXPECT_EQ(play->SceneShown(), 1);

  // Esc ends the play; the keyboard is the editor's again, the scenario as it was saved.
  Press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return frmPlay::Current() == nullptr; }, 1000));
  EXPECT_FALSE(gDirty);
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace vemo::testing
