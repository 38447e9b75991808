// Plays a scenario as its script would: scenes, clicks, timers, music and sound effects, fed with
// input and the passing of time and answering with what happens, in order. No clock, no sound
// and no window of its own, so that the editor, vemoc and the tests drive it alike.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/scenario.h"
#include "rules/scene.h"

namespace vemo {

enum class HappeningKind {
  Scene,  // the picture of Scene is shown
  Midi,   // Path starts as the music, replacing the music that plays
  Wave,   // Path plays as the sound effect
  End,    // all sound stops and the play is over
  Loop,   // the play stopped in a loop that never waits; Scenes names the loop
};

struct Happening {
  HappeningKind Kind = HappeningKind::Scene;
  int64_t Time = 0;  // ms from the start
  int16_t Scene = 0;
  std::string Path;             // Midi and Wave: the full path, CP932; empty when none is set
  std::vector<int16_t> Scenes;  // Loop: the scenes of the loop, ascending
  bool operator==(const Happening&) const = default;
};

// Takes each happening as it happens; false stops the play there (the reader went away).
using HappeningSink = std::function<bool(const Happening&)>;

// What a play reached: a scene shown (Slot kShown) or a slot of it whose command ran (the entry
// command on every entry, a click zone that a click hit, the timer when it fired).
struct Reach {
  static constexpr int16_t kShown = -1;
  int16_t Scene = 0;
  int16_t Slot = kShown;
  bool operator==(const Reach&) const = default;
};
using ReachListener = std::function<void(const Reach&)>;

class PlayEngine {
 public:
  // Entries in a row after which a loop that never waits is stopped. Only entries that follow
  // each other at one instant without a click between them count: entry jumps and timers of 0.
  static constexpr int kMaxEntriesAtOneInstant = 1000;
  // The clock's range in ms (2^53 - 1, exact in a double as well): it stops there.
  static constexpr int64_t kMaxTime = 9007199254740991;

  // Takes its own copy of the scenario, read as the generator reads it for these twips factors.
  PlayEngine(const SceneArray& scenes, const ScenarioSettings& settings, int twips_x, int twips_y);

  static bool CanStartAt(const SceneArray& scenes, int n) {
    return n >= 1 && n <= MAX_SCENE && !scenes[n].Picture.Name.empty();
  }
  // Why a play cannot start at scene n (UTF-8); for scene 1 the generator's own message.
  static std::string CannotStartText(int n);

  // Enters scene n (one that CanStartAt) at time 0; a second start begins the play afresh.
  void Start(int16_t n, const HappeningSink& sink);
  // Mouse button down and up at a position in picture pixels; a press alone changes nothing
  // that shows.
  void Press(double x, double y);
  void Release(double x, double y, const HappeningSink& sink);
  // The clock moves on by ms, up to kMaxTime; timers due up to and including the new time fire
  // in time order.
  void Pass(int64_t ms, const HappeningSink& sink);

  // The same, answering with the list of what happened.
  std::vector<Happening> Start(int16_t n);
  std::vector<Happening> Release(double x, double y);
  std::vector<Happening> Pass(int64_t ms);

  bool Stopped() const { return stopped_; }
  int64_t Now() const { return now_; }
  // The scene shown, 0 before the start.
  int16_t CurrentScene() const { return current_; }
  // The description of a scene with a picture, as the play reads it.
  const SceneDescription* Describe(int n) const;
  // When the timer of the scene shown fires, if it has one pending.
  std::optional<int64_t> TimerDue() const { return timer_due_; }
  // Told of every scene and slot the play reaches, as it reaches them (for coverage).
  void SetReachListener(ReachListener listener) { reach_ = std::move(listener); }

 private:
  void Enter(int16_t n);
  // Runs an action of the scene shown; true when the scene was left or the play stopped.
  bool Run(const Action& action);
  void Emit(HappeningKind kind, const FilePath& file = {});
  void Deliver(const Happening& h);
  void StopInLoop(int16_t next);
  void MoveClockTo(int64_t t);
  void Reached(int16_t scene, int16_t slot) {
    if (reach_) reach_({scene, slot});
  }

  std::array<std::optional<SceneDescription>, MAX_SCENE + 1> scenes_;
  int16_t current_ = 0;
  int64_t now_ = 0;
  bool pressed_ = false;
  bool stopped_ = false;
  std::optional<int64_t> timer_due_;
  std::vector<int16_t> entered_now_;  // the scenes entered in a row at this instant, in order
  const HappeningSink* out_ = nullptr;
  ReachListener reach_;
};

}  // namespace vemo
