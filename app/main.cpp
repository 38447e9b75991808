// The editor. Until the main window exists it opens on the materials window.
#include <QApplication>
#include <QDir>
#include <QStringList>

#include "app/screenshots.h"
#include "forms/frmabout.h"
#include "forms/frmfold.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "platform/cp932.h"
#include "platform/qt/application.h"
#include "platform/qt/messagebox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  vemo::MessageBoxPrompts prompts;
  // The script generator waits while the settings dialog is open.
  prompts.settings_open = &vemo::frmSetting::BringToFrontIfOpen;
  vemo::SetPrompts(&prompts);

  // The start-up argument is every argument joined by blanks, a project file to open.
  QStringList args = app.arguments().mid(1);
  std::string path;
  if (!args.isEmpty() &&
      vemo::Utf8ToCp932(QDir::current().absoluteFilePath(args.join(' ')).toStdString(), &path)) {
    vemo::SplitPath(path);
    vemo::LoadProject();
  }

  vemo::frmSozai::ShowWindow();
  vemo::SaveScreenshotsWhenAsked();

  int status = app.exec();
  delete vemo::frmAbout::Current();
  vemo::frmSetting::DestroyInstance();
  delete vemo::frmSozai::Current();
  vemo::frmFolder::DestroyInstance();
  vemo::SetPrompts(nullptr);
  return status;
}
