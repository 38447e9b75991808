/*
 * Lets the user edit the scenario's texts, one option and two sound files as working copies, and
 * commits them as a single edit. ShowDialog creates or reuses one dialog and has LoadSettings copy
 * gSettings into the controls, mLoaded and the two sound members. Delete buttons and file drops
 * change only those sound members, and ShowSound redraws the label and button that depend on them.
 * OnOk gathers the copies into one ScenarioSettings and passes it through Edit. A model listener
 * reloads a visible dialog when the settings change elsewhere, and taking_ holds that reload off
 * during OnOk's own edit.
 */
#include "forms/frmsetti.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

#include "edit/edit.h"
#include "model/paths.h"
#include "model/stored.h"
#include "platform/application.h"
#include "platform/dragdata.h"
#include "platform/singlewindow.h"
#include "platform/textinput.h"
#include "platform/texts.h"
#include "platform/twips.h"

namespace vemo {

namespace {

SingleWindow<frmSetting> gSetting;

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& field) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  GuardStorableText(box, field);
  return box;
}

// The text boxes of the dialog, top to bottom, each with its label and the field it edits.
struct TextField {
  const char* label_name;
  const char* label_text;
  int label_width;
  QLabel* frmSetting::*label;
  const char* box_name;
  // The field as the messages about it name it.
  const char* field;
  QLineEdit* frmSetting::*box;
  std::string ScenarioSettings::*text;
};
// The constructor, LoadSettings and OnOk all loop over this table and reach the members through
// its pointers. A row's index is also its index in mLoaded, so a new row needs a larger mLoaded
// too.
const TextField kTextFields[] = {
    {"Label1", VEMO_TR_NOOP("タイトル"), 960, &frmSetting::Label1, "txtTitle",
     VEMO_TR_NOOP("タイトル"), &frmSetting::txtTitle, &ScenarioSettings::Title},
    {"Label2", VEMO_TR_NOOP("作  者"), 660, &frmSetting::Label2, "txtCreator", VEMO_TR_NOOP("作者"),
     &frmSetting::txtCreator, &ScenarioSettings::Creator},
    {"Label3", VEMO_TR_NOOP("コメント"), 960, &frmSetting::Label3, "txtComment",
     VEMO_TR_NOOP("コメント"), &frmSetting::txtComment, &ScenarioSettings::Comment},
};
// From one text box to the next, in twips.
constexpr int kTextRow = 600;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Enter presses the button that has the focus, and Ok from a text box.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

frmSetting* frmSetting::ShowDialog() {
  frmSetting* dialog = gSetting.GetOrMake([] { return new frmSetting; });
  // The listener ignores changes while the dialog is hidden, so a reused dialog may hold old
  // values; this load brings it up to date before it appears.
  if (!dialog->isVisible()) {
    dialog->LoadSettings();
    dialog->txtTitle->setFocus();
  }
  ShowInFront(dialog);
  return dialog;
}

frmSetting* frmSetting::Current() { return gSetting.Get(); }

// Deleting a null pointer does nothing, so this may be called when no dialog was created.
void frmSetting::DestroyInstance() { delete gSetting.Get(); }

bool frmSetting::BringToFrontIfOpen() { return gSetting.BringToFrontIfShown(); }

