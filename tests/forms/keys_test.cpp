// The keyboard across the windows: the menu shortcuts wherever the focus is, the moving keys in
// the list that has them, the time bar, and the mouse wheel over the materials cells.
#include <QtTest/qtestspontaneevent.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "base/cp932.h"
#include "forms/frmfile.h"
#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "forms/frmsetti.h"
#include "model/project.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"
#include "tests/forms/openedurls.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

// The top-level widget whose window has the keyboard focus.
QWidget* FocusedWindow() {
  // Pending events are handled first, because a focus change asked for just before may still be
  // queued. An active window need not have a focus widget, so it is the fallback; the result is
  // null when there is neither.
  QCoreApplication::processEvents();
  QWidget* w = QApplication::focusWidget();
  return w ? w->window() : QApplication::activeWindow();
}

// The window is activated and its events handled before the focus is set, since a widget in an
// inactive window gets the keyboard only once that window becomes active. The second round of
// events lets handlers of the focus change run before the caller presses a key.
void Activate(QWidget* window, QWidget* focus) {
  window->activateWindow();
  QCoreApplication::processEvents();
  focus->setFocus();
  QCoreApplication::processEvents();
}

class Keys : public MainWindowTest {
 protected:
  // A saved scenario whose scenes 1 to 3 have pictures, started as the editor starts.
  void StartOnScenes() {
    // A first editor builds the scenes and writes them to mine.vem; a second one then opens that
    // file. The tests thus begin on a titled scenario read from disk, not on one that was just
    // edited. Row i of the list is scene i + 1, so scene 2 shows b.bmp and its neighbours a.bmp.
    Start();
    for (int i = 0; i < 3; ++i) {
      Pick(window->cmbScene, i);
      Drop(window->fraPicture, i == 1 ? "b.bmp" : "a.bmp", KIND_BITMAP);
    }
    // SaveProject takes its target from this global, so the name has to be in place before the
    // call. It is also what makes the scenario a titled one.
    gCurFile = {dir.path(), "mine.vem"};
    ASSERT_TRUE(SaveProject());
    window.reset();
    Start(dir.File("mine.vem"));
    QCoreApplication::processEvents();
    frmFile::SetRunnerForTesting([this](frmFile&) { dialogs.push_back(gFileMode); });
  }

  // The list belongs to the fixture and outlives a single table row, so a loop over cases has to
  // clear it after checking.
  std::vector<int> dialogs;  // the mode of every open/save dialog shown
};

