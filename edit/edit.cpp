#include "edit/edit.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vemo {

// Makes the one Editing that the changes of edits are handed.
struct EditingIssuer {
  static const Editing& Token() {
    static const Editing token;
    return token;
  }
};

namespace {

// A step keeps only what it changed: the scenes before and after, and the settings when they
// changed. So a step costs about a scene, however large the scenario.
struct SceneChange {
  int16_t Number = 0;
  Scene Before, After;
};

struct Step {
  std::string Description;
  EditPlace Place;
  int Group = 0;
  std::vector<SceneChange> Scenes;
  std::optional<ScenarioSettings> SettingsBefore, SettingsAfter;
  // Corrections that showing made after the step, in their order: taken back with it, so that
  // Undo gives back the whole model as it was before the step.
  std::vector<SceneChange> Corrections;
  std::size_t Bytes = 0;
};

// The history holds at most this much; the whole model of a full scenario is well below it.
constexpr std::size_t kHistoryBytes = 64u << 20;

struct History {
  std::deque<Step> undo;
  std::vector<Step> redo;
  std::size_t bytes = 0;
  std::size_t limit = DEFAULT_HISTORY_STEPS;
  int last_group = 0;
  std::size_t recorded = 0;
  int next_listener = 1;
  std::map<int, ModelListener> listeners;
};

History& H() {
  static History history;
  return history;
}

std::size_t Size(const FilePath& p) { return p.Dir.capacity() + p.Name.capacity(); }
std::size_t Size(const Scene& s) {
  std::size_t n = sizeof(Scene) + Size(s.Picture);
  for (const Zone& z : s.Zones) n += Size(z.Material);
  return n;
}
std::size_t Size(const ScenarioSettings& s) {
  return sizeof(s) + s.Title.capacity() + s.Creator.capacity() + s.Comment.capacity() +
         Size(s.ZoneSound) + Size(s.OutOfZoneSound);
}
std::size_t Size(const Step& step) {
  std::size_t n = sizeof(Step) + step.Description.capacity();
  for (const SceneChange& c : step.Scenes) n += Size(c.Before) + Size(c.After);
  for (const SceneChange& c : step.Corrections) n += Size(c.Before) + Size(c.After);
  if (step.SettingsBefore) n += Size(*step.SettingsBefore) + Size(*step.SettingsAfter);
  return n;
}

// What the listeners hear for a step: the one scene it changed, 0 for several, EDIT_SETTINGS for
// none, and whether it changed the settings.
ModelChange Touched(const Step& step) {
  ModelChange change{EDIT_SETTINGS, step.SettingsBefore.has_value(), false};
  auto add = [&change](int16_t n) {
    change.scene = change.scene == EDIT_SETTINGS || change.scene == n ? n : int16_t(0);
  };
  for (const SceneChange& c : step.Scenes) add(c.Number);
  for (const SceneChange& c : step.Corrections) add(c.Number);
  return change;
}

// What an edit of this scope without a step may have changed.
ModelChange InScope(int16_t scope) { return {scope, scope <= 0, false}; }

void Notify(const ModelChange& change) {
  // A listener may add or remove listeners; each one present before and still present hears it.
  std::vector<int> ids;
  for (const auto& entry : H().listeners) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = H().listeners.find(id);
    if (it == H().listeners.end()) continue;
    auto listener = it->second;
    listener(change);
  }
}

// Runs change, which may touch only scope (a scene, EDIT_SETTINGS, or 0 for anything). A step
// keeps only its scope, so a stray change would survive Undo unseen: the sanitizer build compares
// the rest of the model and aborts with the description.
void RunInScope([[maybe_unused]] const std::string& description, [[maybe_unused]] int16_t scope,
                const std::function<void()>& change) {
#ifdef VEMO_SANITIZE
  if (scope != 0) {
    auto scenes = std::make_unique<SceneArray>(gScenes);
    ScenarioSettings settings = gSettings;
    change();
    auto stray = [&](const std::string& what) {
      std::fprintf(stderr, "edit \"%s\" of scope %d changed %s outside its scope\n",
                   description.c_str(), scope, what.c_str());
      std::abort();
    };
    for (int16_t n = 0; n <= MAX_SCENE; ++n)
      if (n != scope && !(gScenes[n] == (*scenes)[n])) stray("scene " + std::to_string(n));
    if (scope != EDIT_SETTINGS && !(gSettings == settings)) stray("the settings");
    return;
  }
#endif
  change();
}

