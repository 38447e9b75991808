// Publishing from the editor: the menu item, the worker behind the progress dialog, the browser.
#include "forms/frmpublish.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "script/generator.h"
#include "tests/forms/maintest.h"
#include "tests/support/media.h"

namespace vemo::testing {
namespace {

// Shared ground for the publishing tests: scene 1 gets a picture and a sound zone, and hooks take
// the place of the folder chooser and the browser. A test triggers mnPublish, waits with Done()
// and then looks at the files written, at prompts.messages and at the page recorded in opened.
class Publishing : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    WriteBytes(dir.File("tone.wav"), PcmWave(800));
    Start();
    gScenes[1].Picture = {dir.path(), "a.bmp"};
    gScenes[1].Zones[1] = {CMD_WAVE, {dir.path(), "tone.wav"}, 0, 0, 150, 150, 1};
    // Counting the calls lets a test tell that no folder was asked for, as well as which folder
    // was answered.
    frmPublish::SetFolderChooserForTesting([this] {
      ++chosen;
      return QString::fromStdString(folder);
    });
    // A browser that writes down the page it was given: whole, or not at all, for the test that
    // waits for the file.
    frmPublish::SetBrowserForTesting({"/bin/sh", "-c",
                                      "printf %s \"$1\" > \"$0.new\" && mv \"$0.new\" \"$0\"",
                                      QString::fromStdString(opened)});
  }
  // The dialog goes first, while the hooks it may use are still set. Current() may be null here,
  // which delete accepts. The hooks are static and outlive the test, and their lambdas capture the
  // fixture or locals of a test body, so one left set would refer to destroyed objects in the next
  // test.
  void TearDown() override {
    delete frmPublish::Current();
    frmPublish::SetFolderChooserForTesting({});
    frmPublish::SetFolderDialogRunnerForTesting({});
    frmPublish::SetFileDialogRunnerForTesting({});
    frmPublish::SetFormDialogRunnerForTesting({});
    frmPublish::SetBrowserForTesting({});
    ::unsetenv("XDG_CACHE_HOME");
    MainWindowTest::TearDown();
  }
  // Runs the event loop until the dialog is gone, for at most 60 seconds, and returns false on
  // timeout. Current() is also null before anything was started, so call this after the trigger; a
  // run that is refused or cancelled ends the same way as one that succeeds.
  bool Done() {
    return QTest::qWaitFor([] { return frmPublish::Current() == nullptr; }, 60000);
  }

  TempDir cache;
  // The base class is constructed before these members, so dir can already be used here. Only the
  // path is formed; the folder does not exist until a test or the publishing makes it.
  std::string folder = dir.File("site");
  int chosen = 0;
  // The shell command in SetUp receives this path as $0, so the page address that publishing
  // appends becomes $1.
  std::string opened = dir.File("opened.txt");
};

TEST_F(Publishing, WritesThePageOnAWorkerAndOffersItToTheBrowser) {
  // Queued before the trigger, because the question about the browser comes up while Done() is
  // running the event loop.
  prompts.answers = {Answer::Yes};
  window->mnPublish->trigger();
  ASSERT_NE(frmPublish::Current(), nullptr) << "the dialog shows while the worker publishes";
  EXPECT_TRUE(frmPublish::Current()->isVisible());
  ASSERT_TRUE(Done());
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/index.html"));
  // rfind with position 0 matches only at the start of the name, and the comparison adds 1 or 0:
  // "scenario-x" counts, "index.html" does not.
  int scenes = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    scenes += e.path().filename().string().rfind("scenario-", 0) == 0;
  EXPECT_EQ(scenes, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNo);
  EXPECT_EQ(prompts.messages[0].text.rfind("Webページを書き出しました。", 0), 0u);
  // The browser is a separate process, so its file can appear some time after the dialog has gone.
  ASSERT_TRUE(QTest::qWaitFor([this] { return std::filesystem::exists(opened); }, 10000));
  // The browser gets a percent-encoded file URL rather than a plain path. printf adds no newline,
  // so the bytes can be compared exactly.
  EXPECT_EQ(ReadBytes(opened), QUrl::fromLocalFile(QString::fromStdString(folder + "/index.html"))
                                   .toEncoded()
                                   .toStdString());
  // A failure to start the browser would be reported as a second message, and this gives it time
  // to arrive.
  QTest::qWait(100);
  EXPECT_EQ(prompts.messages.size(), 1u) << "the browser started";
  EXPECT_EQ(window->mnPublish->text(), QString::fromUtf8("Webページとして書き出し(&W)..."));
}

