/*
 * Drives the main window as a user would and compares what it shows with the model. Tests choose
 * entries with Pick, drop files with Drop or click the controls, then read the widgets and the
 * globals gScenes, gCurScene, gCurZone and gDirty. Those globals outlive a window, so a test that
 * loads a project it has saved empties the model in between. Combo box indices count from 0 while
 * scenes and click zones count from 1: index 2 is scene 3. The picture window is a separate window
 * that appears after the first paint and can be destroyed and made again.
 */
#include "forms/frmmain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>

#include "base/cp932.h"
#include "edit/edit.h"
#include "forms/frmpictu.h"
#include "model/project.h"
#include "model/scenario.h"
#include "platform/dragdata.h"
#include "platform/pictures.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"
#include "tests/support/utf8.h"

namespace vemo {
namespace {

using testing::U;

using testing::Arrived;
using testing::WriteBytes;

using MainWindow = testing::MainWindowTest;

TEST_F(MainWindow, StartsEmptyWithoutArgument) {
  Start();
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ"));
  ASSERT_EQ(window->cmbScene->count(), 100);
  ASSERT_EQ(window->cmbJump->count(), 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(window->cmbScene->itemText(i), U("シーン ") + QString::number(i + 1));
    EXPECT_EQ(window->cmbJump->itemText(i), window->cmbScene->itemText(i));
  }
  EXPECT_EQ(window->cmbScene->currentIndex(), 0);
  EXPECT_EQ(window->lblPicture->text(), U(NO_FILE_TEXT));
  EXPECT_FALSE(window->cmdDelete->isEnabled());
  // The members have different widget types, so each is cast to QWidget* to give the list one
  // element type.
  for (QWidget* w :
       {(QWidget*)window->fraCondition, (QWidget*)window->lblCondition, (QWidget*)window->cmbZone,
        (QWidget*)window->cmdZone, (QWidget*)window->hscTime, (QWidget*)window->lblSec,
        (QWidget*)window->lblCommand, (QWidget*)window->cmbCommand, (QWidget*)window->lblJump,
        (QWidget*)window->cmbJump, (QWidget*)window->fraObject})
    EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();
  EXPECT_FALSE(window->PictureWindow()->isVisible());
  EXPECT_FALSE(gDirty);
  // Nine entries stand for the click slots 1 to 9. The entry slot 0 and the timer slot are reached
  // through the condition buttons instead.
  ASSERT_EQ(window->cmbZone->count(), 9) << "slot 10 is never offered";
  EXPECT_EQ(window->cmbZone->itemText(8), U("ゾーン 9"));
  ASSERT_EQ(window->cmbCommand->count(), 5);
  EXPECT_EQ(window->cmbCommand->itemText(3), U("WAVE再生"));
}

TEST_F(MainWindow, StartsOnAProjectFileShowingSceneOne) {
  // SaveProject takes no path: it writes to gCurFile, so this must be set first.
  gCurFile = {dir.path(), "p.vem"};
  NewProject();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  Slot(1, 0) = {CMD_MIDI, {dir.path(), "song.mid"}, 0, 0, 0, 0, 1};
  ASSERT_TRUE(SaveProject());
  // Empties the model, so that everything checked below can only have come from the file.
  NewProject();
  Start(dir.File("p.vem"));
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (p.vem)"));
  EXPECT_EQ(window->cmbScene->itemText(0), U("シーン 1 (a.bmp)"));
  EXPECT_EQ(window->lblPicture->text(), QString::fromStdString(dir.File("a.bmp")));
  EXPECT_TRUE(window->cmdDelete->isEnabled());
  EXPECT_TRUE(Shown(window->fraCondition));
  EXPECT_TRUE(window->optCondition[0]->isChecked());
  EXPECT_EQ(window->cmbCommand->currentText(), U("MIDI演奏"));
  EXPECT_TRUE(Shown(window->fraObject));
  EXPECT_EQ(window->lblObject->text(), QString::fromStdString(dir.File("song.mid")));
  EXPECT_TRUE(window->PictureWindow()->isVisible());
  EXPECT_EQ(window->PictureWindow()->windowTitle(), U("シーン 1 (a.bmp)"));
  QCoreApplication::processEvents();  // the place is measured again once the window is shown
  QRect outer = window->frameGeometry();
  // QRect::right() is left + width - 1, so the first column beside the frame is written as left +
  // width.
  EXPECT_EQ(window->PictureWindow()->pos(), QPoint(outer.left() + outer.width(), outer.top()));
  EXPECT_FALSE(gDirty);
  EXPECT_TRUE(prompts.messages.empty());
}

// Builds and shows the window step by step, to look at the moment between show() and the first
// paint. The picture window and the decoding must not hold up the main window's appearance.
TEST_F(MainWindow, ThePictureWindowAndItsPictureComeOnlyAfterTheFirstPaint) {
  gCurFile = {dir.path(), "p.vem"};
  NewProject();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  ASSERT_TRUE(SaveProject());
  NewProject();
  // Another test may have left the same bitmap in the cache; without the clearing no decoding
  // would be counted.
  PictureCache::Instance()->Clear();
  const int decoded = PictureCache::Instance()->decodes();
  window = std::make_unique<frmMain>();
  window->Load(dir.File("p.vem"));
  window->show();
  auto picture_windows = [] {
    int n = 0;
    // Counts the picture windows among all top-level widgets. Asking PictureWindow() instead could
    // itself bring one into being and spoil the check.
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<frmPicture*>(w) != nullptr;
    return n;
  };
  EXPECT_EQ(picture_windows(), 0) << "made before the main window was painted";
  EXPECT_EQ(PictureCache::Instance()->decodes(), decoded);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->StartupDone(); }, 20000));
  frmPicture* picture = window->PictureWindow();
  EXPECT_TRUE(picture->isVisible());
  EXPECT_EQ(picture->size(), QSize(40, 30));
  // One decoding in all: showing the window and fetching its picture must share the same result.
  EXPECT_EQ(PictureCache::Instance()->decodes(), decoded + 1);
  QCoreApplication::processEvents();
  const QRect outer = window->frameGeometry();
  EXPECT_EQ(picture->pos(), QPoint(outer.left() + outer.width(), outer.top()));
}