frmSetting::frmSetting() : QDialog(nullptr) {
  SetUpFixedDialog(this, "frmSetting", Text("シナリオの設定"), 2175, 1680, 7275, 5115);
  auto edges = EdgeLines(0, 0, 7260, 5100);
  edges[0].x2 = 7200;  // the top line has always stopped short of the right one
  Line1 = MakeLines(this, "Line1", edges);

  for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
    const TextField& f = kTextFields[i];
    // The rows start at 240, 840 and 1440 twips. Each label sits 60 twips lower than its box,
    // which centres the text roughly on it.
    const int top = 240 + kTextRow * static_cast<int>(i);
    this->*f.label = MakeLabel(this, f.label_name, Text(f.label_text));
    PlaceTwips(this->*f.label, 240, top + 60, f.label_width, 270);
    this->*f.box = MakeTextBox(this, f.box_name, Text(f.field));
    PlaceTwips(this->*f.box, 1500, top, 3675, 435);
  }
  chkPath = Place(new QCheckBox(Text("Miral作成時にパスを書かない"), this), "chkPath", 360, 2220,
                  4095, 435);

  Frame1 = Place(new QGroupBox(Text("選択ゾーン内をクリックしたときの音(.wav)"), this), "Frame1",
                 180, 2940, 4995, 915);
  // The label is a child of the frame, so its position counts from the frame's corner, while the
  // Delete button beside it is placed in the dialog's own coordinates.
  lblZone = MakePathLabel(Frame1, "lblZone");
  PlaceTwips(lblZone, 660, 420, 3975, 375);
  cmdDelete1 = MakeButton(this, "cmdDelete1", Text("削除"));
  PlaceTwips(cmdDelete1, 5400, 3300, 795, 375);
  Frame2 = Place(new QGroupBox(Text("選択ゾーン外をクリックしたときの音(.wav)"), this), "Frame2",
                 180, 4020, 4995, 915);
  lblOutOfZone = MakePathLabel(Frame2, "lblOutOfZone");
  PlaceTwips(lblOutOfZone, 660, 420, 3975, 375);
  cmdDelete2 = MakeButton(this, "cmdDelete2", Text("削除"));
  PlaceTwips(cmdDelete2, 5400, 4380, 795, 375);

  cmdOk = MakeButton(this, "cmdOk", "Ok");
  cmdOk->setDefault(true);
  PlaceTwips(cmdOk, 5460, 240, 1455, 495);
  cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
  PlaceTwips(cmdCancel, 5460, 840, 1455, 495);

  // Without this chain Tab would follow the order of creation and reach the Delete buttons before
  // Ok and Cancel. Each call puts its second widget after its first, so the calls must run from
  // front to back.
  setTabOrder(txtTitle, txtCreator);
  setTabOrder(txtCreator, txtComment);
  setTabOrder(txtComment, chkPath);
  setTabOrder(chkPath, cmdOk);
  setTabOrder(cmdOk, cmdCancel);
  setTabOrder(cmdCancel, cmdDelete1);
  setTabOrder(cmdDelete1, cmdDelete2);

  // The frame and the label inside it are one target.
  for (QWidget* target : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(lblZone),
                          static_cast<QWidget*>(Frame2), static_cast<QWidget*>(lblOutOfZone)}) {
    // Qt sends drag events only to widgets that accept drops; the filter then lets eventFilter
    // answer for all four without subclassing them.
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }

  connect(cmdDelete1, &QPushButton::clicked, this, [this] { OnDelete(0); });
  connect(cmdDelete2, &QPushButton::clicked, this, [this] { OnDelete(1); });
  connect(cmdOk, &QPushButton::clicked, this, &frmSetting::OnOk);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::reject);
  // What OK writes the boxes hold already; a dialog not on the screen is filled when shown.
  listener_ = AddModelListener([this](const ModelChange& change) {
    if (change.settings && !taking_ && isVisible()) LoadSettings();
  });
}

// The listener's lambda holds this dialog's pointer, so it must be gone before the dialog is.
frmSetting::~frmSetting() { RemoveModelListener(listener_); }

void frmSetting::LoadSettings() {
  for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
    const std::string& text = gSettings.*kTextFields[i].text;
    mLoaded[i] = {Shown(text), text};
    (this->*kTextFields[i].box)->setText(mLoaded[i].shown);
  }
  // Exactly 1 counts as checked. Any other value shows as unchecked, and OnOk then writes it back
  // as 0.
  chkPath->setChecked(gSettings.NoPath == 1);
  mZoneSound = gSettings.ZoneSound;
  mOutOfZoneSound = gSettings.OutOfZoneSound;
  ShowSound(0);
  ShowSound(1);
}

