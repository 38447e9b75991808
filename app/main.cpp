// The editor: vemo [FILE.vem]
#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/screenshots.h"
#include "base/cp932.h"
#include "base/textfile.h"
#include "forms/frmabout.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/project.h"
#include "platform/application.h"
#include "platform/messagebox.h"

int main(int argc, char** argv) {
  vemo::RemoveTemporaryFileOnSignals();
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  vemo::MessageBoxPrompts prompts;
  // The script generator waits while the settings dialog is open.
  prompts.settings_open = &vemo::frmSetting::BringToFrontIfOpen;
  vemo::SetPrompts(&prompts);

  // The start-up argument is every argument joined by blanks: the project file to open, made
  // absolute so that the script and the "." folders land next to it.
  // Resolved by the file system, as vemoc resolves its arguments; an unresolvable folder keeps
  // the plain absolute path, whose load then says what is wrong.
  QStringList args = app.arguments().mid(1);
  std::string startup;
  if (!args.isEmpty()) {
    std::string path, error;
    vemo::AbsoluteNativePath(args.join(' ').toStdString(), &path, &error);
    if (!vemo::Utf8ToCp932(path, &startup))
      vemo::Tell("このファイル名はシフトJISで表せないため、開けません。\n" + path,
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
