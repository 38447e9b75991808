#include "app/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include <QRadioButton>
#include <QGroupBox>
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
  // The materials window, and in the picture window the first click zone being edited.
  frmSozai::ShowWindow();
  if (frmMain* main = MainWindow(); main && main->fraCondition->isVisible()) {
    main->optCondition[1]->click();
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
