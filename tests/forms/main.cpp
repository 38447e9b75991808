// Runs the window tests inside one application, set up as the editor sets itself up.
#include <gtest/gtest.h>

#include <QApplication>

#include "forms/frmfold.h"
#include "platform/application.h"
#include "tests/support/tempdir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Thumbnails the windows make go to a cache of this run, never to the user's.
  vemo::testing::TempDir cache;
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path()));
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  int status = RUN_ALL_TESTS();
  vemo::frmFolder::DestroyInstance();
  return status;
}