// Index 0 stands for the sound inside the zone, 1 for the one outside. An empty Name means no
// sound, and then there is nothing to delete.
void frmSetting::ShowSound(int which) {
  const FilePath& sound = which == 0 ? mZoneSound : mOutOfZoneSound;
  QLabel* label = which == 0 ? lblZone : lblOutOfZone;
  QPushButton* button = which == 0 ? cmdDelete1 : cmdDelete2;
  if (sound.Name.empty()) {
    label->setText(Text(NO_FILE_TEXT));
    button->setEnabled(false);
  } else {
    label->setText(Shown(FullPath(sound)));
    button->setEnabled(true);
  }
}

void frmSetting::OnDelete(int which) {
  (which == 0 ? mZoneSound : mOutOfZoneSound) = FilePath{};
  ShowSound(which);
}

void frmSetting::OnOk() {
  // The three texts start empty and are filled by the loop below. The cast is needed because
  // braces do not allow an int to narrow to int16_t.
  ScenarioSettings settings{
      {}, {}, {}, int16_t(chkPath->isChecked() ? 1 : 0), mZoneSound, mOutOfZoneSound};
  for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
    const TextField& f = kTextFields[i];
    QLineEdit* box = this->*f.box;
    std::string& text = settings.*f.text;
    // The comparison is by text, so a box that was changed and then typed back to what was loaded
    // also keeps its original bytes.
    if (box->text() == mLoaded[i].shown) {
      text = mLoaded[i].bytes;
    } else if (!StorableText(box->text(), &text)) {
      // The first text that cannot be stored ends the method before Edit, so the model is
      // unchanged and the dialog stays open on the box at fault.
      TellUnstorable(f.field);
      box->setFocus();
      return;
    }
  }
  taking_ = true;
  // The whole struct is replaced in one edit. The lambda refers to the local settings, so it may
  // run only while OnOk is still active.
  Edit(VEMO_TR_NOOP("シナリオの設定"), EditScope::Settings(),
       [&settings](const Editing& e) { Settings(e) = settings; });
  taking_ = false;
  accept();
}

bool frmSetting::AcceptSound(QDropEvent* event, MaterialDrag* sound) {
  if (AcceptMaterial(event, {KIND_WAVE}, sound)) return true;
  MaterialDrag file;
  if (ReadFileMime(event->mimeData(), &file) && file.kind == KIND_WAVE) {
    // Copy is preferred when the source offers it, because after a move the source may remove its
    // own file.
    if (event->possibleActions() & Qt::CopyAction)
      event->setDropAction(Qt::CopyAction);
    else
      event->setDropAction(event->proposedAction());
    event->accept();
    if (sound) *sound = file;
    return true;
  }
  event->ignore();
  return false;
}

// The path is built in a local and assigned after both checks, so a refused drop leaves the
// previous sound in place.
void frmSetting::TakeSound(int which, const MaterialDrag& sound) {
  FilePath path;
  if (!MaterialFilePath(sound, &path) || !IsHoldablePath(path)) {
    TellUnstorable(Text("音のファイル名"));
    return;
  }
  (which == 0 ? mZoneSound : mOutOfZoneSound) = path;
  ShowSound(which);
}

// Drag enter, drag move and drop events all derive from QDropEvent, which makes the one cast valid
// for the three. Returning true keeps the frame or label from handling them itself.
bool frmSetting::eventFilter(QObject* watched, QEvent* event) {
  int which = -1;
  if (watched == Frame1 || watched == lblZone) which = 0;
  if (watched == Frame2 || watched == lblOutOfZone) which = 1;
  if (which < 0) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // The pointer shows the drop-allowed picture exactly while a WAVE file is over the sound.
      AcceptSound(static_cast<QDropEvent*>(event), nullptr);
      return true;
    case QEvent::Drop: {
      MaterialDrag sound;
      if (AcceptSound(static_cast<QDropEvent*>(event), &sound)) TakeSound(which, sound);
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

}  // namespace vemo