TEST_F(MainWindow, TheViewMenuBringsThePictureWindowBackBesideTheMainWindow) {
  Start();
  gScenes[2].Picture = {dir.path(), "b.bmp"};
  // The scene was written straight into the model and not through Edit, so the change has to be
  // announced here.
  ModelReplaced();
  const QList<QAction*> items = window->mnView->actions();
  EXPECT_EQ(window->mnPicture->text(), U("ピクチャーウィンドウ(&W)"));
  EXPECT_EQ(items.indexOf(window->mnPicture), items.indexOf(window->mnMap) - 1);
  EXPECT_FALSE(window->mnPicture->isEnabled()) << "scene 1 has no picture";
  Pick(window->cmbScene, 1);
  EXPECT_TRUE(window->mnPicture->isEnabled());
  QPointer<frmPicture> closed = window->PictureWindow();
  // Moves the window off its usual place, so that the position checked at the end proves it was
  // placed anew and not left where it was.
  closed->move(closed->pos() + QPoint(37, 41));
  closed->close();  // the close box destroys it
  // The destruction is deferred, so the check is repeated while events run until the pointer turns
  // null.
  QTRY_VERIFY(closed.isNull());
  window->mnPicture->trigger();
  frmPicture* picture = Arrived(window->PictureWindow());
  EXPECT_TRUE(picture->isVisible());
  EXPECT_EQ(picture->windowTitle(), U("シーン 2 (b.bmp)"));
  EXPECT_EQ(picture->size(), QSize(40, 30));
  QCoreApplication::processEvents();
  const QRect outer = window->frameGeometry();
  EXPECT_EQ(picture->pos(), QPoint(outer.left() + outer.width(), outer.top()));
}

// A name that does not exist yet is no error: the scenario is empty but already carries the name,
// with no message and no unsaved change.
TEST_F(MainWindow, AMissingFileStartsAnEmptyScenarioUnderItsName) {
  Start(dir.File("new.vem"));
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (new.vem)"));
  EXPECT_EQ(gCurFile.Name, "new.vem");
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(gDirty);
}

TEST_F(MainWindow, ADamagedFileIsReportedAndLeavesAnEmptyUntitledScenario) {
  // Starts like a project file but breaks off after the second line.
  WriteBytes(dir.File("bad.vem"), "(Vemo)*\r\n\"\"\r\n");
  Start(dir.File("bad.vem"));
  EXPECT_EQ(prompts.messages.size(), 1u);
  // The title without a name shows that the damaged file's name was dropped, unlike the name of a
  // missing file.
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ"));
  EXPECT_FALSE(gDirty);
}

TEST_F(MainWindow, StartsOnAFifoWithAMessageInsteadOfWaitingAndOpensABackslashFolder) {
  // Opening a fifo for reading normally blocks until a writer comes, and none ever does here, so
  // the window must look at the file's type first.
  ASSERT_EQ(::mkfifo(dir.File("f.vem").c_str(), 0600), 0);
  Start(dir.File("f.vem"));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("通常のファイルではありません"), std::string::npos)
      << prompts.messages[0].text;
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ"));

  // A backslash in a native folder is part of its name, not a separator.
  prompts.messages.clear();
  // The literal "bs\\dir" is the single name bs\dir. Treating the backslash as a separator would
  // look for dir inside bs and find nothing.
  const std::string folder = dir.File("bs\\dir");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  gCurFile = {folder, "p.vem"};
  NewProject();
  gScenes[1].Picture = {dir.path(), "a.bmp"};
  ASSERT_TRUE(SaveProject());
  NewProject();
  Start(folder + "/p.vem");
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(gCurFile, (FilePath{folder, "p.vem"}));
  EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp");
}

