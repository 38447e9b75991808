#include "forms/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "edit/edit.h"
#include "edit/scenes.h"
#include "forms/frmabout.h"
#include "forms/frmfile.h"
#include "forms/frmmap.h"
#include "forms/frmpictu.h"
#include "forms/frmplay.h"
#include "forms/frmprob.h"
#include "forms/frmpublish.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "model/stored.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dragdata.h"
#include "platform/folders.h"
#include "platform/idle.h"
#include "platform/module.h"
#include "platform/pictures.h"
#include "platform/recentfiles.h"
#include "platform/recoverykeeper.h"
#include "platform/texts.h"
#include "platform/twips.h"
#include "platform/wheelguard.h"
#include "play/coverage.h"
#include "recovery/recovery.h"
#include "script/generator.h"

namespace vemo {

namespace {

frmMain* gMain = nullptr;

const char kTitle[] = VEMO_TR_NOOP("ｖＥｍｏ");
const char kDeletedText[] = VEMO_TR_NOOP("(素材からドラッグして下さい。)");
// The model's stand-in for no file, which the windows show: marked here for the catalogue.
constexpr char kNoFileText[] = VEMO_TR_NOOP("(素材からドラッグして下さい)");
static_assert(std::string_view(kNoFileText) == NO_FILE_TEXT);
const char kSetZone[] = VEMO_TR_NOOP("ゾーンの設定");
const char kDeleteZone[] = VEMO_TR_NOOP("ゾーンの削除");
const char* const kCommandTexts[] = {VEMO_TR_NOOP("何もしない"),
                                     VEMO_TR_NOOP("別のシーンにジャンプ"), VEMO_TR_NOOP("MIDI演奏"),
                                     VEMO_TR_NOOP("WAVE再生"), VEMO_TR_NOOP("シナリオ終了")};

void SetShown(std::initializer_list<QWidget*> controls, bool shown) {
  for (QWidget* w : controls) w->setVisible(shown);
}

// The slot shown; only an edit may write it.
const Zone& CurrentSlot() { return gScenes[gCurScene].Zones[gCurZone]; }
Zone& CurrentSlot(const Editing& e) { return Scenes(e)[gCurScene].Zones[gCurZone]; }

// The names of the steps, as the edit menu shows them.
const char kStepPicture[] = VEMO_TR_NOOP("ピクチャーの設定");
const char kStepDeletePicture[] = VEMO_TR_NOOP("ピクチャーの削除");
const char kStepSetZone[] = VEMO_TR_NOOP("ゾーンの設定");
const char kStepDeleteZone[] = VEMO_TR_NOOP("ゾーンの削除");
const char kStepCommand[] = VEMO_TR_NOOP("コマンドの選択");
const char kStepJump[] = VEMO_TR_NOOP("ジャンプ先の選択");
const char kStepMaterial[] = VEMO_TR_NOOP("素材の設定");
const char kStepTime[] = VEMO_TR_NOOP("待ち時間の変更");
const char kStepReload[] = VEMO_TR_NOOP("再読み込み");
const int kRecoveryNoticeMs = 10000;
const int kScriptNoticeMs = 6000;
// After the windows of the start-up are on the screen and idle.
const int kSoundPlayerDelayMs = 500;
// The widest entry of the recent files; a longer path loses its middle.
const int kRecentWidth = 480;
// How long the editor is left alone after start-up before the sound is loaded for the first
// play, so that start-up and the author's work do not share the processor and the disk with it.
const int kSoundPreloadIdleMs = 1000;

// What a slot keeps when its command becomes `entry`: only a material that suits the command,
// and a jump target within the scenes.
void SetCommand(Zone& zone, int entry) {
  zone.Command = static_cast<int16_t>(entry);
  if (entry == CMD_JUMP) {
    // Only a damaged file holds a target outside the scenes; it is shown like 0.
    if (zone.Jump < 1 || zone.Jump > MAX_SCENE) zone.Jump = 1;
    zone.Material = FilePath{};
  } else if (entry == CMD_MIDI || entry == CMD_WAVE) {
    if (!zone.Material.Name.empty() && MaterialKind(zone.Material.Name) != entry - 1)
      zone.Material = FilePath{};
  } else {
    zone.Material = FilePath{};
  }
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int left, int top,
                    int width, int height) {
  return Place(new QPushButton(Text(text), parent), name, left, top, width, height);
}

QComboBox* List(QWidget* parent, const char* name, int left, int top, int width, int height,
                bool white) {
  auto* list = Place(new QComboBox(parent), name, left, top, width, height);
  list->setEditable(false);
  if (white) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    list->setPalette(palette);
  }
  return list;
}

QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
              int height, bool system_font) {
  auto* label = Place(new QLabel(Text(text), parent), name, left, top, width, height);
  if (system_font) label->setFont(SystemFont());
  return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* title, int left, int top, int width,
                 int height) {
  auto* frame = Place(new QGroupBox(Text(title), parent), name, left, top, width, height);
  frame->setFont(SystemFont());
  return frame;
}

// The file dialog of the picture and material items; tests play the author there.
frmMain::FileChooser& Chooser() {
  static frmMain::FileChooser chooser;
  return chooser;
}

// The model's form of a dropped material, or a message saying why it cannot be used.
bool DroppedFile(const MaterialDrag& material, FilePath* path) {
  if (MaterialFilePath(material, path) && IsHoldablePath(*path)) return true;
  Tell(Tr("この素材は使えません。ファイル名かフォルダ名に、二重引用符かシフトJISにない文字が"
          "含まれています。\n%1",
          {(material.folder + "/" + material.name).toStdString()}),
       VEMO_TITLE);
  return false;
}

}  // namespace

frmMain* MainWindow() { return gMain; }

frmMain::frmMain()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint) {
  gMain = this;
  // Before any control is polished: the guard takes the wheel focus from the lists as they come.
  qApp->installEventFilter(new WheelGuard(this));
  setObjectName("frmMain");
  setWindowTitle(Text(kTitle));
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(TwipsRect(0, 0, 4215, 6015).size());
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, LightGrey());
  client->setPalette(palette);
  setCentralWidget(client);
  // Its first paint starts the picture window.
  client->installEventFilter(this);
  BuildControls(client);
  BuildMenus();
  // Fixed size: the client area below the menu bar.
  setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
  move(TwipsRect(135, 915, 0, 0).topLeft());
  frmPicture::SetCaptionSource([this] { return cmbScene->currentText(); });
  listener_ = AddModelListener([this](const ModelChange& change) { ModelChanged(change); });
  coverage_listener_ = TestPlayCoverage().AddListener([this] {
    if (!coverage_chosen_) mnCoverage->setChecked(TestPlayCoverage().AnyPlay());
  });
  mnCoverage->setChecked(TestPlayCoverage().AnyPlay());
  UpdateEditMenu();
  frmPicture::SetKeyTarget([this] { return focusWidget(); });
  // What the picture window cannot do (a zone drawn with every slot taken) is said at the foot.
  frmPicture::SetNoticeTarget([this](const QString& text) { ShowNotice(text, 6000); });
}

frmMain::~frmMain() {
  RemoveModelListener(listener_);
  TestPlayCoverage().RemoveListener(coverage_listener_);
  frmPicture::SetCaptionSource({});
  delete picture_.data();
  frmPicture::SetKeyTarget({});
  frmPicture::SetNoticeTarget({});
  if (gMain == this) gMain = nullptr;
}

