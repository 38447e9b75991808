// Publishing from the editor: the menu item, the worker behind the progress dialog, the browser.
#include "forms/frmpublish.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "script/generator.h"
#include "tests/forms/maintest.h"
#include "tests/support/media.h"

namespace vemo::testing {
namespace {

class Publishing : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    WriteBytes(dir.File("tone.wav"), PcmWave(800));
    Start();
    gScenes[1].Picture = {dir.path(), "a.bmp"};
    gScenes[1].Zones[1] = {CMD_WAVE, {dir.path(), "tone.wav"}, 0, 0, 150, 150, 1};
    frmPublish::SetFolderChooserForTesting([this] {
      ++chosen;
      return QString::fromStdString(folder);
    });
    frmPublish::SetBrowserForTesting([this](const QUrl& url) {
      opened = url;
      return true;
    });
  }
  void TearDown() override {
    delete frmPublish::Current();
    frmPublish::SetFolderChooserForTesting({});
    frmPublish::SetBrowserForTesting({});
    ::unsetenv("XDG_CACHE_HOME");
    MainWindowTest::TearDown();
  }
  bool Done() {
    return QTest::qWaitFor([] { return frmPublish::Current() == nullptr; }, 60000);
  }

  TempDir cache;
  std::string folder = dir.File("site");
  int chosen = 0;
  QUrl opened;
};

TEST_F(Publishing, WritesThePageOnAWorkerAndOffersItToTheBrowser) {
  prompts.answers = {Answer::Yes};
  window->mnPublish->trigger();
  ASSERT_NE(frmPublish::Current(), nullptr) << "the dialog shows while the worker publishes";
  EXPECT_TRUE(frmPublish::Current()->isVisible());
  ASSERT_TRUE(Done());
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/index.html"));
  int scenes = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    scenes += e.path().filename().string().rfind("scenario-", 0) == 0;
  EXPECT_EQ(scenes, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNo);
  EXPECT_EQ(prompts.messages[0].text.rfind("Webページを書き出しました。", 0), 0u);
  EXPECT_EQ(opened, QUrl::fromLocalFile(QString::fromStdString(folder + "/index.html")));
  EXPECT_EQ(window->mnPublish->text(), QString::fromUtf8("Webページとして書き出し(&W)..."));
}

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
  EXPECT_EQ(chosen, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, NO_START_PICTURE_TEXT);
}

TEST_F(Publishing, CancellingStopsTheWorkAndWritesNothing) {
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
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
}

}  // namespace
}  // namespace vemo::testing
