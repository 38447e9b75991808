// Runs the window tests inside one application, set up as the editor sets itself up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "forms/frmfold.h"
#include "platform/application.h"
#include "platform/recentfiles.h"
#include "tests/support/globals.h"
#include "tests/support/tempdir.h"

namespace {

// A press that starts a drag is never released in a test; Qt would then take the next test's
// press for a move. The pointer's buttons are state of the whole process like the globals.
class ReleaseMouseBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    const Qt::MouseButtons down = QGuiApplication::mouseButtons();
    if (down == Qt::NoButton) return;
    QWidget window;
    window.show();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (down & b) QTest::mouseRelease(&window, b);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vemo::testing::InstallGlobalsReset();
  ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseMouseBetweenTests);
  // Listing the tests at build time needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Thumbnails the windows make go to a cache of this run, and the recent files to settings of
  // this run, never to the user's.
  vemo::testing::TempDir cache, config, data;
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
#ifdef VEMO_TEST_LANG
  // Before the application loads the catalogue of the environment's language.
  qputenv("VEMO_LANG", VEMO_TEST_LANG);
#endif
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  int status = RUN_ALL_TESTS();
  vemo::WaitForRecentWrites();
  vemo::frmFolder::DestroyInstance();
  return status;
}