void frmMain::BuildControls(QWidget* client) {
  cmdOpen = Button(client, "cmdOpen", VEMO_TR_NOOP("開く"), 0, 0, 855, 375);
  cmdSave = Button(client, "cmdSave", VEMO_TR_NOOP("保存"), 840, 0, 855, 375);
  cmdSetting = Button(client, "cmdSetting", VEMO_TR_NOOP("ｼﾅﾘｵ"), 1680, 0, 855, 375);
  cmdSozai = Button(client, "cmdSozai", VEMO_TR_NOOP("素材"), 2520, 0, 855, 375);
  cmdMiral = Button(client, "cmdMiral", "Miral", 3360, 0, 855, 375);

  // The raised panel below the button row.
  const auto panel = EdgeLines(0, 360, 4200, 6000);
  Line4 = MakeLine(client, "Line4", panel[0]);
  Line1 = MakeLine(client, "Line1", panel[1]);
  Line2 = MakeLine(client, "Line2", panel[2]);
  Line3 = MakeLine(client, "Line3", panel[3]);

  cmbScene = List(client, "cmbScene", 180, 540, 2895, 390, true);
  cmdDelete = Button(client, "cmdDelete", VEMO_TR_NOOP("削除"), 3240, 540, 795, 375);
  cmdDelete->setEnabled(false);
  fraPicture = Frame(client, "fraPicture", VEMO_TR_NOOP("背景のピクチャー"), 180, 960, 3855, 735);
  lblPicture = Place(new PathLabel(fraPicture), "lblPicture", 120, 360, 3495, 315);
  lblPicture->setFont(QApplication::font());

  fraCondition = Frame(client, "fraCondition", VEMO_TR_NOOP("どんなとき"), 180, 1740, 2895, 1455);
  const struct {
    const char* name;
    const char* text;
    int top, height;
  } options[] = {{"optCondition0", VEMO_TR_NOOP("入ったとき"), 300, 315},
                 {"optCondition1", VEMO_TR_NOOP("クリックしたとき"), 660, 375},
                 {"optCondition2", VEMO_TR_NOOP("時間が経ったとき"), 1080, 315}};
  for (int i = 0; i < 3; ++i) {
    optCondition[i] = Place(new QRadioButton(Text(options[i].text), fraCondition), options[i].name,
                            180, options[i].top, 2415, options[i].height);
    optCondition[i]->setFont(QApplication::font());
  }
  optCondition[2]->setChecked(true);

  lblCondition =
      Label(client, "lblCondition", VEMO_TR_NOOP("どのゾーン"), 180, 3300, 3195, 255, true);
  cmbZone = List(client, "cmbZone", 180, 3600, 1575, 390, false);
  cmdZone = Button(client, "cmdZone", kSetZone, 2040, 3600, 1755, 435);
  lblSec = Label(client, "lblSec", "0.0 sec", 300, 3660, 1215, 435, true);
  hscTime = Place(new QScrollBar(Qt::Horizontal, client), "hscTime", 1620, 3660, 1455, 315);
  hscTime->setRange(1, 600);
  hscTime->setSingleStep(1);
  hscTime->setPageStep(10);
  hscTime->setValue(1);
  // Reached with Tab like the other controls: arrows and Page Up/Down move it by its steps.
  hscTime->setFocusPolicy(Qt::StrongFocus);
  hscTime->installEventFilter(this);
  lblSec->installEventFilter(this);
  txtSec = Place(new QDoubleSpinBox(client), "txtSec", 300, 3660, 1215, 435);
  // The label's form of the number, whatever the desktop's language.
  txtSec->setLocale(QLocale::c());
  txtSec->setDecimals(1);
  txtSec->setRange(0.1, 60.0);
  txtSec->setSingleStep(0.1);
  txtSec->setSuffix(" sec");
  txtSec->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  txtSec->hide();
  txtSec->installEventFilter(this);
  lblCommand = Label(client, "lblCommand", VEMO_TR_NOOP("どうする"), 180, 4140, 1455, 255, true);
  lblCommand->hide();
  cmbCommand = List(client, "cmbCommand", 180, 4440, 3135, 390, false);
  cmbCommand->hide();
  // The English caption is longer than the Japanese one the form was drawn for.
  const int jump_width = CurrentLanguage() == Language::English ? 3135 : 1815;
  lblJump =
      Label(client, "lblJump", VEMO_TR_NOOP("どのシーンへ"), 180, 4980, jump_width, 255, true);
  lblJump->hide();
  cmbJump = List(client, "cmbJump", 180, 5280, 3135, 390, true);
  fraObject = Frame(client, "fraObject", "", 180, 4920, 3855, 855);
  lblObject = Place(new PathLabel(fraObject), "lblObject", 120, 360, 3495, 315);
  lblObject->setFont(QApplication::font());

  // Keyboard order by the controls' tab indexes; labels and frames take no focus.
  QWidget* order[] = {cmbScene,        cmbZone,         cmbCommand, hscTime,   optCondition[0],
                      optCondition[1], optCondition[2], cmbJump,    cmdOpen,   cmdSave,
                      cmdSozai,        cmdMiral,        cmdSetting, cmdDelete, cmdZone};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // The time box, while shown, is next to the bar.
  setTabOrder(hscTime, txtSec);

  for (QWidget* target : {static_cast<QWidget*>(fraPicture), static_cast<QWidget*>(lblPicture),
                          static_cast<QWidget*>(fraObject), static_cast<QWidget*>(lblObject)}) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }

  // Only what the user does runs an operation; what the program selects runs nothing more.
  connect(cmbScene, &QComboBox::activated, this, &frmMain::ChooseScene);
  connect(cmdDelete, &QPushButton::clicked, this, &frmMain::DeletePicture);
  for (int i = 0; i < 3; ++i)
    connect(optCondition[i], &QRadioButton::clicked, this, [this, i] { ChooseCondition(i); });
  // Tab enters the options at the one chosen, also where the program chose it (another scene or
  // slot shown). Qt keeps Tab on the option that had the keyboard last, where an arrow only moves
  // the keyboard on without choosing, since it chooses only from the chosen option.
  for (int i = 0; i < 3; ++i)
    connect(optCondition[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (!checked) return;
      for (int k = 0; k < 3; ++k) {
        const Qt::FocusPolicy policy = optCondition[k]->focusPolicy();
        optCondition[k]->setFocusPolicy(k == i ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                               : Qt::FocusPolicy(policy & ~Qt::TabFocus));
      }
    });
  connect(cmbZone, &QComboBox::activated, this, [this] { ChooseZone(); });
  connect(cmdZone, &QPushButton::clicked, this, &frmMain::SetOrDeleteZone);
  connect(cmbCommand, &QComboBox::activated, this, &frmMain::ChooseCommand);
  connect(cmbJump, &QComboBox::activated, this, &frmMain::ChooseJump);
  // The program sets the bar's value under a signal blocker, so this is the user's moves only.
  connect(hscTime, &QScrollBar::valueChanged, this, &frmMain::ShowTime);
  connect(hscTime, &QScrollBar::sliderPressed, this, [this] { time_group_ = NewEditGroup(); });
  connect(cmdOpen, &QPushButton::clicked, this, &frmMain::Open);
  connect(cmdSave, &QPushButton::clicked, this, &frmMain::Save);
  connect(cmdSetting, &QPushButton::clicked, this, &frmMain::ShowSettings);
  connect(cmdSozai, &QPushButton::clicked, this, &frmMain::ShowMaterialsWindow);
  connect(cmdMiral, &QPushButton::clicked, this, &frmMain::Generate);

  // Over the foot of the panel while shown; the panel's own controls stay as they are.
  lblNotice = new QLabel(client);
  lblNotice->setObjectName("lblNotice");
  lblNotice->setFrameShape(QFrame::Box);
  lblNotice->setAutoFillBackground(true);
  QPalette notice = lblNotice->palette();
  notice.setColor(QPalette::Window, QColor(255, 255, 225));
  notice.setColor(QPalette::WindowText, Qt::black);
  lblNotice->setPalette(notice);
  lblNotice->setMargin(3);
  lblNotice->setTextFormat(Qt::PlainText);
  lblNotice->setWordWrap(true);
  lblNotice->hide();
  notice_timer_ = new QTimer(this);
  notice_timer_->setSingleShot(true);
  connect(notice_timer_, &QTimer::timeout, lblNotice, &QLabel::hide);
}

void frmMain::ShowNotice(const QString& text, int ms) {
  QWidget* client = centralWidget();
  const int width = client->width() - 8;
  lblNotice->setText(text);
  lblNotice->setToolTip(text);
  // Wrapped to the window's width, at most half its height high, growing upwards.
  const int height = std::min(lblNotice->heightForWidth(width), client->height() / 2);
  lblNotice->setGeometry(4, client->height() - height - 4, width, height);
  lblNotice->show();
  lblNotice->raise();
  notice_timer_->start(ms);
}

