#include "forms/frmfile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "base/prompts.h"
#include "base/textfile.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/textinput.h"
#include "platform/texts.h"
#include "platform/twips.h"

namespace vemo {

namespace {

std::function<void(frmFile&)> gRunner;

const struct {
  const char* text;
  const char* pattern;
} kTypes[] = {
    {VEMO_TR_NOOP("Vemoﾌｧｲﾙ (*.vem)"), "*.vem"},
    {VEMO_TR_NOOP("すべてのﾌｧｲﾙ(*.*)"), "*.*"},
};

}  // namespace

void frmFile::ShowModal(QWidget* parent) {
  // Whatever ends the dialog, only OK counts as a choice.
  gFileCancelled = true;
  frmFile dialog(parent);
  if (gRunner) {
    dialog.show();
    gRunner(dialog);
    if (dialog.isVisible()) dialog.reject();
    return;
  }
  dialog.exec();
}

void frmFile::SetRunnerForTesting(std::function<void(frmFile&)> runner) {
  gRunner = std::move(runner);
}

frmFile::frmFile(QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(this, "frmFile",
                   gFileMode == FILE_MODE_OPEN ? Text("ファイルを開く") : Text("ファイルの保存"),
                   525, 1560, 7935, 4515);
  setModal(true);
  Line1 = MakeLines(this, "Line1", EdgeLines(0, 0, 7920, 4500));

  Label1 = MakeLabel(this, "Label1", Text("ファイル名"));
  PlaceTwips(Label1, 300, 180, 2595, 375);
  txtFile = new QLineEdit(this);
  txtFile->setObjectName("txtFile");
  GuardStorableText(txtFile, Text("ファイル名"));
  PlaceTwips(txtFile, 300, 540, 2595, 405);
  filFile = Place(new FileList(this), "filFile", 300, 1020, 2595, 2190);
  Label2 = MakeLabel(this, "Label2", Text("ファイルの種類"));
  PlaceTwips(Label2, 240, 3420, 2655, 375);
  cmbType = Place(new QComboBox(this), "cmbType", 240, 3780, 2655, 390);
  Label3 = MakeLabel(this, "Label3", Text("フォルダ"));
  PlaceTwips(Label3, 3300, 180, 2655, 375);
  lblDir = MakePathLabel(this, "lblDir");
  PlaceTwips(lblDir, 3300, 540, 2655, 375);
  dirDir = Place(new DirList(this), "dirDir", 3300, 1020, 2655, 2130);
  Label4 = MakeLabel(this, "Label4", Text("ドライブ:"));
  PlaceTwips(Label4, 3360, 3420, 2715, 375);
  drvDrive = Place(new DriveList(this), "drvDrive", 3300, 3780, 2655, 390);
  cmdOk = Place(new QPushButton("OK", this), "cmdOk", 6120, 180, 1635, 495);
  // Enter presses the button that has the focus, and OK from anywhere else.
  cmdOk->setDefault(true);
  cmdCancel = Place(new QPushButton(Text("ｷｬﾝｾﾙ"), this), "cmdCancel", 6120, 780, 1635, 495);

  setTabOrder(txtFile, filFile);
  setTabOrder(filFile, cmbType);
  setTabOrder(cmbType, dirDir);
  setTabOrder(dirDir, drvDrive);
  setTabOrder(drvDrive, cmdOk);
  setTabOrder(cmdOk, cmdCancel);

  for (const auto& type : kTypes) cmbType->addItem(Text(type.text));
  cmbType->setCurrentIndex(0);
  OnTypeChosen(0);
  // The lists open at the folder of the project being edited, an untitled one's at the
  // process's current folder, which the last dialog left where it was.
  QString start = CurrentFolder();
  std::string native;
  std::error_code error;
  if (!gCurFile.Dir.empty() && NativePath(gCurFile.Dir, &native) &&
      std::filesystem::is_directory(native, error))
    start = ShownName(native);
  drvDrive->setDrive(start);
  if (!dirDir->setPath(start)) dirDir->setPath(drvDrive->drive());
  OnFolderChanged(dirDir->path());
  txtFile->setFocus();

  connect(cmbType, &QComboBox::activated, this, &frmFile::OnTypeChosen);
  connect(drvDrive, &DriveList::driveChanged, this, &frmFile::OnDriveChanged);
  connect(dirDir, &DirList::pathChanged, this, &frmFile::OnFolderChanged);
  connect(filFile, &FileList::entryClicked, this,
          [this](const QString& name) { PutListedName(name); });
  // Moving in the list with the keys chooses as a click does; a list the program refills does not.
  connect(filFile, &FileList::currentEntryChanged, this, [this](const QString& name) {
    if (filFile->hasFocus()) PutListedName(name);
  });
  connect(filFile, &FileList::entryDoubleClicked, this, [this](const QString& name) {
    PutListedName(name);
    OnOk();
  });
  connect(txtFile, &QLineEdit::textEdited, this, [this] { listed_.clear(); });
  connect(cmdOk, &QPushButton::clicked, this, &frmFile::OnOk);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFile::reject);
}

