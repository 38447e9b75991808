#include "platform/launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include "base/prompts.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/texts.h"

namespace vemo {

namespace {

std::function<bool(Program, const QString&)> gLauncher;

bool Start(Program program, const QString& path) {
#ifdef Q_OS_WIN
  // The path is one argument of its own: nothing in it can change what is run.
  if (program == Program::Paint)
    return QProcess::startDetached("mspaint.exe", {QDir::toNativeSeparators(path)});
#else
  (void)program;
#endif
  // Spelt from the native name, which may be CP932 bytes that the text of path cannot give.
  return QDesktopServices::openUrl(QUrl::fromEncoded(
      "file://" + QByteArray::fromStdString(NativeName(path)).toPercentEncoding("/")));
}

}  // namespace

bool OpenInProgram(Program program, const QString& path) {
  bool started =
      IsNativeFile(path) && (gLauncher ? gLauncher(program, path) : Start(program, path));
  if (!started)
    Tell(Text("ファイルを開くプログラムを起動できませんでした。\n%1", {path}).toStdString(),
         kMessageTitle);
  return started;
}

void SetLauncherForTesting(std::function<bool(Program, const QString&)> runner) {
  gLauncher = std::move(runner);
}

}  // namespace vemo