TEST_F(MainWindow, DroppingABitmapGivesTheScenePictureAndDeletingTakesItAway) {
  Start();
  Pick(window->cmbScene, 2);
  EXPECT_EQ(gCurScene, 3);
  // The picture takes bitmaps only: a MIDI file leaves the scene as it was, and the delete button
  // stays off.
  Drop(window->lblPicture, "song.mid", KIND_MIDI);
  EXPECT_TRUE(gScenes[3].Picture.Name.empty());
  EXPECT_FALSE(window->cmdDelete->isEnabled());

  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  EXPECT_EQ(gScenes[3].Picture, (FilePath{dir.path(), "a.bmp"}));
  EXPECT_EQ(window->cmbScene->itemText(2), U("シーン 3 (a.bmp)"));
  EXPECT_EQ(window->cmbJump->itemText(2), U("シーン 3 (a.bmp)"));
  EXPECT_EQ(window->cmbScene->currentIndex(), 2);
  EXPECT_EQ(window->lblPicture->text(), QString::fromStdString(dir.File("a.bmp")));
  EXPECT_TRUE(window->cmdDelete->isEnabled());
  EXPECT_TRUE(Shown(window->fraCondition));
  EXPECT_TRUE(window->PictureWindow()->isVisible());

  // A zone, then the picture is deleted: the zone stays and comes back with the next picture.
  window->optCondition[1]->click();
  window->cmdZone->click();
  // A copy, not a reference, so that it can show whether deleting the picture changed the slot.
  Zone zone = Slot(3, 1);
  window->cmdDelete->click();
  EXPECT_EQ(window->lblPicture->text(), U("(素材からドラッグして下さい。)"));
  EXPECT_EQ(window->cmbScene->itemText(2), U("シーン 3"));
  EXPECT_FALSE(window->cmdDelete->isEnabled());
  EXPECT_FALSE(Shown(window->fraCondition));
  EXPECT_FALSE(window->PictureWindow()->isVisible());
  EXPECT_EQ(Slot(3, 1), zone);
  // A visit to an empty scene and back shows that the zone is kept in the model and not just in
  // the controls.
  Pick(window->cmbScene, 4);
  EXPECT_EQ(window->lblPicture->text(), U(NO_FILE_TEXT));
  Pick(window->cmbScene, 2);
  Drop(window->lblPicture, "b.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  // The button offers deletion, which means that the old rectangle was found again under the new
  // picture.
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの削除"));
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_JUMP);
}

// The project file puts names between double quotes, so a name cannot hold one, and its CP932 text
// has no Hangul. Both drops must leave the model untouched and each gives its own message.
TEST_F(MainWindow, RefusesAMaterialWhoseNameTheFilesCannotHold) {
  Start();
  Drop(window->fraPicture, U("a\"b.bmp"), KIND_BITMAP);
  Drop(window->fraPicture, U("한.bmp"), KIND_BITMAP);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(gScenes[1].Picture.Name.empty());
  EXPECT_FALSE(gDirty);
  EXPECT_EQ(window->cmbScene->itemText(0), U("シーン 1"));
}

TEST_F(MainWindow, SettingAndDeletingAClickZone) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  EXPECT_EQ(gCurZone, 1);
  EXPECT_EQ(window->cmbZone->currentText(), U("ゾーン 1"));
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの設定"));
  EXPECT_FALSE(Shown(window->cmbCommand));
  EXPECT_EQ(window->lblCondition->text(), U("どのゾーン"));

  window->cmdZone->click();
  // A new zone is a jump to scene 1 over a default rectangle from (0, 0) to (1335, 735) in twips;
  // at 15 twips a pixel that is 89 by 49 pixels.
  EXPECT_EQ(Slot(1, 1), (Zone{CMD_JUMP, {}, 0, 0, 1335, 735, 1}));
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_JUMP);
  EXPECT_TRUE(Shown(window->lblCommand));
  EXPECT_TRUE(Shown(window->cmbJump));
  EXPECT_EQ(window->cmbJump->currentIndex(), 0);
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの削除"));
  EXPECT_TRUE(window->PictureWindow()->shpZone.Visible);

  // Setting the zone has marked the scenario already, so the flag is cleared to let the deletion
  // show its own effect.
  gDirty = false;
  window->cmdZone->click();
  EXPECT_EQ(Slot(1, 1), Zone{});
  EXPECT_TRUE(gDirty) << "deleting a zone is a change";
  EXPECT_FALSE(Shown(window->cmbCommand));
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの設定"));
  // An empty slot has no rectangle, so the picture window must hide the frame as well.
  EXPECT_FALSE(window->PictureWindow()->shpZone.Visible);
}