void frmMain::BuildMenus() {
  auto menu = [this](const char* name, const char* title) {
    QMenu* m = menuBar()->addMenu(Text(title));
    m->setObjectName(name);
    return m;
  };
  auto item = [this](QMenu* m, const char* name, const char* text, QKeySequence keys = {}) {
    QAction* a = m->addAction(Text(text));
    a->setObjectName(name);
    a->setShortcut(keys);
    // Choosing in the lists gives the focus to the picture window, and the author works in the
    // other windows too: the shortcuts hold in all of them. A modal dialog still blocks them.
    a->setShortcutContext(Qt::ApplicationShortcut);
    return a;
  };
  mnScinario = menu("mnScinario", VEMO_TR_NOOP("ファイル(&F)"));
  mnNew = item(mnScinario, "mnNew", VEMO_TR_NOOP("新規作成(&N)"));
  mnOpen =
      item(mnScinario, "mnOpen", VEMO_TR_NOOP("開く(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  mnSave = item(mnScinario, "mnSave", VEMO_TR_NOOP("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
  mnSaveAs = item(mnScinario, "mnSaveAs", VEMO_TR_NOOP("名前をつけて保存(&A)..."),
                  QKeySequence(Qt::CTRL | Qt::Key_A));
  mnScinario->addSeparator()->setObjectName("mn0");
  mnMiral = item(mnScinario, "mnMiral", VEMO_TR_NOOP("Miral作成(&T)"),
                 QKeySequence(Qt::CTRL | Qt::Key_T));
  // Added after the menu's own items: the scenario as a web page.
  mnPublish = item(mnScinario, "mnPublish", VEMO_TR_NOOP("Webページとして書き出し(&W)..."));
  mnScinario->addSeparator()->setObjectName("mn01");
  // Added after the menu's own items: the projects opened or saved last, filled when the menu
  // opens.
  mnRecent = mnScinario->addMenu(Text("最近使ったファイル(&R)"));
  mnRecent->setObjectName("mnRecent");
  mnRecent->menuAction()->setObjectName("mnRecent");
  mnRecent->setToolTipsVisible(true);
  mnScinario->addSeparator()->setObjectName("mn04");
  mnExit = item(mnScinario, "mnExit", VEMO_TR_NOOP("終了(&X)"));
  // The keys people expect, beside the program's own.
  mnNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  mnSaveAs->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  mnExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Added after the program's own menus: undo and redo of the author's steps.
  mnEdit = menu("mnEdit", VEMO_TR_NOOP("編集(&E)"));
  mnUndo = item(mnEdit, "mnUndo", VEMO_TR_NOOP("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  mnRedo = item(mnEdit, "mnRedo", VEMO_TR_NOOP("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y));
  mnRedo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  mnCopyZone = item(mnEdit, "mnCopyZone", VEMO_TR_NOOP("ゾーンのコピー"),
                    QKeySequence(Qt::CTRL | Qt::Key_C));
  mnPasteZone = item(mnEdit, "mnPasteZone", VEMO_TR_NOOP("ゾーンの貼り付け"),
                     QKeySequence(Qt::CTRL | Qt::Key_V));
  // In every editor window, as the other items; a text box that has the keyboard still keeps
  // its own copy and paste (it takes the keys first).
  // Beside dragging from the materials window: a file from the file dialog.
  mnEdit->addSeparator()->setObjectName("mn05");
  mnChoosePicture = item(mnEdit, "mnChoosePicture", VEMO_TR_NOOP("背景のピクチャーを選ぶ(&P)..."));
  mnChooseMaterial =
      item(mnEdit, "mnChooseMaterial", VEMO_TR_NOOP("再生するファイルを選ぶ(&F)..."));
  mnView = menu("mnView", VEMO_TR_NOOP("表示(&V)"));
  mnSozai = item(mnView, "mnSozai", VEMO_TR_NOOP("そざいウィンドウ(&O)"));
  mnSetting = item(mnView, "mnSetting", VEMO_TR_NOOP("シナリオ設定ウィンドウ(&S)"));
  // Added after the menu's own items: the test play, from scene 1 or from the scene shown.
  mnView->addSeparator()->setObjectName("mn02");
  mnPlay = item(mnView, "mnPlay", VEMO_TR_NOOP("テスト再生(&P)"), QKeySequence(Qt::Key_F5));
  mnPlayHere = item(mnView, "mnPlayHere", VEMO_TR_NOOP("このシーンから再生"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F5));
  // A key held down starts one play, not a new one at every repeat of the keyboard.
  mnPlay->setAutoRepeat(false);
  mnPlayHere->setAutoRepeat(false);
  // What the test plays of this run reached, shown on the scene map: on once a play has run,
  // unless the author chose otherwise.
  mnCoverage = item(mnView, "mnCoverage", VEMO_TR_NOOP("カバレッジの表示"));
  mnCoverage->setCheckable(true);
  // Added after the menu's own items: the windows of the scenario.
  mnView->addSeparator()->setObjectName("mn03");
  mnPicture = item(mnView, "mnPicture", VEMO_TR_NOOP("ピクチャーウィンドウ(&W)"));
  mnMap =
      item(mnView, "mnMap", VEMO_TR_NOOP("シナリオマップ(&M)"), QKeySequence(Qt::CTRL | Qt::Key_M));
  mnProblems = item(mnView, "mnProblems", VEMO_TR_NOOP("問題の一覧(&L)"));
  mnHelp = menu("mnHelp", VEMO_TR_NOOP("ヘルプ(&H)"));
  mnAbout = item(mnHelp, "mnAbout", VEMO_TR_NOOP("Vemoについて(&A)..."));
  actManual = new QAction(this);
  actManual->setObjectName("actManual");
  actManual->setShortcut(QKeySequence(Qt::Key_F1));
  actManual->setShortcutContext(Qt::ApplicationShortcut);
  addAction(actManual);
  connect(actManual, &QAction::triggered, this, &frmMain::OpenManual);
  connect(mnNew, &QAction::triggered, this, &frmMain::New);
  connect(mnOpen, &QAction::triggered, this, &frmMain::Open);
  connect(mnSave, &QAction::triggered, this, &frmMain::Save);
  connect(mnSaveAs, &QAction::triggered, this, &frmMain::SaveAs);
  connect(mnMiral, &QAction::triggered, this, &frmMain::Generate);
  connect(mnPublish, &QAction::triggered, this, [this] {
    // As the script: nothing while the settings dialog may hold settings not yet taken.
    if (!frmSetting::BringToFrontIfOpen()) frmPublish::Start(this);
  });
  connect(mnExit, &QAction::triggered, this, &QWidget::close);
  connect(mnScinario, &QMenu::aboutToShow, this, &frmMain::FillRecentMenu);
  connect(mnSozai, &QAction::triggered, this, &frmMain::ShowMaterialsWindow);
  connect(mnSetting, &QAction::triggered, this, &frmMain::ShowSettings);
  connect(mnAbout, &QAction::triggered, this, &frmMain::ShowAbout);
  connect(mnMap, &QAction::triggered, this, [] { frmMap::ShowWindow(); });
  connect(mnProblems, &QAction::triggered, this, [] { frmProblems::ShowWindow(); });
  connect(mnPicture, &QAction::triggered, this, &frmMain::BringBackPictureWindow);
  connect(mnUndo, &QAction::triggered, this, &frmMain::UndoStep);
  connect(mnPlay, &QAction::triggered, this, [this] { TestPlay(1); });
  connect(mnPlayHere, &QAction::triggered, this, [this] { TestPlay(gCurScene); });
  connect(mnCoverage, &QAction::triggered, this, [this] { coverage_chosen_ = true; });
  connect(mnCoverage, &QAction::toggled, this, &frmMain::coverageShownChanged);
  connect(mnRedo, &QAction::triggered, this, &frmMain::RedoStep);
  connect(mnCopyZone, &QAction::triggered, this, &frmMain::CopyZone);
  connect(mnPasteZone, &QAction::triggered, this, &frmMain::PasteZone);
  connect(mnChoosePicture, &QAction::triggered, this, &frmMain::ChoosePictureFile);
  connect(mnChooseMaterial, &QAction::triggered, this, &frmMain::ChooseMaterialFile);
  // The material item serves the material frame only while it is shown.
  auto update_material_item = [this] {
    mnChooseMaterial->setEnabled(fraObject->isVisibleTo(centralWidget()));
  };
  connect(mnEdit, &QMenu::aboutToShow, this, update_material_item);
  // The labels' own menus hold the same items.
  const struct {
    QWidget* target;
    QAction* action;
  } menus[] = {{fraPicture, mnChoosePicture},
               {lblPicture, mnChoosePicture},
               {fraObject, mnChooseMaterial},
               {lblObject, mnChooseMaterial}};
  for (const auto& m : menus) {
    m.target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m.target, &QWidget::customContextMenuRequested, this,
            [this, m, update_material_item](QPoint at) {
              update_material_item();
              QMenu::exec({m.action}, m.target->mapToGlobal(at), nullptr, m.target);
            });
  }
  // The scene list's own menu holds the map's scene commands, for the scene it shows.
  cmbScene->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cmbScene, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    std::unique_ptr<QMenu> menu(SceneListMenu(static_cast<int16_t>(cmbScene->currentIndex() + 1)));
    menu->exec(cmbScene->mapToGlobal(at));
  });
}

QMenu* frmMain::SceneListMenu(int16_t n) {
  auto* menu = new QMenu(this);
  menu->setObjectName("mnuSceneList");
  const std::pair<const char*, frmMap::SceneCommand> items[] = {
      {VEMO_TR_NOOP("シーンを複製"), frmMap::SceneCommand::Duplicate},
      {VEMO_TR_NOOP("シーンの番号を変える..."), frmMap::SceneCommand::Renumber},
      {VEMO_TR_NOOP("シーンを空にする"), frmMap::SceneCommand::Empty}};
  for (const auto& [text, command] : items)
    menu->addAction(Text(text), this,
                    [this, n, command = command] { frmMap::RunSceneCommand(command, n, this); })
        ->setEnabled(!gScenes[n].Picture.Name.empty() &&
                     (command != frmMap::SceneCommand::Renumber || n != 1));
  return menu;
}

