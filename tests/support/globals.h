// Every test starts from the globals as the program starts with them, whatever ran before it, so
// that the tests pass in any order.
#pragma once

#include <gtest/gtest.h>

#include "base/prompts.h"
#include "edit/edit.h"
#include "model/scenario.h"

namespace vemo::testing {

inline void ResetGlobals() {
  SetHistoryLimit(DEFAULT_HISTORY_STEPS);
  StartFreshScenario();
  gFileMode = FILE_MODE_OPEN;
  gFileCancelled = false;
  gTwipsPerPixelX = 15;
  gTwipsPerPixelY = 15;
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