TEST_F(Keys, MenuShortcutsWorkInEveryWindowOfTheEditor) {
  // `before` runs on a freshly started editor and decides where the focus is when the shortcut
  // comes. A null `focused_window` leaves the window's name unchecked, as right after start-up,
  // where any focused window will do.
  struct Case {
    const char* what;
    std::function<void(frmMain&)> before;  // leaves the focus somewhere
    const char* focused_window;
    Qt::Key key;
    std::function<void()> check;
  };
  const std::string project = dir.File("mine.vem"), script = dir.File("mine.MRL");
  const Case cases[] = {
      {"Ctrl+O right after start-up", [](frmMain&) {}, nullptr, Qt::Key_O,
       [&] { EXPECT_EQ(dialogs, std::vector<int>{FILE_MODE_OPEN}); }},
      {"Ctrl+O in the picture window",
       [](frmMain& w) { Activate(w.PictureWindow(), w.PictureWindow()); }, "frmPicture", Qt::Key_O,
       [&] { EXPECT_EQ(dialogs, std::vector<int>{FILE_MODE_OPEN}); }},
      {"Ctrl+S after choosing the click condition",
       [](frmMain& w) {
         // The click has to change the scenario, or the check for a clean flag after Ctrl+S would
         // pass without a save. StartOnScenes has given the scenario a name, hence no dialog is
         // expected.
         QTest::mouseClick(w.optCondition[1], Qt::LeftButton);
         ASSERT_TRUE(gDirty);
       },
       "frmMain", Qt::Key_S,
       [&] {
         EXPECT_FALSE(gDirty);
         EXPECT_TRUE(dialogs.empty()) << "a titled scenario is saved without a dialog";
       }},
      {"Ctrl+A in the main window", [](frmMain& w) { Activate(&w, w.cmbScene); }, "frmMain",
       Qt::Key_A, [&] { EXPECT_EQ(dialogs, std::vector<int>{FILE_MODE_SAVE}); }},
      {"Ctrl+T in the materials window",
       [](frmMain&) {
         frmSozai* sozai = frmSozai::ShowWindow();
         Activate(sozai, sozai->cmdReference);
       },
       "frmSozai", Qt::Key_T, [&] { EXPECT_TRUE(std::filesystem::exists(script)); }},
      {"Ctrl+A in the settings dialog, on its check box",
       [](frmMain&) {
         frmSetting* setting = frmSetting::ShowDialog();
         Activate(setting, setting->chkPath);
       },
       "frmSetting", Qt::Key_A, [&] { EXPECT_EQ(dialogs, std::vector<int>{FILE_MODE_SAVE}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOnScenes();
    // The script of an earlier run would satisfy the Ctrl+T check by itself. With it removed, its
    // existence afterwards shows that the shortcut wrote it.
    std::filesystem::remove(script);
    // Cleared before `before` runs, not after it, so that a change made there still counts as
    // unsaved when the key is pressed.
    gDirty = false;
    c.before(*window);
    QWidget* focused = FocusedWindow();
    ASSERT_NE(focused, nullptr);
    if (c.focused_window) {
      EXPECT_EQ(focused->objectName(), U(c.focused_window));
    }
    Press(c.key, Qt::ControlModifier);
    c.check();
    // The settings dialog and the materials window are reached through static Current() and could
    // stay open into the next case and hold the focus there. Either may be absent: the dialog is
    // tested for null, and deleting a null pointer does nothing.
    if (frmSetting* setting = frmSetting::Current()) setting->reject();
    delete frmSozai::Current();
    dialogs.clear();
  }
}

TEST_F(Keys, F1OpensTheManualInTheBrowserOrSaysWhichFileIsMissing) {
  OpenedUrls opened({"file"});
  // The editor of the build tree finds the build's manual, and says so where it was not made.
  {
    // This part comes before SetManualFileForTesting is first called, so F1 looks for the manual
    // at its ordinary place.
    SCOPED_TRACE("the manual of the build tree");
    Start();
    // Under C the windows are Japanese, and so is the manual they open.
    const QString built = VEMO_BUILD_DIR "/docs/manual.ja.html";
    Press(Qt::Key_F1);
    // The manual may or may not have been built along with the tests, so both outcomes are
    // accepted: one URL and no message, or no URL and one message naming the path.
    if (QFileInfo(built).isFile()) {
      EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile(built)});
      EXPECT_TRUE(prompts.messages.empty());
    } else {
      EXPECT_TRUE(opened.urls.empty());
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_EQ(prompts.messages[0].text, "マニュアルが見つかりません。\n" + built.toStdString());
    }
    opened.urls.clear();
    prompts.messages.clear();
    window.reset();
  }
  struct Case {
    const char* what;
    std::string manual;  // the file F1 looks for
    std::function<void()> before;
    bool opens;
  };
  // Parsed as a URL, the text after '#' would be a fragment and the path would end before it.
  // QUrl::fromLocalFile treats the whole string as a path, which gives the expected value below.
  const std::string named = dir.File("マニュアル #1.html");
  const Case cases[] = {
      // Blanks, '#' and Japanese in the path reach the browser as one file URL.
      {"an installed manual, from the picture window", named,
       [&] {
         // The file is written after Start, so this case also needs F1 to look for it when the key
         // is pressed, not when the editor starts.
         WriteBytes(named, "<p>manual</p>");
         Activate(window->PictureWindow(), window->PictureWindow());
       },
       true},
      {"no manual", dir.File("missing/manual.html"), [] {}, false},
      {"a folder where the manual belongs", dir.File("folder.html"),
       [&] { std::filesystem::create_directory(dir.File("folder.html")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Start, so the new editor has the case's path from the beginning. The value is
    // static and applies to the editors of later cases until it is replaced.
    frmMain::SetManualFileForTesting(c.manual);
    Start();
    c.before();
    Press(Qt::Key_F1);
    const QString path = QString::fromStdString(c.manual);
    if (c.opens) {
      EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile(path)});
      EXPECT_TRUE(prompts.messages.empty());
    } else {
      // The case with a folder ends here too: something exists at the path, but it is not a file,
      // so it must be reported as missing and not handed to the browser.
      EXPECT_TRUE(opened.urls.empty());
      EXPECT_EQ(prompts.messages.size(), 1u);
      // The size check above is an EXPECT and does not stop the test, so the first message is read
      // only if there is one.
      if (!prompts.messages.empty()) {
        EXPECT_EQ(prompts.messages[0].text, "マニュアルが見つかりません。\n" + c.manual);
        EXPECT_EQ(prompts.messages[0].title, "VEMOより");
      }
    }
    opened.urls.clear();
    prompts.messages.clear();
    window.reset();
  }
  // The path is static and would outlast this fixture, so it is taken back for the tests that
  // follow.
  frmMain::SetManualFileForTesting({});
}

TEST_F(Keys, ArrowsMoveInTheListAndTheKeyboardStaysInTheMainWindow) {
  StartOnScenes();
  Activate(window.get(), window->cmbScene);
  // The steps build on one another from scene 1: Down to 2, Down to 3, Up to 2, Home to 1. One key
  // lost to the picture window would put the later steps on the wrong scene too.
  const struct {
    Qt::Key key;
    int scene;
  } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Home, 1}};
  for (const auto& step : steps) {
    Press(step.key);
    EXPECT_EQ(gCurScene, step.scene);
    EXPECT_EQ(window->cmbScene->currentIndex(), step.scene - 1);
    // The picture window follows, and the next arrow still moves in the list.
    EXPECT_EQ(FocusedWindow(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), window->cmbScene);
    EXPECT_TRUE(window->PictureWindow()->isVisible());
    EXPECT_EQ(window->PictureWindow()->windowTitle(), window->cmbScene->currentText());
  }
  // The zone list: the next arrow chooses the next zone, and the picture window shows it.
  QTest::mouseClick(window->optCondition[1], Qt::LeftButton);
  // The click on the option chose zone 1 but left the keyboard away from the zone list, so the
  // focus is moved there. Two arrows then go from zone 1 to zone 3.
  Activate(window.get(), window->cmbZone);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(gCurZone, 3);
  EXPECT_EQ(window->cmbZone->currentText(), U("ゾーン 3"));
}

