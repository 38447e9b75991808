// The open and save dialog of project files. It talks to its caller only through gFileMode,
// gFileCancelled and gCurFile, and never reads or writes a file itself.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "platform/controls.h"
#include "platform/filelists.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

class frmFile : public QDialog {
  Q_OBJECT
 public:
  // Open and Save As: set gFileMode, then call this. It returns when the dialog is closed; when
  // gFileCancelled is false, gCurFile holds the chosen folder and name.
  static void ShowModal(QWidget* parent = nullptr);
  // Tests play the user: the runner gets the dialog shown without its modal loop and drives its
  // controls; a dialog it leaves open counts as cancelled.
  static void SetRunnerForTesting(std::function<void(frmFile&)> runner);

  explicit frmFile(QWidget* parent = nullptr);

  // Whether the name box names a file in the open folder.
  bool FileExists() const;
  // The folder and the name that the name box gives: a folder part of the name is taken from the
  // open folder.
  void ChosenFile(QString* folder, QString* name) const;

  // Cancel, Esc and the close box all end here.
  void reject() override;

  QLabel* Label1;
  QLineEdit* txtFile;
  FileList* filFile;
  QLabel* Label2;
  QComboBox* cmbType;
  QLabel* Label3;
  QLabel* lblDir;
  DirList* dirDir;
  QLabel* Label4;
  DriveList* drvDrive;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;
  std::array<LineControl*, 4> Line1;  // top, left, right, bottom

 private:
  void OnTypeChosen(int index);
  void OnDriveChanged(const QString& drive);
  void OnFolderChanged(const QString& path);
  void OnOk();
  void BackToName();
  // A file chosen in the list: its exact name goes into the name box.
  void PutListedName(const QString& name);

  QString listed_;  // the name the list put into the box, until the user types
};

}  // namespace vemo
