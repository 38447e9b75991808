// vemoc play: plays the scenario without a display, one line per happening on stdout.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "play/engine.h"
#include "play/trace.h"
#include "script/generator.h"

namespace vemo::cli {

namespace {

const char kPlayHelp[] =
    "usage: vemoc play [--twips N] [--from N] --events EVENTS FILE.vem\n"
    "Plays FILE.vem as its script would, from scene 1 (or scene N), and prints one line per\n"
    "happening: TIME scene N, TIME midi \"PATH\", TIME wave \"PATH\", TIME end, TIME loop N...\n"
    "(TIME in ms from the start, PATH the file's full path).\n"
    "EVENTS: items separated by ';': click X,Y (press and release at picture pixel X,Y),\n"
    "press X,Y, release X,Y, wait MS. Timers fire only during waits.\n"
    "exit status: 0 played, 2 the file cannot be read or the start scene has no picture\n";

int Help(int status) {
  std::fputs(kPlayHelp, status == kOk ? stdout : stderr);
  return status;
}

}  // namespace

int Play(const std::vector<std::string>& args) {
  std::string events_text, file;
  bool have_events = false, have_file = false;
  long from = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") return Help(kOk);
    if (a == "--events" || a == "--from") {
      if (i + 1 >= args.size()) return Help(kFailed);
      const std::string& value = args[++i];
      if (a == "--events") {
        events_text = value;
        have_events = true;
        continue;
      }
      char* end = nullptr;
      from = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || from < 1 || from > MAX_SCENE) {
        Complain("--from needs a scene number from 1 to 100");
        return kFailed;
      }
    } else if (!have_file) {
      file = a;
      have_file = true;
    } else {
      return Help(kFailed);
    }
  }
  if (!have_events || !have_file) return Help(kFailed);
  std::vector<PlayEvent> events;
  std::string error;
  if (!ParseEvents(events_text, &events, &error)) {
    Complain("--events: " + error);
    return kFailed;
  }
  if (!LoadFromArgument(file)) return kFailed;
  if (!PlayEngine::CanStartAt(gScenes, static_cast<int>(from))) {
    Tell(PlayEngine::CannotStartText(static_cast<int>(from)), GENERATOR_TITLE);
    return kFailed;
  }
  PlayEngine engine(gScenes, gSettings, gTwipsPerPixelX, gTwipsPerPixelY);
  for (const Happening& h : PlayEvents(engine, static_cast<int16_t>(from), events))
    std::printf("%s\n", HappeningLine(h).c_str());
  return kOk;
}

}  // namespace vemo::cli