TEST_F(Keys, TheTimeBarIsReachedWithTabAndMovedByItsSteps) {
  StartOnScenes();
  QTest::mouseClick(window->optCondition[2], Qt::LeftButton);
  Activate(window.get(), window->cmbScene);
  // Tab order: the scene list, the zone list (hidden here), the command list, the time bar.
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->cmbCommand);
  Press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), window->hscTime);
  // Values are tenths of a second, and each row starts where the one before ended, the first at 1.
  // An arrow moves by 1 and a page key by 10: 3 becomes 13, shown as 1.3 sec. The second Left
  // finds the bar at its minimum and stays at 1; End goes to 600, which is 60 sec.
  const struct {
    Qt::Key key;
    int value;
    const char* label;
  } steps[] = {{Qt::Key_Right, 2, " .2 sec"},      {Qt::Key_Down, 3, " .3 sec"},
               {Qt::Key_PageDown, 13, " 1.3 sec"}, {Qt::Key_Left, 12, " 1.2 sec"},
               {Qt::Key_Up, 11, " 1.1 sec"},       {Qt::Key_PageUp, 1, " .1 sec"},
               {Qt::Key_Left, 1, " .1 sec"},       {Qt::Key_End, 600, " 60 sec"},
               {Qt::Key_Home, 1, " .1 sec"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    Press(step.key);
    EXPECT_EQ(window->hscTime->value(), step.value);
    // The slot's X1 holds the same tenths as the bar, so the model is checked along with the
    // control and its label.
    EXPECT_EQ(Slot(1, ZONE_TIMER).X1, step.value);
    EXPECT_EQ(window->lblSec->text(), U(step.label));
  }
}

