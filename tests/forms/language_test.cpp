// The windows in the user's language. Built into forms_tests, which runs under C (Japanese), and
// into forms_en_tests, which runs under VEMO_LANG=en: each opens every window, walks its widget
// tree and takes every text the program sets there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <set>
#include <vector>

#include "base/tr.h"
#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "forms/frmplay.h"
#include "forms/frmpublish.h"
#include "platform/messagebox.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

// Judges one UTF-16 unit at a time, so an ideograph written as a surrogate pair is not recognised.
// Full-width Latin counts as Japanese: the ｖ of "ｖＥｍｏ" is U+FF56, inside the last range.
bool IsJapanese(QChar c) {
  const char16_t u = c.unicode();
  // CJK punctuation, hiragana, katakana, ideographs, and the full- and half-width forms.
  return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
         (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// One text with the place it came from. An object without a name leaves only the kind of text
// after the blank, such as " toolTip".
struct Found {
  QString where;
  QString text;
};

// Gathers texts over several windows. One Walk serves the whole test, so Has answers for all the
// windows walked so far, not for the last one.
class Walk {
 public:
  // Keeps copies, since the dialogs and boxes walked are gone by the time the texts are checked.
  // Empty texts are dropped, which also skips separators.
  void Add(const QObject* o, const char* what, const QString& text) {
    if (!text.isEmpty()) found.push_back({o->objectName() + " " + what, text});
  }
  // Goes down into submenus by calling itself on each menu's own actions. Qt derives a tool tip
  // from the action's text when none was set, so one action often adds two entries.
  void Actions(const QList<QAction*>& actions) {
    for (const QAction* a : actions) {
      Add(a, "text", a->text());
      Add(a, "toolTip", a->toolTip());
      if (QMenu* m = a->menu()) {
        Add(m, "title", m->title());
        Actions(m->actions());
      }
    }
  }
  // findChildren goes through all levels but leaves out the root itself, hence the prepend. A menu
  // can be met both as a child widget and through its action; the repeats do no harm, as Has needs
  // one match and the last loop reports a text once.
  void Window(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
      Add(w, "windowTitle", w->windowTitle());
      Add(w, "toolTip", w->toolTip());
      Add(w, "statusTip", w->statusTip());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(w, "text", b->text());
      if (auto* l = qobject_cast<QLabel*>(w)) Add(w, "text", l->text());
      if (auto* g = qobject_cast<QGroupBox*>(w)) Add(w, "title", g->title());
      if (auto* e = qobject_cast<QLineEdit*>(w)) Add(w, "placeholder", e->placeholderText());
      if (auto* m = qobject_cast<QMenu*>(w)) Add(w, "title", m->title());
      // Items are read from the list's data, so entries that show only when the list is dropped
      // down are taken too.
      if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i) Add(w, "item", c->itemText(i));
      if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < list->count(); ++i) {
          Add(w, "item", list->item(i)->text());
          Add(w, "item toolTip", list->item(i)->toolTip());
        }
      Actions(w->actions());
    }
  }
  // Compares whole texts, mnemonic included: "&File" is not found by a tool tip that says "File".
  bool Has(const QString& text) const {
    return std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.text == text; });
  }

  std::vector<Found> found;
};

class WindowLanguage : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // SDL reads this when it opens the sound, so it has to be set before the test play; the play
    // then needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    // The runner set by the test holds a reference to its local Walk, which no longer exists here.
    // The play and folder windows go before the base class destroys the main window.
    frmPublish::SetFormDialogRunnerForTesting({});
    delete frmPlay::Current();
    frmFolder::DestroyInstance();
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
  }
};

