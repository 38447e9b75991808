// The editor. Until the main window exists it opens on the materials window.
#include <QApplication>

#include "app/screenshots.h"
#include "forms/frmfold.h"
#include "forms/frmsozai.h"
#include "platform/qt/application.h"
#include "platform/qt/messagebox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  vemo::MessageBoxPrompts prompts;
  vemo::SetPrompts(&prompts);

  vemo::frmSozai::ShowWindow();
  vemo::SaveScreenshotsWhenAsked();

  int status = app.exec();
  delete vemo::frmSozai::Current();
  vemo::frmFolder::DestroyInstance();
  vemo::SetPrompts(nullptr);
  return status;
}
