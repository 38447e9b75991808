#include "forms/frmpublish.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;
#endif

#include "base/prompts.h"
#include "model/scenario.h"
#include "platform/folders.h"
#include "platform/module.h"
#include "platform/singlewindow.h"
#include "platform/texts.h"
#include "publish/module.h"
#include "script/generator.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

SingleWindow<frmPublish> gCurrent;
std::function<QString()> gChooser;
std::function<int(PublishFolderDialog*)> gDialogRunner;
std::function<int(QFileDialog*)> gFileDialogRunner;
std::function<int(PublishFormDialog*)> gFormDialogRunner;
QStringList gBrowser;
// The form and the lossy choice made last, which the next publishing starts with.
PublishForm gLastForm = PublishForm::Folder;
bool gLastLossy = false;

// The form and the lossy choice, or none when the dialog was cancelled.
bool ChooseForm(QWidget* parent, PublishForm* form, bool* lossy) {
  PublishFormDialog dialog(parent, gLastForm, gLastLossy);
  // Tests that answer only the later dialogs take the form this one starts with.
  if ((gChooser || gDialogRunner || gFileDialogRunner) && !gFormDialogRunner) {
    *form = dialog.Chosen();
    *lossy = dialog.Lossy();
    return true;
  }
  const int result = gFormDialogRunner ? gFormDialogRunner(&dialog) : dialog.exec();
  if (result != QDialog::Accepted) return false;
  *form = gLastForm = dialog.Chosen();
  *lossy = gLastLossy = dialog.Lossy();
  return true;
}

QString ChooseOut(QWidget* parent, PublishForm form) {
  if (gChooser) return gChooser();
  QString start;
  if (!gCurFile.Dir.empty()) start = Shown(gCurFile.Dir);
  if (form == PublishForm::Folder) {
    PublishFolderDialog dialog(parent, start);
    const int result = gDialogRunner ? gDialogRunner(&dialog) : dialog.exec();
    return result == QDialog::Accepted ? dialog.Chosen() : QString();
  }
  const bool zip = form == PublishForm::Zip;
  QFileDialog dialog(parent, Text("Webページの書き出し先のファイル"), start,
                     zip ? Text("zipファイル (*.zip)") : Text("HTMLファイル (*.html *.htm)"));
  dialog.setObjectName("dlgPublishFile");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(zip ? "zip" : "html");
  // The same dialog on every desktop, as the folder's.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const int result = gFileDialogRunner ? gFileDialogRunner(&dialog) : dialog.exec();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QDir::cleanPath(dialog.selectedFiles().front());
}

// What a waiter for the browser's opener reaches the user-interface thread through: the
// application may be gone by the time the opener ends.
struct BrowserLink {
  std::mutex mutex;
  QObject* home = nullptr;
};

BrowserLink& Link() {
  static auto* link = new BrowserLink;  // never destroyed: a waiter may outlive the statics
  return *link;
}

class BrowserHome : public QObject {
 public:
  using QObject::QObject;
  ~BrowserHome() override {
    std::lock_guard lock(Link().mutex);
    Link().home = nullptr;
  }
};

void CannotStartBrowser(const QString& page) {
  Tell(Tr("ブラウザを起動できませんでした。\n%1", {page.toStdString()}), GENERATOR_TITLE);
}

// Opens the page without a shell. The desktop's opener starts the browser, or fails when the
// desktop has none for the page; it may also wait for the browser to end, so it is waited for
// on a thread of its own, and only a failure soon after the start is said.
void OpenInBrowser(const QString& page) {
  const QByteArray url = QUrl::fromLocalFile(page).toEncoded();
#ifdef Q_OS_WIN
  if (!QDesktopServices::openUrl(QUrl::fromEncoded(url))) CannotStartBrowser(page);
#else
  std::vector<std::string> words;
  for (const QString& word : gBrowser.isEmpty() ? QStringList{"xdg-open"} : gBrowser)
    words.push_back(QFile::encodeName(word).toStdString());
  words.push_back(url.toStdString());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    CannotStartBrowser(page);
    return;
  }
  {
    std::lock_guard lock(Link().mutex);
    if (Link().home == nullptr) Link().home = new BrowserHome(QCoreApplication::instance());
  }
  // A thread of its own, not a worker's: it waits for the browser as long as the browser runs,
  // which would hold up whatever else the worker has to do.
  std::thread([child, page, started = std::chrono::steady_clock::now()] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (!failed || std::chrono::steady_clock::now() - started >
                       std::chrono::milliseconds(frmPublish::kBrowserStartMs))
      return;
    std::lock_guard lock(Link().mutex);
    if (Link().home != nullptr)
      QMetaObject::invokeMethod(
          Link().home, [page] { CannotStartBrowser(page); }, Qt::QueuedConnection);
  }).detach();
