// Where the windows stand on a real X display, with or without a window manager: every place is
// measured on the outer frame. Run by wm_test.sh, which starts the display.
#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "model/project.h"
#include "platform/twips.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"

inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }

namespace vemo::testing {
namespace {

// Waits, handling events, until done holds or five seconds have passed; the window manager
// frames and moves the windows in its own time.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 5000) return false;
    QTest::qWait(20);
  }
  QTest::qWait(100);  // and lets a last move arrive
  return done();
}

bool Framed(const QWidget* w) { return w->frameGeometry() != w->geometry(); }

class Placement : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(gTwipsPerPixelX, 15) << "the display must have 96 dots per inch";
    expect_frames = qEnvironmentVariableIsSet("VEMO_EXPECT_FRAMES");
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    gCurFile = {dir.path(), "p.vem"};
    ASSERT_TRUE(SaveProject());
    window.reset();
    Start(dir.File("p.vem"));
    ASSERT_TRUE(window->PictureWindow()->isVisible());
    if (expect_frames) {
      ASSERT_TRUE(WaitFor([&] { return Framed(window.get()); }))
          << "the window manager did not frame the main window";
    }
    QTest::qWait(100);  // start-up settles: the places measured once the main window is shown
  }
  // The place of a frame that stands to the right of the main window's frame, level with it.
  QPoint BesideMain() const {
    const QRect outer = window->frameGeometry();
    return {outer.left() + outer.width(), outer.top()};
  }

  bool expect_frames = false;
};

TEST_F(Placement, ThePictureWindowStandsBesideTheMainWindowsFrame) {
  frmPicture* picture = window->PictureWindow();
  EXPECT_TRUE(WaitFor([&] {
    return (!expect_frames || Framed(picture)) &&
           picture->frameGeometry().topLeft() == BesideMain();
  }));
  EXPECT_EQ(picture->frameGeometry().topLeft(), BesideMain());
  EXPECT_FALSE(picture->frameGeometry().intersects(window->frameGeometry()))
      << "main " << ::testing::PrintToString(window->frameGeometry()) << ", picture "
      << ::testing::PrintToString(picture->frameGeometry());
  EXPECT_EQ(expect_frames, Framed(picture));
}

TEST_F(Placement, AtStartUpTheKeyboardIsTheMainWindows) {
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window.get(); }))
      << "active: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                       : std::string("none"));
}

TEST_F(Placement, AfterItsCloseBoxThePictureWindowComesBackAtItsDesignPlace) {
  window->PictureWindow()->close();  // the close box destroys it
  DeletePendingWindows();
  Pick(window->cmbScene, 0);
  frmPicture* picture = window->PictureWindow();
  ASSERT_TRUE(picture->isVisible());
  const QPoint design = TwipsRect(4515, 675, 0, 0).topLeft();
  EXPECT_TRUE(WaitFor([&] {
    return (!expect_frames || Framed(picture)) && picture->frameGeometry().topLeft() == design;
  }));
  EXPECT_EQ(picture->frameGeometry().topLeft(), design);
}

TEST_F(Placement, TheMaterialsWindowStaysClearOfTheMainWindowsFrame) {
  window->cmdSozai->click();
  frmSozai* sozai = frmSozai::Current();
  ASSERT_NE(sozai, nullptr);
  const QPoint home = TwipsRect(120, 7140, 0, 0).topLeft();
  // Below the main window's frame: its own place (120, 7140 twips) overlaps it by the menu bar
  // alone.
  auto expected = [&] {
    const QRect outer = window->frameGeometry();
    return QPoint(home.x(), std::max(home.y(), outer.top() + outer.height()));
  };
  EXPECT_TRUE(WaitFor([&] {
    return (!expect_frames || Framed(sozai)) && sozai->frameGeometry().topLeft() == expected();
  }));
  EXPECT_EQ(sozai->frameGeometry().topLeft(), expected());
  EXPECT_FALSE(sozai->frameGeometry().intersects(window->frameGeometry()))
      << "main " << ::testing::PrintToString(window->frameGeometry()) << ", materials "
      << ::testing::PrintToString(sozai->frameGeometry());
  EXPECT_EQ(expect_frames, Framed(sozai));
}

// Run on a small screen too (1024 x 600): every window of the editor, opened from the menus,
// stands whole on the screen, frame included, and so do the materials window's cells and bar.
TEST_F(Placement, EveryWindowStandsWithinTheScreen) {
  const QRect screen = window->screen()->availableGeometry();
  auto within = [&](const QWidget* w) {
    return (!expect_frames || Framed(w)) && screen.contains(w->frameGeometry());
  };
  auto report = [&](const QWidget* w) {
    return w->objectName().toStdString() + " " + ::testing::PrintToString(w->frameGeometry()) +
           " on " + ::testing::PrintToString(screen);
  };
  // Five materials: more than one row of cells, so the scroll bar shows.
  frmFolder::Instance()->dirFolder->setPath(QString::fromStdString(dir.path()));
  for (QMenu* menu : {window->mnView, window->mnHelp})
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->isEnabled() && action != window->mnPlayHere)
        action->trigger();
  std::vector<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->objectName().isEmpty()) shown.push_back(w);
  EXPECT_GE(shown.size(), 7u) << "main, picture, materials, settings, play, map, about";
  for (QWidget* w : shown) {
    EXPECT_TRUE(WaitFor([&] { return within(w); })) << report(w);
  }

  frmSozai* sozai = frmSozai::Current();
  ASSERT_NE(sozai, nullptr);
  EXPECT_FALSE(sozai->frameGeometry().intersects(window->frameGeometry()))
      << "the main window's drop targets stay clear: " << report(sozai);
  EXPECT_TRUE(WaitFor([&] { return sozai->hscWork->isVisible(); }))
      << "five materials are more than one row of cells";
  std::vector<QWidget*> parts{sozai->hscWork};
  for (QWidget* cell : sozai->ImgObject)
    if (cell->isVisible()) parts.push_back(cell);
  EXPECT_GE(parts.size(), 2u);
  for (QWidget* part : parts) {
    const QRect global(part->mapToGlobal(QPoint(0, 0)), part->size());
    EXPECT_TRUE(screen.contains(global))
        << part->objectName().toStdString() << " " << ::testing::PrintToString(global);
  }

  // The modal dialogs, each seen from inside its own event loop.
  int dialogs = 0;
  auto check_modal = [&] {
    ++dialogs;
    QWidget* dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      dialog = QApplication::activeModalWidget();
      return dialog && within(dialog);
    })) << (dialog ? report(dialog) : std::string("no dialog"));
    if (dialog) dialog->close();
  };
  QTimer::singleShot(0, check_modal);
  sozai->cmdReference->click();
  gDirty = false;
  frmFile::SetRunnerForTesting([&](frmFile&) { check_modal(); });
  window->Open();
  EXPECT_EQ(dialogs, 2) << "the folder chooser and the open dialog";
}

}  // namespace
}  // namespace vemo::testing