void frmMain::ModelChanged(const ModelChange& change) {
  if (change.replaced) {
    ForgetSetAside();
    // Another scenario: its lists, and its scene as when the author chooses it.
    RefreshSceneLists();
    UpdateEditMenu();
    return;
  }
  // The list texts follow the pictures.
  if (change.scope.IsWhole()) {
    for (int n = 1; n <= MAX_SCENE; ++n) SetSceneEntry(n);
  } else if (change.scope.IsScene()) {
    SetSceneEntry(change.scope.SceneNumber());
  }
  UpdateEditMenu();
  if (quiet_ > 0 || !change.Touches(gCurScene)) return;
  // A picture that came, went or changed shows the scene as when the author chooses it.
  if (gScenes[gCurScene].Picture == shown_picture_)
    ShowCurrentSlot();
  else
    ShowScene();
}

void frmMain::CorrectShown(const std::function<void(const Editing&)>& change) {
  ++quiet_;
  Correct(gCurScene, change);
  --quiet_;
}

void frmMain::UpdateEditMenu() {
  // The access key stays at the end, where the menus keep it.
  // The steps keep their names as written in the source; they are translated as shown.
  const std::string undo_step = UndoDescription(), redo_step = RedoDescription();
  // Told at every move of a drag: only a change is passed on to the menu.
  const QString undo = undo_step.empty() ? Text("元に戻す(&U)")
                                         : Text("元に戻す: %1(&U)", {Text(undo_step.c_str())});
  const QString redo = redo_step.empty() ? Text("やり直し(&R)")
                                         : Text("やり直し: %1(&R)", {Text(redo_step.c_str())});
  if (mnUndo->text() != undo) mnUndo->setText(undo);
  if (mnRedo->text() != redo) mnRedo->setText(redo);
  if (mnUndo->isEnabled() != CanUndo()) mnUndo->setEnabled(CanUndo());
  if (mnRedo->isEnabled() != CanRedo()) mnRedo->setEnabled(CanRedo());
}

void frmMain::UndoStep() { ShowStep(&vemo::Undo); }
void frmMain::RedoStep() { ShowStep(&vemo::Redo); }

void frmMain::TestPlay(int16_t from) {
  if (!PlayEngine::CanStartAt(gScenes, from)) {
    Tell(PlayEngine::CannotStartText(from), GENERATOR_TITLE);
    return;
  }
  // Where the picture is, so that the play stands in for the picture window.
  const QPoint at = picture_ && picture_->isVisible() ? picture_->frameGeometry().topLeft()
                                                      : PictureWindowPlace();
  frmPlay::Play(from, this, at);
}

void frmMain::ShowStep(bool (*take)(EditPlace*)) {
  EditPlace place;
  ++quiet_;
  const bool taken = take(&place);
  --quiet_;
  if (!taken) return;
  // The scene and slot of the step, shown as when the author chooses them; the step itself is
  // the change, so that undoing back to the saved point leaves nothing to save.
  const ShowingStep showing;
  ShowSlot(place.Scene, place.Zone);
}

void frmMain::ShowSlot(int16_t scene, int16_t zone) {
  if (scene < 1 || scene > MAX_SCENE) return;
  gCurScene = scene;
  cmbScene->setCurrentIndex(gCurScene - 1);
  ChooseScene(gCurScene - 1);
  if (gScenes[gCurScene].Picture.Name.empty()) return;
  if (zone >= 1 && zone <= 9) {
    ChooseCondition(1);
    cmbZone->setCurrentIndex(zone - 1);
    ChooseZone();
  } else if (zone == ZONE_TIMER) {
    ChooseCondition(2);
  }
}

QPoint frmMain::PictureWindowPlace() const {
  // Beside the main window: level with its top, at its left plus its whole width, both measured
  // on the outer window.
  const QRect outer = frameGeometry();
  return QPoint(outer.left() + outer.width(), outer.top());
}

void frmMain::PlacePictureWindow() {
  MoveFrame(PictureWindow(), PictureWindowPlace());
  startup_picture_ = picture_;
}

void frmMain::ShowMaterialsWindow() {
  if (!frmSozai::Current()) PlaceMaterialsWindow(new frmSozai);
  frmSozai::ShowWindow();
}

void frmMain::PlaceMaterialsWindow(frmSozai* sozai) {
  // Its own place (120, 7140 twips), unless the window would cover the main window's frame (its
  // menu bar and a window manager's frame make the main window taller than its client area): then
  // just below that frame.
  const QRect outer = frameGeometry();
  const QSize margins = outer.size() - size();
  const QPoint home = TwipsRect(120, 7140, 0, 0).topLeft();
  QPoint place = home;
  if (QRect(home, sozai->size() + margins).intersects(outer))
    place.setY(outer.top() + outer.height());
  // On a small screen that place is partly off it, thumbnails and scroll bar included: the
  // window goes to the foot of the screen, beside the main window where it fits there (so that
  // the drop targets at the main window's foot stay clear), and is made smaller only when the
  // screen cannot hold it whole.
  const QRect screen = this->screen()->availableGeometry();
  // Its own frame once the window manager has framed it; until then one like the main window's.
  const bool framed = sozai->frameGeometry() != sozai->geometry();
  const QSize own = framed ? sozai->frameGeometry().size() - sozai->size() : margins;
  if (!screen.contains(QRect(place, sozai->size() + own))) {
    sozai->resize(sozai->width() - std::max(0, sozai->width() + own.width() - screen.width()),
                  sozai->height() - std::max(0, sozai->height() + own.height() - screen.height()));
    const QSize frame = sozai->size() + own;
    place = QPoint(outer.left() + outer.width(), screen.bottom() + 1 - frame.height());
    if (!screen.contains(QRect(place, frame))) place.setX(home.x());
    place.setX(std::clamp(place.x(), screen.left(), screen.right() + 1 - frame.width()));
  }
  // A tall picture reaches down over that place: then below the picture window's frame, or
  // beside it, where the screen holds the whole window, so that neither covers the other.
  if (picture_ && picture_->isVisible()) {
    const QRect picture = picture_->frameGeometry();
    const QSize frame = sozai->size() + own;
    if (QRect(place, frame).intersects(picture)) {
      for (const QPoint& other :
           {QPoint(place.x(), picture.bottom() + 1), QPoint(picture.right() + 1, picture.top()),
            QPoint(picture.right() + 1, place.y())}) {
        const QRect there(other, frame);
        if (screen.contains(there) && !there.intersects(picture) && !there.intersects(outer)) {
          place = other;
          break;
        }
      }
    }
  }
  MoveFrame(sozai, place);
  placed_sozai_ = framed_ ? nullptr : sozai;
  if (!framed) {
    // Its frame may be larger than the main window's: measured again once it is known.
    unframed_sozai_ = sozai;
    sozai->installEventFilter(this);
  }
}

void frmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // A window manager frames the main window after it is shown, and moves its client area into
  // the frame: the places measured on that frame are taken again, once.
  if (framed_ || frameGeometry() == geometry()) return;
  framed_ = true;
  if (picture_ && picture_ == startup_picture_) PlacePictureWindow();
  if (placed_sozai_ && placed_sozai_ == frmSozai::Current()) PlaceMaterialsWindow(placed_sozai_);
}

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window frame is known only once the window is on the screen, so the start-up place of
  // the picture window is measured again then.
  if (!placed_after_show_) {
    placed_after_show_ = true;
    QTimer::singleShot(0, this, [this] {
      if (picture_ && picture_ == startup_picture_) PlacePictureWindow();
    });
  }
}

frmPicture* frmMain::PictureWindow() {
  if (!picture_) picture_ = new frmPicture;
  return picture_;
}

void frmMain::StartPictureWindow() {
  if (picture_started_) return;
  picture_started_ = true;
  PlacePictureWindow();
  // The keyboard stays with this window, the start-up window, also where no window manager
  // hands it on, or with a question asked at start-up: a window that took it from the question
  // would hand it back only after keys typed meanwhile were lost.
  if (picture_wanted_) ShowPictureWindow(false);
  if (!QApplication::activeModalWidget()) activateWindow();
  // The sound player's threads start once the start-up is over rather than in the first test
  // play, which they would hold up for a few tenths of a millisecond; a play asked for sooner
  // starts them itself.
  QTimer::singleShot(kSoundPlayerDelayMs, this, &frmPlay::StartSoundPlayer);
  WhenIdle(kSoundPreloadIdleMs, this, &frmPlay::PreloadSound);
}