#endif
}

// Runs on the worker: the module is opened there too, so that loading the libraries behind it
// costs the user-interface thread nothing.
PublishReport PublishThroughModule(PublishRequest request, const std::string& font) {
  std::string error;
  const PublishModule* module = OpenModule<PublishModule>(&error);
  if (module == nullptr) {
    PublishReport report;
    report.ok = false;
    report.Say(Tr("Webページの書き出しに使うモジュールを開けません。\n%1", {error}),
               GENERATOR_TITLE);
    return report;
  }
  // One converter a job: each renders on a thread of its own.
  const int jobs = DefaultPublishJobs();
  std::vector<MediaConverter*> converters;
  for (int i = 0; i < jobs; ++i) converters.push_back(module->NewConverter(font));
  request.converter = converters[0];
  request.zip = module->ZipFolder;
  request.more_converters.assign(converters.begin() + 1, converters.end());
  PublishReport report = Publish(request);
  for (MediaConverter* converter : converters) module->DeleteConverter(converter);
  return report;
}

}  // namespace

void frmPublish::SetFolderChooserForTesting(std::function<QString()> chooser) {
  gChooser = std::move(chooser);
}

void frmPublish::SetFolderDialogRunnerForTesting(std::function<int(PublishFolderDialog*)> runner) {
  gDialogRunner = std::move(runner);
}

void frmPublish::SetFileDialogRunnerForTesting(std::function<int(QFileDialog*)> runner) {
  gFileDialogRunner = std::move(runner);
}

void frmPublish::SetFormDialogRunnerForTesting(std::function<int(PublishFormDialog*)> runner) {
  gFormDialogRunner = std::move(runner);
  gLastForm = PublishForm::Folder;
  gLastLossy = false;
}