// The folder dialog takes a new folder's name typed in, which publishing makes; one typed
// beside an existing folder, or an existing one chosen, is taken as well.
TEST_F(Publishing, TheFolderDialogTakesANewFoldersNameTypedIn) {
  // With the chooser cleared, publishing goes through the real folder dialog, which is handed to
  // the runner set below.
  frmPublish::SetFolderChooserForTesting({});
  for (const char* name : {"old", "empty"}) std::filesystem::create_directory(dir.File(name));
  struct Case {
    const char* typed;
    std::string published;  // empty: the dialog is cancelled
  };
  const Case cases[] = {{"new site", dir.File("new site")},
                        {"old/deeper", dir.File("old") + "/deeper"},
                        {"empty", dir.File("empty")},
                        {"cancelled", ""}};
  for (const Case& c : cases) {
    // The runner takes the place of the modal loop: it shows the dialog, types, presses a key and
    // returns the dialog's result. It captures c by reference and is therefore set anew on each
    // pass.
    frmPublish::SetFolderDialogRunnerForTesting([&](PublishFolderDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(dir.path()));
      dialog->show();
      // This is the object name of the name box in Qt's own file dialog; a native dialog would
      // have no such child.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // EXPECT is used with an explicit return because ASSERT returns without a value, which a
      // lambda returning int does not allow. 0 equals QDialog::Rejected.
      EXPECT_NE(name, nullptr);
      if (name == nullptr) return 0;
      QTest::keyClicks(name, QString::fromUtf8(c.typed));
      if (c.published.empty())
        QTest::keyClick(dialog, Qt::Key_Escape);
      else
        QTest::keyClick(name, Qt::Key_Return);
      return dialog->result();
    });
    prompts.messages.clear();
    window->mnPublish->trigger();
    // A cancelled dialog starts no worker, so the outcome can be checked right after the trigger,
    // without Done().
    if (c.published.empty()) {
      EXPECT_EQ(frmPublish::Current(), nullptr) << c.typed;
      EXPECT_FALSE(std::filesystem::exists(dir.File("cancelled")));
      continue;
    }
    ASSERT_TRUE(Done()) << c.typed;
    EXPECT_TRUE(std::filesystem::is_regular_file(c.published + "/index.html")) << c.typed;
    ASSERT_EQ(prompts.messages.size(), 1u) << c.typed;
    EXPECT_EQ(prompts.messages[0].text,
              "Webページを書き出しました。ブラウザで開きますか？\n" + c.published);
  }
}

// The form dialog offers the three forms; the one chosen decides what is written, what is said
// and what the browser is given (a zip is never opened); the next publishing starts with it.
TEST_F(Publishing, TheFormChosenDecidesWhatIsWritten) {
  struct Case {
    const char* option;
    const char* out;   // as the dialog answers
    const char* page;  // the file that starts with `starts`, offered to the browser
    const char* starts;
    bool asked;
  };
  const Case cases[] = {
      {"optSingleFile", "game.html", "game.html", "<!DOCTYPE html>", true},
      {"optZip", "game.zip", "game.zip", "PK\x03\x04", false},
      {"optFolder", "site", "site/index.html", "<!DOCTYPE html>", true},
  };
  // The two hooks below are set once, before the loop, and read the current case through this
  // pointer, so it must be set before mnPublish is triggered.
  const Case* now = nullptr;
  std::string started;  // the option the dialog started with
  frmPublish::SetFormDialogRunnerForTesting([&](PublishFormDialog* dialog) {
    dialog->show();
    // Records which option was checked before the click below changes it, so that the loop can
    // compare it with the previous choice.
    const auto options = dialog->findChildren<QRadioButton*>();
    EXPECT_EQ(options.size(), 3);
    for (const QRadioButton* option : options)
      if (option->isChecked()) started = option->objectName().toStdString();
    auto* option = dialog->findChild<QRadioButton*>(now->option);
    EXPECT_NE(option, nullptr);
    if (option == nullptr) return 0;
    option->click();
    QTest::keyClick(dialog, Qt::Key_Return);
    return dialog->result();
  });
  frmPublish::SetFolderChooserForTesting(
      [&] { return QString::fromStdString(dir.File(now->out)); });
  // The form expected to be checked when the dialog opens: optFolder at first, then the option of
  // the pass before. The three passes therefore expect optFolder, optSingleFile and optZip.
  const char* before = "optFolder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    now = &c;
    const std::string page = dir.File(c.page);
    prompts.messages.clear();
    prompts.answers = {Answer::Yes};
    // A file left from the pass before would satisfy the wait for the browser at once, or look
    // like a zip having been opened. Removing a file that is not there is no error.
    std::filesystem::remove(opened);
    window->mnPublish->trigger();
    ASSERT_TRUE(Done());
    EXPECT_EQ(started, before) << "the dialog starts with the form chosen last";
    before = c.option;
    ASSERT_TRUE(std::filesystem::is_regular_file(page));
    EXPECT_EQ(ReadBytes(page).rfind(c.starts, 0), 0u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The zip is reported with an Ok box only, so the queued Yes must have no effect. That nothing
    // is opened can only be checked by waiting a while.
    if (!c.asked) {
      EXPECT_EQ(prompts.messages[0].text, "Webページをzipに書き出しました。\n" + dir.File(c.out));
      EXPECT_EQ(prompts.messages[0].buttons, Buttons::Ok);
      QTest::qWait(300);
      EXPECT_FALSE(std::filesystem::exists(opened));
      continue;
    }
    // The message names what the chooser answered, while the browser gets the page: for optFolder
    // these are "site" and "site/index.html".
    EXPECT_EQ(prompts.messages[0].text,
              "Webページを書き出しました。ブラウザで開きますか？\n" + dir.File(c.out));
    ASSERT_TRUE(QTest::qWaitFor([this] { return std::filesystem::exists(opened); }, 10000));
    EXPECT_EQ(ReadBytes(opened),
              QUrl::fromLocalFile(QString::fromStdString(page)).toEncoded().toStdString());
  }

  // A cancelled form asks for nothing more.
  chosen = 0;
  // The chooser used in the loop does not count, so a counting one is put back to show that it is
  // not called.
  frmPublish::SetFolderChooserForTesting([this] {
    ++chosen;
    return QString::fromStdString(folder);
  });
  frmPublish::SetFormDialogRunnerForTesting([](PublishFormDialog* dialog) {
    dialog->show();
    QTest::keyClick(dialog, Qt::Key_Escape);
    return dialog->result();
  });
  prompts.messages.clear();
  window->mnPublish->trigger();
  EXPECT_EQ(frmPublish::Current(), nullptr);
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(prompts.messages.empty());
}

