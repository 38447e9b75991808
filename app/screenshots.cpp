#include "app/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "forms/frmfold.h"
#include "forms/frmpictu.h"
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

}  // namespace

void SaveScreenshotsWhenAsked() {
  const QString dir = qEnvironmentVariable("VEMO_SCREENSHOTS");
  if (dir.isEmpty()) return;
  // A loaded scenario: its first scene in the picture window, with zone 1 being edited.
  if (!gScenes[1].Picture.Name.empty()) {
    gCurScene = 1;
    gCurZone = 1;
    auto* picture = new FrmPicture;
    picture->show();
    picture->activateWindow();
  }
  QTimer::singleShot(kSettleMs, [dir] {
    SaveOpenWindows(dir);
    frmSozai* sozai = frmSozai::Current();
    if (!sozai) {
      QApplication::quit();
      return;
    }
    // The chooser is modal: its pictures are taken from inside its own event loop.
    QTimer::singleShot(kSettleMs, [dir] {
      Save(frmFolder::Instance(), dir);
      frmFolder::Instance()->reject();
      QApplication::quit();
    });
    sozai->cmdReference->click();
  });
}

}  // namespace vemo