TEST_F(MainWindow, AZoneCopiedIsPastedIntoTheFirstFreeSlotOfTheSceneShown) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  window->cmdZone->click();
  Edit("zone", EditScope::Scene(1), [](const Editing&) {
    // Gives the zone a command, a material and a rectangle that differ from the defaults, so that
    // a paste which loses one of them is noticed.
    gScenes[1].Zones[1] = {CMD_WAVE, {"/m", "door.wav"}, 150, 300, 900, 600, 1};
  });
  window->mnCopyZone->trigger();
  // A text box with the keyboard keeps Ctrl+V for itself.
  window->hscTime->setFocus();
  window->txtSec->show();
  window->txtSec->setFocus();
  QTest::keyClick(window->txtSec, Qt::Key_V, Qt::ControlModifier);
  // Slot 2 is still empty: the shortcut reached the text box and not the menu item.
  EXPECT_EQ(Slot(1, 2), Zone{});
  window->txtSec->hide();
  // Into the same scene: its first free slot; then another scene's.
  window->mnPasteZone->trigger();
  EXPECT_EQ(Slot(1, 2), Slot(1, 1));
  EXPECT_EQ(gCurZone, 2);
  EXPECT_EQ(window->cmbZone->currentIndex(), 1) << "the main window shows the pasted slot";
  EXPECT_EQ(UndoDescription(), "ゾーンの貼り付け");
  // Frees slot 2 of scene 1 again; the copied zone is not affected and is pasted into scene 2
  // next.
  vemo::Undo();
  EXPECT_EQ(Slot(1, 2), Zone{});
  Pick(window->cmbScene, 1);
  Drop(window->fraPicture, "b.bmp", KIND_BITMAP);
  window->mnPasteZone->trigger();
  EXPECT_EQ(Slot(2, 1), Slot(1, 1));
  // With every click slot taken nothing is pasted, and the foot says why.
  Edit("full", EditScope::Scene(2), [](const Editing&) {
    for (int16_t z = 1; z <= 9; ++z) gScenes[2].Zones[z] = {CMD_JUMP, {}, 0, 0, 150, 150, 1};
  });
  // A copy of the whole scene, since a paste into a full scene must not overwrite a slot.
  const Scene before = gScenes[2];
  window->mnPasteZone->trigger();
  EXPECT_EQ(gScenes[2].Zones, before.Zones);
  EXPECT_TRUE(window->lblNotice->isVisible());
}

TEST_F(MainWindow, ChangingTheCommandKeepsOnlyASuitableMaterial) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  Pick(window->cmbCommand, CMD_MIDI);
  EXPECT_EQ(window->fraObject->title(), U("再生するファイル(.mid)"));
  EXPECT_EQ(window->lblObject->text(), U(NO_FILE_TEXT));
  Drop(window->lblObject, "door.wav", KIND_WAVE);
  // The drop is judged by the command chosen at that moment, so the same file would be taken under
  // the WAVE command.
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty()) << "a WAVE file does not suit MIDI";
  gDirty = false;
  Drop(window->fraObject, "song.mid", KIND_MIDI);
  EXPECT_EQ(Slot(1, 0).Material, (FilePath{dir.path(), "song.mid"}));
  EXPECT_EQ(window->lblObject->text(), QString::fromStdString(dir.File("song.mid")));
  EXPECT_TRUE(gDirty) << "dropping a sound is a change";

  Pick(window->cmbCommand, CMD_WAVE);
  EXPECT_EQ(window->fraObject->title(), U("演奏するファイル(.wav)"));
  // The song does not suit the new command and leaves the slot at once; it is only set aside in
  // case the command is changed back.
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty());
  EXPECT_EQ(window->lblObject->text(), U(NO_FILE_TEXT));
  // Another condition forgets what the command change set aside.
  window->optCondition[2]->click();
  window->optCondition[0]->click();
  Pick(window->cmbCommand, CMD_MIDI);
  // Without this rule a material could come back long after the user had moved on to other work.
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty()) << "switching back after leaving the slot";

  Drop(window->fraObject, "song.mid", KIND_MIDI);
  Pick(window->cmbCommand, CMD_JUMP);
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty());
  EXPECT_TRUE(Shown(window->cmbJump));
  EXPECT_FALSE(Shown(window->fraObject));
  Pick(window->cmbJump, 41);
  // Index 41 is scene 42: the model stores scene numbers, not indices.
  EXPECT_EQ(Slot(1, 0).Jump, 42);
}

