// Runs the window tests inside one application, set up as the editor sets itself up.
#include <gtest/gtest.h>

#include <QApplication>

#include "forms/frmfold.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  vemo::SetUpApplication(app);
  int status = RUN_ALL_TESTS();
  vemo::frmFolder::DestroyInstance();
  return status;
}