void Trim() {
  History& h = H();
  while (!h.undo.empty() && (h.undo.size() > h.limit || h.bytes > kHistoryBytes)) {
    h.bytes -= h.undo.front().Bytes;
    h.undo.pop_front();
  }
}

void ClearRedo() {
  for (const Step& s : H().redo) H().bytes -= s.Bytes;
  H().redo.clear();
}

// The step's changes, made again (after) or taken back (before) with the corrections since.
void Apply(const Step& step, bool after) {
  if (!after)
    for (auto c = step.Corrections.rbegin(); c != step.Corrections.rend(); ++c)
      gScenes[c->Number] = c->Before;
  for (const SceneChange& c : step.Scenes) gScenes[c.Number] = after ? c.After : c.Before;
  if (step.SettingsBefore) gSettings = after ? *step.SettingsAfter : *step.SettingsBefore;
}

// Continues the last step of the same group; false when there is none to continue.
bool Continue(int16_t scene, const std::function<void()>& change, int group) {
  History& h = H();
  if (group == 0 || group != h.last_group || h.undo.empty() || h.undo.back().Group != group)
    return false;
  Step& step = h.undo.back();
  if (step.SettingsBefore || step.Scenes.size() != 1 || step.Scenes[0].Number != scene)
    return false;
  RunInScope(step.Description, scene, change);
  gDirty = true;
  SceneChange& c = step.Scenes[0];
  if (gScenes[scene] == c.After) return true;
  h.bytes -= step.Bytes;
  if (gScenes[scene] == c.Before) {
    // Back where it started (a zone dragged there and back): no step, until it changes again.
    h.undo.pop_back();
    --h.recorded;
  } else {
    c.After = gScenes[scene];
    step.Bytes = Size(step);
    h.bytes += step.Bytes;
  }
  Notify({scene, false, false});
  return true;
}

}  // namespace

void Edit(const std::string& description, int16_t scene, const std::function<void()>& change,
          int group) {
  History& h = H();
  if (scene < EDIT_SETTINGS || scene > MAX_SCENE) scene = 0;
  if (h.limit == 0) {
    RunInScope(description, scene, change);
    gDirty = true;
    Notify(InScope(scene));
    return;
  }
  if (Continue(scene, change, group)) return;
  Step step;
  step.Description = description;
  step.Place = {gCurScene, gCurZone};
  step.Group = group;
  if (scene == EDIT_SETTINGS) {
    ScenarioSettings settings = gSettings;
    RunInScope(description, scene, change);
    if (!(gSettings == settings)) {
      step.SettingsBefore = std::move(settings);
      step.SettingsAfter = gSettings;
    }
  } else if (scene != 0) {
    Scene before = gScenes[scene];
    RunInScope(description, scene, change);
    if (!(gScenes[scene] == before))
      step.Scenes.push_back({scene, std::move(before), gScenes[scene]});
  } else {
    auto scenes = std::make_unique<SceneArray>(gScenes);
    ScenarioSettings settings = gSettings;
    change();
    for (int16_t n = 1; n <= MAX_SCENE; ++n)
      if (!(gScenes[n] == (*scenes)[n]))
        step.Scenes.push_back({n, std::move((*scenes)[n]), gScenes[n]});
    if (!(gSettings == settings)) {
      step.SettingsBefore = std::move(settings);
      step.SettingsAfter = gSettings;
    }
  }
  gDirty = true;
  h.last_group = group;
  if (step.Scenes.empty() && !step.SettingsBefore) return;
  ClearRedo();
  ++h.recorded;
  step.Bytes = Size(step);
  h.bytes += step.Bytes;
  const ModelChange touched = Touched(step);
  h.undo.push_back(std::move(step));
  Trim();
  Notify(touched);
}