// A material that a command change drops comes back when a command that takes it is chosen
// again on the same slot; each choice stays one step.
TEST_F(MainWindow, AMaterialDroppedByACommandComesBackOnTheSameSlot) {
  // The folder is left empty in the table and filled in before the comparison, but only for a
  // material with a name, because an empty material has an empty folder too.
  const FilePath song{"", "song.mid"}, door{"", "door.wav"};
  struct Case {
    const char* what;
    std::vector<std::function<void()>> steps;
    int command;
    FilePath material;
  };
  auto pick = [this](int command) {
    // The inner function copies command because it runs after pick has returned; a reference would
    // point to a parameter that is gone.
    return [this, command] { Pick(window->cmbCommand, command); };
  };
  auto drop_door = [this] { Drop(window->lblObject, "door.wav", KIND_WAVE); };
  auto condition = [this](int i) { return [this, i] { window->optCondition[i]->click(); }; };
  auto scene = [this](int i) { return [this, i] { Pick(window->cmbScene, i); }; };
  // The slot sets aside one material of each kind. In the third case WAVE drops the song, door.wav
  // is added and dropped in turn, and MIDI brings the song back. The fourth goes on to WAVE and
  // gets door.wav. In the last two, leaving the slot forgets both, so MIDI finds nothing.
  const Case cases[] = {
      {"MIDI, WAVE, MIDI", {pick(CMD_WAVE), pick(CMD_MIDI)}, CMD_MIDI, song},
      {"through the jump and the end",
       {pick(CMD_JUMP), pick(CMD_END), pick(CMD_MIDI)},
       CMD_MIDI,
       song},
      {"one of each kind",
       {pick(CMD_WAVE), drop_door, pick(CMD_NONE), pick(CMD_MIDI)},
       CMD_MIDI,
       song},
      {"one of each kind, the other",
       {pick(CMD_WAVE), drop_door, pick(CMD_MIDI), pick(CMD_WAVE)},
       CMD_WAVE,
       door},
      {"the command that drops it", {pick(CMD_WAVE)}, CMD_WAVE, {}},
      {"after another condition",
       {pick(CMD_WAVE), condition(2), condition(0), pick(CMD_MIDI)},
       CMD_MIDI,
       {}},
      {"after another scene and back",
       {pick(CMD_WAVE), scene(1), scene(0), pick(CMD_MIDI)},
       CMD_MIDI,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts over, so that a material set aside in the case before cannot come back in
    // this one.
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    Pick(window->cmbCommand, CMD_MIDI);
    Drop(window->fraObject, "song.mid", KIND_MIDI);
    for (const auto& step : c.steps) step();
    EXPECT_EQ(Slot(1, 0).Command, c.command);
    FilePath want = c.material;
    if (!want.Name.empty()) want.Dir = dir.path();
    EXPECT_EQ(Slot(1, 0).Material, want);
    EXPECT_EQ(window->lblObject->text(),
              want.Name.empty() ? U(NO_FILE_TEXT) : QString::fromStdString(FullPath(want)));
  }

  // Each choice is one step, what it drops or brings back included.
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  Pick(window->cmbCommand, CMD_MIDI);
  Drop(window->fraObject, "song.mid", KIND_MIDI);
  // The slot is copied at each stage, since the steps below must restore it whole: the command and
  // its material together.
  const Zone with_song = Slot(1, 0);
  Pick(window->cmbCommand, CMD_WAVE);
  const Zone without = Slot(1, 0);
  Pick(window->cmbCommand, CMD_MIDI);
  EXPECT_EQ(Slot(1, 0), with_song);
  EXPECT_EQ(UndoDescription(), "コマンドの選択");
  // The history is song, none, song. The first undo gives the slot without a material and the
  // second gives the first song back; two redos then walk the same way forward.
  window->UndoStep();
  EXPECT_EQ(Slot(1, 0), without);
  window->UndoStep();
  EXPECT_EQ(Slot(1, 0), with_song);
  window->RedoStep();
  window->RedoStep();
  EXPECT_EQ(Slot(1, 0), with_song);
}

// The waiting time typed in seconds: the same edit as the bar, taken by Enter or by leaving the
// box for another control, left by Esc.
TEST_F(MainWindow, TheWaitingTimeCanBeTyped) {
  struct Case {
    const char* what;
    bool by_enter_on_the_bar;  // else a double click on the label
    const char* typed;
    Qt::Key end;  // Return, Escape, or Tab to leave the box
    int value;
    const char* label;
  };
  // The time is kept in tenths of a second from 1 to 600. 2.5 becomes 25, 60.5 would be 605 and is
  // held at 600, 0 is raised to 1, and 1.26 becomes 12 because the second decimal is cut, not
  // rounded. The label leaves out a zero before the point and a zero after it.
  const Case cases[] = {
      {"typed, Enter", false, "2.5", Qt::Key_Return, 25, " 2.5 sec"},
      {"from the bar's Enter", true, "12", Qt::Key_Enter, 120, " 12 sec"},
      {"more than a minute", false, "60.5", Qt::Key_Return, 600, " 60 sec"},
      {"nothing", false, "0", Qt::Key_Return, 1, " .1 sec"},
      {"a second decimal", false, "1.26", Qt::Key_Return, 12, " 1.2 sec"},
      {"Esc", false, "9", Qt::Key_Escape, 30, " 3 sec"},
      {"Tab to the next control", true, "4.5", Qt::Key_Tab, 45, " 4.5 sec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    window->optCondition[2]->click();
    // Three seconds is the value to fall back on; it differs from the result of each case but Esc,
    // so an edit that is not taken shows up.
    window->hscTime->setValue(30);
    // The window must be active and its events handled before the keys are sent, because the
    // checks below depend on the real keyboard focus.
    window->activateWindow();
    window->hscTime->setFocus();
    QCoreApplication::processEvents();
    // Counted after the setup, which records steps of its own, so that the difference below is the
    // typed edit alone.
    const std::size_t steps = StepsRecorded();
    if (c.by_enter_on_the_bar)
      QTest::keyClick(window->hscTime, Qt::Key_Return);
    else
      QTest::mouseDClick(window->lblSec, Qt::LeftButton);
    ASSERT_TRUE(window->txtSec->isVisible());
    EXPECT_EQ(window->txtSec->text(), "3.0 sec");
    // The typed keys replace the old text, so the box must open with its contents selected: 2.5
    // typed beside 3.0 sec would not give 25.
    QTest::keyClicks(window->txtSec, c.typed);
    QTest::keyClick(window->txtSec, c.end);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->txtSec->isVisible());
    EXPECT_EQ(Slot(1, ZONE_TIMER).X1, c.value);
    EXPECT_EQ(window->hscTime->value(), c.value);
    EXPECT_EQ(window->lblSec->text(), U(c.label));
    // One step for a changed time. Esc leaves 30, so it must not record an empty step.
    EXPECT_EQ(StepsRecorded(), steps + (c.value != 30 ? 1 : 0));
    // Enter and Esc give the keyboard back to the bar. Tab also takes the value but moves on to
    // another control.
    if (c.end != Qt::Key_Tab) {
      EXPECT_EQ(QApplication::focusWidget(), window->hscTime);
    }
    if (c.value != 30) {
      EXPECT_EQ(UndoDescription(), "待ち時間の変更");
      window->UndoStep();
      EXPECT_EQ(Slot(1, ZONE_TIMER).X1, 30);
    }
  }

  // A box left open goes with the slot; nothing typed there reaches another slot.
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[2]->click();
  QTest::mouseDClick(window->lblSec, Qt::LeftButton);
  QTest::keyClicks(window->txtSec, "5");
  window->optCondition[0]->click();
  // Choosing another condition hides the box; its text is dropped, not applied.
  EXPECT_FALSE(window->txtSec->isVisibleTo(window.get()));
  // The timer keeps 1, the lowest time, which choosing its condition gives to a slot that had 0.
  EXPECT_EQ(Slot(1, ZONE_TIMER).X1, 1);
  EXPECT_EQ(Slot(1, 0).X1, 0);
  // Only the bar's condition has a box.
  QTest::mouseDClick(window->lblSec, Qt::LeftButton);
  EXPECT_FALSE(window->txtSec->isVisibleTo(window.get()));
}

// The file dialog gives the picture and the material frame a file as a drop of it does.
TEST_F(MainWindow, ThePictureAndTheMaterialTakeAFileFromTheFileDialog) {
  // The function given to the window records the folder in which each dialog would open and
  // returns the answer set by the test. It refers to both variables, so a new answer takes effect
  // without setting the function again.
  std::vector<QString> folders;
  QString answer;
  frmMain::SetFileChooserForTesting(
      [&](QWidget*, const QString&, const QString& folder, const QString&) {
        folders.push_back(folder);
        return answer;
      });
  Start();
  std::filesystem::create_directory(dir.File("m"));
  WriteBytes(dir.File("m/tune.mid"), "");
  QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(dir.File("m/pic.bmp")), "BMP");
  const QString m = QString::fromStdString(dir.File("m"));

  answer = "";  // cancelled
  window->mnChoosePicture->trigger();
  EXPECT_TRUE(gScenes[1].Picture.Name.empty());
  // A file typed into a dialog can be of another kind than its filter, so the kind is checked
  // after the choice, and here the refusal comes with a message.
  answer = m + "/tune.mid";
  window->mnChoosePicture->trigger();
  EXPECT_TRUE(gScenes[1].Picture.Name.empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("ビットマップ"), std::string::npos);
  answer = m + "/pic.bmp";
  window->mnChoosePicture->trigger();
  EXPECT_EQ(gScenes[1].Picture, (FilePath{dir.File("m"), "pic.bmp"}));
  EXPECT_EQ(window->lblPicture->text(), answer);
  EXPECT_EQ(window->cmbScene->currentText(), U("シーン 1 (pic.bmp)"));
  EXPECT_EQ(UndoDescription(), "ピクチャーの設定");
  EXPECT_EQ(folders.front().toStdString(), dir.path()) << "the current folder, without materials";

  // The materials window's folder, once it is open.
  window->cmdSozai->click();
  ASSERT_NE(frmSozai::Current(), nullptr);
  // Puts the materials window on m, which from now on must be the dialog's starting folder in
  // place of the current one.
  frmSozai::Current()->SetFolder(m);
  folders.clear();
  Pick(window->cmbCommand, CMD_WAVE);
  // The menu sets the state of its items when it is about to open, so the signal is sent without
  // showing the menu.
  emit window->mnEdit->aboutToShow();
  EXPECT_TRUE(window->mnChooseMaterial->isEnabled());
  prompts.messages.clear();
  answer = m + "/tune.mid";
  window->mnChooseMaterial->trigger();
  // tune.mid does not suit the WAVE command; the same answer is taken below once the command is
  // MIDI.
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(".wav"), std::string::npos);
  Pick(window->cmbCommand, CMD_MIDI);
  window->mnChooseMaterial->trigger();
  EXPECT_EQ(Slot(1, 0).Material, (FilePath{dir.File("m"), "tune.mid"}));
  EXPECT_EQ(window->lblObject->text(), answer);
  // Both dialogs since the clearing, the refused one and the accepted one, started in m.
  EXPECT_EQ(folders, (std::vector<QString>{m, m}));

  // A name that the project file cannot hold is refused with the drop's message.
  WriteBytes(dir.File("m/a\"b.mid"), "");
  prompts.messages.clear();
  answer = m + "/a\"b.mid";
  window->mnChooseMaterial->trigger();
  // The refusal keeps the earlier material and does not empty the slot.
  EXPECT_EQ(Slot(1, 0).Material.Name, "tune.mid");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find("二重引用符"), std::string::npos);

  // Without the material frame there is nothing to give a file to.
  Pick(window->cmbCommand, CMD_JUMP);
  emit window->mnEdit->aboutToShow();
  EXPECT_FALSE(window->mnChooseMaterial->isEnabled());
  folders.clear();
  window->mnChooseMaterial->trigger();
  // No folder was recorded, so the disabled item did not even open the dialog.
  EXPECT_TRUE(folders.empty());
  // The function refers to local variables of this test, so it must be taken out before they go.
  frmMain::SetFileChooserForTesting({});
}