// Every window the editor opens, in the states that change its texts. The file names of the
// fixture are ASCII, so that whatever the walk meets is the program's own.
TEST_F(WindowLanguage, EveryWindowSpeaksTheLanguageOfTheRun) {
  Start("lang.vem");
  Walk walk;
  // Gives scene 1 a picture, which the texts "Scene 1 (a.bmp)" and "&Undo Set Picture" below
  // depend on. It also makes the change that the question about saving is asked for.
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  walk.Window(window.get());
  window->optCondition[0]->click();
  Pick(window->cmbCommand, CMD_MIDI);
  walk.Window(window.get());
  window->optCondition[1]->click();
  walk.Window(window.get());
  window->optCondition[2]->click();
  walk.Window(window.get());
  walk.Window(window->PictureWindow());
  walk.Window(frmSozai::ShowWindow());
  walk.Window(frmSetting::ShowDialog());
  walk.Window(frmAbout::ShowBox(window.get()));
  walk.Window(frmMap::ShowWindow());
  frmProblems* problems = frmProblems::ShowWindow();
  // The problems window gets its title some time after it is shown; walked at once, it could lack
  // texts.
  ASSERT_TRUE(QTest::qWaitFor([problems] { return !problems->windowTitle().isEmpty(); }, 20000));
  walk.Window(problems);
  window->TestPlay(1);
  ASSERT_NE(frmPlay::Current(), nullptr);
  walk.Window(frmPlay::Current());
  frmPlay::Current()->close();
  walk.Window(frmFolder::Instance());
  for (int mode : {FILE_MODE_OPEN, FILE_MODE_SAVE}) {
    gFileMode = static_cast<int16_t>(mode);
    // The runner takes the place of the modal loop, which would otherwise wait for a user. The
    // mode is set first because the dialog is built for it.
    frmFile::SetRunnerForTesting([&walk](frmFile& dialog) { walk.Window(&dialog); });
    frmFile::ShowModal(window.get());
  }
  frmPublish::SetFormDialogRunnerForTesting([&walk](PublishFormDialog* dialog) {
    walk.Window(dialog);
    // Rejected ends the form as a cancel does, so nothing is published.
    return static_cast<int>(QDialog::Rejected);
  });
  frmPublish::Start(window.get());
  // The boxes: the questions the editor asks, each with every set of buttons.
  prompts.messages.clear();
  frmMap::RunSceneCommand(frmMap::SceneCommand::Empty, 1, window.get());
  window->mnNew->trigger();
  ASSERT_EQ(prompts.messages.size(), 2u);
  for (Buttons buttons : {Buttons::Ok, Buttons::YesNo, Buttons::YesNoCancel, Buttons::YesNoReload})
    for (Message m : prompts.messages) {
      // The loop variable is a copy, so the recorded questions keep their own buttons. Two
      // questions with four sets of buttons make eight boxes.
      m.buttons = buttons;
      walk.Window(BuildMessageBox(m).get());
    }

  // Fixed texts of each window, in Japanese and in English.
  const struct {
    const char* japanese;
    const char* english;
  } fixed[] = {
      {"ｖＥｍｏ (lang.vem)", "Vemo (lang.vem)"},
      {"ファイル(&F)", "&File"},
      {"編集(&E)", "&Edit"},
      {"表示(&V)", "&View"},
      {"ヘルプ(&H)", "&Help"},
      {"Miral作成(&T)", "Generate scrip&t"},
      {"元に戻す: ピクチャーの設定(&U)", "&Undo Set Picture"},
      {"開く", "Open"},
      {"素材", "Material"},
      {"何もしない", "Do nothing"},
      {"別のシーンにジャンプ", "Jump to another scene"},
      {"シナリオ終了", "End the scenario"},
      {"ゾーン 1", "Zone 1"},
      {"シーン 1 (a.bmp)", "Scene 1 (a.bmp)"},
      {"どのくらいの時間", "How long"},
      {"再生するファイル(.mid)", "File to play (.mid)"},
      {"そざい", "Materials"},
      {"フォルダ指定", "Choose Folder"},
      {"シナリオの設定", "Scenario Settings"},
      {"Miral作成時にパスを書かない", "Leave paths out of the script"},
      {"Vemo について", "About Vemo"},
      {"かんたんMiralシナリオ作成ツール", "Easy Miral scenario maker"},
      {"シナリオマップ", "Scenario Map"},
      {"このシーンから再生", "Play from This Scene"},
      {"テスト再生 シーン 1", "Test Play - Scene 1"},
      {"素材フォルダ指定", "Materials Folder"},
      {"ファイルを開く", "Open File"},
      {"ファイルの保存", "Save File"},
      {"Webページとして書き出し", "Publish as Web Page"},
      {"シナリオを保存しますか？", "Save the scenario?"},
      {"シーン 1を空にしますか？\nピクチャーとゾーンがすべて消えます。",
       "Empty scene 1?\nIts picture and all its zones will be removed."},
      {"VEMOより", "Vemo"},
      {"はい", "Yes"},
      {"いいえ", "No"},
      {"キャンセル", "Cancel"},
      {"再読み込み", "Reload"},
  };
  // The run's actual language picks the column, so the same table serves both programs.
  const bool english = CurrentLanguage() == Language::English;
  for (const auto& d : fixed)
    EXPECT_TRUE(walk.Has(QString::fromUtf8(english ? d.english : d.japanese)))
        << (english ? d.english : d.japanese);
  if (!english) return;
  std::set<QString> told;
  // Only the English run gets here: a text with even one Japanese character fails it. The set is
  // asked last, so it holds just the reported texts and each is told once, with the first place it
  // was met.
  for (const Found& f : walk.found)
    if (std::any_of(f.text.begin(), f.text.end(), IsJapanese) && told.insert(f.text).second)
      ADD_FAILURE() << f.where.toStdString() << ": " << f.text.toStdString();
}

}  // namespace
}  // namespace vemo::testing
