/*
 * Keeps a copy of each picture and zone as a play ran it, so that something counts as reached
 * while its copy is there. Take stores copies and Follow drops those that a model change made
 * differ; both call the listeners only when a copy came or went, or a used record was emptied.
 * TestPlayCoverage holds one shared record and ties it to the model's changes. TakeTrace fills a
 * record from the text of a play instead, working out which jump led from each scene to the next.
 */
#include "play/coverage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rules/scene.h"

namespace vemo {

namespace {

bool IsScene(int16_t n) { return n >= 1 && n <= MAX_SCENE; }
bool IsSlot(int16_t slot) { return slot >= ZONE_ON_ENTRY && slot <= ZONE_TIMER; }

}  // namespace

void PlayCoverage::Take(const Reach& reach, const SceneArray& played, const SceneArray& model) {
  const int16_t n = reach.Scene;
  if (!IsScene(n)) return;
  any_play_ = true;
  bool changed = false;
  if (reach.Slot == Reach::kShown) {
    const FilePath& picture = played[n].Picture;
    // The copy is compared as well, so playing an unchanged scene again tells the listeners
    // nothing.
    if (picture == model[n].Picture && scenes_[n] != picture) {
      scenes_[n] = picture;
      changed = true;
    }
  } else if (IsSlot(reach.Slot)) {
    const Zone& zone = played[n].Zones[reach.Slot];
    std::optional<Zone>& kept = slots_[n][reach.Slot];
    if (zone == model[n].Zones[reach.Slot] && kept != zone) {
      kept = zone;
      changed = true;
    }
  }
  if (changed) Tell();
}

bool PlayCoverage::SceneReached(int16_t n) const { return IsScene(n) && scenes_[n].has_value(); }

bool PlayCoverage::SlotReached(int16_t n, int16_t slot) const {
  return IsScene(n) && IsSlot(slot) && slots_[n][slot].has_value();
}

void PlayCoverage::Follow(const ModelChange& change, const SceneArray& model) {
  if (change.replaced) {
    const bool had = any_play_;
    // Clear leaves the listeners registered, so they can still be told afterwards.
    Clear();
    if (had) Tell();
    return;
  }
  bool changed = false;
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    if (!change.Touches(n)) continue;
    if (scenes_[n] && *scenes_[n] != model[n].Picture) {
      scenes_[n].reset();
      changed = true;
    }
    // The change names its slot when it lies in one; the others of the scene are as they were.
    const int16_t first = change.slot == NO_SLOT ? ZONE_ON_ENTRY : change.slot;
    const int16_t last = change.slot == NO_SLOT ? ZONE_TIMER : change.slot;
    for (int16_t slot = first; slot <= last; ++slot) {
      std::optional<Zone>& kept = slots_[n][slot];
      // Compared by value: a slot inside the change whose content equals the copy stays reached.
      if (kept && *kept != model[n].Zones[slot]) {
        kept.reset();
        changed = true;
      }
    }
  }
  if (changed) Tell();
}

void PlayCoverage::Clear() {
  scenes_ = {};
  slots_ = {};
  any_play_ = false;
}

int PlayCoverage::AddListener(std::function<void()> listener) {
  // Numbers are not used twice, so removing a listener a second time cannot hit a newer one.
  listeners_[next_listener_] = std::move(listener);
  return next_listener_++;
}

void PlayCoverage::RemoveListener(int id) { listeners_.erase(id); }

void PlayCoverage::Tell() {
  // A listener may remove itself or another one meanwhile.
  std::vector<int> ids;
  // The map is ordered by number, which is the order of adding. A listener added during the round
  // waits for the next one.
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (int id : ids)
    if (auto it = listeners_.find(id); it != listeners_.end()) it->second();
}

PlayCoverage& TestPlayCoverage() {
  static PlayCoverage coverage;
  // A static initializer runs once, so later calls do not register a second listener.
  static const int listener =
      AddModelListener([](const ModelChange& change) { coverage.Follow(change, gScenes); });
  (void)listener;
  return coverage;
}