TEST_F(MainWindow, TheTimeBarShowsSecondsAndKeepsItsValue) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[2]->click();
  EXPECT_EQ(gCurZone, ZONE_TIMER);
  EXPECT_EQ(window->lblCondition->text(), U("どのくらいの時間"));
  EXPECT_EQ(window->hscTime->value(), 1) << "a time of 0 becomes 1";
  EXPECT_EQ(window->lblSec->text(), U(" .1 sec"));
  struct Case {
    int value;
    const char* text;
  };
  // Tenths of a second again: 15 is 1.5, and whole seconds are shown without a decimal.
  const Case cases[] = {{15, " 1.5 sec"}, {10, " 1 sec"}, {600, " 60 sec"}};
  gDirty = false;
  for (const Case& c : cases) {
    window->hscTime->setValue(c.value);
    EXPECT_EQ(window->lblSec->text(), U(c.text));
    EXPECT_EQ(Slot(1, ZONE_TIMER).X1, c.value);
  }
  // The user's click on the bar's left arrow.
  QTest::mouseClick(window->hscTime, Qt::LeftButton, {}, QPoint(3, window->hscTime->height() / 2));
  // The arrow moves one tenth, from the highest value 600 to 599, and the slot follows a click as
  // it follows setValue.
  EXPECT_EQ(window->hscTime->value(), 599);
  EXPECT_EQ(Slot(1, ZONE_TIMER).X1, 599);
  window->hscTime->setValue(600);
  EXPECT_TRUE(gDirty) << "moving the time bar is a change";
  // Leaving the condition and coming back shows the stored time; the rule that raises 0 to 1 must
  // not reset other values.
  window->optCondition[0]->click();
  window->optCondition[2]->click();
  EXPECT_EQ(window->lblSec->text(), U(" 60 sec"));
}

