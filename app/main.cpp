// The editor: vemo [FILE.vem]
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>

#include "app/screenshots.h"
#include "base/cp932.h"
#include "forms/frmabout.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/project.h"
#include "platform/application.h"
#include "platform/messagebox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  vemo::MessageBoxPrompts prompts;
  // The script generator waits while the settings dialog is open.
  prompts.settings_open = &vemo::frmSetting::BringToFrontIfOpen;
  vemo::SetPrompts(&prompts);

  // The start-up argument is every argument joined by blanks: the project file to open, made
  // absolute so that the script and the "." folders land next to it.
  QStringList args = app.arguments().mid(1);
  std::string startup;
  if (!args.isEmpty()) {
    QString path = QDir::current().absoluteFilePath(args.join(' '));
    if (!vemo::Utf8ToCp932(path.toStdString(), &startup))
      vemo::Tell("このファイル名はシフトJISで表せないため、開けません。\n" + path.toStdString(),
                 vemo::VEMO_TITLE);
  }

  int status;
  {
    vemo::frmMain main_window;
    main_window.Load(startup);
    main_window.show();
    vemo::SaveScreenshotsWhenAsked();
    // For start-up timings: end as soon as the windows are shown and the events handled.
    if (qEnvironmentVariableIsSet("VEMO_QUIT_WHEN_IDLE"))
      QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    status = app.exec();
    delete vemo::frmAbout::Current();
    vemo::frmSetting::DestroyInstance();
    delete vemo::frmSozai::Current();
    vemo::frmFolder::DestroyInstance();
  }
  vemo::SetPrompts(nullptr);
  return status;
}