namespace {

bool ReadTime(std::string_view text, int64_t* time) {
  // Digits only, so signs and blanks are refused; 18 of them stay below the int64_t limit of about
  // 9.2e18, so the conversion cannot overflow.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  *time = std::strtoll(std::string(text).c_str(), nullptr, 10);
  return true;
}

}  // namespace

bool TakeTrace(std::string_view trace, const SceneArray& scenes, const ScenarioSettings& settings,
               PlayCoverage* coverage, std::string* error) {
  std::array<std::optional<SceneDescription>, MAX_SCENE + 1> described;
  // Describes a scene when it is first left and keeps the result for later visits. Zone positions
  // are not read here.
  auto describe = [&](int16_t n) -> const SceneDescription& {
    if (!described[n]) described[n] = DescribeScene(scenes, settings, n, 1, 1);
    return *described[n];
  };
  // The same array stands for both played and model, so Take's check for edits passes.
  auto take = [&](int16_t n, int16_t slot) { coverage->Take({n, slot}, scenes, scenes); };
  int16_t shown = 0;    // the scene the play shows; 0 before the start and after its end
  int64_t entered = 0;  // when it was entered
  std::size_t line = 0;
  while (!trace.empty()) {
    // Blank lines count too, so the number in an error is that of the line in the text.
    ++line;
    const std::size_t end = trace.find('\n');
    std::string_view text = trace.substr(0, end);
    trace = end == trace.npos ? std::string_view() : trace.substr(end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) continue;
    auto fault = [&](const std::string& what) {
      *error = "line " + std::to_string(line) + ": " + what;
      return false;
    };
    const std::size_t blank = text.find(' ');
    int64_t time = 0;
    if (blank == text.npos || !ReadTime(text.substr(0, blank), &time))
      return fault("not a line of vemoc play");
    std::string_view rest = text.substr(blank + 1);
    const std::string_view word = rest.substr(0, rest.find(' '));
    if (word == "end" || word == "loop") {
      // With 0 here the next scene line needs no jump leading to it, so a text may hold several
      // plays in a row.
      shown = 0;  // the play stopped there
      continue;
    }
    if (word == "midi" || word == "wave") continue;
    if (word != "scene") return fault("not a line of vemoc play");
    // A bare "scene" has 5 characters while word and blank make 6; the minimum keeps the cut
    // inside the text, and the empty rest then fails as a number.
    rest.remove_prefix(std::min(rest.size(), word.size() + 1));
    int64_t number = 0;
    if (!ReadTime(rest, &number) || number < 1 || number > MAX_SCENE)
      return fault("not a line of vemoc play");
    const auto n = static_cast<int16_t>(number);
    if (scenes[n].Picture.Name.empty())
      return fault("scene " + std::to_string(n) + " has no picture in this scenario");
    if (shown != 0) {
      const SceneDescription& from = describe(shown);
      auto to_here = [n](const Action& a) { return a.Kind == ActionKind::Jump && a.Target == n; };
      bool found = false;
      // Nothing is taken for an entry jump, as the entry slot was already taken when that scene
      // was shown.
      if (from.Entry.Kind == ActionKind::Jump) {
        found = to_here(from.Entry);  // an entry jump leaves at once: nothing else can
      } else if (to_here(from.Timer) &&
                 time == entered + 100 * static_cast<int64_t>(std::max<int16_t>(from.Time, 0))) {
        take(shown, ZONE_TIMER);
        found = true;
      } else {
        // No break: if two zones jump to the same scene, the trace cannot tell them apart and both
        // are taken.
        for (const ClickZone& zone : from.Zones)
          if (to_here(zone.Act)) {
            take(shown, zone.Slot);
            found = true;
          }
      }
      if (!found)
        return fault("scene " + std::to_string(n) + " follows scene " + std::to_string(shown) +
                     ", but no jump of scene " + std::to_string(shown) + " leads there");
    }
    // Taken only after the move is accepted. What earlier lines gave stays in coverage when a
    // later line fails.
    take(n, Reach::kShown);
    take(n, ZONE_ON_ENTRY);
    shown = n;
    entered = time;
  }
  return true;
}

}  // namespace vemo
