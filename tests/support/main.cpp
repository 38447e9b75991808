// The test programs without windows: every test starts from fresh globals.
#include <gtest/gtest.h>

#include "tests/support/globals.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vemo::testing::InstallGlobalsReset();
  return RUN_ALL_TESTS();
}
