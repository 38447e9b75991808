#include "play/engine.h"

#include <algorithm>

#include "base/tr.h"
#include "model/numtext.h"
#include "model/paths.h"

namespace vemo {

PlayEngine::PlayEngine(const SceneArray& scenes, const ScenarioSettings& settings, int twips_x,
                       int twips_y) {
  for (int16_t n = 1; n <= MAX_SCENE; ++n)
    if (!scenes[n].Picture.Name.empty())
      scenes_[n] = DescribeScene(scenes, settings, n, twips_x, twips_y);
}

std::string PlayEngine::CannotStartText(int n) {
  // Also for scene 1: the play needs its picture; generating the script is another matter.
  return Tr("シーン%1に画像がないため、再生できません。", {NumberText(n)});
}

const SceneDescription* PlayEngine::Describe(int n) const {
  if (n < 1 || n > MAX_SCENE || !scenes_[n]) return nullptr;
  return &*scenes_[n];
}

void PlayEngine::Emit(HappeningKind kind, const FilePath& file) {
  Happening h;
  h.Kind = kind;
  h.Time = now_;
  h.Scene = current_;
  h.Path = FullPath(file);
  Deliver(h);
}

void PlayEngine::Deliver(const Happening& h) {
  // A reader that went away ends the play: nothing it would be told of can matter any more.
  if (!(*out_)(h)) {
    stopped_ = true;
    timer_due_.reset();
  }
}

void PlayEngine::MoveClockTo(int64_t t) {
  if (t != now_) entered_now_.clear();
  now_ = t;
}

void PlayEngine::StopInLoop(int16_t next) {
  // The loop is what the last entries repeat: from the last earlier entry of the scene that
  // would come next to the end.
  auto from = std::find(entered_now_.rbegin(), entered_now_.rend(), next);
  std::vector<int16_t> loop(entered_now_.rbegin(), from == entered_now_.rend() ? from : from + 1);
  std::sort(loop.begin(), loop.end());
  loop.erase(std::unique(loop.begin(), loop.end()), loop.end());
  Happening h;
  h.Kind = HappeningKind::Loop;
  h.Time = now_;
  h.Scene = current_;
  h.Scenes = std::move(loop);
  stopped_ = true;
  Deliver(h);
  timer_due_.reset();
}

void PlayEngine::Enter(int16_t n) {
  // Entry jumps chain here instead of recursing, so a long chain cannot exhaust the stack.
  for (;;) {
    if (static_cast<int>(entered_now_.size()) >= kMaxEntriesAtOneInstant) {
      StopInLoop(n);
      return;
    }
    entered_now_.push_back(n);
    current_ = n;
    timer_due_.reset();
    Emit(HappeningKind::Scene);
    if (stopped_) return;
    Reached(n, Reach::kShown);
    Reached(n, ZONE_ON_ENTRY);
    const SceneDescription& scene = *scenes_[n];
    if (scene.Entry.Kind == ActionKind::Jump) {
      n = scene.Entry.Target;
      continue;
    }
    if (Run(scene.Entry)) return;
    if (scene.Timer.Kind != ActionKind::None)
      timer_due_ = now_ + 100 * static_cast<int64_t>(std::max<int16_t>(scene.Time, 0));
    return;
  }
}

bool PlayEngine::Run(const Action& action) {
  switch (action.Kind) {
    case ActionKind::None:
    case ActionKind::FaultyJump:
      return false;
    case ActionKind::Jump:
      Enter(action.Target);
      return true;
    case ActionKind::Midi:
      Emit(HappeningKind::Midi, action.File);
      return stopped_;
    case ActionKind::Wave:
      Emit(HappeningKind::Wave, action.File);
      return stopped_;
    case ActionKind::End:
      break;
  }
  stopped_ = true;
  timer_due_.reset();
  Emit(HappeningKind::End);
  return true;
}

void PlayEngine::Start(int16_t n, const HappeningSink& sink) {
  if (!Describe(n)) return;
  out_ = &sink;
  current_ = 0;
  now_ = 0;
  pressed_ = false;
  stopped_ = false;
  timer_due_.reset();
  entered_now_.clear();
  Enter(n);
  out_ = nullptr;
}

void PlayEngine::Press(double, double) {
  // The flag belongs to the whole play: a release in the next scene still completes the click.
  if (!stopped_ && current_ != 0) pressed_ = true;
}

void PlayEngine::Release(double x, double y, const HappeningSink& sink) {
  if (stopped_ || !pressed_) return;
  pressed_ = false;
  // A click is the player's doing: what it enters starts a new row of entries.
  entered_now_.clear();
  out_ = &sink;
  const SceneDescription& scene = *scenes_[current_];
  bool in_zone = false;
  for (const ClickZone& zone : scene.Zones) {
    if (!(zone.Left <= x && x < zone.Right && zone.Top <= y && y < zone.Bottom)) continue;
    in_zone = true;
    Reached(current_, zone.Slot);
    if (!zone.Sound.Name.empty()) Emit(HappeningKind::Wave, zone.Sound);
    if (stopped_ || Run(zone.Act)) break;
  }
  if (!in_zone && !stopped_ && !scene.OutOfZoneSound.Name.empty())
    Emit(HappeningKind::Wave, scene.OutOfZoneSound);
  out_ = nullptr;
}

void PlayEngine::Pass(int64_t ms, const HappeningSink& sink) {
  const int64_t end = now_ + std::clamp<int64_t>(ms, 0, kMaxTime - now_);
  out_ = &sink;
  while (!stopped_ && timer_due_ && *timer_due_ <= end) {
    MoveClockTo(*timer_due_);
    timer_due_.reset();
    Reached(current_, ZONE_TIMER);
    Run(scenes_[current_]->Timer);
  }
  MoveClockTo(end);
  out_ = nullptr;
}

namespace {

// Collects what a call makes happen.
struct Collect {
  std::vector<Happening> list;
  HappeningSink sink = [this](const Happening& h) {
    list.push_back(h);
    return true;
  };
};

}  // namespace

std::vector<Happening> PlayEngine::Start(int16_t n) {
  Collect c;
  Start(n, c.sink);
  return std::move(c.list);
}

std::vector<Happening> PlayEngine::Release(double x, double y) {
  Collect c;
  Release(x, y, c.sink);
  return std::move(c.list);
}

std::vector<Happening> PlayEngine::Pass(int64_t ms) {
  Collect c;
  Pass(ms, c.sink);
  return std::move(c.list);
}

}  // namespace vemo
