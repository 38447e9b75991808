#include "forms/frmpublish.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <vector>

#include "base/prompts.h"
#include "model/scenario.h"
#include "platform/folders.h"
#include "platform/module.h"
#include "platform/texts.h"
#include "publish/module.h"
#include "script/generator.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

QPointer<frmPublish> gCurrent;
std::function<QString()> gChooser;
std::function<bool(const QUrl&)> gBrowser;

QString ChooseFolder(QWidget* parent) {
  if (gChooser) return gChooser();
  QString start;
  if (!gCurFile.Dir.empty()) start = Shown(gCurFile.Dir);
  return QFileDialog::getExistingDirectory(parent, Text("Webページの書き出し先のフォルダ"), start);
}

// Runs on the worker: the module is opened there too, so that loading the libraries behind it
// costs the user-interface thread nothing.
PublishReport PublishThroughModule(PublishRequest request, const std::string& font) {
  std::string error;
  const PublishModule* module = OpenModule<PublishModule>(&error);
  if (module == nullptr) {
    PublishReport report;
    report.ok = false;
    report.Say("Webページの書き出しに使うモジュールを開けません。\n" + error, GENERATOR_TITLE);
    return report;
  }
  // One converter a job: each renders on a thread of its own.
  const int jobs = DefaultPublishJobs();
  std::vector<MediaConverter*> converters;
  for (int i = 0; i < jobs; ++i) converters.push_back(module->NewConverter(font));
  request.converter = converters[0];
  request.more_converters.assign(converters.begin() + 1, converters.end());
  PublishReport report = Publish(request);
  for (MediaConverter* converter : converters) module->DeleteConverter(converter);
  return report;
}

}  // namespace

void frmPublish::SetFolderChooserForTesting(std::function<QString()> chooser) {
  gChooser = std::move(chooser);
}

void frmPublish::SetBrowserForTesting(std::function<bool(const QUrl&)> browser) {
  gBrowser = std::move(browser);
}

frmPublish* frmPublish::Current() { return gCurrent.data(); }

void frmPublish::Start(QWidget* parent) {
  if (gCurrent) {
    gCurrent->raise();
    gCurrent->activateWindow();
    return;
  }
  if (gScenes[1].Picture.Name.empty()) {
    Tell(NO_START_PICTURE_TEXT, GENERATOR_TITLE);
    return;
  }
  const QString shown = ChooseFolder(parent);
  if (shown.isEmpty()) return;
  PublishRequest request;
  if (!ModelName(QDir::cleanPath(shown), &request.folder)) {
    Tell("Webページの書き出し先のフォルダ名を扱えません。\n" + shown.toStdString(),
         GENERATOR_TITLE);
    return;
  }
  request.scenes = gScenes;
  request.settings = gSettings;
  request.twips_x = gTwipsPerPixelX;
  request.twips_y = gTwipsPerPixelY;
  request.cache_folder = PublishCacheFolder();
  gCurrent = new frmPublish(parent, std::move(request), shown);
}

frmPublish::frmPublish(QWidget* parent, PublishRequest request, QString shown_folder)
    : QProgressDialog(Text("Webページを書き出しています..."), Text("キャンセル"), 0, 1, parent),
      shown_folder_(std::move(shown_folder)) {
  setObjectName("frmPublish");
  setWindowTitle(Text(GENERATOR_TITLE));
  setWindowModality(Qt::ApplicationModal);
  setAutoClose(false);
  setAutoReset(false);
  setMinimumDuration(0);
  setValue(0);
  connect(this, &QProgressDialog::canceled, this, [this] {
    cancel_ = true;
    setLabelText(Text("キャンセルしています..."));
  });
  show();
  request.cancel = &cancel_;
  QPointer<frmPublish> self(this);
  request.progress = [self, this](int done, int total) {
    QMetaObject::invokeMethod(
        this,
        [self, done, total] {
          if (!self) return;
          self->setMaximum(total);
          self->setValue(done);
        },
        Qt::QueuedConnection);
  };
  worker_ = std::thread([this, request = std::move(request), font = FindSoundFont()]() mutable {
    PublishReport report = PublishThroughModule(std::move(request), font);
    // Dropped by Qt when the dialog is gone by then.
    QMetaObject::invokeMethod(
        this, [this, report = std::move(report)]() mutable { Finish(std::move(report)); },
        Qt::QueuedConnection);
  });
}

frmPublish::~frmPublish() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void frmPublish::Finish(PublishReport report) {
  if (worker_.joinable()) worker_.join();
  hide();
  if (!report.cancelled) {
    Show(report.messages);
    if (report.ok) {
      Message ask{
          "Webページを書き出しました。ブラウザで開きますか？\n" + shown_folder_.toStdString(),
          GENERATOR_TITLE, Icon::Question, Buttons::YesNo};
      if (CurrentPrompts().Ask(ask) == Answer::Yes) {
        const QUrl page = QUrl::fromLocalFile(QDir(shown_folder_).filePath("index.html"));
        if (!(gBrowser ? gBrowser(page) : QDesktopServices::openUrl(page)))
          Tell("ブラウザを起動できませんでした。\n" + page.toLocalFile().toStdString(),
               GENERATOR_TITLE);
      }
    }
  }
  deleteLater();
}

}  // namespace vemo
