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

Document gDocument;

// Bound at compile time to an object of static storage, so usable before any constructor runs.
ScenarioSettings& gSettings = gDocument.settings;
SceneArray& gScenes = gDocument.scenes;
FilePath& gCurFile = gDocument.file;
ModifiedState& gDirty = gDocument.modified;

const Document& TheDocument() { return gDocument; }

// Makes the one Editing that the changes of edits are handed.
struct EditingIssuer {
  static const Editing& Token() {
    static const Editing token;
    return token;
  }
};

namespace {

// The history holds at most this much; the whole model of a full scenario is well below it.
constexpr std::size_t kHistoryBytes = 64u << 20;

History& H() { return gDocument.history; }

// After every move of the history: the modified state follows where it stands.
void Moved() { gDirty.MoveTo(H().Position()); }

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

// The one slot in which two states of a scene differ; NO_SLOT when they differ elsewhere too,
// or not at all.
int16_t SlotBetween(const Scene& a, const Scene& b) {
  if (!(a.Picture == b.Picture)) return NO_SLOT;
  int16_t slot = NO_SLOT;
  for (int16_t z = 0; z <= MAX_ZONE; ++z) {
    if (a.Zones[z] == b.Zones[z]) continue;
    if (slot != NO_SLOT) return NO_SLOT;
    slot = z;
  }
  return slot;
}

// What the listeners hear for a step: the one scene it changed, the whole model for several,
// the settings for none, and the one slot it changed when it changed one.
ModelChange Touched(const Step& step) {
  ModelChange change{EditScope::Settings(), NO_SLOT, step.SettingsBefore.has_value(), false};
  bool one_slot = !step.SettingsBefore;
  int16_t slot = NO_SLOT;
  auto add = [&](const SceneChange& c) {
    const EditScope& scope = change.scope;
    change.scope = scope.IsSettings() || scope == EditScope::Scene(c.Number)
                       ? EditScope::Scene(c.Number)
                       : EditScope::Whole();
    const int16_t here = SlotBetween(c.Before, c.After);
    if (here == NO_SLOT || (slot != NO_SLOT && slot != here)) one_slot = false;
    slot = here;
  };
  for (const SceneChange& c : step.Scenes) add(c);
  for (const SceneChange& c : step.Corrections) add(c);
  if (one_slot && change.scope.IsScene()) change.slot = slot;
  return change;
}

// What an edit of this scope without a step may have changed.
ModelChange InScope(EditScope scope) { return {scope, NO_SLOT, scope.TouchesSettings(), false}; }

// A scope of a scene that does not exist is a fault of the caller: the sanitizer build stops
// there; elsewhere the edit copies everything, so that Undo still takes it back.
EditScope Checked(const std::string& description, EditScope scope) {
  if (scope.IsValid()) return scope;
#ifdef VEMO_SANITIZE
  std::fprintf(stderr, "edit \"%s\" of scope %s names no scene\n", description.c_str(),
               scope.Name().c_str());
  std::abort();
#else
  (void)description;
  return EditScope::Whole();
#endif
}

void Notify(const ModelChange& change) {
  // A listener may add or remove listeners; each one present before and still present hears it.
  std::vector<int> ids;
  for (const auto& entry : gDocument.listeners) ids.push_back(entry.first);
  // What they show of it is the change's own result.
  const ShowingStep showing;
  for (int id : ids) {
    auto it = gDocument.listeners.find(id);
    if (it == gDocument.listeners.end()) continue;
    auto listener = it->second;
    listener(change);
  }
}

// Runs change, which may touch only scope. A step keeps only its scope, so a stray change would
// survive Undo unseen: the sanitizer build compares the rest of the model and aborts with the
// description.
void RunInScope([[maybe_unused]] const std::string& description, [[maybe_unused]] EditScope scope,
                const std::function<void()>& change) {
#ifdef VEMO_SANITIZE
  if (!scope.IsWhole()) {
    auto scenes = std::make_unique<SceneArray>(gScenes);
    ScenarioSettings settings = gSettings;
    change();
    auto stray = [&](const std::string& what) {
      std::fprintf(stderr, "edit \"%s\" of scope %s changed %s outside its scope\n",
                   description.c_str(), scope.Name().c_str(), what.c_str());
      std::abort();
    };
    for (int16_t n = 0; n <= MAX_SCENE; ++n)
      if (!scope.Touches(n) && !(gScenes[n] == (*scenes)[n])) stray("scene " + std::to_string(n));
    if (!scope.TouchesSettings() && !(gSettings == settings)) stray("the settings");
    return;
  }
#endif
  change();
}

void Trim() {
  History& h = H();
  while (!h.undo.empty() && (h.undo.size() > h.limit || h.bytes > kHistoryBytes)) {
    h.bytes -= h.undo.front().Bytes;
    h.base = h.undo.front().Id;
    h.undo.pop_front();
  }
  Moved();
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
bool Continue(EditScope scope, const std::function<void()>& change, int group) {
  History& h = H();
  if (group == 0 || group != h.last_group || h.undo.empty() || h.undo.back().Group != group)
    return false;
  Step& step = h.undo.back();
  if (!scope.IsScene() || step.SettingsBefore || step.Scenes.size() != 1 ||
      step.Scenes[0].Number != scope.SceneNumber())
    return false;
  const int16_t scene = scope.SceneNumber();
  RunInScope(step.Description, scope, change);
  SceneChange& c = step.Scenes[0];
  if (gScenes[scene] == c.After) return true;
  const int16_t slot = SlotBetween(c.After, gScenes[scene]);
  h.bytes -= step.Bytes;
  if (gScenes[scene] == c.Before) {
    // Back where it started (a zone dragged there and back): no step, until it changes again.
    h.undo.pop_back();
    --h.recorded;
  } else {
    c.After = gScenes[scene];
    // Another model than the one the step made before: a save in between no longer holds it.
    step.Id = h.next_id++;
    step.Bytes = Size(step);
    h.bytes += step.Bytes;
  }
  Moved();
  Notify({scope, slot, false, false});
  return true;
}

}  // namespace

std::string EditScope::Name() const {
  if (IsSettings()) return "Settings";
  if (IsWhole()) return "Whole";
  return "Scene(" + std::to_string(scene_) + ")";
}

void Edit(const std::string& description, EditScope scope, int group,
          const std::function<void()>& change) {
  History& h = H();
  scope = Checked(description, scope);
  if (h.limit == 0) {
    RunInScope(description, scope, change);
    // No history holds it.
    gDirty = true;
    Notify(InScope(scope));
    return;
  }
  if (Continue(scope, change, group)) return;
  Step step;
  step.Description = description;
  step.Place = {gCurScene, gCurZone};
  step.Group = group;
  if (scope.IsSettings()) {
    ScenarioSettings settings = gSettings;
    RunInScope(description, scope, change);
    if (!(gSettings == settings)) {
      step.SettingsBefore = std::move(settings);
      step.SettingsAfter = gSettings;
    }
  } else if (scope.IsScene()) {
    const int16_t scene = scope.SceneNumber();
    Scene before = gScenes[scene];
    RunInScope(description, scope, change);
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
  h.last_group = group;
  if (step.Scenes.empty() && !step.SettingsBefore) {
    // Choosing what was chosen already still counts as a change.
    MarkChanged();
    return;
  }
  // The steps taken back are gone, and with them a saved point among them.
  ClearRedo();
  ++h.recorded;
  step.Id = h.next_id++;
  step.Bytes = Size(step);
  h.bytes += step.Bytes;
  const ModelChange touched = Touched(step);
  h.undo.push_back(std::move(step));
  Trim();
  Notify(touched);
}

void Edit(const std::string& description, EditScope scope, const std::function<void()>& change) {
  Edit(description, scope, 0, change);
}

void Edit(const std::string& description, EditScope scope, int group,
          const std::function<void(const Editing&)>& change) {
  Edit(description, scope, group, [&change] { change(EditingIssuer::Token()); });
}

void Edit(const std::string& description, EditScope scope,
          const std::function<void(const Editing&)>& change) {
  Edit(description, scope, 0, change);
}

SceneArray& Scenes(const Editing&) { return gDocument.scenes; }
ScenarioSettings& Settings(const Editing&) { return gDocument.settings; }

KeptScenario::KeptScenario()
    : scenes_(std::make_unique<SceneArray>(gDocument.scenes)),
      settings_(gDocument.settings),
      file_(gDocument.file),
      mark_(gDocument.modified.Keep()) {}

void KeptScenario::PutBack() const {
  gDocument.scenes = *scenes_;
  gDocument.settings = settings_;
  gDocument.file = file_;
  gDocument.modified.PutBack(mark_);
}

int NewEditGroup() {
  static int next = 0;
  return ++next;
}

void MarkChanged() {
  if (gDocument.showing_step == 0) gDirty = true;
}

ShowingStep::ShowingStep() { ++gDocument.showing_step; }
ShowingStep::~ShowingStep() { --gDocument.showing_step; }

void Correct(int16_t scene, const std::function<void()>& change) {
  History& h = H();
  const std::string description = "correction of scene " + std::to_string(scene);
  const EditScope scope = Checked(description, EditScope::Scene(scene));
  if (!scope.IsScene() || h.undo.empty()) {
    RunInScope(description, scope, change);
    Notify(InScope(scope));
    return;
  }
  Scene before = gScenes[scene];
  RunInScope(description, scope, change);
  if (gScenes[scene] == before) return;
  const int16_t slot = SlotBetween(before, gScenes[scene]);
  Step& top = h.undo.back();
  h.bytes -= top.Bytes;
  top.Corrections.push_back({scene, std::move(before), gScenes[scene]});
  top.Bytes = Size(top);
  h.bytes += top.Bytes;
  h.last_group = 0;
  Trim();
  Notify({scope, slot, false, false});
}

void Correct(int16_t scene, const std::function<void(const Editing&)>& change) {
  Correct(scene, [&change] { change(EditingIssuer::Token()); });
}

void ModelReplaced() {
  ClearHistory();
  Notify({EditScope::Whole(), NO_SLOT, true, true});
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
  int id = gDocument.next_listener++;
  gDocument.listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveModelListener(int id) { gDocument.listeners.erase(id); }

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
  if (place) *place = step.Place;
  h.redo.push_back(std::move(step));
  Moved();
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
  if (place) *place = step.Place;
  const ModelChange touched = Touched(step);
  h.undo.push_back(std::move(step));
  Moved();
  Notify(touched);
  return true;
}

void ClearHistory() {
  History& h = H();
  const bool changed = gDirty;
  h.undo.clear();
  h.redo.clear();
  h.bytes = 0;
  h.last_group = 0;
  h.base = h.next_id++;
  Moved();
  gDirty = changed;
}

void SetHistoryLimit(std::size_t steps) {
  H().limit = steps;
  if (steps == 0) ClearHistory();
  Trim();
}

std::size_t UndoSteps() { return H().undo.size(); }
std::size_t StepsRecorded() { return H().recorded; }

}  // namespace vemo