void Edit(const std::string& description, int16_t scene,
          const std::function<void(const Editing&)>& change, int group) {
  Edit(
      description, scene, [&change] { change(EditingIssuer::Token()); }, group);
}

int NewEditGroup() {
  static int next = 0;
  return ++next;
}

void MarkChanged() { gDirty = true; }

void Correct(int16_t scene, const std::function<void()>& change) {
  History& h = H();
  const std::string description = "correction of scene " + std::to_string(scene);
  if (scene < 1 || scene > MAX_SCENE || h.undo.empty()) {
    RunInScope(description, scene < 1 || scene > MAX_SCENE ? 0 : scene, change);
    Notify(InScope(scene < 0 || scene > MAX_SCENE ? 0 : scene));
    return;
  }
  Scene before = gScenes[scene];
  RunInScope(description, scene, change);
  if (gScenes[scene] == before) return;
  Step& top = h.undo.back();
  h.bytes -= top.Bytes;
  top.Corrections.push_back({scene, std::move(before), gScenes[scene]});
  top.Bytes = Size(top);
  h.bytes += top.Bytes;
  h.last_group = 0;
  Trim();
  Notify({scene, false, false});
}

void Correct(int16_t scene, const std::function<void(const Editing&)>& change) {
  Correct(scene, [&change] { change(EditingIssuer::Token()); });
}

void ModelReplaced() {
  ClearHistory();
  Notify({0, true, true});
}

void StartFreshScenario(FilePath file) {
  NewProject();
  gCurFile = std::move(file);
  gCurScene = 1;
  gCurZone = 0;
  ModelReplaced();
  // What the listeners showed of the new scenario is no change of it.
  gDirty = false;
}

int AddModelListener(ModelListener listener) {
  int id = H().next_listener++;
  H().listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveModelListener(int id) { H().listeners.erase(id); }

bool CanUndo() { return !H().undo.empty(); }
bool CanRedo() { return !H().redo.empty(); }
std::string UndoDescription() { return CanUndo() ? H().undo.back().Description : std::string(); }
std::string RedoDescription() { return CanRedo() ? H().redo.back().Description : std::string(); }

bool Undo(EditPlace* place) {
  History& h = H();
  if (h.undo.empty()) return false;
  Step step = std::move(h.undo.back());
  h.undo.pop_back();
  h.last_group = 0;
  Apply(step, false);
  const ModelChange touched = Touched(step);
  h.bytes -= step.Bytes;
  step.Corrections.clear();
  step.Bytes = Size(step);
  h.bytes += step.Bytes;
  gDirty = true;
  if (place) *place = step.Place;
  h.redo.push_back(std::move(step));
  Notify(touched);
  return true;
}

bool Redo(EditPlace* place) {
  History& h = H();
  if (h.redo.empty()) return false;
  Step step = std::move(h.redo.back());
  h.redo.pop_back();
  h.last_group = 0;
  // Undo after this redo comes back to the model as it is now, with what showing corrected
  // since the step was taken back.
  for (SceneChange& c : step.Scenes) c.Before = gScenes[c.Number];
  if (step.SettingsBefore) step.SettingsBefore = gSettings;
  h.bytes -= step.Bytes;
  step.Bytes = Size(step);
  h.bytes += step.Bytes;
  Apply(step, true);
  gDirty = true;
  if (place) *place = step.Place;
  const ModelChange touched = Touched(step);
  h.undo.push_back(std::move(step));
  Notify(touched);
  return true;
}

void ClearHistory() {
  History& h = H();
  h.undo.clear();
  h.redo.clear();
  h.bytes = 0;
  h.last_group = 0;
}

void SetHistoryLimit(std::size_t steps) {
  H().limit = steps;
  if (steps == 0) ClearHistory();
  Trim();
}

std::size_t UndoSteps() { return H().undo.size(); }
std::size_t StepsRecorded() { return H().recorded; }

}  // namespace vemo