bool frmMain::StartupDone() const {
  return picture_started_ && (!picture_ || !picture_->PicturePending());
}

void frmMain::BringBackPictureWindow() {
  if (!picture_wanted_) return;
  StartPictureWindow();
  // Beside this window, also when the author had moved or closed it; asked for, it takes the
  // keyboard.
  PlacePictureWindow();
  ShowPictureWindow(true);
}

void frmMain::Load(const std::string& startup_argument) {
  ReadScreenTwips();
  cmbCommand->clear();
  for (const char* text : kCommandTexts) cmbCommand->addItem(Text(text));
  cmbZone->clear();
  for (int i = 1; i <= 9; ++i)
    cmbZone->addItem(Text("ゾーン%1", {QString::fromStdString(NumberText(i))}));
  SplitPath(startup_argument);
  if (gCurFile.Name.empty() || !PathExists(FullPath(gCurFile))) {
    // A file that does not exist yet starts an empty scenario under its name; Save creates it.
    StartFreshScenario(gCurFile);
  } else {
    if (Show(LoadProject())) RememberProject(FullPath(gCurFile));
    gCurScene = 1;
    gCurZone = 0;
    ModelReplaced();
  }
  gDirty = false;
  DiscardRecovery();
}

void frmMain::UpdateTitle() {
  if (gCurFile.Name.empty())
    setWindowTitle(Text(kTitle));
  else
    setWindowTitle(Text("ｖＥｍｏ (%1)", {Shown(gCurFile.Name)}));
}

void frmMain::RefreshSceneLists() {
  UpdateTitle();
  // One insertion of the whole list, not a hundred, each with its signals.
  QStringList texts;
  texts.reserve(MAX_SCENE);
  for (int i = 1; i <= MAX_SCENE; ++i) texts.append(SceneListText(i));
  cmbScene->clear();
  cmbJump->clear();
  cmbScene->addItems(texts);
  cmbJump->addItems(texts);
  cmbJump->setCurrentIndex(-1);
  cmbScene->setCurrentIndex(gCurScene - 1);
  ChooseScene(gCurScene - 1);
}

void frmMain::SetSceneEntry(int n) {
  // Most edits leave the text as it was; an unchanged list is not repainted.
  const QString text = SceneListText(n);
  if (cmbScene->itemText(n - 1) != text) cmbScene->setItemText(n - 1, text);
  if (cmbJump->itemText(n - 1) != text) cmbJump->setItemText(n - 1, text);
}

void frmMain::ChooseScene(int index) {
  ForgetSetAside();
  MarkChanged();
  gCurScene = static_cast<int16_t>(index + 1);
  ShowScene();
}

void frmMain::ChooseSceneInList(int16_t n) {
  if (n < 1 || n > MAX_SCENE) return;
  cmbScene->setCurrentIndex(n - 1);
  ChooseScene(n - 1);
}

bool frmMain::CoverageShown() const { return mnCoverage->isChecked(); }

bool frmMain::TakeMaterial(const MaterialDrag& material) {
  QWidget* target = nullptr;
  if (material.kind == KIND_BITMAP) target = fraPicture;
  if (material.kind == KIND_MIDI || material.kind == KIND_WAVE) target = fraObject;
  if (!target || !target->isVisibleTo(this)) return false;
  const std::unique_ptr<QMimeData> mime(BuildMaterialMime(material));
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return true;
}

void frmMain::ShowScene() {
  const FilePath& picture = gScenes[gCurScene].Picture;
  shown_picture_ = picture;
  bool has_picture = !picture.Name.empty();
  lblPicture->setText(has_picture ? Shown(FullPath(picture)) : Text(NO_FILE_TEXT));
  cmdDelete->setEnabled(has_picture);
  ShowSceneControls(has_picture);
  ChooseCondition(0);
}

void frmMain::ShowSceneControls(bool visible) {
  CloseTimeBox(false);
  gCurZone = 0;
  optCondition[0]->setChecked(true);
  SetShown({fraCondition, lblCommand, cmbCommand}, visible);
  if (!visible)
    SetShown({lblCondition, cmbZone, cmdZone, hscTime, lblSec, lblJump, cmbJump, fraObject}, false);
  picture_wanted_ = visible;
  mnPicture->setEnabled(visible);
  // Before the first paint the picture window waits; its start shows it then.
  if (!picture_started_) return;
  if (visible)
    ShowPictureWindow();
  else if (picture_)
    picture_->hide();
}

void frmMain::ShowPictureWindow(bool activate) {
  frmPicture* picture = PictureWindow();
  // Sized to its picture before the window system sees it: a window resized before its frame is
  // known would have its client area, not its frame, put at its place.
  if (!picture->isVisible()) picture->RefreshPicture();
  picture->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  picture->show();
  picture->raise();
  if (activate) picture->activateWindow();
  // Activation arrives later, or not at all when the window is already active.
  picture->RefreshPicture();
  picture->RedrawZones();
}

void frmMain::ActivatePictureWindow() {
  if (!picture_ || !picture_->isVisible()) return;
  // Brought up to date and to the front, but not given the keyboard: the author goes on with
  // the keys in this window (Tab, Alt+F) after choosing here.
  picture_->raise();
  picture_->RefreshPicture();
  picture_->RedrawZones();
}

void frmMain::ChooseCondition(int option) {
  ForgetSetAside();
  MarkChanged();
  optCondition[option]->setChecked(true);
  if (option == 0) {
    gCurZone = ZONE_ON_ENTRY;
    ShowOnEntry();
  } else if (option == 1) {
    lblCondition->setText(Text("どのゾーン"));
    SetShown({lblCondition, cmbZone, cmdZone}, true);
    SetShown({hscTime, lblSec, lblCommand, cmbCommand}, false);
    gCurZone = 1;
    cmbZone->setCurrentIndex(0);
    ChooseZone();
  } else {
    gCurZone = ZONE_TIMER;
    ShowTimer();
  }
  ShowZoneCommand();
  ActivatePictureWindow();
}

void frmMain::ShowCurrentSlot() {
  if (gCurZone >= 1 && gCurZone <= 9) {
    // A zone made current elsewhere (drawn on the picture) shows as if chosen here.
    if (!optCondition[1]->isChecked() || cmbZone->currentIndex() != gCurZone - 1) {
      CloseTimeBox(false);
      optCondition[1]->setChecked(true);
      lblCondition->setText(Text("どのゾーン"));
      SetShown({lblCondition, cmbZone, cmdZone}, fraCondition->isVisibleTo(centralWidget()));
      SetShown({hscTime, lblSec}, false);
      QSignalBlocker quiet(cmbZone);
      cmbZone->setCurrentIndex(gCurZone - 1);
    }
    ShowZone();
    return;
  }
  if (gCurZone == ZONE_TIMER)
    ShowTimer();
  else
    ShowOnEntry();
  ShowZoneCommand();
}

void frmMain::ShowOnEntry() {
  CloseTimeBox(false);
  SetShown({lblCondition, cmbZone, cmdZone, hscTime, lblSec}, false);
  SetShown({lblCommand, cmbCommand}, fraCondition->isVisibleTo(centralWidget()));
}

void frmMain::ShowTimer() {
  CloseTimeBox(false);
  lblCondition->setText(Text("どのくらいの時間"));
  lblCondition->show();
  SetShown({cmbZone, cmdZone}, false);
  SetShown({hscTime, lblSec, lblCommand, cmbCommand}, true);
  const Zone& timer = CurrentSlot();
  if (timer.X1 < 1 || timer.X1 > 600) CorrectShown([](const Editing& e) { CurrentSlot(e).X1 = 1; });
  {
    QSignalBlocker quiet(hscTime);
    hscTime->setValue(timer.X1);
  }
  ShowSeconds();
}

void frmMain::ChooseZone() {
  ForgetSetAside();
  gCurZone = static_cast<int16_t>(cmbZone->currentIndex() + 1);
  ShowZone();
  ActivatePictureWindow();
}

void frmMain::ShowZone() {
  CloseTimeBox(false);
  cmdZone->show();
  const Zone& zone = CurrentSlot();
  if (zone.X1 >= zone.X2) {
    cmdZone->setText(Text(kSetZone));
    SetShown({lblCommand, cmbCommand, lblJump, cmbJump, fraObject}, false);
  } else {
    cmdZone->setText(Text(kDeleteZone));
    SetShown({lblCommand, cmbCommand}, true);
    ShowZoneCommand();
  }
}

