// What test plays have reached: the scenes shown and the slots whose command ran. Kept for the
// run only, never saved; a slot (or a scene's picture) changed since a play reached it is
// forgotten, as that play no longer says anything about it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "edit/edit.h"
#include "model/scenario.h"
#include "play/engine.h"

namespace vemo {

class PlayCoverage {
 public:
  // What a play of `played` (the copy of the scenario that the play took) reached. Kept only
  // when `model` still holds what was played there: a slot edited while the play ran was not.
  void Take(const Reach& reach, const SceneArray& played, const SceneArray& model);

  bool SceneReached(int16_t n) const;
  bool SlotReached(int16_t n, int16_t slot) const;
  // Some play has reached something since the scenario was started or opened.
  bool AnyPlay() const { return any_play_; }

  // Forgets what a change of the model made untrue, the model being `model` after it; a new
  // scenario forgets everything.
  void Follow(const ModelChange& change, const SceneArray& model);
  void Clear();

  // Told after every change of what is reached, in the order the listeners were added.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);

 private:
  void Tell();

  std::array<std::optional<FilePath>, MAX_SCENE + 1> scenes_;  // the picture shown
  std::array<std::array<std::optional<Zone>, MAX_ZONE + 1>, MAX_SCENE + 1> slots_;  // as run
  bool any_play_ = false;
  std::map<int, std::function<void()>> listeners_;
  int next_listener_ = 1;
};

// The editor's, for the run: it follows every change of the model from its first use on.
PlayCoverage& TestPlayCoverage();

// Takes what the trace of one play of `vemoc play` (its lines, as HappeningLine writes them)
// shows of `scenes`: each scene shown, and for each move from one scene to the next the jump that
// made it. The trace names scenes only, so the jump is read from the scene left: its entry jump
// when it has one; else its timer when the move came exactly when the timer was due (a click
// cannot come then, the wait that reaches the timer firing it first, but at the very instant of
// entering a scene whose timer waits 0); else its click zones that
// jump there. False, naming the line in *error, when a line is no trace line or a move is no
// jump of the scenario.
bool TakeTrace(std::string_view trace, const SceneArray& scenes, const ScenarioSettings& settings,
               PlayCoverage* coverage, std::string* error);

}  // namespace vemo
