#include "app/screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "edit/edit.h"
#include "forms/frmabout.h"
#include "forms/frmfile.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmmap.h"
#include "forms/frmpictu.h"
#include "forms/frmplay.h"
#include "forms/frmprob.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/scenario.h"

namespace vemo {

namespace {

// Long enough for the window system to map and draw the windows.
constexpr int kSettleMs = 700;

void Save(QWidget* window, const QString& dir, const QString& name = {}) {
  QString path = QDir(dir).filePath((name.isEmpty() ? window->objectName() : name) + ".png");
  if (window->grab().save(path))
    std::printf("%s\n", qPrintable(path));
  else
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void SaveOpenWindows(const QString& dir) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && !window->objectName().isEmpty()) Save(window, dir);
}

// The editor as the author sees it: every open window at its place on one picture.
void SaveDesktop(const QString& dir) {
  QRect area;
  QList<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && !window->objectName().isEmpty()) {
      windows << window;
      area |= window->geometry();
    }
  if (windows.isEmpty()) return;
  // An open menu over the windows it belongs to.
  std::stable_partition(windows.begin(), windows.end(),
                        [](QWidget* w) { return w->windowType() != Qt::Popup; });
  QImage desktop(area.size() + QSize(16, 16), QImage::Format_RGB32);
  desktop.fill(QColor(0, 128, 128));
  QPainter painter(&desktop);
  for (QWidget* window : windows)
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft() + QPoint(8, 8),
                       window->grab());
  painter.end();
  QString path = QDir(dir).filePath("editor.png");
  if (desktop.save(path)) std::printf("%s\n", qPrintable(path));

  // The screen itself, with the window manager's frames where there is one: the places as they
  // stand, measured on the outer windows.
  QRect frames;
  for (QWidget* window : windows) frames |= window->frameGeometry();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || frames.isEmpty()) return;
  frames.adjust(-8, -8, 8, 8);
  QString screen_path = QDir(dir).filePath("screen.png");
  if (screen->grabWindow(0, frames.x(), frames.y(), frames.width(), frames.height())
          .save(screen_path))
    std::printf("%s\n", qPrintable(screen_path));
}

// A modal dialog is taken from inside its own event loop and then cancelled; open returns once
// it is closed.
void SaveModal(const QString& dir, const std::function<void()>& open) {
  QTimer::singleShot(kSettleMs, [dir] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      Save(dialog, dir);
      dialog->reject();
    }
  });
  open();
}

// The dialogs, one after the other, each on its own picture.
void SaveDialogs(const QString& dir) {
  frmSetting* setting = frmSetting::ShowDialog();
  frmAbout* about = frmAbout::ShowBox(MainWindow());
  frmMap* map = frmMap::ShowWindow();
  QTimer::singleShot(kSettleMs, [dir, setting, about, map] {
    Save(setting, dir);
    Save(about, dir);
    Save(map, dir);
    map->close();
    setting->reject();
    about->close();
    // The test play from scene 1, where the picture window is, with its click zones shown (Z).
    QPointer<frmPlay> play;
    if (frmMain* main = MainWindow()) {
      main->TestPlay(1);
      play = frmPlay::Current();
    }
    if (play) {
      QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
      QApplication::sendEvent(play, &z);
    }
    QTimer::singleShot(kSettleMs, [dir, play] {
      if (play) {
        Save(play, dir);
        play->close();
      }
      // The map again, with what that play reached marked.
      frmMap* played = frmMap::ShowWindow();
      QTimer::singleShot(kSettleMs, [dir, played] {
        Save(played, dir, "frmMapPlayed");
        played->close();
        // The list of problems, after two edits that the sample is spared: scene 3's timer jumps
        // to the empty scene 9, and scene 5 plays a MIDI file that is not there.
        Edit("screenshot", EditScope::Scene(3),
             [](const Editing& e) { Scenes(e)[3].Zones[ZONE_TIMER].Jump = 9; });
        Edit("screenshot", EditScope::Scene(5), [](const Editing& e) {
          Scenes(e)[5].Zones[ZONE_ON_ENTRY].Material.Name = "lost.mid";
        });
        frmProblems* problems = frmProblems::ShowWindow();
        QTimer::singleShot(kSettleMs, [dir, problems] {
          Save(problems, dir);
          problems->close();
          if (frmSozai* sozai = frmSozai::Current())
            SaveModal(dir, [sozai] { sozai->cmdReference->click(); });
          gFileMode = FILE_MODE_OPEN;
          SaveModal(dir, [] { frmFile::ShowModal(); });
          QCoreApplication::exit(0);  // ends without asking the windows to close
        });
      });
    });
  });
}

// The edit menu open, as the author opens it, on the windows' picture. A window that the window
// system activates meanwhile closes it: it is opened again, a few times at most.
void OpenEditMenu(frmMain* main, int tries, const std::function<void()>& then) {
  if (!main || main->mnEdit->isVisible() || tries == 0) {
    then();
    return;
  }
  main->menuBar()->setActiveAction(main->mnEdit->menuAction());
  QTimer::singleShot(kSettleMs, [main, tries, then] { OpenEditMenu(main, tries - 1, then); });
}

}  // namespace

void SaveScreenshotsWhenAsked() {
  const QString dir = qEnvironmentVariable("VEMO_SCREENSHOTS");
  if (dir.isEmpty()) return;
  // The materials window, and in the picture window the first click zone being edited.
  if (frmMain* main = MainWindow())
    main->cmdSozai->click();  // placed as the author's click places it
  else
    frmSozai::ShowWindow();
  frmMain* main = MainWindow();
  if (main && main->fraCondition->isVisible()) main->optCondition[1]->click();
  QTimer::singleShot(kSettleMs, [dir, main] {
    if (main && main->PictureWindow()->isVisible()) {
      // One step for the edit menu to name: the zone dragged by its border a pixel to the right.
      frmPicture* picture = main->PictureWindow();
      const Zone& zone = gScenes[gCurScene].Zones[gCurZone];
      const double y = zone.Y1 + (zone.Y2 - zone.Y1) / 4.0;
      picture->PictureMouseDown(Qt::LeftButton, zone.X1, y);
      picture->PictureMouseMove(zone.X1 + gTwipsPerPixelX, y);
      picture->PictureMouseUp(Qt::LeftButton);
    }
    OpenEditMenu(main, 5, [dir, main] {
      SaveOpenWindows(dir);
      SaveDesktop(dir);
      if (main) main->mnEdit->hide();
      SaveDialogs(dir);
    });
  });
}

}  // namespace vemo