void frmMain::SetOrDeleteZone() {
  if (cmdZone->text() == Text(kSetZone)) {
    Edit(kStepSetZone, EditScope::Scene(gCurScene), [](const Editing& e) {
      Zone& zone = CurrentSlot(e);
      if (zone.X1 >= zone.X2) {
        zone.X1 = 0;
        zone.Y1 = 0;
        zone.X2 = 1335;
        zone.Y2 = 735;
      }
      zone.Command = CMD_JUMP;
      zone.Material = FilePath{};
      zone.Jump = gCurScene;  // a new zone first jumps to its own scene
    });
  } else {
    Edit(kStepDeleteZone, EditScope::Scene(gCurScene),
         [](const Editing& e) { CurrentSlot(e) = Zone{}; });
  }
  ActivatePictureWindow();
}

void frmMain::ForgetSetAside() {
  set_aside_ = {};
  set_aside_scene_ = 0;
  set_aside_zone_ = -1;
}

void frmMain::ChooseCommand(int entry) {
  // Kept for this slot only: another slot shown by other means forgets it too.
  if (set_aside_scene_ != gCurScene || set_aside_zone_ != gCurZone) {
    ForgetSetAside();
    set_aside_scene_ = gCurScene;
    set_aside_zone_ = gCurZone;
  }
  const Zone before = CurrentSlot();
  Zone after = before;
  SetCommand(after, entry);
  if ((entry == CMD_MIDI || entry == CMD_WAVE) && after.Material.Name.empty())
    after.Material = set_aside_[entry - CMD_MIDI];
  if (const int16_t kind = MaterialKind(before.Material.Name);
      (kind == KIND_MIDI || kind == KIND_WAVE) && !(after.Material == before.Material))
    set_aside_[kind - KIND_MIDI] = before.Material;
  // One step: the command with what it drops and what comes back.
  Edit(kStepCommand, EditScope::Scene(gCurScene),
       [&after](const Editing& e) { CurrentSlot(e) = after; });
}

void frmMain::ShowCommand(int entry) {
  const Zone& zone = CurrentSlot();
  // The jump and material controls belong to the command list and never show without it.
  bool shown = cmbCommand->isVisibleTo(centralWidget());
  if (entry == CMD_NONE || entry == CMD_END) {
    SetShown({fraObject, lblJump, cmbJump}, false);
  } else if (entry == CMD_JUMP) {
    fraObject->hide();
    SetShown({lblJump, cmbJump}, shown);
    cmbJump->setCurrentIndex(zone.Jump - 1);
  } else {
    SetShown({lblJump, cmbJump}, false);
    fraObject->setTitle(entry == CMD_MIDI ? Text("再生するファイル(.mid)")
                                          : Text("演奏するファイル(.wav)"));
    fraObject->setVisible(shown);
    lblObject->setText(zone.Material.Name.empty() ? Text(NO_FILE_TEXT)
                                                  : Shown(FullPath(zone.Material)));
  }
}

void frmMain::ChooseJump(int entry) {
  Edit(kStepJump, EditScope::Scene(gCurScene),
       [entry](const Editing& e) { CurrentSlot(e).Jump = static_cast<int16_t>(entry + 1); });
}

void frmMain::ShowTime() {
  const int16_t value = static_cast<int16_t>(hscTime->value());
  // A drag of the bar's slider is one step from press to release.
  Edit(kStepTime, EditScope::Scene(gCurScene), hscTime->isSliderDown() ? time_group_ : 0,
       [value](const Editing& e) { CurrentSlot(e).X1 = value; });
}

void frmMain::ShowSeconds() {
  lblSec->setText(QString::fromStdString(NumberTextSingle(hscTime->value() / 10.0f)) + " sec");
}

void frmMain::ShowZoneCommand() {
  int command = CurrentSlot().Command;
  // A code outside the list comes only from a damaged file; the script ends the scenario there.
  if (command < CMD_NONE || command > CMD_END) command = CMD_END;
  cmbCommand->setCurrentIndex(command);
  // Showing a slot counts as a change and corrects what the command cannot show.
  MarkChanged();
  Zone shown = CurrentSlot();
  SetCommand(shown, command);
  if (!(shown == CurrentSlot()))
    CorrectShown([&shown](const Editing& e) { CurrentSlot(e) = shown; });
  ShowCommand(command);
}