// The check box below the forms makes the page smaller: a photograph is published as lossy WebP,
// and without it as lossless WebP. The next publishing starts with the choice made last.
TEST_F(Publishing, TheLossyChoiceMakesAPhotographLossyAndIsKeptForTheNext) {
  // Three smooth waves stand in for a photograph, one in each colour byte. A wave stays within 28
  // to 228, so it fits its 8 bits and cannot spill into its neighbour; at x = 0, y = 0 all three
  // are 128, giving 0x808080.
  WriteBytes(dir.File("photo.bmp"), BitmapOf(64, 48, [](int x, int y) {
               const auto wave = [](double at) {
                 return static_cast<uint32_t>(128 + static_cast<int>(100 * std::sin(at)));
               };
               return wave(x / 5.0 + y / 9.0) << 16 | wave(y / 7.0 - x / 11.0) << 8 |
                      wave((x + y) / 6.0);
             }));
  gScenes[1].Picture = {dir.path(), "photo.bmp"};
  // The four-character name of the first chunk tells the kind of WebP: "VP8 ", with its trailing
  // space, is lossy and "VP8L" is lossless.
  struct Case {
    bool checked;
    const char* chunk;  // of the WebP written
  } cases[] = {{true, "VP8 "}, {false, "VP8L"}};
  const Case* now = nullptr;
  // Starts as the opposite of what the first pass expects, so the comparison fails if the runner
  // was never called.
  bool started = true;
  frmPublish::SetFormDialogRunnerForTesting([&](PublishFormDialog* dialog) {
    dialog->show();
    auto* box = dialog->findChild<QCheckBox*>("chkLossy");
    EXPECT_NE(box, nullptr);
    if (box == nullptr) return 0;
    EXPECT_EQ(box->text(), QString::fromUtf8("画質・音質を落として小さくする（写真と長い音）(&L)"));
    started = box->isChecked();
    // A click toggles the box, so it is made only when the state shown differs from the one
    // wanted.
    if (box->isChecked() != now->checked) box->click();
    QTest::keyClick(dialog, Qt::Key_Return);
    return dialog->result();
  });
  bool before = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked);
    now = &c;
    window->mnPublish->trigger();
    ASSERT_TRUE(Done());
    EXPECT_EQ(started, before);
    before = c.checked;
    std::vector<std::string> pictures;
    // Both passes publish into the same folder. Finding one picture on the second pass as well
    // shows that the first pass's picture did not stay beside the new one.
    for (const auto& e : std::filesystem::directory_iterator(folder + "/pictures"))
      pictures.push_back(ReadBytes(e.path().string()));
    ASSERT_EQ(pictures.size(), 1u);
    // A WebP file starts with "RIFF" and a 4-byte size, so bytes 8 to 11 hold "WEBP" and bytes 12
    // to 15 the name of the first chunk.
    EXPECT_EQ(pictures[0].substr(8, 8), std::string("WEBP") + c.chunk);
  }
}

