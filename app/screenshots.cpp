#include "app/screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "forms/frmabout.h"
#include "forms/frmfile.h"
#include "forms/frmfold.h"
#include "forms/frmpictu.h"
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
  frmAbout* about = frmAbout::ShowBox(frmSozai::Current());
  QTimer::singleShot(kSettleMs, [dir, setting, about] {
    Save(setting, dir);
    Save(about, dir);
    setting->reject();
    about->close();
    if (frmSozai* sozai = frmSozai::Current())
      SaveModal(dir, [sozai] { sozai->cmdReference->click(); });
    gFileMode = FILE_MODE_OPEN;
    SaveModal(dir, [] { frmFile::ShowModal(); });
    QApplication::quit();
  });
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
    SaveDialogs(dir);
  });
}

}  // namespace vemo