void frmMain::DeletePicture() {
  Edit(kStepDeletePicture, EditScope::Scene(gCurScene),
       [](const Editing& e) { Scenes(e)[gCurScene].Picture = FilePath{}; });
  lblPicture->setText(Text(kDeletedText));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtSec && TimeBoxEvent(event)) return true;
  switch (event->type()) {
    case QEvent::Move:
      if (watched == unframed_sozai_ &&
          unframed_sozai_->frameGeometry() != unframed_sozai_->geometry()) {
        frmSozai* sozai = unframed_sozai_;
        unframed_sozai_ = nullptr;
        sozai->removeEventFilter(this);
        if (!screen()->availableGeometry().contains(sozai->frameGeometry()))
          PlaceMaterialsWindow(sozai);
      }
      break;
    case QEvent::Paint:
      if (watched == centralWidget() && !start_scheduled_) {
        start_scheduled_ = true;
        // The scene's picture is decoded on a worker while this paint goes on; its window comes
        // after the paint has reached the screen.
        QImage kept;
        if (const QString file = PictureFileOf(FullPath(gScenes[gCurScene].Picture));
            !file.isEmpty() && !PictureCache::Cached(file, &kept))
          PictureCache::Instance()->Request(file);
        QTimer::singleShot(0, this, &frmMain::StartPictureWindow);
      }
      break;
    case QEvent::KeyPress:
      // A scroll bar takes Down and Page Down towards its maximum; Right must go there too.
      if (watched == hscTime) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          OpenTimeBox();
          return true;
        }
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
          hscTime->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                      : QAbstractSlider::SliderSingleStepSub);
          return true;
        }
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == lblSec) {
        OpenTimeBox();
        return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      if (watched == fraPicture || watched == lblPicture) return PictureDragEvent(event);
      if (watched == fraObject || watched == lblObject) return MaterialDragEvent(event);
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::PictureDragEvent(QEvent* event) {
  if (event->type() == QEvent::DragLeave) return true;
  // Only bitmaps are accepted, so only a bitmap can be dropped here.
  auto* drop = static_cast<QDropEvent*>(event);
  MaterialDrag material;
  if (AcceptMaterial(drop, {KIND_BITMAP}, &material) && event->type() == QEvent::Drop)
    DropPicture(material);
  return true;
}

void frmMain::DropPicture(const MaterialDrag& material) {
  FilePath picture;
  if (!DroppedFile(material, &picture)) return;
  // The scene's own picture again changes nothing and so is shown by nobody; a drop still shows
  // the scene anew, as choosing it does.
  const bool same = gScenes[gCurScene].Picture == picture;
  Edit(kStepPicture, EditScope::Scene(gCurScene),
       [&picture](const Editing& e) { Scenes(e)[gCurScene].Picture = picture; });
  if (same) ChooseScene(gCurScene - 1);
}

bool frmMain::MaterialDragEvent(QEvent* event) {
  if (event->type() == QEvent::DragLeave) return true;
  auto* drop = static_cast<QDropEvent*>(event);
  int16_t accepted = static_cast<int16_t>(cmbCommand->currentIndex() - 1);
  MaterialDrag material;
  bool suits = (accepted == KIND_MIDI || accepted == KIND_WAVE) &&
               AcceptMaterial(drop, {accepted}, &material);
  if (!suits) drop->ignore();
  if (event->type() == QEvent::Drop && suits) DropMaterial(material);
  return true;
}

void frmMain::DropMaterial(const MaterialDrag& material) {
  FilePath file;
  if (!DroppedFile(material, &file)) return;
  Edit(kStepMaterial, EditScope::Scene(gCurScene),
       [&file](const Editing& e) { CurrentSlot(e).Material = file; });
}

void frmMain::SetFileChooserForTesting(FileChooser chooser) { Chooser() = std::move(chooser); }

QString frmMain::MaterialsFolder() const {
  if (frmSozai* sozai = frmSozai::Current()) return sozai->Folder();
  std::string native;
  // A Windows-style folder of a project made there names nothing here.
  if (!gCurFile.Dir.empty() && NativePath(gCurFile.Dir, &native) &&
      QDir(QFile::decodeName(native.c_str())).exists())
    return QFile::decodeName(native.c_str());
  return QDir::currentPath();
}

namespace {

// The file chosen in the dialog, as the materials window would have dragged it; false when the
// author chose nothing.
bool ChosenFile(QWidget* parent, const QString& caption, const QString& folder,
                const QString& filter, MaterialDrag* material) {
  const QString path = Chooser() ? Chooser()(parent, caption, folder, filter)
                                 : QFileDialog::getOpenFileName(parent, caption, folder, filter);
  if (path.isEmpty()) return false;
  const QFileInfo file(path);
  *material = {file.absolutePath(), file.fileName(),
               MaterialKind(file.fileName().toUtf8().toStdString())};
  return true;
}

}  // namespace

namespace {

// The zone copied last, for this run.
std::optional<Zone> gCopiedZone;

}  // namespace

void frmMain::CopyZone() {
  if (gCurScene < 1 || gCurScene > MAX_SCENE || gCurZone < 1 || gCurZone >= ZONE_TIMER) return;
  const Zone& zone = CurrentSlot();
  if (zone.X1 >= zone.X2) {
    ShowNotice(Text("コピーするゾーンがありません。ゾーンを選んでからコピーしてください。"), 6000);
    return;
  }
  gCopiedZone = zone;
}

void frmMain::PasteZone() {
  if (!gCopiedZone || gCurScene < 1 || gCurScene > MAX_SCENE ||
      gScenes[gCurScene].Picture.Name.empty())
    return;
  const int16_t slot = FirstFreeClickZone(gScenes[gCurScene]);
  if (slot == 0) {
    ShowNotice(Text("ゾーン 1 からゾーン 9 まで、どれも使われているので、貼り付けられません。"),
               6000);
    return;
  }
  const Zone copied = *gCopiedZone;
  // Shown before the edit, so that its undo and redo show the pasted slot.
  gCurZone = slot;
  Edit(VEMO_TR_NOOP("ゾーンの貼り付け"), EditScope::Scene(gCurScene),
       [slot, copied](const Editing& e) { Scenes(e)[gCurScene].Zones[slot] = copied; });
  ShowCurrentSlot();
  ActivatePictureWindow();
}

void frmMain::ChoosePictureFile() {
  MaterialDrag material;
  const bool chosen = ChosenFile(this, Text("背景のピクチャー"), MaterialsFolder(),
                                 Text("ビットマップ (*.bmp *.BMP)"), &material);
  TakeKeyboardBack();
  if (!chosen) return;
  // Where a drop would show the no-drop pointer, the dialog must say why.
  if (material.kind != KIND_BITMAP) {
    Tell(Tr("背景のピクチャーにできるのはビットマップ（.bmp）だけです。\n%1",
            {(material.folder + "/" + material.name).toStdString()}),
         VEMO_TITLE);
    return;
  }
  DropPicture(material);
}

void frmMain::ChooseMaterialFile() {
  const int accepted = cmbCommand->currentIndex() - 1;
  if (!fraObject->isVisibleTo(centralWidget()) || (accepted != KIND_MIDI && accepted != KIND_WAVE))
    return;
  const bool midi = accepted == KIND_MIDI;
  MaterialDrag material;
  const bool chosen =
      ChosenFile(this, fraObject->title(), MaterialsFolder(),
                 midi ? Text("MIDI (*.mid *.MID)") : Text("WAVE (*.wav *.WAV)"), &material);
  TakeKeyboardBack();
  if (!chosen) return;
  if (material.kind != accepted) {
    const std::string shown = (material.folder + "/" + material.name).toStdString();
    Tell(midi ? Tr("MIDI演奏で使えるのは .mid のファイルだけです。\n%1", {shown})
              : Tr("WAVE再生で使えるのは .wav のファイルだけです。\n%1", {shown}),
         VEMO_TITLE);
    return;
  }
  DropMaterial(material);
}

void frmMain::OpenTimeBox() {
  if (!hscTime->isVisibleTo(centralWidget())) return;
  txtSec->setValue(hscTime->value() / 10.0);
  txtSec->setGeometry(lblSec->geometry());
  txtSec->show();
  txtSec->raise();
  txtSec->setFocus(Qt::OtherFocusReason);
  txtSec->selectAll();
}

void frmMain::CloseTimeBox(bool take) {
  if (!txtSec->isVisible() && !txtSec->isVisibleTo(centralWidget())) return;
  closing_time_box_ = true;
  txtSec->interpretText();
  const int tenths = std::clamp(static_cast<int>(std::lround(txtSec->value() * 10)), 1, 600);
  const bool had_focus = txtSec->hasFocus();
  txtSec->hide();
  if (had_focus && hscTime->isVisible()) hscTime->setFocus(Qt::OtherFocusReason);
  closing_time_box_ = false;
  if (!take || gCurZone != ZONE_TIMER) return;
  // The same edit as a move of the bar.
  {
    QSignalBlocker quiet(hscTime);
    hscTime->setValue(tenths);
  }
  ShowTime();
  ShowSeconds();
}

bool frmMain::TimeBoxEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      CloseTimeBox(key != Qt::Key_Escape);
      return true;
    }
  } else if (event->type() == QEvent::FocusOut && !closing_time_box_) {
    // Left for another control of this window: the typed time is taken before that control's
    // own action runs. Another window taking the keyboard leaves the box open.
    switch (static_cast<QFocusEvent*>(event)->reason()) {
      case Qt::MouseFocusReason:
      case Qt::TabFocusReason:
      case Qt::BacktabFocusReason:
        CloseTimeBox(true);
        break;
      case Qt::ActiveWindowFocusReason:
      case Qt::PopupFocusReason:
        break;
      default:
        CloseTimeBox(false);
        break;
    }
  }
  return false;
}

namespace {

Message SavePrompt(Buttons buttons) {
  return {Tr("シナリオを保存しますか？"), VEMO_TITLE, Icon::Question, buttons};
}

// Yes replaces the other program's version, No keeps both as they are, 再読み込み takes it.
Message ChangedElsewherePrompt(const std::string& file) {
  return {Tr("このファイルはほかのプログラムで変更されています。上書きしますか？\n%1"
             "\n「再読み込み」で、ほかのプログラムが保存した内容を読み込みます"
             "（「元に戻す」で今の内容に戻せます）。",
             {Cp932ToUtf8Lossy(file)}),
          VEMO_TITLE, Icon::Question, Buttons::YesNoReload};
}

// A recovered copy's record may name any file, not only a project.
Message NotAProjectPrompt(const std::string& file) {
  return {Tr("このファイルはｖＥｍｏのプロジェクトとして開けません。上書きしますか？\n%1",
             {Cp932ToUtf8Lossy(file)}),
          VEMO_TITLE, Icon::Question, Buttons::YesNo};
}

}  // namespace

