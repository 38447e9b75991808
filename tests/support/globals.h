// Every test starts from the globals as the program starts with them, whatever ran before it, so
// that the tests pass in any order.
#pragma once

#include <gtest/gtest.h>

#include "base/prompts.h"
#include "edit/edit.h"
#include "model/scenario.h"

namespace vemo::testing {

inline void ResetGlobals() {
  NewProject();
  gCurFile = {};
  gFileMode = FILE_MODE_OPEN;
  gFileCancelled = false;
  gDirty = false;
  gCurScene = 1;
  gCurZone = 0;
  gTwipsPerPixelX = 15;
  gTwipsPerPixelY = 15;
  SetHistoryLimit(DEFAULT_HISTORY_STEPS);
  ClearHistory();
  SetPrompts(nullptr);
}

// Installed by the test programs' main, so that no test can forget it.
class ResetGlobalsBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetGlobals(); }
};

inline void InstallGlobalsReset() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobalsBetweenTests);
}

}  // namespace vemo::testing
