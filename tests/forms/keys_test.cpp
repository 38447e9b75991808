// The keyboard across the windows: the menu shortcuts wherever the focus is, the moving keys in
// the list that has them, the time bar, and the mouse wheel over the materials cells.
#include <QtTest/qtestspontaneevent.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "forms/frmpictu.h"
#include "model/project.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Lets activations and focus changes arrive, then presses a key where the focus is, the way the
// keyboard does: shortcuts first, then the focused control of the focused window.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QCoreApplication::processEvents();
  QWindow* focused = QGuiApplication::focusWindow();
  ASSERT_NE(focused, nullptr) << "no window has the focus";
  QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
  QCoreApplication::processEvents();
}

// The top-level widget whose window has the keyboard focus.
QWidget* FocusedWindow() {
  QCoreApplication::processEvents();
  QWidget* w = QApplication::focusWidget();
  return w ? w->window() : QApplication::activeWindow();
}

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
    Start();
    for (int i = 0; i < 3; ++i) {
      Pick(window->cmbScene, i);
      Drop(window->fraPicture, i == 1 ? "b.bmp" : "a.bmp", KIND_BITMAP);
    }
    gCurFile = {dir.path(), "mine.vem"};
    ASSERT_TRUE(SaveProject());
    window.reset();
    Start(dir.File("mine.vem"));
    QCoreApplication::processEvents();
    frmFile::SetRunnerForTesting([this](frmFile&) { dialogs.push_back(gFileMode); });
  }

  std::vector<int> dialogs;  // the mode of every open/save dialog shown
};

TEST_F(Keys, MenuShortcutsWorkInEveryWindowOfTheEditor) {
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
         QTest::mouseClick(w.optCondition[1], Qt::LeftButton);
         ASSERT_TRUE(gDirty);
       },
       "frmPicture", Qt::Key_S,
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
    std::filesystem::remove(script);
    gDirty = false;
    c.before(*window);
    QWidget* focused = FocusedWindow();
    ASSERT_NE(focused, nullptr);
    if (c.focused_window) {
      EXPECT_EQ(focused->objectName(), U(c.focused_window));
    }
    Press(c.key, Qt::ControlModifier);
    c.check();
    if (frmSetting* setting = frmSetting::Current()) setting->reject();
    delete frmSozai::Current();
    dialogs.clear();
  }
}

TEST_F(Keys, ArrowsKeepMovingInTheListThoughThePictureWindowTakesTheFocus) {
  StartOnScenes();
  Activate(window.get(), window->cmbScene);
  const struct {
    Qt::Key key;
    int scene;
  } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Home, 1}};
  for (const auto& step : steps) {
    Press(step.key);
    EXPECT_EQ(gCurScene, step.scene);
    EXPECT_EQ(window->cmbScene->currentIndex(), step.scene - 1);
    // Choosing a scene activates the picture window, as documented.
    EXPECT_EQ(FocusedWindow(), window->PictureWindow());
    EXPECT_EQ(window->PictureWindow()->windowTitle(), window->cmbScene->currentText());
  }
  // The zone list: the next arrow chooses the next zone, and the picture window shows it.
  QTest::mouseClick(window->optCondition[1], Qt::LeftButton);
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
    EXPECT_EQ(Slot(1, ZONE_TIMER).X1, step.value);
    EXPECT_EQ(window->lblSec->text(), U(step.label));
  }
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

}  // namespace
}  // namespace vemo::testing
