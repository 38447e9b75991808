// The materials folder chooser: drive list, directory list and a preview of the materials.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <array>

#include "forms/frmsozai.h"
#include "platform/controls.h"
#include "platform/filelists.h"

class QLabel;
class QPushButton;

namespace vemo {

class frmFolder : public QDialog {
  Q_OBJECT
 public:
  // The one chooser of the program, created hidden at the first call. It outlives the materials
  // windows, so that it keeps the drive and folder last browsed.
  static frmFolder* Instance();
  static void DestroyInstance();

  // The materials window whose folder OK sets and Cancel restores.
  void setMaterialsWindow(frmSozai* window) { mSozai = window; }
  // Points the file list, which the materials window reads, at the browsed folder, and returns
  // that folder.
  QString TakeBrowsedFolder();
  // The files of the shared file list now, and the pattern it lists them by.
  QStringList ListedFiles() const;
  QString ListPattern() const;
  // A fresh listing of folder by the materials window: the shared list takes it while the
  // chooser is closed and lists that folder, so that it holds the materials folder's files
  // whenever the chooser is not open.
  void TakeListing(const QString& folder, const QStringList& files);

  // Cancel, Esc and the close box all end here.
  void reject() override;

  QLabel* Label2;
  QLabel* lblFolderName;
  DirList* dirFolder;
  QLabel* Label1;
  DriveList* drvFolder;
  QLabel* Label4;
  QLabel* Label3;
  FileList* filFolder;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;
  std::array<LineControl*, 4> Line1;
  std::array<LineControl*, 4> Line2;

 private:
  frmFolder();
  void OnDriveChanged(const QString& drive);
  void OnFolderChanged(const QString& path);
  void OnOk();

  QPointer<frmSozai> mSozai;
};

}  // namespace vemo
