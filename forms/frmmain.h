// The main window: the scene list and picture, the condition, zone, time, command and jump
// controls, and the menus.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "model/scenario.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace vemo {

struct EditPlace;
struct ModelChange;
class Editing;
class LineControl;
class frmPicture;
class frmSozai;
struct MaterialDrag;
struct LeftCopy;
class RecoveryKeeper;

class frmMain : public QMainWindow {
  Q_OBJECT
 public:
  frmMain();
  ~frmMain() override;

  // Start-up: the picture window, the screen's twips, the project named by the start-up argument
  // (CP932 bytes, already made absolute), the lists and scene 1.
  void Load(const std::string& startup_argument);

  void UpdateTitle();
  void RefreshSceneLists();
  // What choosing entry `index` of cmbScene does.
  void ChooseScene(int index);
  // Scene n (1 to MAX_SCENE) chosen in cmbScene as the author chooses it there, gDirty included;
  // for the windows that show a scene through this one.
  void ChooseSceneInList(int16_t n);
  // The scene list's own menu for scene n: the map's scene commands, each enabled where it
  // applies. The caller owns it.
  QMenu* SceneListMenu(int16_t n);
  void ShowSceneControls(bool visible);
  void ChooseCondition(int option);
  void ChooseZone();
  void SetOrDeleteZone();
  void ChooseCommand(int entry);
  void ChooseJump(int entry);
  void ShowTime();
  void ShowZoneCommand();
  // Undo and redo of the edit menu: the step is taken back (made again) and its scene and slot
  // are shown.
  void UndoStep();
  void RedoStep();
  // Scene `scene` as choosing it in the scene list shows it, then slot `zone` (0 to MAX_ZONE; -1
  // or a slot the controls cannot show leaves the entry command shown).
  void ShowSlot(int16_t scene, int16_t zone);
  void DeletePicture();
  // Makes the picture window redraw the current scene and slot, if it is shown; the keyboard
  // stays where the author put it.
  void ActivatePictureWindow();
  // The typed waiting time: a small box over lblSec for seconds with one decimal, opened by a
  // double click on lblSec or Enter on hscTime; Enter (or leaving it by a click or Tab) takes
  // the time as a move of the bar does, Esc leaves it as it was.
  void OpenTimeBox();
  // The picture of the current scene, or the material of the current slot, chosen in the file
  // dialog on the materials folder; taken as a drop of that file is.
  void ChoosePictureFile();
  // Ctrl+C and Ctrl+V of the current click zone: its rectangle, command, material and jump.
  void CopyZone();
  void PasteZone();
  void ChooseMaterialFile();
  // The file dialog of those two: (parent, caption, folder, filter) -> the chosen path or empty.
  using FileChooser =
      std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
  static void SetFileChooserForTesting(FileChooser chooser);

  // The commands of the menus and the button row.
  void New();
  void Open();
  // Opens a recent project (CP932 path); one that no longer exists is said so and forgotten.
  void OpenRecent(const std::string& path);
  void FillRecentMenu();
  // Both return whether the scenario was written; a failed or cancelled save leaves it marked
  // as changed and the title as it was.
  bool Save();
  bool SaveAs();
  void Generate();
  void ShowSettings();
  void ShowAbout();
  // F1: the manual's HTML page in the desktop's browser; a manual that is not there is said,
  // with the file looked for.
  void OpenManual();
  // Tests name another manual file; empty goes back to the one the program finds.
  static void SetManualFileForTesting(const std::string& path);
  // The test play of the scenario as it is now, from scene `from`.
  void TestPlay(int16_t from);
  // mnCoverage is checked: the scene map shows what the test plays reached (and
  // coverageShownChanged tells when that changes).
  bool CoverageShown() const;
  // Gives a material to the frame that takes its kind, fraPicture a bitmap and fraObject a
  // sound, as a drop there would; false when that frame is not shown or refuses it.
  bool TakeMaterial(const MaterialDrag& material);

  // The picture window; made afresh after its close box destroyed it.
  frmPicture* PictureWindow();
  // Start-up is over: the picture window has been made after the first paint of this window, and
  // the picture it asked for has arrived.
  bool StartupDone() const;

  // A short text at the foot of the window for ms milliseconds, over the controls there, that
  // needs no answer (a new one replaces it); wrapped to the window's width, and also its tool tip.
  void ShowNotice(const QString& text, int ms);

  // The recovery copy of this editor: kept from now on, removed by Save, New and Open.
  void UseRecovery(RecoveryKeeper* keeper);
  // Asks about each copy that an ended process left, those of file (CP932) first, or with
  // only_file those of file only (before it is opened). A Yes loads the copy and ends the
  // questions; a No removes it. True when a copy was loaded.
  bool OfferRecovery(const std::string& file = {}, bool only_file = false);

  QPushButton *cmdOpen, *cmdSave, *cmdSetting, *cmdSozai, *cmdMiral;
  QComboBox* cmbScene;
  QPushButton* cmdDelete;
  QGroupBox* fraPicture;
  QLabel* lblPicture;
  QGroupBox* fraCondition;
  std::array<QRadioButton*, 3> optCondition;
  QLabel* lblCondition;
  QComboBox* cmbZone;
  QPushButton* cmdZone;
  QLabel* lblSec;
  QScrollBar* hscTime;
  QLabel* lblCommand;
  QComboBox* cmbCommand;
  QLabel* lblJump;
  QComboBox* cmbJump;
  QGroupBox* fraObject;
  QLabel* lblObject;
  LineControl *Line1, *Line2, *Line3, *Line4;