// The window must follow edits that it did not make itself, without moving the user's selection.
// Edit is told which scene it touches, so both the shown scene and another one are tried.
TEST_F(MainWindow, AnEditMadeElsewhereShowsInTheCurrentSlotWhichStaysChosen) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  window->cmdZone->click();
  const FilePath song{dir.path(), "song.mid"};
  Edit("elsewhere", EditScope::Scene(1),
       [&song] { Slot(1, 1) = {CMD_MIDI, song, 0, 0, 1335, 735, 1}; });
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_MIDI);
  EXPECT_TRUE(Shown(window->fraObject));
  EXPECT_EQ(window->lblObject->text(), QString::fromStdString(dir.File("song.mid")));
  EXPECT_FALSE(Shown(window->cmbJump));

  // A change in scene 2 must not display scene 1 afresh, which would put the selection back on the
  // entry slot.
  Edit("another scene", EditScope::Scene(2), [] { Slot(2, 0).Command = CMD_END; });
  EXPECT_EQ(gCurZone, 1);
  EXPECT_TRUE(window->optCondition[1]->isChecked());
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_MIDI);

  // An empty slot counts as no zone, so the command and its material frame are hidden, yet the
  // zone stays selected.
  Edit("zone gone", EditScope::Scene(1), [] { Slot(1, 1) = Zone{}; });
  EXPECT_EQ(window->cmdZone->text(), U("ゾーンの設定"));
  EXPECT_FALSE(Shown(window->cmbCommand));
  EXPECT_FALSE(Shown(window->fraObject));

  window->optCondition[2]->click();
  Edit("wait", EditScope::Scene(1), [] { Slot(1, ZONE_TIMER).X1 = 25; });
  // The edit goes straight to the slot, so the bar and its label have to take the value from the
  // model and not write their old one over it.
  EXPECT_EQ(window->hscTime->value(), 25);
  EXPECT_EQ(window->lblSec->text(), U(" 2.5 sec"));

  // A picture that goes shows the scene as when it is chosen.
  Edit("picture gone", EditScope::Scene(1), [] { gScenes[1].Picture = FilePath{}; });
  EXPECT_EQ(window->lblPicture->text(), U(NO_FILE_TEXT));
  EXPECT_FALSE(window->cmdDelete->isEnabled());
  EXPECT_FALSE(Shown(window->fraCondition));
  // Without a picture there are no conditions to choose from, so the selection falls back to the
  // entry slot.
  EXPECT_EQ(gCurZone, 0);
  EXPECT_FALSE(window->PictureWindow()->isVisible());
}

TEST_F(MainWindow, EntryAndTimerSlotsShowTheirOwnTargets) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  Pick(window->cmbCommand, CMD_JUMP);
  // Index 4 stores scene 5 in the entry slot. The timer slot gets index 9 next, a different
  // target, so a mix-up between the two slots would show.
  Pick(window->cmbJump, 4);
  window->optCondition[2]->click();
  Pick(window->cmbCommand, CMD_JUMP);
  Pick(window->cmbJump, 9);
  window->optCondition[0]->click();
  EXPECT_EQ(window->cmbJump->currentIndex(), 4);
  window->optCondition[2]->click();
  EXPECT_EQ(window->cmbJump->currentIndex(), 9);
  // Choosing other scenes and coming back shows the same.
  Pick(window->cmbScene, 7);
  Pick(window->cmbScene, 0);
  // Choosing a scene starts on its entry slot, although the timer slot was the last one shown
  // before.
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_JUMP);
  EXPECT_EQ(window->cmbJump->currentIndex(), 4);
  EXPECT_EQ(Slot(1, 0).Jump, 5);
}