// After each of these the author goes on with Tab and Alt+F in the main window.
TEST_F(Keys, TheMainWindowKeepsTheKeyboardWhereThePictureWindowFollows) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int zone;  // the slot shown afterwards
  };
  const Case cases[] = {
      {"クリックしたとき by Space",
       [this] {
         Activate(window.get(), window->optCondition[1]);
         Press(Qt::Key_Space);
       },
       1},
      {"a zone by an arrow",
       [this] {
         // click() from code presses the option without moving the keyboard there, so the list
         // must be given the focus separately. The option starts at zone 1, and Down leads to zone
         // 2.
         window->optCondition[1]->click();
         Activate(window.get(), window->cmbZone);
         Press(Qt::Key_Down);
       },
       2},
      {"ゾーンの設定 by Space",
       [this] {
         window->optCondition[1]->click();
         Activate(window.get(), window->cmdZone);
         Press(Qt::Key_Space);
         // The same button sets and deletes the zone. Its changed text shows that Space did set
         // it, so the focus check below is made after a real change.
         EXPECT_EQ(window->cmdZone->text(), U("ゾーンの削除"));
       },
       1},
      {"Ctrl+O and Enter in the dialog",
       [this] {
         // Replaces the recording runner of StartOnScenes with one that answers: it puts in the
         // name and presses Enter in the name box, so the scenario is really opened again.
         frmFile::SetRunnerForTesting([](frmFile& d) {
           d.txtFile->setText("mine.vem");
           Activate(&d, d.txtFile);
           QTest::keyClick(d.txtFile, Qt::Key_Return);
         });
         Activate(window.get(), window->cmbScene);
         Pick(window->cmbScene, 2);
         Press(Qt::Key_O, Qt::ControlModifier);
         EXPECT_FALSE(gDirty) << "opened";
       },
       0},
      {"a recent file",
       [this] {
         Activate(window.get(), window->cmbScene);
         window->OpenRecent(dir.File("mine.vem"));
         EXPECT_FALSE(gDirty) << "opened";
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOnScenes();
    c.act();
    // A picture window shown or activated late needs running events to take the keyboard. Without
    // this wait the focus could be read too early and the check would pass for the wrong reason.
    QTest::qWait(50);
    EXPECT_EQ(gCurZone, c.zone);
    EXPECT_TRUE(window->PictureWindow()->isVisible())
        << gCurScene << " " << gScenes[gCurScene].Picture.Name << " " << gCurFile.Name;
    EXPECT_EQ(FocusedWindow(), window.get())
        << "active: " << (FocusedWindow() ? FocusedWindow()->objectName().toStdString() : "none");
    // The runner is static, so the one set by the case is removed before the next case starts its
    // editor.
    frmFile::SetRunnerForTesting({});
  }
}

// A notch over a list, a box or a bar without the keyboard changes nothing: the wheel goes on to
// the window behind it. The control with the keyboard keeps the wheel.
TEST_F(Keys, TheWheelTurnsOnlyTheControlThatHasTheKeyboard) {
  auto turn = [](QWidget* target, int notches) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // Qt counts 120 units for one notch of a common wheel, and a negative vertical angle turns
    // towards the user. One notch here is thus -120 and two are -240, which move a list or bar
    // forward.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt gives focus by the wheel, and passes an ignored wheel event on to the parents, only for
    // events marked as coming from the window system. An unmarked event would make the focus check
    // below meaningless.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    QCoreApplication::processEvents();
  };
  struct Case {
    const char* what;
    std::function<void(frmMain&)> show;
    std::function<QWidget*(frmMain&)> control;
    std::function<int(frmMain&)> value;
  };
  // A pointer to member is kept instead of the combo box itself, because the table is built before
  // any editor exists and StartOnScenes makes a new window for each case.
  auto index = [](QComboBox*(frmMain::*list)) {
    return [list](frmMain& w) { return (w.*list)->currentIndex(); };
  };
  auto list = [](QComboBox*(frmMain::*list)) {
    return [list](frmMain& w) -> QWidget* { return w.*list; };
  };
  const Case cases[] = {
      {"the scene list", [](frmMain&) {}, list(&frmMain::cmbScene), index(&frmMain::cmbScene)},
      {"the command list", [](frmMain&) {}, list(&frmMain::cmbCommand),
       index(&frmMain::cmbCommand)},
      {"the jump list", [](frmMain& w) { Pick(w.cmbCommand, CMD_JUMP); }, list(&frmMain::cmbJump),
       index(&frmMain::cmbJump)},
      {"the zone list", [](frmMain& w) { w.optCondition[1]->click(); }, list(&frmMain::cmbZone),
       index(&frmMain::cmbZone)},
      {"the time bar", [](frmMain& w) { w.optCondition[2]->click(); },
       [](frmMain& w) -> QWidget* { return w.hscTime; },
       [](frmMain& w) { return w.hscTime->value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOnScenes();
    c.show(*window);
    QWidget* control = c.control(*window);
    // The keyboard goes to a button that is none of the controls under test, so the wheel arrives
    // at a control without the focus. Activate comes after `show`, whose clicks and picks may
    // change the scenario.
    Activate(window.get(), window->cmdOpen);
    const int before = c.value(*window);
    const std::size_t steps = StepsRecorded();
    // `show` may have marked the scenario as changed, for instance by choosing the jump command.
    // The flag is cleared and the step count read after it, so that just the wheel is measured.
    gDirty = false;
    turn(control, 1);
    turn(control, 2);
    EXPECT_EQ(c.value(*window), before);
    EXPECT_EQ(StepsRecorded(), steps);
    EXPECT_FALSE(gDirty);
    EXPECT_EQ(QApplication::focusWidget(), window->cmdOpen) << "the wheel gives no keyboard";

    // With the keyboard it turns.
    Activate(window.get(), control);
    // Turned forward because a control at its first entry or lowest value could not go back. Only
    // a difference is asked for, since a notch moves a list and a bar by different amounts.
    turn(control, 1);
    EXPECT_NE(c.value(*window), before);
  }

  // A scroll bar that never takes the keyboard scrolls its view: the materials window's cells.
  frmFolder::Instance()->dirFolder->setPath(MakeFolder(dir.File("m"), Sounds(20)));
  frmSozai* sozai = frmSozai::ShowWindow();
  // At this size twenty sounds do not fit, so the scroll bar is shown and has somewhere to go. The
  // check that it is visible guards the wheel check against passing or failing for lack of a
  // range.
  sozai->resize(574, 187);
  QCoreApplication::processEvents();
  ASSERT_TRUE(sozai->hscWork->isVisible());
  turn(sozai->ImgObject[0], 1);
  EXPECT_GT(sozai->hscWork->value(), 0);
  delete sozai;
  frmFolder::DestroyInstance();
}

// Tab, Down and Up on the closed command list pass over WAVE再生: the slot's MIDI comes back.
TEST_F(Keys, ArrowsOverTheCommandListLoseNoMaterial) {
  StartOnScenes();
  Pick(window->cmbCommand, CMD_MIDI);
  Drop(window->fraObject, "song.mid", KIND_MIDI);
  ASSERT_TRUE(window->Save());
  // The bytes of the file are the reference for the whole round trip: after Down and Up a second
  // save must give the same file, so that a loss anywhere in what is saved would show, not just in
  // the slot's material.
  const std::string saved = ReadBytes(dir.File("mine.vem"));
  Activate(window.get(), window->cmbScene);
  Press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), window->cmbCommand);
  Press(Qt::Key_Down);
  // Halfway through, the slot is a WAVE slot with no material, because the MIDI file does not suit
  // that command. The file therefore has to be remembered elsewhere than in the slot for Up to
  // bring it back.
  EXPECT_EQ(Slot(1, 0).Command, CMD_WAVE);
  EXPECT_TRUE(Slot(1, 0).Material.Name.empty());
  Press(Qt::Key_Up);
  EXPECT_EQ(Slot(1, 0).Material, (FilePath{dir.path(), "song.mid"}));
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(ReadBytes(dir.File("mine.vem")), saved);
}

