// The one way the author's changes reach the scenario: every change of gScenes or gSettings runs
// through Edit, which keeps the step for Undo, marks the scenario as changed and tells every
// listener what changed. Showing a scene, a slot or a list is never an edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "edit/document.h"
#include "model/scenario.h"

namespace vemo {

// What an edit may touch, and what a change told to the listeners touched: one scene, the
// settings alone, or the whole model (several scenes, perhaps the settings too). An edit copies
// only its scope, so that Undo can take it back.
class EditScope {
 public:
  static constexpr EditScope Scene(int16_t n) { return {Kind::OneScene, n}; }
  static constexpr EditScope Settings() { return {Kind::SettingsOnly, 0}; }
  static constexpr EditScope Whole() { return {Kind::Everything, 0}; }

  constexpr bool IsScene() const { return kind_ == Kind::OneScene; }
  constexpr bool IsSettings() const { return kind_ == Kind::SettingsOnly; }
  constexpr bool IsWhole() const { return kind_ == Kind::Everything; }
  // The scene of a scope of one scene, 0 for the others.
  constexpr int16_t SceneNumber() const { return scene_; }
  // Whether scene n (the settings) may be touched.
  constexpr bool Touches(int16_t n) const { return IsWhole() || (IsScene() && scene_ == n); }
  constexpr bool TouchesSettings() const { return !IsScene(); }
  // A scope of one scene names one of the scenes, 1 to MAX_SCENE.
  constexpr bool IsValid() const { return !IsScene() || (scene_ >= 1 && scene_ <= MAX_SCENE); }
  // As the code writes it: "Scene(3)", "Settings", "Whole".
  std::string Name() const;
  bool operator==(const EditScope&) const = default;

 private:
  enum class Kind : uint8_t { OneScene, SettingsOnly, Everything };
  constexpr EditScope(Kind kind, int16_t scene) : kind_(kind), scene_(scene) {}
  Kind kind_;
  int16_t scene_;
};

// A change that is not known to lie in one slot of one scene.
inline constexpr int16_t NO_SLOT = -1;

// Held only while an Edit or a Correct runs its change: the functions that write the model take
// it, so that the compiler refuses a call of them outside an edit. Only edit.cpp makes one.
class Editing {
 public:
  Editing(const Editing&) = delete;
  Editing& operator=(const Editing&) = delete;

 private:
  Editing() = default;
  friend struct EditingIssuer;
};

// What a model listener hears.
struct ModelChange {
  // The scenes that changed: one scene, the whole model when several may have, or the settings
  // when no scene did.
  EditScope scope = EditScope::Whole();
  // The one slot of that scene that changed (ZONE_ON_ENTRY to ZONE_TIMER), when nothing else of
  // the scene did and the step shows it; NO_SLOT otherwise.
  int16_t slot = NO_SLOT;
  // The settings changed, or may have.
  bool settings = false;
  // New or Open: the model is another scenario (every scene and the settings) and the history
  // starts empty.
  bool replaced = false;

  // Whether scene n may have changed.
  bool Touches(int16_t n) const { return scope.Touches(n); }
  bool operator==(const ModelChange&) const = default;
};

// Runs change on the model and marks the scenario as changed: every edit counts, so that Exit
// asks before any of them is lost. scope is what it may touch. A change that changes nothing
// records no step and tells nobody (gDirty is still marked: choosing the same command again
// counts as a change). An edit of a group other than 0 continues the last step when that step is
// of the same group, so that a drag from press to release is one step.
// In the sanitizer build, an edit of one scene or of the settings aborts with its description
// when its change touched anything outside that scope (Undo would not take that back), and so
// does a scope of a scene that does not exist; elsewhere such a scope is taken as Whole.
void Edit(const std::string& description, EditScope scope, const std::function<void()>& change);
void Edit(const std::string& description, EditScope scope, int group,
          const std::function<void()>& change);
// The same, for a change that calls the functions that write the model.
void Edit(const std::string& description, EditScope scope,
          const std::function<void(const Editing&)>& change);
void Edit(const std::string& description, EditScope scope, int group,
          const std::function<void(const Editing&)>& change);
// A group number not used before.
int NewEditGroup();

// The model as the change of an Edit or a Correct writes it (outside edit/ and the loaders the
// model is written only so); gScenes and gSettings read it.
SceneArray& Scenes(const Editing&);
ScenarioSettings& Settings(const Editing&);

// The scenario as it stands (its model, its file and its saved point), kept while a loader reads
// another file into the document, and put back when that one is not to stay. The history is
// left alone by the loaders, so it still fits the scenario put back.
class KeptScenario {
 public:
  KeptScenario();
  void PutBack() const;

 private:
  std::unique_ptr<SceneArray> scenes_;
  ScenarioSettings settings_;
  FilePath file_;
  ModifiedState::Mark mark_;
};

// The actions that count as a change without changing the model (choosing a scene or a
// condition, showing a slot, opening the settings dialog): gDirty is set, no step is recorded,
// and the scenario stays changed until the next save even when Undo comes back to the saved
// point. Not while a ShowingStep lives, nor while the listeners hear a change: what is shown
// then is a step's own result, which the history holds.
void MarkChanged();

// Held while a window shows what a step did (the scene and slot that Undo and Redo show).
class ShowingStep {
 public:
  ShowingStep();
  ~ShowingStep();
  ShowingStep(const ShowingStep&) = delete;
  ShowingStep& operator=(const ShowingStep&) = delete;
};

// A correction that showing a slot makes to a value it cannot show (a waiting time of 0, a jump
// outside the scenes, a material that does not suit the command): applied and told, no step of
// its own. Undo of the last step takes it back too, so that the model is again as before it.
// scene is 1 to MAX_SCENE; another is refused as an edit's scope is.
void Correct(int16_t scene, const std::function<void()>& change);
void Correct(int16_t scene, const std::function<void(const Editing&)>& change);

// The one way to start a fresh scenario (start-up, New, the tests): the model as NewProject
// makes it, under the name `file` (none by default; a name given for a file that does not exist
// yet stays, for Save), scene 1 and its on-entry slot current, no history and nothing changed.
// Every listener hears that the model was replaced.
void StartFreshScenario(FilePath file = {});

// After New and Open: the model is another scenario, so the history starts empty and every
// listener hears that the model was replaced.
void ModelReplaced();

// A listener hears what changed after every change of the model, in the order the listeners were
// added, and also every change of what Undo and Redo can do. It may edit, correct or add and
// remove listeners; what it changes is told to every listener in turn, before the rest of them
// hear the change it was told.
int AddModelListener(ModelListener listener);
void RemoveModelListener(int id);

bool CanUndo();
bool CanRedo();
// The description of the step that Undo (Redo) would take back (make again); empty when none.
std::string UndoDescription();
std::string RedoDescription();
// Puts the model back as it was before the last step (as it was after the step taken back last)
// and tells the listeners. The scenario is changed unless this comes back to the saved point.
// False when there is nothing to do.
bool Undo(EditPlace* place = nullptr);
bool Redo(EditPlace* place = nullptr);

// The model stays as it is, and so does whether it is changed: a saved point the history loses
// can no longer be reached, so a changed scenario stays changed until it is saved.
void ClearHistory();
// At most this many steps are kept, the oldest dropped first; 0 keeps none and takes no
// snapshots (the cost of an edit without history). The memory of the steps is bounded as well.
void SetHistoryLimit(std::size_t steps);
std::size_t UndoSteps();
// Steps recorded since the program started (not counting redone ones), so that a caller can tell
// whether an action made a step even when the oldest one was dropped for it.
std::size_t StepsRecorded();

}  // namespace vemo