bool frmMain::SavePromptAllowsToGoOn() {
  if (!gDirty) return true;
  switch (CurrentPrompts().Ask(SavePrompt(Buttons::YesNoCancel))) {
    case Answer::Yes:
      // The author asked to keep the work: without a save the command must not discard it.
      return Save();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

void frmMain::New() {
  if (!SavePromptAllowsToGoOn()) return;
  StartFreshScenario();
  DiscardRecovery();
}

void frmMain::Open() {
  if (!SavePromptAllowsToGoOn()) return;
  gFileMode = FILE_MODE_OPEN;
  frmFile::ShowModal(this);
  if (gFileCancelled) {
    gDirty = false;
  } else {
    LoadChosenFile();
  }
  TakeKeyboardBack();
}

void frmMain::TakeKeyboardBack() {
  // A closed dialog hands the keyboard to whichever window the system chooses, or to none (where
  // no window manager runs).
  if (isVisible() && !QApplication::activeModalWidget()) activateWindow();
}

void frmMain::LoadChosenFile() {
  // The unsaved work of the scenario being left was discarded or saved by now.
  DiscardRecovery();
  // A copy of this very file that a crashed editor left is newer than the file.
  if (OfferRecovery(FullPath(gCurFile), true)) return;
  if (Show(LoadProject())) RememberProject(FullPath(gCurFile));
  ModelReplaced();
  gDirty = false;
  DiscardRecovery();
}

void frmMain::FillRecentMenu() {
  mnRecent->clear();
  const std::vector<std::string> paths = RecentProjects();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    QString shown = Shown(paths[i]);
    QAction* a = mnRecent->addAction(
        QString("&%1 ").arg(i + 1) +
        fontMetrics().elidedText(shown, Qt::ElideMiddle, kRecentWidth).replace('&', "&&"));
    a->setObjectName(QString("mnRecent%1").arg(i + 1));
    a->setToolTip(shown);
    connect(a, &QAction::triggered, this, [this, path = paths[i]] { OpenRecent(path); });
  }
  mnRecent->setEnabled(!paths.empty());
}

void frmMain::OpenRecent(const std::string& path) {
  // Said before the save question: there is nothing to open.
  if (!PathExists(path)) {
    ForgetProject(path);
    Tell(Tr("ファイルが見つかりません。最近使ったファイルの一覧から外しました。\n%1",
            {Cp932ToShown(path)}),
         VEMO_TITLE);
    return;
  }
  if (!SavePromptAllowsToGoOn()) return;
  gCurFile = {};
  SplitPath(path);
  LoadChosenFile();
  TakeKeyboardBack();
}

bool frmMain::Save() {
  if (gCurFile.Name.empty()) return SaveAs();
  // A recovered copy's record may name any file: one that is no project is replaced only when
  // the author says so.
  if (!recovered_file_.empty() && FullPath(gCurFile) == recovered_file_ &&
      !NotAProject(recovered_file_).empty()) {
    if (CurrentPrompts().Ask(NotAProjectPrompt(recovered_file_)) != Answer::Yes) return false;
  } else if (ProjectFileChangedOnDisk()) {
    // Another program's version of the file is replaced only when the author says so.
    switch (CurrentPrompts().Ask(ChangedElsewherePrompt(FullPath(gCurFile)))) {
      case Answer::Yes:
        break;
      case Answer::Reload:
        ReloadProject();
        return false;
      default:
        return false;
    }
  }
  if (!Show(SaveProject())) return false;
  gDirty = false;
  DiscardRecovery();
  RememberProject(FullPath(gCurFile));
  return true;
}

bool frmMain::ReloadProject() {
  const KeptScenario authors;
  const KnownFile known = KnownProjectFile();
  Report report = LoadProject();
  const ScenarioSettings loaded_settings = gSettings;
  const auto loaded = std::make_unique<SceneArray>(gScenes);
  // The loader wrote the model itself: the author's version goes back, and the file's comes in
  // as a step, so that Undo gives the author's work back.
  authors.PutBack();
  if (!report) {
    SetKnownProjectFile(known);
    Show(report);
    return false;
  }
  Edit(kStepReload, EditScope::Whole(), [&](const Editing& e) {
    Settings(e) = loaded_settings;
    Scenes(e) = *loaded;
  });
  Show(report);
  // As the file holds it.
  gDirty = false;
  DiscardRecovery();
  RememberProject(FullPath(gCurFile));
  return true;
}

bool frmMain::SaveAs() {
  FilePath before = gCurFile;
  gFileMode = FILE_MODE_SAVE;
  frmFile::ShowModal(this);
  TakeKeyboardBack();
  if (gFileCancelled) return false;
  if (!Show(SaveProject())) {
    // Nothing was written under the new name: the scenario still belongs to the old one.
    gCurFile = before;
    return false;
  }
  gDirty = false;
  DiscardRecovery();
  UpdateTitle();
  RememberProject(FullPath(gCurFile));
  return true;
}

void frmMain::UseRecovery(RecoveryKeeper* keeper) {
  recovery_ = keeper;
  if (!keeper) return;
  keeper->SetFailureNotice([this](const RecoveryFault& fault) {
    const QString reason = QString::fromStdString(fault.Reason);
    ShowNotice(fault.Untrusted
                   ? Text("復元用のコピーを残しません（%1）。編集はそのまま続けられます。\n%2",
                          {reason, ShownName(fault.Folder)})
                   : Text("復元用のコピーを書き込めません（%1）。編集はそのまま続けられます。\n%2",
                          {reason, ShownName(fault.Folder)}),
               kRecoveryNoticeMs);
  });
}

void frmMain::DiscardRecovery() {
  recovered_file_.clear();
  if (recovery_) recovery_->Discard();
}

bool frmMain::OfferRecovery(const std::string& file, bool only_file) {
  if (!recovery_) return false;
  RecoveryFault untrusted;
  std::vector<LeftCopy> copies = FindLeftCopies(recovery_->folder(), recovery_->self(), &untrusted);
  if (untrusted.Untrusted) recovery_->TellFault(untrusted);
  // At start-up the copies of the file being opened come first, then the newest.
  std::stable_partition(copies.begin(), copies.end(), [&file](const LeftCopy& c) {
    return !file.empty() && c.Record.File == file;
  });
  for (LeftCopy& copy : copies) {
    if (only_file && copy.Record.File != file && !SameFile(copy.Record.File, file)) continue;
    // Another editor offers it already.
    if (!ClaimLeftCopy(&copy)) continue;
    if (!copy.Error.empty()) {
      Tell(Tr("復元用のコピーを読み込めませんでした。コピーは消さずに残してあります。\n%1",
              {ShownName(copy.ErrorPath).toStdString() + "\n" + copy.Error}),
           VEMO_TITLE);
      continue;
    }
    const std::string shown_file = copy.Record.File.empty() ? Tr("（名前のないシナリオ）")
                                                            : Cp932ToUtf8Lossy(copy.Record.File);
    const std::string not_project =
        copy.Record.File.empty() ? std::string() : NotAProject(copy.Record.File);
    const Answer answer = CurrentPrompts().Ask(
        {Tr("保存されていない変更が残っています。復元しますか？\nファイル: %1\n時刻: %2",
            {shown_file, ShownTime(copy.Record.Time)}) +
             (not_project.empty()
                  ? std::string()
                  : std::string("\n").append(
                        Tr("注意: このファイルはｖＥｍｏのプロジェクトとして開けません（%1）。"
                           "保存するときは上書きする前に確かめます。",
                           {not_project}))),
         VEMO_TITLE, Icon::Question, Buttons::YesNo});
    if (answer == Answer::Yes) {
      if (LoadLeftCopy(copy)) return true;
      continue;
    }
    RemoveLeftCopy(copy);
  }
  return false;
}

bool frmMain::LoadLeftCopy(const LeftCopy& left) {
  // The scenario shown stays when the copy does not load.
  const KeptScenario shown;
  std::string bytes, error;
  if (!ReadLeftCopy(left, &bytes, &error)) {
    Tell(Tr("復元用のコピーを読み込めませんでした。コピーは消さずに残してあります。\n%1",
            {ShownName(left.CopyPath).toStdString() + "\n" + error}),
         VEMO_TITLE);
    return false;
  }
  std::string copy_path;
  gCurFile = {};
  if (Cp932FromNative(left.CopyPath, &copy_path)) SplitPath(copy_path);
  Report report = LoadProjectBytes(bytes);
  if (!report) {
    shown.PutBack();
    std::string why;
    for (const Message& m : report.messages) why += "\n" + m.text;
    Tell(Tr("復元用のコピーを読み込めませんでした。コピーは消さずに残してあります。\n%1",
            {ShownName(left.CopyPath).toStdString() + why}),
         VEMO_TITLE);
    return false;
  }
  // Saved where the work belongs: the original file, or a name asked for by Save; a file that
  // another program changed since the crashed editor read or wrote it is asked about there.
  gCurFile = {};
  if (!left.Record.File.empty()) SplitPath(left.Record.File);
  SetKnownProjectFile(left.Record.HasIdentity ? KnownFile{left.Record.File, left.Record.Identity}
                                              : KnownFile{});
  gCurScene = 1;
  gCurZone = 0;
  ModelReplaced();
  gDirty = true;
  recovered_file_ = left.Record.File;
  if (recovery_) recovery_->Adopt(left);
  return true;
}

void frmMain::Generate() {
  if (gDirty && CurrentPrompts().Ask(SavePrompt(Buttons::YesNo)) == Answer::Yes) Save();
  // The dialog may hold settings not yet taken: the script waits for it, after the check of
  // scene 1, which is said first.
  if (!gScenes[1].Picture.Name.empty() && frmSetting::BringToFrontIfOpen()) return;
  const ScriptReport report = GenerateScript();
  Show(report);
  // The script lands beside the project, or in the current folder: say where.
  if (report.result != GenerateResult::NotWritten)
    ShowNotice(Text("Miralファイルを書き込みました。\n%1",
                    {QString::fromStdString(Cp932ToShown(ScriptFilePath()))}),
               kScriptNoticeMs);
}

void frmMain::ShowSettings() {
  frmSetting::ShowDialog();
  MarkChanged();
}

void frmMain::ShowAbout() { frmAbout::ShowBox(this); }

namespace {

std::string& ManualForTesting() {
  static std::string path;
  return path;
}

}  // namespace

void frmMain::SetManualFileForTesting(const std::string& path) { ManualForTesting() = path; }

void frmMain::OpenManual() {
  const std::string file = ManualForTesting().empty() ? ManualFile() : ManualForTesting();
  const QString path = QDir::cleanPath(QFile::decodeName(file.c_str()));
  if (file.empty() || !QFileInfo(path).isFile()) {
    Tell(Text("マニュアルが見つかりません。\n%1", {path}).toStdString(), kMessageTitle);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    Tell(Text("ブラウザを起動できませんでした。\n%1", {path}).toStdString(), kMessageTitle);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Asked again after a Yes whose save did not happen; No ends at once.
  while (gDirty && CurrentPrompts().Ask(SavePrompt(Buttons::YesNo)) == Answer::Yes && !Save()) {
  }
  // Closing cannot be refused: everything ends here. exit, unlike quit, does not ask the windows
  // to close, so no other window's handler runs and this one does not run twice.
  event->accept();
  QCoreApplication::exit(0);
}

}  // namespace vemo
