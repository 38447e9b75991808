/*
 * Turns text into a list of input events, plays that list on an engine and words each happening as
 * a line. ParseEvents checks every item before it enters the list, so PlayEvents can feed the
 * engine without checks of its own. PlayEvents starts the engine first and then hands over the
 * events in order, until the sink refuses a happening. The engine keeps the state of the play;
 * nothing is kept here between calls.
 */
#include "play/trace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/cp932.h"
#include "base/tr.h"

namespace vemo {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be one finite number: "12x" stops strtod before the end, and "inf"
// or "nan" fails the last test.
bool Number(std::string_view s, double* value) {
  std::string text(Trim(s));
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(*value);
}

bool Milliseconds(std::string_view s, int64_t* value) {
  std::string text(Trim(s));
  // Digits alone pass, which keeps out the signs and blanks strtoll would accept; what is left to
  // fail is a number too large for it, told by errno.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  long long ms = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0) return false;
  *value = ms;
  return true;
}

}  // namespace

bool ParseEvents(std::string_view text, std::vector<PlayEvent>* events, std::string* error) {
  events->clear();
  int64_t clock = 0;
  while (!text.empty()) {
    std::size_t semicolon = text.find(';');
    std::string_view item = Trim(text.substr(0, semicolon));
    text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
    // Empty items are no fault, so "wait 5;" and "wait 5;;wait 6" are both read.
    if (item.empty()) continue;
    std::size_t blank = item.find_first_of(" \t");
    std::string_view word = item.substr(0, blank);
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : item.substr(blank);
    PlayEvent event;
    bool ok = false;
    if (word == "wait") {
      event.What = PlayEvent::Wait;
      ok = Milliseconds(rest, &event.Ms);
    } else if (word == "click" || word == "press" || word == "release") {
      event.What = word == "click"   ? PlayEvent::Click
                   : word == "press" ? PlayEvent::Press
                                     : PlayEvent::Release;
      std::size_t comma = rest.find(',');
      // Only the first comma splits: in "1,2,3" the second part is "2,3", which Number refuses.
      ok = comma != std::string_view::npos && Number(rest.substr(0, comma), &event.X) &&
           Number(rest.substr(comma + 1), &event.Y);
    }
    if (!ok) {
      *error = Tr("not an event (click X,Y, press X,Y, release X,Y or wait MS): %1", {item});
      return false;
    }
    if (event.What == PlayEvent::Wait) {
      // Compared by subtraction, as clock + Ms could overflow; clock itself never passes kMaxTime.
      if (event.Ms > PlayEngine::kMaxTime - clock) {
        *error = Tr("the waits pass the clock's end (%1 ms) at: %2",
                    {std::to_string(PlayEngine::kMaxTime), item});
        return false;
      }
      clock += event.Ms;
    }
    events->push_back(event);
  }
  return true;
}

std::string HappeningLine(const Happening& h) {
  std::string line = std::to_string(h.Time) + " ";
  switch (h.Kind) {
    case HappeningKind::Scene:
      return line + "scene " + std::to_string(h.Scene);
    case HappeningKind::Midi:
      return line + "midi \"" + Cp932ToUtf8Lossy(h.Path) + "\"";
    case HappeningKind::Wave:
      return line + "wave \"" + Cp932ToUtf8Lossy(h.Path) + "\"";
    case HappeningKind::End:
      return line + "end";
    case HappeningKind::Loop:
      break;
  }
  line += "loop";
  for (int16_t n : h.Scenes) line.append(1, ' ').append(std::to_string(n));
  return line;
}

bool PlayEvents(PlayEngine& engine, int16_t start, const std::vector<PlayEvent>& events,
                const HappeningSink& sink) {
  bool cut = false;
  // Passes the sink's answer on to the engine and notes a refusal in cut, which ends the loop over
  // the events as well.
  const HappeningSink watch = [&](const Happening& h) { return (cut = !sink(h)) == false; };
  engine.Start(start, watch);
  for (const PlayEvent& e : events) {
    if (cut) break;
    switch (e.What) {
      case PlayEvent::Click:
        engine.Press(e.X, e.Y);
        engine.Release(e.X, e.Y, watch);
        break;
      case PlayEvent::Press:
        engine.Press(e.X, e.Y);
        break;
      case PlayEvent::Release:
        engine.Release(e.X, e.Y, watch);
        break;
      case PlayEvent::Wait:
        engine.Pass(e.Ms, watch);
        break;
    }
  }
  return !cut;
}

std::vector<Happening> PlayEvents(PlayEngine& engine, int16_t start,
                                  const std::vector<PlayEvent>& events) {
  std::vector<Happening> all;
  // This sink never refuses, so the answer of the call is true and can be dropped.
  PlayEvents(engine, start, events, [&all](const Happening& h) {
    all.push_back(h);
    return true;
  });
  return all;
}

}  // namespace vemo
