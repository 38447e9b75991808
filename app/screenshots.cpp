#include "app/screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "forms/frmabout.h"
#include "forms/frmfile.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmmap.h"
#include "forms/frmprob.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/scenario.h"

namespace vemo {

namespace {

// Long enough for the window system to map and draw the windows.
constexpr int kSettleMs = 700;

void Save(QWidget* window, const QString& dir) {
  QString path = QDir(dir).filePath(window->objectName() + ".png");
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
  frmProblems* problems = frmProblems::ShowWindow();
  QTimer::singleShot(kSettleMs, [dir, setting, about, map, problems] {
    Save(setting, dir);
    Save(about, dir);
    Save(map, dir);
    Save(problems, dir);
    map->close();
    problems->close();
    setting->reject();
    about->close();
    if (frmSozai* sozai = frmSozai::Current())
      SaveModal(dir, [sozai] { sozai->cmdReference->click(); });
    gFileMode = FILE_MODE_OPEN;
    SaveModal(dir, [] { frmFile::ShowModal(); });
    QCoreApplication::exit(0);  // ends without asking the windows to close
  });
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
  if (frmMain* main = MainWindow(); main && main->fraCondition->isVisible()) {
    main->optCondition[1]->click();
  }
  QTimer::singleShot(kSettleMs, [dir] {
    SaveOpenWindows(dir);
    SaveDesktop(dir);
    SaveDialogs(dir);
  });
}

}  // namespace vemo
