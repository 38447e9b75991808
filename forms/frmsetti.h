// The scenario settings dialog: title, creator, comment, the path option and the two click sounds.
// It edits working copies; only OK writes them into gSettings. While it is on the screen it
// follows every change of the settings made elsewhere (Undo, Redo, New, Open), so that its OK
// cannot write one scenario's settings into another or give back settings taken back.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "model/scenario.h"
#include "platform/controls.h"

class QCheckBox;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

struct MaterialDrag;

class frmSetting : public QDialog {
  Q_OBJECT
 public:
  // The settings command: shows the dialog filled from gSettings, creating it at the first call.
  // A dialog already on the screen only comes to the front and keeps what is typed in it.
  static frmSetting* ShowDialog();
  // The dialog once created, else nullptr.
  static frmSetting* Current();
  static void DestroyInstance();
  // For the script generator's question: when the dialog is on the screen, brings it to the
  // front and returns true.
  static bool BringToFrontIfOpen();
  ~frmSetting() override;

  // Fills the controls and the working copies from gSettings.
  void LoadSettings();

  QLabel* Label1;
  QLineEdit* txtTitle;
  QLabel* Label2;
  QLineEdit* txtCreator;
  QLabel* Label3;
  QLineEdit* txtComment;
  QCheckBox* chkPath;
  QGroupBox* Frame1;
  QLabel* lblZone;
  QPushButton* cmdDelete1;
  QGroupBox* Frame2;
  QLabel* lblOutOfZone;
  QPushButton* cmdDelete2;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;
  std::array<LineControl*, 4> Line1;  // top, left, right, bottom

  FilePath mZoneSound;
  FilePath mOutOfZoneSound;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  frmSetting();
  void ShowSound(int which);
  void OnDelete(int which);
  void OnOk();
  bool AcceptSound(QDropEvent* event, MaterialDrag* sound);
  void TakeSound(int which, const MaterialDrag& sound);

  // The texts as loaded, and their bytes: an untouched box gives its bytes back exactly, also
  // those that CP932 does not map one to one.
  struct Loaded {
    QString shown;
    std::string bytes;
  };
  std::array<Loaded, 3> mLoaded;
  int listener_ = 0;
  bool taking_ = false;
};

}  // namespace vemo