TEST_F(MainWindow, WhatMarksTheScenarioAsChanged) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  window->cmdZone->click();
  Pick(window->cmbCommand, CMD_WAVE);
  struct Case {
    const char* action;
    std::function<void()> run;
    bool dirty;
  };
  // The cases run in this order on one window and build on each other. Choosing zone 6, which has
  // no rectangle, prepares the setting of a zone; that zone then gets its command and target and
  // is deleted. The first three mark the scenario although no value is edited.
  const Case cases[] = {
      {"choosing a scene", [&] { Pick(window->cmbScene, 0); }, true},
      {"choosing a condition", [&] { window->optCondition[1]->click(); }, true},
      {"choosing a zone with a rectangle", [&] { Pick(window->cmbZone, 0); }, true},
      {"choosing a zone without a rectangle", [&] { Pick(window->cmbZone, 5); }, false},
      {"setting a zone", [&] { window->cmdZone->click(); }, true},
      {"choosing a command", [&] { Pick(window->cmbCommand, CMD_JUMP); }, true},
      {"choosing a jump target", [&] { Pick(window->cmbJump, 3); }, true},
      {"deleting a zone", [&] { window->cmdZone->click(); }, true},
      {"moving the time bar",
       [&] {
         window->optCondition[2]->click();
         // Choosing the condition marks the scenario too, so the flag is cleared again to test the
         // bar alone.
         gDirty = false;
         window->hscTime->setValue(30);
       },
       true},
      {"dropping a picture", [&] { Drop(window->fraPicture, "b.bmp", KIND_BITMAP); }, true},
      {"deleting the picture", [&] { window->cmdDelete->click(); }, true},
  };
  for (const Case& c : cases) {
    gDirty = false;
    c.run();
    EXPECT_EQ(gDirty, c.dirty) << c.action;
  }
}

TEST_F(MainWindow, DisplayingASlotCorrectsOnlyWhatCannotBeShown) {
  gCurFile = {dir.path(), "odd.vem"};
  // Scene 1 gets three odd slots: the entry slot jumps to 250, which is beyond the 100 scenes,
  // zone 1 has the unknown command code 9, and zone 2 joins the MIDI command with a WAVE file.
  WriteBytes(dir.File("odd.vem"),
             "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
             " 1 ,\".\",\"a.bmp\"\r\n 0 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 250 \r\n"
             "-1 , 9 ,\"\",\"\", 0 , 0 , 10 , 10 , 1 \r\n"
             "-2 , 2 ,\".\",\"door.wav\", 0 , 0 , 10 , 10 , 1 \r\n 9999 \r\n");
  Start(dir.File("odd.vem"));
  EXPECT_EQ(window->cmbJump->currentIndex(), 0) << "a target outside the scenes shows as the first";
  // The correction reaches the model and not just the combo box, so the two agree after the slot
  // has been displayed.
  EXPECT_EQ(Slot(1, 0).Jump, 1);
  window->optCondition[1]->click();
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_END) << "an unknown code shows as the end";
  Pick(window->cmbZone, 1);
  EXPECT_EQ(window->cmbCommand->currentIndex(), CMD_MIDI);
  // The command wins over the file: MIDI stays and the material that does not suit it is emptied.
  EXPECT_TRUE(Slot(1, 2).Material.Name.empty()) << "a WAVE file does not suit MIDI";
}

TEST_F(MainWindow, ThePictureWindowFollowsTheSelectedZone) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  window->optCondition[1]->click();
  window->cmdZone->click();
  frmPicture* picture = window->PictureWindow();
  EXPECT_TRUE(picture->shpZone.Visible);
  // The frame's width is X2 - X1 of the default rectangle, 1335 - 0, in twips.
  EXPECT_EQ(picture->shpZone.Width, 1335);
  Pick(window->cmbZone, 1);
  EXPECT_FALSE(picture->shpZone.Visible);
  // The dotted frames are indexed from 0, so zone 1 is shpZones[0]. It takes over once the solid
  // frame belongs to another zone.
  EXPECT_TRUE(picture->shpZones[0].Visible) << "zone 1 as a dotted frame";
  window->optCondition[0]->click();
  EXPECT_FALSE(picture->shpZone.Visible);
  // Closing the picture window destroys it; the next scene display makes a new one.
  picture->close();
  // The old window must really be gone before the scene is shown again; from here on the pointer
  // picture is no longer valid, so PictureWindow() is asked anew.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Choosing the scene already shown displays it again, and that is enough to make a new picture
  // window.
  Pick(window->cmbScene, 0);
  EXPECT_TRUE(window->PictureWindow()->isVisible());
}

}  // namespace
}  // namespace vemo