PublishFormDialog::PublishFormDialog(QWidget* parent, PublishForm start, bool lossy)
    : QDialog(parent) {
  setObjectName("dlgPublishForm");
  setWindowTitle(Text("Webページとして書き出し"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("Webページを書き出す形を選んでください。"), this));
  struct Choice {
    PublishForm form;
    const char* name;
    const char* text;
  };
  static const Choice kChoices[] = {
      {PublishForm::Folder, "optFolder",
       VEMO_TR_NOOP("フォルダ（そのままWebサーバーに置けます）(&F)")},
      {PublishForm::SingleFile, "optSingleFile",
       VEMO_TR_NOOP("1つのHTMLファイル（画像と音も中に入ります）(&H)")},
      {PublishForm::Zip, "optZip",
       VEMO_TR_NOOP("zipファイル（index.htmlが最上位にあり、ゲームの投稿サイト向け）(&Z)")},
  };
  for (const Choice& c : kChoices) {
    auto* option = new QRadioButton(Text(c.text), this);
    option->setObjectName(c.name);
    option->setProperty("form", static_cast<int>(c.form));
    option->setChecked(c.form == start);
    layout->addWidget(option);
  }
  // Below the forms: it applies to each of them.
  auto* smaller = new QCheckBox(Text("画質・音質を落として小さくする（写真と長い音）(&L)"), this);
  smaller->setObjectName("chkLossy");
  smaller->setChecked(lossy);
  layout->addWidget(smaller);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Text("次へ"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Text("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

PublishForm PublishFormDialog::Chosen() const {
  for (const QRadioButton* option : findChildren<QRadioButton*>())
    if (option->isChecked()) return static_cast<PublishForm>(option->property("form").toInt());
  return PublishForm::Folder;
}

bool PublishFormDialog::Lossy() const {
  const auto* smaller = findChild<QCheckBox*>("chkLossy");
  return smaller != nullptr && smaller->isChecked();
}

void frmPublish::SetBrowserForTesting(QStringList command) { gBrowser = std::move(command); }

PublishFolderDialog::PublishFolderDialog(QWidget* parent, const QString& start)
    : QFileDialog(parent, Text("Webページの書き出し先のフォルダ"), start) {
  setObjectName("dlgPublishFolder");
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly);
  // A desktop's own dialog would never ask accept() about a folder that does not exist.
  setOption(QFileDialog::DontUseNativeDialog);
}

void PublishFolderDialog::accept() {
  typed_.clear();
  // The name as typed: the dialog's selection would be the existing folder it starts with.
  const auto* name = findChild<QLineEdit*>("fileNameEdit");
  const QString typed = name != nullptr ? name->text() : QString();
  if (!typed.isEmpty()) {
    const QFileInfo info(directory().absoluteFilePath(typed));
    // Nothing there, not even a link: a new folder, which publishing makes.
    if (!info.exists() && !info.isSymLink()) {
      typed_ = QDir::cleanPath(info.absoluteFilePath());
      QDialog::accept();
      return;
    }
  }
  QFileDialog::accept();
}

QString PublishFolderDialog::Chosen() const {
  if (result() != QDialog::Accepted) return {};
  if (!typed_.isEmpty()) return typed_;
  const QStringList chosen = selectedFiles();
  return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.front());
}

frmPublish* frmPublish::Current() { return gCurrent.Get(); }

void frmPublish::Start(QWidget* parent) {
  if (gCurrent.Get()) {
    gCurrent.BringToFrontIfShown();
    return;
  }
  if (gScenes[1].Picture.Name.empty()) {
    Tell(Tr(NO_START_PICTURE_TEXT), GENERATOR_TITLE);
    return;
  }
  PublishRequest request;
  if (!ChooseForm(parent, &request.form, &request.lossy)) return;
  const QString shown = ChooseOut(parent, request.form);
  if (shown.isEmpty()) return;
  if (!ModelName(QDir::cleanPath(shown), &request.folder)) {
    Tell(request.form == PublishForm::Folder
             ? Tr("Webページの書き出し先のフォルダ名を扱えません。\n%1", {shown.toStdString()})
             : Tr("Webページの書き出し先のファイル名を扱えません。\n%1", {shown.toStdString()}),
         GENERATOR_TITLE);
    return;
  }
  request.scenes = gScenes;
  request.settings = gSettings;
  request.twips_x = gTwipsPerPixelX;
  request.twips_y = gTwipsPerPixelY;
  request.cache_folder = PublishCacheFolder();
  gCurrent.Adopt(new frmPublish(parent, std::move(request), shown));
}

frmPublish::frmPublish(QWidget* parent, PublishRequest request, QString shown_out)
    : QProgressDialog(Text("Webページを書き出しています..."), Text("キャンセル"), 0, 1, parent),
      form_(request.form),
      shown_out_(std::move(shown_out)) {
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
  request.progress = [self, this](int done, int total, const std::string&) {
    QMetaObject::invokeMethod(
        this,
        [self, done, total] {
          if (!self) return;
          self->setMaximum(total);
          self->setValue(done);
        },
        Qt::QueuedConnection);
  };
  worker_.Post([this, request = std::move(request), font = FindSoundFont()]() mutable {
    PublishReport report = PublishThroughModule(std::move(request), font);
    // Dropped by Qt when the dialog is gone by then.
    QMetaObject::invokeMethod(
        this, [this, report = std::move(report)]() mutable { Finish(std::move(report)); },
        Qt::QueuedConnection);
  });
}

frmPublish::~frmPublish() {
  cancel_ = true;
  worker_.Stop(-1);
}

void frmPublish::Finish(PublishReport report) {
  worker_.WaitIdle(-1);
  // Out of the way of the messages; the close at the end destroys the dialog.
  hide();
  if (!report.cancelled) {
    Show(report.messages);
    if (report.ok && form_ == PublishForm::Zip) {
      // A zip is for a game host: no browser opens it as a page.
      Tell(Tr("Webページをzipに書き出しました。\n%1", {shown_out_.toStdString()}), GENERATOR_TITLE,
           Icon::Information);
    } else if (report.ok) {
      Message ask{
          Tr("Webページを書き出しました。ブラウザで開きますか？\n%1", {shown_out_.toStdString()}),
          GENERATOR_TITLE, Icon::Question, Buttons::YesNo};
      const QString page =
          form_ == PublishForm::Folder ? QDir(shown_out_).filePath("index.html") : shown_out_;
      if (CurrentPrompts().Ask(ask) == Answer::Yes)
        OpenInBrowser(QFileInfo(page).absoluteFilePath());
    }
  }
  setAttribute(Qt::WA_DeleteOnClose);
  close();
}

}  // namespace vemo
