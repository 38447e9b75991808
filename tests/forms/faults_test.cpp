// Saving and generating when the disk says no: the old files stay as they were, the author is
// told, and the scenario stays marked as changed.
#include <unistd.h>

#include <QGroupBox>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "base/textfile.h"
#include "model/project.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

// Each test starts with a project saved as mine.vem, an old script beside it and a second picture
// dropped but not saved, so a failed write has old bytes to preserve and a changed mark to keep.
class WriteFaults : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    work = dir.File("work");
    // The test calls SetUp repeatedly on the same path, so whatever the previous fault left there,
    // even folders in place of the files, has to go first.
    fs::remove_all(work, ec);
    fs::create_directory(work);
    Start();
    Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
    gCurFile = {work, "mine.vem"};
    window->UpdateTitle();
    ASSERT_TRUE(SaveProject());
    WriteBytes(work + "/mine.MRL", "old script");
    old_project = ReadBytes(work + "/mine.vem");
    Drop(window->fraPicture, "b.bmp", KIND_BITMAP);  // a change not yet saved
    ASSERT_TRUE(gDirty);
    // Cleared last, so that the messages counted later come from the command under test alone.
    prompts.messages.clear();
  }
  void TearDown() override {
    SetWriteFailureAtForTesting(-1);
    SetCreateFailureForTesting(0);
    // A read-only folder would keep the next SetUp from emptying it. The error code absorbs the
    // case where the fault removed the folder itself.
    fs::permissions(work, fs::perms::owner_all, fs::perm_options::add, ec);
    MainWindowTest::TearDown();
  }
  // Files in the folder apart from the old ones: a temporary file that outlived the failure.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> found;
    if (!fs::exists(work)) return found;
    for (const auto& entry : fs::directory_iterator(work, ec)) {
      std::string name = entry.path().filename().string();
      if (name != "mine.vem" && name != "mine.MRL") found.push_back(name);
    }
    return found;
  }

  std::string work, old_project;
  std::error_code ec;
};

TEST_F(WriteFaults, KeepTheOldFilesTellTheAuthorAndKeepTheChanges) {
  struct Fault {
    const char* what;
    std::function<bool(const std::string& work)> make;  // false when it cannot be made here
    // False where the fault itself deletes the old files, which leaves nothing to compare.
    bool old_files_remain;
    const char* reason;  // in Japanese, as the messages are
  };
  const Fault faults[] = {
      {"read-only folder",
       [](const std::string&) {
         SetCreateFailureForTesting(EACCES);
         return true;
       },
       true, "アクセスする権限がありません"},
      {"read-only folder, by its permissions",
       [](const std::string& work) {
         fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec);
         return ::geteuid() != 0;  // root writes there anyway
       },
       true, "アクセスする権限がありません"},
      {"target is a folder",
       [](const std::string& work) {
         // Both targets become folders because the same fault serves both commands: save writes
         // mine.vem, generate writes mine.MRL. Leftovers goes by name, so it does not count them.
         fs::remove(work + "/mine.vem");
         fs::remove(work + "/mine.MRL");
         fs::create_directory(work + "/mine.vem");
         fs::create_directory(work + "/mine.MRL");
         return true;
       },
       false, "ファイルではなくフォルダです"},
      {"folder removed",
       [](const std::string& work) {
         fs::remove_all(work);
         return true;
       },
       false, "ファイルまたはフォルダが見つかりません"},
      {"disk full at once",
       [](const std::string&) {
         SetWriteFailureAtForTesting(0);
         return true;
       },
       true, "ディスクに空きがありません"},
      {"disk full halfway",
       [](const std::string&) {
         SetWriteFailureAtForTesting(60);
         return true;
       },
       true, "ディスクに空きがありません"},
  };
  for (const Fault& fault : faults) {
    for (const char* command : {"save", "generate"}) {
      SCOPED_TRACE(std::string(fault.what) + ", " + command);
      // The framework has already run SetUp once and will run TearDown once at the end, so this
      // order keeps the calls paired while giving each fault and command a fresh window and
      // folder.
      TearDown();
      SetUp();
      if (!fault.make(work)) {
        std::printf("not checked here: %s (running as root)\n", fault.what);
        // Leaves only the loop over commands; the next fault is still tried, and its TearDown
        // restores the permissions.
        break;
      }
      if (std::string(command) == "save") {
        window->cmdSave->click();
      } else {
        prompts.answers = {Answer::No};  // generate from the unsaved scenario
        window->cmdMiral->click();
        // With the question gone, the failure message is the only one left for either command, at
        // index 0.
        prompts.messages.erase(prompts.messages.begin());  // the save question
      }
      ASSERT_EQ(prompts.messages.size(), 1u);
      const std::string& told = prompts.messages[0].text;
      EXPECT_NE(told.find(work), std::string::npos) << told;
      EXPECT_TRUE(told.ends_with(std::string("\n") + fault.reason)) << told;
      EXPECT_TRUE(gDirty);
      EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ｖＥｍｏ (mine.vem)"));
      EXPECT_EQ(gCurFile, (FilePath{work, "mine.vem"}));
      if (fault.old_files_remain) {
        EXPECT_EQ(ReadBytes(work + "/mine.vem"), old_project);
        EXPECT_EQ(ReadBytes(work + "/mine.MRL"), "old script");
      }
      // The message is evaluated only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    }
  }
}

}  // namespace
}  // namespace vemo::testing