// The file dialog of the one file and the zip gives a name typed without its ending the form's.
TEST_F(Publishing, TheFileDialogAddsTheFormsEnding) {
  frmPublish::SetFolderChooserForTesting({});
  struct Case {
    const char* option;
    const char* typed;
    const char* written;
  };
  // "page" becomes "page.html" and "upload" becomes "upload.zip", but "old.htm" already has an
  // ending and is kept as typed.
  const Case cases[] = {{"optSingleFile", "page", "page.html"},
                        {"optZip", "upload", "upload.zip"},
                        {"optSingleFile", "old.htm", "old.htm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The form has its own test, so here the option is clicked and the dialog accepted without
    // being shown.
    frmPublish::SetFormDialogRunnerForTesting([&](PublishFormDialog* dialog) {
      dialog->findChild<QRadioButton*>(c.option)->click();
      return QDialog::Accepted;
    });
    frmPublish::SetFileDialogRunnerForTesting([&](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(dir.path()));
      dialog->show();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      EXPECT_NE(name, nullptr);
      if (name == nullptr) return 0;
      QTest::keyClicks(name, QString::fromUtf8(c.typed));
      QTest::keyClick(name, Qt::Key_Return);
      return dialog->result();
    });
    prompts.messages.clear();
    window->mnPublish->trigger();
    ASSERT_TRUE(Done());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File(c.written)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The wording differs between the page and the zip, so only the path is looked for.
    EXPECT_NE(prompts.messages[0].text.find(dir.File(c.written)), std::string::npos)
        << prompts.messages[0].text;
  }
}

// A browser that cannot be started is said, with the page's path in the folder; one that
// starts says nothing, nor does one that ends well.
TEST_F(Publishing, SaysWhenTheBrowserCannotBeStarted) {
  const std::string page = folder + "/index.html";
  struct Case {
    const char* name;
    QStringList command;
    bool said;
  };
  // The failures differ in kind: a program that runs and ends with a nonzero code, one that does
  // not exist, and one ended by a signal. The page appended to the sh commands becomes $0, which
  // these scripts ignore.
  const Case cases[] = {
      {"no program for the page", {"/bin/sh", "-c", "exit 3"}, true},
      {"no such opener", {QString::fromStdString(dir.File("no-such-opener"))}, true},
      {"killed at its start", {"/bin/sh", "-c", "kill -9 $$"}, true},
      {"opened", {"/bin/sh", "-c", "exit 0"}, false},
  };
  for (const Case& c : cases) {
    frmPublish::SetBrowserForTesting(c.command);
    prompts.messages.clear();
    prompts.answers = {Answer::Yes};
    window->mnPublish->trigger();
    ASSERT_TRUE(Done()) << c.name;
    if (c.said) {
      // The first message is the question answered with Yes; the second comes later, once the
      // failure of the browser is known.
      ASSERT_TRUE(QTest::qWaitFor([this] { return prompts.messages.size() == 2; }, 10000))
          << c.name;
      EXPECT_EQ(prompts.messages[1].text, "ブラウザを起動できませんでした。\n" + page) << c.name;
      EXPECT_EQ(prompts.messages[1].title, GENERATOR_TITLE) << c.name;
    } else {
      QTest::qWait(300);
      EXPECT_EQ(prompts.messages.size(), 1u) << c.name;
    }
  }
}

// A folder holding a file that publishing did not write is refused. The refusal comes after the
// dialog has been opened, hence Done(), and mine.txt must be the only entry left.
TEST_F(Publishing, SaysWhatVemocPublishSaysAndWritesNothing) {
  std::filesystem::create_directory(folder);
  WriteBytes(folder + "/mine.txt", "mine");
  window->mnPublish->trigger();
  ASSERT_TRUE(Done());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(
                "Webページの書き出し先のフォルダには、ほかのファイルがある", 0),
            0u)
      << prompts.messages[0].text;
  EXPECT_EQ(prompts.messages[0].title, GENERATOR_TITLE);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  // Without a picture in scene 1 the folder is not even asked for.
  prompts.messages.clear();
  gScenes[1].Picture = {};
  window->mnPublish->trigger();
  EXPECT_EQ(frmPublish::Current(), nullptr);
  // The 1 comes from the publishing above; the second trigger stopped before the chooser was
  // called.
  EXPECT_EQ(chosen, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, NO_START_PICTURE_TEXT);
}

TEST_F(Publishing, CancellingStopsTheWorkAndWritesNothing) {
  // The song is long so that the worker is still busy when Cancel is clicked 100 ms later.
  WriteBytes(dir.File("long.mid"), Song(1200));
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "long.mid"}, 0, 0, 0, 0, 1};
  window->mnPublish->trigger();
  ASSERT_NE(frmPublish::Current(), nullptr);
  QTest::qWait(100);
  QPushButton* cancel = frmPublish::Current()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(Done());
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The text after << is evaluated only when the check fails, so messages[0] is not read while the
  // list is empty.
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
}

}  // namespace
}  // namespace vemo::testing
