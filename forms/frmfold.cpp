#include "forms/frmfold.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "base/prompts.h"
#include "base/textfile.h"
#include "forms/frmsozai.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/recentfiles.h"
#include "platform/singlewindow.h"
#include "platform/textinput.h"
#include "platform/texts.h"
#include "platform/twips.h"

namespace vemo {

namespace {

SingleWindow<frmFolder> gFolder;

// Where the lists start: the open project's folder, or a folder inside it that the materials
// window showed last; without a project the folder it showed last, also in an earlier run. Empty
// for neither: then the current folder of the current drive.
QString StartingFolder() {
  const std::string kept = LastMaterialsFolder();
  const QString last = kept.empty() ? QString() : QDir::cleanPath(ShownName(kept));
  std::string native;
  if (gCurFile.Dir.empty() || !NativePath(gCurFile.Dir, &native)) return last;
  const QString project = QDir::cleanPath(QFileInfo(ShownName(native)).absoluteFilePath());
  if (!last.isEmpty() && (last == project || last.startsWith(JoinNative(project, {})))) return last;
  return project;
}

}  // namespace

frmFolder* frmFolder::Instance() {
  return gFolder.GetOrMake([] { return new frmFolder; });
}

void frmFolder::DestroyInstance() { delete gFolder.Get(); }

frmFolder::frmFolder() : QDialog(nullptr) {
  SetUpFixedDialog(this, "frmFolder", Text("素材フォルダ指定"), 1125, 1620, 7260, 4800);

  Line1 = MakeLines(this, "Line1", EdgeLines(0, 0, 7260, 4800, Qt::white, EdgeGrey(), 2));
  // Sunken: the light and the shadow change places.
  Line2 = MakeLines(this, "Line2", EdgeLines(180, 180, 5400, 4620, EdgeGrey(), Qt::white, 1));

  Label2 = MakeLabel(this, "Label2", Text("フォルダ(&F):"));
  PlaceTwips(Label2, 360, 360, 2655, 315);
  lblFolderName = MakePathLabel(this, "lblFolderName");
  PlaceTwips(lblFolderName, 360, 720, 2655, 315);
  dirFolder = Place(new DirList(this), "dirFolder", 360, 1020, 2715, 2430);
  dirFolder->setFont(SystemFont());
  Label1 = MakeLabel(this, "Label1", Text("ﾄﾞﾗｲﾌﾞ(&V):"));
  PlaceTwips(Label1, 360, 3720, 2295, 315);
  drvFolder = Place(new DriveList(this), "drvFolder", 360, 4020, 2715, 390);
  drvFolder->setFont(SystemFont());
  Label4 = MakeLabel(this, "Label4", Text("フォルダの中身"));
  PlaceTwips(Label4, 3360, 300, 1815, 315);
  Label3 = MakeLabel(this, "Label3", ".bmp; .mid; .wav");
  PlaceTwips(Label3, 3360, 660, 1815, 315);
  filFolder = Place(new FileList(this), "filFolder", 3360, 1020, 1815, 2460);
  filFolder->setPattern("*.bmp;*.mid;*.wav");
  filFolder->setEnabled(false);
  cmdOk = Place(new QPushButton("OK", this), "cmdOk", 5640, 300, 1335, 375);
  // Enter presses the button that has the focus, and OK from anywhere else.
  cmdOk->setDefault(true);
  cmdCancel = Place(new QPushButton(Text("ｷｬﾝｾﾙ"), this), "cmdCancel", 5640, 840, 1335, 375);

  // Access keys of the captions go to the list below each.
  Label2->setTextFormat(Qt::AutoText);
  Label1->setTextFormat(Qt::AutoText);
  Label2->setBuddy(dirFolder);
  Label1->setBuddy(drvFolder);
  setTabOrder(dirFolder, drvFolder);
  setTabOrder(drvFolder, cmdOk);
  setTabOrder(cmdOk, cmdCancel);

  connect(drvFolder, &DriveList::driveChanged, this, &frmFolder::OnDriveChanged);
  connect(dirFolder, &DirList::pathChanged, this, &frmFolder::OnFolderChanged);
  connect(cmdOk, &QPushButton::clicked, this, &frmFolder::OnOk);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFolder::reject);

  if (const QString start = StartingFolder(); !start.isEmpty() && dirFolder->setPath(start))
    drvFolder->setDrive(start);
  else if (!dirFolder->setPath(CurrentFolderOfDrive(drvFolder->drive())))
    dirFolder->setPath(drvFolder->drive());
  // A folder of many thousand files is read and sorted on a worker; the lists stay as they were
  // until it arrives.
  dirFolder->setReadsInBackground(true);
}

void frmFolder::OnDriveChanged(const QString& drive) {
  OpenChosenDrive(drvFolder, dirFolder, drive);
}

void frmFolder::OnFolderChanged(const QString& path) {
  lblFolderName->setText(path);
  // The directory list has just read the folder; its files are the preview.
  filFolder->setListing(lblFolderName->text(), dirFolder->files());
}

QString frmFolder::TakeBrowsedFolder() {
  filFolder->setPath(dirFolder->path());
  return dirFolder->path();
}

void frmFolder::OnOk() {
  // What the lists show is what OK takes; a folder still on its way is not opened after all.
  dirFolder->cancelReading();
  // Every material of a folder whose name the files cannot hold exactly would be refused at its
  // drop: the folder is refused here instead.
  std::string cp932;
  if (!StorableText(dirFolder->path(), nullptr) || !ModelName(dirFolder->path(), &cp932)) {
    TellUnstorable(Text("フォルダ名"));
    return;
  }
  done(QDialog::Accepted);
  // After a Cancel the file list holds the old folder's files; the new folder must bring its own.
  // Right after browsing, it holds them already: the folder is not read a second time.
  QString folder = dirFolder->path();
  if (filFolder->path() != folder) folder = TakeBrowsedFolder();
  if (mSozai) mSozai->SetFolder(folder);
}

QStringList frmFolder::ListedFiles() const { return filFolder->entries(); }

QString frmFolder::ListPattern() const { return filFolder->pattern(); }

void frmFolder::TakeListing(const QString& folder, const QStringList& files) {
  if (!isVisible() && filFolder->path() == QDir::cleanPath(folder) && filFolder->entries() != files)
    filFolder->setEntries(filFolder->path(), files);
}

void frmFolder::reject() {
  dirFolder->cancelReading();
  if (mSozai) filFolder->setPath(mSozai->Folder());
  QDialog::reject();
}

}  // namespace vemo