using MaterialsWheel = WindowTest;

TEST_F(MaterialsWheel, TheWheelOverTheCellsScrollsAsOverTheScrollBar) {
  frmSozai* window = OpenOn(MakeFolder(dir.File("m"), Sounds(20)), 574, 187);
  ASSERT_TRUE(window->hscWork->isVisible());
  ASSERT_EQ(window->mRows, 1);
  // As the window system delivers it: a wheel event that the control under the pointer does not
  // take goes on to its parents.
  auto turn = [](QWidget* target, int notches) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);  // sendEvent would make it a synthesized event
  };

  turn(window->hscWork, 1);
  // The distance of a notch depends on the desktop's scroll setting, so it is measured on the bar
  // itself and serves as the reference for the other places, together with the names then visible.
  const int one_notch = window->hscWork->value();
  ASSERT_GT(one_notch, 0);
  const QStringList page = VisibleNames(window);
  const struct {
    const char* what;
    QWidget* target;
  } places[] = {{"a cell's picture", window->ImgObject[0]},
                {"a cell's name", window->lblObject[1]},
                {"the ground between the cells", window}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    // Each place starts from the first page. Setting a value that the bar already has sends no
    // change signal, so the page is also shown directly.
    window->hscWork->setValue(0);
    window->ShowPage(0);
    turn(place.target, 1);
    EXPECT_EQ(window->hscWork->value(), one_notch);
    EXPECT_EQ(VisibleNames(window), page);
    turn(place.target, -1);
    EXPECT_EQ(window->hscWork->value(), 0);
    EXPECT_EQ(VisibleNames(window).value(0), "m00.mid");
  }
}