void frmFile::OnTypeChosen(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTypes))) return;
  txtFile->setText(kTypes[index].pattern);
  filFile->setPattern(kTypes[index].pattern);
}

void frmFile::OnDriveChanged(const QString& drive) { OpenChosenDrive(drvDrive, dirDir, drive); }

void frmFile::OnFolderChanged(const QString& path) {
  if (path == dirDir->path())
    filFile->setListing(path, dirDir->files());
  else
    filFile->setPath(path);
  lblDir->setText(path);
  // So that the next dialog opens here.
  SetCurrentFolder(path);
}

void frmFile::ChosenFile(QString* folder, QString* name) const {
  const QString typed = txtFile->text();
  *folder = dirDir->path();
  *name = typed;
  const qsizetype slash = typed.lastIndexOf('/');
  if (slash < 0) return;
  // A name with a folder part names a file of that folder, seen from the open folder; the file
  // and the "." folders of its project then both go by that folder.
  const QString part = typed.left(slash);
  QString joined =
      typed.startsWith('/') ? (part.isEmpty() ? "/" : part) : JoinNative(*folder, part);
  // ".." is the file system's to resolve, through links, as it would be in a path to the file.
  if (part.split('/').contains("..")) {
    char resolved[PATH_MAX];
    if (::realpath(NativeName(joined).c_str(), resolved)) joined = ShownName(resolved);
  }
  *folder = QDir::cleanPath(joined);
  *name = typed.mid(slash + 1);
}

bool frmFile::FileExists() const {
  // Asked of the file system: a pattern match would find "A.VEM" for "a.vem", and "?" would
  // match other names, though only the typed name is opened or written.
  QString folder, name;
  ChosenFile(&folder, &name);
  return !name.isEmpty() && IsNativeFile(JoinNative(folder, name));
}

void frmFile::BackToName() { txtFile->setFocus(); }

void frmFile::PutListedName(const QString& name) {
  txtFile->setText(name);
  listed_ = name;
}

void frmFile::OnOk() {
  const QString name = txtFile->text();
  // A pattern confirmed unchanged, or no name at all. A name the list put there is a file's own,
  // whatever characters it holds.
  const bool listed = !listed_.isEmpty() && name == listed_;
  if (name.isEmpty() ||
      (!listed && (name.contains('*') || name.contains(';') || name.contains('>')))) {
    BackToName();
    return;
  }
  QString folder, file;
  ChosenFile(&folder, &file);
  if (file.isEmpty()) {
    BackToName();
    return;
  }
  // Taken only when its CP932 form leads back to the same name: 〜 would come back as ～, and
  // the scenario would be read from or written over another file.
  FilePath chosen;
  if (!StorableText(file, nullptr) || !ModelName(file, &chosen.Name)) {
    TellUnstorable(Text("ファイル名"));
    BackToName();
    return;
  }
  // The folder is never written into a file, so only its CP932 form matters.
  if (!ModelName(folder, &chosen.Dir)) {
    TellUnstorable(Text("フォルダ名"));
    BackToName();
    return;
  }
  if (gFileMode == FILE_MODE_OPEN && !FileExists()) {
    Tell(Text("ファイル%1が見つかりません。\nファイル名およびパス名を確認してください。", {name})
             .toStdString(),
         VEMO_TR_NOOP("ファイルを開く"));
    BackToName();
    return;
  }
  if (gFileMode == FILE_MODE_SAVE && FileExists()) {
    const Message question{Tr("上書きしてもいいですか？"), VEMO_TR_NOOP("ファイルを保存する"),
                           Icon::Question, Buttons::YesNo};
    if (CurrentPrompts().Ask(question) != Answer::Yes) {
      BackToName();
      return;
    }
  }
  gCurFile = chosen;
  gFileCancelled = false;
  accept();
}

void frmFile::reject() {
  gFileCancelled = true;
  QDialog::reject();
}

}  // namespace vemo
