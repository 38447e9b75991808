// Bitmaps from outside, good, questionable and bad, through every window that shows bitmaps.
#include <QDir>
#include <QProcessEnvironment>

#include "base/cp932.h"
#include "forms/frmpictu.h"
#include "tests/forms/formtest.h"

namespace vemo::testing {
namespace {

// The suite stays outside the repository; VEMO_BMPSUITE names its folder.
QString SuiteFolder() {
  QString setting = qEnvironmentVariable("VEMO_BMPSUITE");
  return QDir::cleanPath(setting.isEmpty() ? QString(VEMO_SOURCE_DIR "/../shared/bmpsuite")
                                           : setting);
}

class BitmapSuite : public WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder = QDir(SuiteFolder()).filePath(GetParam());
    // GTEST_SKIP returns from SetUp, so an absent suite leaves the test skipped rather than
    // failed; a folder that exists without bitmaps does fail.
    if (!QDir(folder).exists())
      GTEST_SKIP() << "the bitmap suite is kept outside the repository and its folder "
                   << folder.toStdString() << " is absent (VEMO_BMPSUITE names another)";
    names = QDir(folder).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
  }
  bool good() const { return std::string(GetParam()) == "g"; }

  QString folder;
  QStringList names;
};

TEST_P(BitmapSuite, ThePictureWindowShowsOrStandsInForEveryFile) {
  std::string dir;
  ASSERT_TRUE(Utf8ToCp932(folder.toStdString(), &dir));
  NewProject();
  gCurScene = 1;
  gCurZone = 1;
  // A zone from 10 to 100 pixels, at 15 twips a pixel, gives RedrawZones a frame and handles to
  // draw over each picture.
  gScenes[1].Zones[1] = {CMD_END, {}, 150, 150, 1500, 1500, 1};
  frmPicture window;
  window.show();
  int shown = 0;
  for (const QString& name : names) {
    gScenes[1].Picture = {dir, name.toStdString()};
    window.RefreshPicture();
    Arrived(&window);
    window.RedrawZones();
    window.grab();  // paints the picture, the zones and the handles
    bool ok = window.unreadableFile().isEmpty();
    shown += ok;
    if (good()) {
      EXPECT_TRUE(ok) << name.toStdString() << " is a good file";
    }
    if (ok) {
      // The window takes the size of a picture that was read; for a file that could not be read
      // the size is not checked.
      EXPECT_EQ(window.size(), window.picture().size()) << name.toStdString();
    }
  }
  std::printf("%s: %d of %d shown\n", GetParam(), shown, static_cast<int>(names.size()));
}

TEST_P(BitmapSuite, TheMaterialsWindowShowsOrStandsInForEveryFile) {
  frmSozai* w = OpenOn(folder, 900, 187);
  const QImage stand_in(":/vemo/nopicture.png");
  int shown = 0, seen = 0;
  // Page through the whole folder a column at a time.
  for (int first = 0; first < static_cast<int>(names.size()); first += w->mRows) {
    // Pages start mRows apart, so with 10 rows the starts are 0, 10, 20 and each page brings one
    // new column.
    w->ShowPage(first);
    ASSERT_TRUE(WaitForThumbnails(w));
    for (std::size_t k = 0; k < w->lblObject.size(); ++k) {
      if (!w->lblObject[k]->isVisible() || !w->ImgObject[k]->isVisible()) continue;
      if (k >= static_cast<std::size_t>(w->mRows)) continue;  // only the first column is new
      ++seen;
      bool ok = !SameImage(w->ImgObject[k]->picture().toImage(), stand_in);
      shown += ok;
      if (good()) {
        EXPECT_TRUE(ok) << w->lblObject[k]->text().toStdString() << " is a good file";
      }
    }
  }
  // A skipped file or one counted twice would show up here.
  EXPECT_EQ(seen, static_cast<int>(names.size()));
  std::printf("%s: %d of %d thumbnails\n", GetParam(), shown, seen);
}

INSTANTIATE_TEST_SUITE_P(Folders, BitmapSuite, ::testing::Values("g", "q", "b"));

}  // namespace
}  // namespace vemo::testing