// The open/save dialog, the settings dialog and the folder chooser from the keyboard.
class DialogKeys : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    old_current = QDir::currentPath();
    // The names are picked for the file patterns: ';', '>' and '*' may be read as pattern
    // characters instead of plain ones, and README has no dot for "*.*" to match.
    work = MakeFolder(dir.File("work"),
                      {"a.vem", "README", "notes.txt", "a;b.vem", "x>y.vem", "st*r.vem", "zz.vem"});
    MakeFolder(dir.File("work/sub"), {"c.vem"});
    ASSERT_TRUE(QDir::setCurrent(work));
    gCurFile = {"/old", "old.vem"};
    // Starts as cancelled, so a later false can only come from a dialog that accepted a file.
    gFileCancelled = true;
    NewProject();
  }
  void TearDown() override {
    frmSetting::DestroyInstance();
    // The current folder and the globals belong to the whole process, so they are put back for
    // tests outside this fixture.
    QDir::setCurrent(old_current);
    gCurFile = {};
    NewProject();
    WindowTest::TearDown();
  }
  std::unique_ptr<frmFile> OpenDialog(int16_t mode) {
    // The mode reaches the dialog through this global and must be set before the dialog is made.
    // It is shown without a modal loop, so control returns to the test, which owns the dialog and
    // drives it.
    gFileMode = mode;
    auto d = std::make_unique<frmFile>();
    d->show();
    QCoreApplication::processEvents();
    return d;
  }
  static QStringList Entries(const FileList* list) { return list->entries(); }
  // The name of a listed entry.
  static QString Entry(const FileList* list, const QString& text) {
    // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. The text is handed back even after a failure, so the caller goes
    // on.
    if (!list->entries().contains(text)) ADD_FAILURE() << "no entry " << text.toStdString();
    return text;
  }
  // Enter where the focus is, as the keyboard gives it.
  static void Enter(QWidget* focus) {
    Activate(focus->window(), focus);
    // hasFocus is true only in the active window, so this stops a key press that would not stand
    // for one by the user.
    ASSERT_TRUE(focus->hasFocus());
    QTest::keyClick(focus, Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  QString old_current, work;
};

TEST_F(DialogKeys, EnterPressesTheFocusedButtonAndFromATextBoxTheDefaultOne) {
  gSettings.Title = "old";
  gSettings.ZoneSound = {"/s", "ding.wav"};
  struct Case {
    const char* what;
    std::function<QDialog*()> open;           // shows the dialog, returns it
    std::function<QWidget*(QDialog*)> focus;  // where Enter is pressed
    std::function<QPushButton*(QDialog*)> drawn_default;
    std::function<void(QDialog*)> check;
  };
  auto file = [](QDialog* d) { return static_cast<frmFile*>(d); };
  auto setting = [](QDialog* d) { return static_cast<frmSetting*>(d); };
  std::unique_ptr<frmFile> file_dialog;
  // The dialog is owned by `file_dialog` outside the lambda, since the table's functions deal in
  // plain pointers. It stays alive through the checks until the reset at the end of the loop.
  auto open_file = [&] {
    file_dialog = OpenDialog(FILE_MODE_SAVE);
    file_dialog->txtFile->setText("new.vem");
    return static_cast<QDialog*>(file_dialog.get());
  };
  auto open_setting = [] {
    frmSetting* d = frmSetting::ShowDialog();
    // Typed but not yet accepted: the title in gSettings tells afterwards whether Enter acted as
    // OK ("typed") or not ("old").
    d->txtTitle->setText("typed");
    return static_cast<QDialog*>(d);
  };
  const Case cases[] = {
      {"ｷｬﾝｾﾙ of the save dialog", open_file, [&](QDialog* d) { return file(d)->cmdCancel; },
       [&](QDialog* d) { return file(d)->cmdCancel; },
       [](QDialog* d) {
         EXPECT_FALSE(d->isVisible());
         EXPECT_TRUE(gFileCancelled);
         EXPECT_EQ(gCurFile, (FilePath{"/old", "old.vem"}));
       }},
      {"the name box of the save dialog", open_file, [&](QDialog* d) { return file(d)->txtFile; },
       [&](QDialog* d) { return file(d)->cmdOk; },
       [&](QDialog* d) {
         EXPECT_FALSE(d->isVisible());
         EXPECT_FALSE(gFileCancelled);
         EXPECT_EQ(gCurFile.Name, "new.vem");
       }},
      {"Cancel of the settings dialog", open_setting,
       [&](QDialog* d) { return setting(d)->cmdCancel; },
       [&](QDialog* d) { return setting(d)->cmdCancel; },
       [](QDialog* d) {
         EXPECT_FALSE(d->isVisible());
         EXPECT_EQ(gSettings.Title, "old");
       }},
      {"削除 of the settings dialog", open_setting,
       [&](QDialog* d) { return setting(d)->cmdDelete1; },
       [&](QDialog* d) { return setting(d)->cmdDelete1; },
       [&](QDialog* d) {
         // Delete works on the dialog's own copy: the label shows no file at once, while gSettings
         // keeps ding.wav because OK was not pressed.
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(setting(d)->lblZone->text(), U(NO_FILE_TEXT));
         EXPECT_EQ(gSettings.Title, "old");
         EXPECT_EQ(gSettings.ZoneSound.Name, "ding.wav");
       }},
      {"a text box of the settings dialog", open_setting,
       [&](QDialog* d) { return setting(d)->txtComment; },
       [&](QDialog* d) { return setting(d)->cmdOk; },
       [](QDialog* d) {
         EXPECT_FALSE(d->isVisible());
         EXPECT_EQ(gSettings.Title, "typed");
       }},
      {"ｷｬﾝｾﾙ of the folder chooser",
       [] {
         frmFolder* d = frmFolder::Instance();
         d->show();
         return static_cast<QDialog*>(d);
       },
       [](QDialog* d) { return static_cast<frmFolder*>(d)->cmdCancel; },
       [](QDialog* d) { return static_cast<frmFolder*>(d)->cmdCancel; },
       [](QDialog* d) {
         EXPECT_FALSE(d->isVisible());
         EXPECT_EQ(d->result(), QDialog::Rejected);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases change these globals, for example OK stores "typed" and new.vem, so the
    // starting values are set again before the dialog reads them.
    gSettings.Title = "old";
    gSettings.ZoneSound = {"/s", "ding.wav"};
    gFileCancelled = true;
    gCurFile = {"/old", "old.vem"};
    QDialog* d = c.open();
    QWidget* focus = c.focus(d);
    // The default button follows the focus among the push buttons, so the focus has to be in place
    // before the buttons are compared below.
    Activate(d, focus);
    // The button that Enter would press is drawn as the default one, and only that one.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      EXPECT_EQ(b->isDefault(), b == c.drawn_default(d)) << b->objectName().toStdString();
    Enter(focus);
    c.check(d);
    // The case of the delete button leaves its dialog open; it is closed here before the instances
    // are destroyed.
    if (d->isVisible()) d->reject();
    file_dialog.reset();
    frmSetting::DestroyInstance();
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DialogKeys, EveryFileIsListedUnderAllFilesAlsoWithoutADot) {
  auto d = OpenDialog(FILE_MODE_OPEN);
  d->cmbType->setCurrentIndex(1);
  // Setting the index from code does not emit activated, which is the signal of a choice by the
  // user, so it is sent by hand.
  emit d->cmbType->activated(1);
  EXPECT_EQ(d->txtFile->text(), "*.*");
  // README is listed although it has no dot, and it stands between notes.txt and st*r.vem because
  // the order ignores case.
  EXPECT_EQ(Entries(d->filFile), (QStringList{"a.vem", "a;b.vem", "notes.txt", "README", "st*r.vem",
                                              "x>y.vem", "zz.vem"}));
}

TEST_F(DialogKeys, ArrowsInTheFileListChooseAndEnterOnTheFolderListOpensTheFolder) {
  auto d = OpenDialog(FILE_MODE_OPEN);
  Activate(d.get(), d->filFile);
  d->filFile->setCurrentRow(0);
  QTest::keyClick(d->filFile, Qt::Key_Down);
  EXPECT_EQ(d->txtFile->text(), d->filFile->entry(1));
  QTest::keyClick(d->filFile, Qt::Key_End);
  EXPECT_EQ(d->txtFile->text(), "zz.vem");
  QTest::keyClick(d->filFile, Qt::Key_Return);  // the list's Enter is OK
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(gCurFile.Name, "zz.vem");

  // The first dialog accepted zz.vem and cleared the flag. It is set again so that the last check
  // can tell that Enter on the folder list accepted nothing.
  gFileCancelled = true;
  d = OpenDialog(FILE_MODE_OPEN);
  Activate(d.get(), d->dirDir);
  // The folders leading down to the current one fill the first `chainLength` rows, so the row with
  // that index is the first subfolder. The check on its text confirms it before Down is pressed.
  const int chain = d->dirDir->chainLength();
  ASSERT_EQ(d->dirDir->item(chain)->text(), "sub");
  QTest::keyClick(d->dirDir, Qt::Key_Down);  // highlights the subfolder only
  EXPECT_EQ(d->dirDir->path(), QDir::cleanPath(work));
  Enter(d->dirDir);
  EXPECT_TRUE(d->isVisible()) << "Enter on the folder list opens the folder, not the file";
  EXPECT_EQ(d->dirDir->path(), QDir::cleanPath(work + "/sub"));
  EXPECT_EQ(d->lblDir->text(), QDir::cleanPath(work + "/sub"));
  EXPECT_EQ(Entries(d->filFile), QStringList{"c.vem"});
  EXPECT_TRUE(gFileCancelled);
}

TEST_F(DialogKeys, AFileChosenInTheListOpensByItsExactNameATypedPatternStaysAPattern) {
  struct Case {
    const char* what;
    std::function<void(frmFile&)> choose;
    const char* opened;  // nullptr: the dialog stays open, the focus in the name box
  };
  const Case cases[] = {
      {"a click, then OK",
       [](frmFile& d) {
         emit d.filFile->entryClicked(Entry(d.filFile, "a;b.vem"));
         d.cmdOk->click();
       },
       "a;b.vem"},
      {"a double click",
       [](frmFile& d) { emit d.filFile->entryDoubleClicked(Entry(d.filFile, "x>y.vem")); },
       "x>y.vem"},
      {"the keyboard, then Enter",
       [](frmFile& d) {
         Activate(&d, d.filFile);
         // From a.vem, two arrows pass a;b.vem and reach st*r.vem. Its '*' must then be taken as
         // part of the name, as the file was chosen in the list.
         d.filFile->setCurrentRow(d.filFile->entries().indexOf(Entry(d.filFile, "a.vem")));
         QTest::keyClick(d.filFile, Qt::Key_Down);
         QTest::keyClick(d.filFile, Qt::Key_Down);
         EXPECT_EQ(d.txtFile->text(), "st*r.vem");
         Enter(d.txtFile);
       },
       "st*r.vem"},
      {"the pattern put there by the type list", [](frmFile& d) { d.cmdOk->click(); }, nullptr},
      {"a typed pattern",
       [](frmFile& d) {
         d.txtFile->clear();
         QTest::keyClicks(d.txtFile, "a*.vem");
         d.cmdOk->click();
       },
       nullptr},
      {"a listed name that the user then edits",
       [](frmFile& d) {
         // Taking off the last letter and typing it again leaves the same text, a;b.vem. Being
         // typed, it now counts as a pattern, so the dialog must track how the text came about and
         // not merely what it says.
         emit d.filFile->entryClicked(Entry(d.filFile, "a;b.vem"));
         QTest::keyClick(d.txtFile, Qt::Key_End);
         QTest::keyClick(d.txtFile, Qt::Key_Backspace);
         QTest::keyClicks(d.txtFile, "m");
         d.cmdOk->click();
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCurFile = {"/old", "old.vem"};
    gFileCancelled = true;
    auto d = OpenDialog(FILE_MODE_OPEN);
    c.choose(*d);
    if (c.opened) {
      EXPECT_FALSE(d->isVisible());
      EXPECT_FALSE(gFileCancelled);
      EXPECT_EQ(gCurFile.Name, c.opened);
      EXPECT_EQ(gCurFile.Dir, QDir::cleanPath(work).toStdString());
    } else {
      EXPECT_TRUE(d->isVisible());
      // This is the dialog's own focus widget, which is set even when the window is not the active
      // one, so no Activate is needed here.
      EXPECT_EQ(d->focusWidget(), d->txtFile);
      EXPECT_TRUE(gFileCancelled);
    }
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DialogKeys, TextBoxesHoldTextsOfAnyLength) {
  // A QLineEdit holds 32767 characters unless told otherwise, and 40000 lies beyond that. The last
  // two bytes are one character in CP932, so 40002 bytes become the 40001 characters expected in
  // the box.
  const std::string title = std::string(40000, 'x') + "\x82\xa0";  // ... and あ, in CP932
  gSettings.Title = title;
  frmSetting* d = frmSetting::ShowDialog();
  EXPECT_EQ(d->txtTitle->text().size(), 40001);
  d->cmdOk->click();
  EXPECT_EQ(gSettings.Title, title) << "Ok with nothing typed keeps the text";

  d = frmSetting::ShowDialog();
  d->txtTitle->setFocus();
  // The cursor is put at the end explicitly, so that the typed character lands behind the Japanese
  // letter whatever the box does with cursor or selection when it gets the focus.
  QTest::keyClick(d->txtTitle, Qt::Key_End);
  QTest::keyClicks(d->txtTitle, "!");
  d->cmdOk->click();
  EXPECT_EQ(gSettings.Title, title + "!");

  auto file = OpenDialog(FILE_MODE_SAVE);
  const QString long_name = QString(40000, 'n');
  file->txtFile->setText(long_name);
  EXPECT_EQ(file->txtFile->text(), long_name);
}

}  // namespace
}  // namespace vemo::testing
