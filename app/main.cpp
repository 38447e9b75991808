// The editor: vemo [--] [FILE.vem]
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/screenshots.h"
#include "base/textfile.h"
#include "forms/frmabout.h"
#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "forms/frmmap.h"
#include "forms/frmprob.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/project.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "platform/recoverykeeper.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const vemo::EditorCommand early = vemo::ReadEarlyOptions(args);
  if (early.kind == vemo::EditorCommand::Help) {
    std::fputs(vemo::kEditorUsage, stdout);
    return 0;
  }
  if (early.kind == vemo::EditorCommand::Version) {
    std::printf("vemo %s\n", VEMO_VERSION);
    return 0;
  }
  // Qt aborts without a display; say why instead. A platform named by -platform or
  // QT_QPA_PLATFORM other than X11 or Wayland (offscreen, vnc) needs none.
  {
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    std::string platform = set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc && std::string(argv[i]) != "--"; ++i)
      if (std::string(argv[i]) == "-platform" || std::string(argv[i]) == "--platform")
        platform = argv[i + 1];
    if ((platform.empty() || platform.starts_with("xcb") || platform.starts_with("wayland")) &&
        !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
      std::fputs("vemo: no graphical session (DISPLAY or WAYLAND_DISPLAY)\n", stderr);
      return 2;
    }
  }
  // Qt takes its own options from the words before "--"; those after it are the file name's.
  std::vector<char*> qt_argv{argv[0]};
  std::vector<std::string> after_dashes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      after_dashes.assign(argv + i + 1, argv + argc);
      break;
    }
    qt_argv.push_back(argv[i]);
  }
  int qt_argc = static_cast<int>(qt_argv.size());
  qt_argv.push_back(nullptr);

  vemo::RemoveTemporaryFileOnSignals();
  QApplication app(qt_argc, qt_argv.data());
  const vemo::EditorCommand command = vemo::ReadStartupWords(
      std::vector<std::string>(qt_argv.begin() + 1, qt_argv.begin() + qt_argc), after_dashes);
  if (command.kind == vemo::EditorCommand::UnknownOption) {
    std::fprintf(stderr,
                 "vemo: unknown option: %s (a file name that starts with \"-\" goes after --)\n%s",
                 command.text.c_str(), vemo::kEditorUsage);
    return 2;
  }
  vemo::SetUpApplication(app);
  vemo::MessageBoxPrompts prompts;
  vemo::SetPrompts(&prompts);

  // The start-up argument is every word of the file name joined by blanks, as the system gives
  // them (CP932 bytes of old names included), made absolute so that the script and the "."
  // folders land next to it.
  const std::string startup = vemo::StartupPath(command.text);

  int status;
  {
    // Unsaved work is copied to disk while the editor runs; a normal end removes the copy.
    vemo::RecoveryKeeper recovery(vemo::RecoveryFolder());
    recovery.CatchEndSignals();
    vemo::frmMain main_window;
    main_window.UseRecovery(&recovery);
    main_window.Load(startup);
    main_window.show();
    main_window.OfferRecovery(startup);
    // The keyboard is the main window's after start-up, also once a question asked then is
    // answered: a copy brought back shows its scene as an opened project does, which gives the
    // keyboard to the picture window.
    main_window.activateWindow();
    vemo::SaveScreenshotsWhenAsked();
    // For start-up timings: end as soon as the windows are shown and the events handled.
    // The picture window comes after the first paint, its picture after that: both count.
    if (qEnvironmentVariableIsSet("VEMO_QUIT_WHEN_IDLE")) {
      auto* idle = new QTimer(&app);
      QObject::connect(idle, &QTimer::timeout, &app, [&main_window, idle] {
        if (!main_window.StartupDone()) return;
        idle->stop();
        vemo::TellReady();
        QCoreApplication::exit(0);
      });
      idle->start(0);
    }
    status = app.exec();
    // The recent lists are not waited for: a write cut short by the end leaves the old file whole
    // (each is replaced by a rename), and the end is not held up by a disk flush.
    recovery.EndNormally();
    delete vemo::frmAbout::Current();
    vemo::frmSetting::DestroyInstance();
    delete vemo::frmSozai::Current();
    delete vemo::frmMap::Current();
    delete vemo::frmProblems::Current();
    vemo::frmFolder::DestroyInstance();
  }
  vemo::SetPrompts(nullptr);
  return status;
}
