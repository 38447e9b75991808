// The editor opens the libraries of the map and of the sound when they are first used, not at
// start-up. Its own program: every window test before it could have opened them.
#include <QAction>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "forms/frmplay.h"
#include "forms/frmpublish.h"
#include "map/module.h"
#include "model/project.h"
#include "platform/module.h"
#include "publish/module.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

// The libraries mapped into this process that name contains one of `names`.
std::vector<std::string> Mapped(const std::vector<std::string>& names) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // Lines without a slash describe memory that no file backs, such as the heap, and are skipped.
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(line.rfind('/') + 1);
    // The names are beginnings, so "libgvc.so" also finds "libgvc.so.6". A library takes several
    // neighbouring lines, one per mapped segment, so comparing with the last file found is enough
    // to list it once.
    for (const std::string& name : names)
      if (file.starts_with(name) && (found.empty() || found.back() != file)) found.push_back(file);
  }
  return found;
}

const std::vector<std::string> kMapLibraries{MapModule::kName, "libgvc.so", "libcgraph.so"};
const std::vector<std::string> kSoundLibraries{"vemo-sound", "libSDL2-2.0.so", "libSDL2_mixer",
                                               "libfluidsynth.so"};

class FirstUse : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Set before the window starts, so that SDL plays into its dummy driver and the test needs no
    // sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gScenes[1].Picture = {dir.path(), "a.bmp"};
    // The saved project has a picture and a song, so start-up loads a file that refers to sound
    // and must still leave the sound libraries closed.
    gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "song.mid"}, 0, 0, 0, 0, 0};
    gCurFile = {dir.path(), "lazy.vem"};
    ASSERT_TRUE(SaveProject());
    Start(dir.File("lazy.vem"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(200);  // whatever start-up does after the first paint
  }
  void TearDown() override {
    delete frmPlay::Current();
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
  }
};

TEST_F(FirstUse, TheMapLibrariesWaitForTheFirstMap) {
  EXPECT_EQ(Mapped(kMapLibraries), std::vector<std::string>{}) << "after start-up";
  window->mnMap->trigger();
  ASSERT_NE(frmMap::Current(), nullptr);
  // The layout arrives some time after the window, so the test polls for its nodes for up to ten
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([] { return !frmMap::Current()->Layout().Nodes.empty(); }, 10000));
  const std::vector<std::string> now = Mapped(kMapLibraries);
  for (const std::string& name : kMapLibraries)
    EXPECT_TRUE(std::any_of(now.begin(), now.end(),
                            [&](const std::string& file) { return file.starts_with(name); }))
        << name << " once the map is shown";
  EXPECT_TRUE(ModuleOpened(MapModule::kName));
}

TEST_F(FirstUse, ThePublishingLibrariesWaitForTheFirstPublishing) {
  EXPECT_EQ(Mapped({PublishModule::kName}), std::vector<std::string>{}) << "after start-up";
  // The synthesizer and the sound file library come with the test play's sound as well.
  if (Mapped({"libSDL2_mixer"}).empty()) {
    EXPECT_EQ(Mapped({"libsndfile.so", "libfluidsynth.so"}), std::vector<std::string>{});
  }
  TempDir cache;
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  const std::string site = dir.File("site");
  // The chooser answers at once with a folder in the temporary directory. The lambda holds `site`
  // by reference, so it must be taken out again before the test returns.
  frmPublish::SetFolderChooserForTesting([&site] { return QString::fromStdString(site); });
  window->mnPublish->trigger();
  // The publishing window disappearing is the sign that the work is over; half a minute is allowed
  // for it.
  EXPECT_TRUE(QTest::qWaitFor([] { return frmPublish::Current() == nullptr; }, 30000));
  frmPublish::SetFolderChooserForTesting({});
  unsetenv("XDG_CACHE_HOME");
  EXPECT_TRUE(ModuleOpened(PublishModule::kName));
  // Mapped lists a library once however many segments it has, so one entry means it is loaded.
  EXPECT_EQ(Mapped({"libsndfile.so"}).size(), 1u);
}

TEST_F(FirstUse, TheSoundLibrariesWaitForTheFirstTestPlay) {
  EXPECT_EQ(Mapped(kSoundLibraries), std::vector<std::string>{}) << "after start-up";
  window->mnPlay->trigger();
  ASSERT_NE(frmPlay::Current(), nullptr);
  // The play window exists before the mixer is necessarily mapped, hence the wait instead of a
  // single look.
  EXPECT_TRUE(QTest::qWaitFor([] { return !Mapped({"libSDL2_mixer"}).empty(); }, 10000));
}

// The first play should not wait for them: the editor loads them a second after its start-up,
// without a play.
TEST_F(FirstUse, TheSoundLibrariesComeASecondAfterStartUp) {
  EXPECT_EQ(Mapped(kSoundLibraries), std::vector<std::string>{}) << "after start-up";
  EXPECT_TRUE(QTest::qWaitFor([] { return !Mapped({"libfluidsynth.so"}).empty(); }, 10000));
  EXPECT_EQ(frmPlay::Current(), nullptr);
}

}  // namespace
}  // namespace vemo::testing