  QMenu *mnScinario, *mnEdit, *mnView, *mnHelp;
  // The recent files, below the file menu's commands; an entry opens its project as Open does.
  QMenu* mnRecent;
  QAction *mnNew, *mnOpen, *mnSave, *mnSaveAs, *mnMiral, *mnExit, *mnSozai, *mnSetting, *mnAbout;
  QAction *mnUndo, *mnRedo;
  QAction *mnPlay, *mnPlayHere;
  QAction* mnCoverage;  // checked: the scene map shows what the test plays reached
  QAction* mnMap;
  QAction* mnProblems;
  QAction* mnPublish;
  QAction* mnPicture;
  // In the edit menu and the labels' context menus: a file for the picture or the material frame.
  QAction *mnChoosePicture, *mnChooseMaterial;
  // In no menu, beside the menus' keys: F1 opens the manual.
  QAction* actManual;
  // Added under the undo items: a click zone copied, and pasted into a free slot.
  QAction *mnCopyZone, *mnPasteZone;
  // The notice at the foot; hidden unless ShowNotice shows it.
  QLabel* lblNotice;
  // The typed waiting time, over lblSec; hidden unless OpenTimeBox shows it.
  QDoubleSpinBox* txtSec;

 signals:
  void coverageShownChanged(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildControls(QWidget* client);
  void BuildMenus();
  // Only the author's own request (the view menu) gives the picture window the keyboard.
  void ShowPictureWindow(bool activate = false);
  void PlacePictureWindow();
  // Where the picture window's frame stands at start-up: beside the main window.
  QPoint PictureWindowPlace() const;
  // The picture window is made, and scene 1's picture read, only after this window's first
  // paint: the author sees the editor before anything waits on the disk.
  void StartPictureWindow();
  // The view menu's item: the picture window beside this one, for the current scene.
  void BringBackPictureWindow();
  // The materials button and menu item: a new materials window is placed clear of this one.
  void ShowMaterialsWindow();
  void PlaceMaterialsWindow(frmSozai* sozai);
  // The question before New and Open (with Cancel): false when the command must stop, because
  // the author cancelled or asked to save and the save did not happen.
  bool SavePromptAllowsToGoOn();
  // After Open's dialogs and questions, Save As's dialog and the file dialog of the picture and
  // the material, the keyboard is this window's again.
  void TakeKeyboardBack();
  // Open's end, for the file in gCurFile.
  void LoadChosenFile();
  void SetSceneEntry(int n);
  // Showing, never editing (but for the corrections that showing makes): the current scene from
  // its on-entry slot, the current slot as the model holds it, and the parts of the slot.
  void ShowScene();
  void ShowCurrentSlot();
  void ShowOnEntry();
  void ShowZone();
  void ShowTimer();
  // The controls of command `entry` for the current slot, which already holds it.
  void ShowCommand(int entry);
  void ShowSeconds();
  // A correction of the current scene that showing makes; the controls show it already.
  void CorrectShown(const std::function<void(const Editing&)>& change);
  // Every change of the model, whoever made it, is shown here: the lists, the edit menu and the
  // current slot.
  void ModelChanged(const ModelChange& change);
  void UpdateEditMenu();
  void ShowStep(bool (*take)(EditPlace*));
  // Drag and drop on the picture frame and on the material frame.
  bool PictureDragEvent(QEvent* event);
  bool MaterialDragEvent(QEvent* event);
  void DropPicture(const MaterialDrag& material);
  void DropMaterial(const MaterialDrag& material);
  // The folder that the file dialog opens on: the materials window's, or the project's.
  QString MaterialsFolder() const;
  bool TimeBoxEvent(QEvent* event);
  // Hides the time box; with take, its time is the slot's, as a move of the bar gives it.
  void CloseTimeBox(bool take);
  // A material that choosing a command takes off the current slot is set aside, one of each
  // kind, until another scene, condition or slot is chosen: a command that takes it gives it back.
  void ForgetSetAside();
  // The outside-change question's 再読み込み: the file as another program left it, as one step
  // that Undo takes back. False when it cannot be read: the scenario stays as it was.
  bool ReloadProject();

  QPointer<frmPicture> picture_;
  bool picture_started_ = false;
  bool start_scheduled_ = false;
  // The current scene has a picture, so the picture window is to be shown.
  bool picture_wanted_ = false;
  bool placed_after_show_ = false;
  // Whether the window manager's frame has been seen; the windows placed before are placed again.
  bool framed_ = false;
  QPointer<frmPicture> startup_picture_;
  QPointer<frmSozai> placed_sozai_;
  QPointer<frmSozai> unframed_sozai_;
  QPointer<RecoveryKeeper> recovery_;
  QTimer* notice_timer_ = nullptr;
  bool LoadLeftCopy(const LeftCopy& left);
  void DiscardRecovery();
  // The file a recovered copy's record named (CP932), until Save, New or Open.
  std::string recovered_file_;
  int listener_ = 0;
  int coverage_listener_ = 0;
  bool coverage_chosen_ = false;  // the author checked or cleared カバレッジの表示
  int time_group_ = 0;
  std::array<FilePath, 2> set_aside_;  // MIDI, WAVE
  int16_t set_aside_scene_ = 0;
  int16_t set_aside_zone_ = -1;
  bool closing_time_box_ = false;
  // While above 0, a change is not shown again: this window makes it while it shows, or Undo and
  // Redo show the step's place afterwards.
  int quiet_ = 0;
  // The picture of the current scene as last shown; another one shows the scene anew.
  FilePath shown_picture_;
};

// The main window of the running editor, for the windows that read its controls.
frmMain* MainWindow();

}  // namespace vemo
