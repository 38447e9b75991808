// vemoc play: plays the scenario without a display, one line per happening on stdout.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "play/engine.h"
#include "play/trace.h"
#include "script/generator.h"

namespace vemo::cli {

namespace {

const char kPlayHelp[] = VEMO_TR_NOOP(
    "usage: vemoc play [--twips N] [--from N] --events EVENTS|@FILE|@- FILE.vem\n"
    "Plays FILE.vem as its script would, from scene 1 (or scene N), and prints one line per\n"
    "happening as it happens: TIME scene N, TIME midi \"PATH\", TIME wave \"PATH\", TIME end,\n"
    "TIME loop N... (TIME in ms from the start, PATH the file's full path).\n"
    "EVENTS: items separated by ';': click X,Y (press and release at picture pixel X,Y),\n"
    "press X,Y, release X,Y, wait MS. Timers fire only during waits. The waits may add up to\n"
    "9007199254740991 ms. @FILE reads the events from FILE, @- from standard input (line\n"
    "ends count as ';').\n"
    "exit status: 0 played, 2 the file cannot be read, the events are wrong, the start scene\n"
    "has no picture or the trace cannot be written\n");

// More than a million events; a list beyond this is a mistake, not a test.
constexpr std::size_t kMaxEventsBytes = 64u << 20;

// The text of --events @FILE or @- (standard input); a FIFO is read as the user meant it.
bool ReadEventsFile(const std::string& name, std::string* text) {
  const bool standard_input = name == "-";
  std::FILE* f = standard_input ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) {
    Complain(Tr("--events @%1: %2", {name, ReasonText(errno)}));
    return false;
  }
  text->clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text->append(buffer, n);
    if (text->size() > kMaxEventsBytes) break;
  }
  const int err = std::ferror(f) ? errno : 0;
  if (!standard_input) std::fclose(f);
  if (err != 0 || text->size() > kMaxEventsBytes) {
    Complain(
        Tr("--events @%1: %2", {name, err != 0 ? ReasonText(err) : TooLargeText(kMaxEventsBytes)}));
    return false;
  }
  // One event a line reads as well as one line of them.
  for (char& c : *text)
    if (c == '\n' || c == '\r') c = ';';
  return true;
}

}  // namespace

int Play(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args, {{"--events", nullptr, true}, {"--from", nullptr, true}},
                                  {"FILE.vem"}, kPlayHelp, &a);
      status != kGoOn)
    return status;
  std::string events_text;
  bool have_events = false;
  long from = 1;
  for (const auto& [option, value] : a.options) {
    if (option == "--events") {
      events_text = value;
      have_events = true;
      continue;
    }
    char* end = nullptr;
    from = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || from < 1 || from > MAX_SCENE) {
      Complain(Tr("--from needs a scene number from 1 to 100"));
      return kFailed;
    }
  }
  const std::string& file = a.operands[0];
  if (!have_events) {
    Complain(Tr("play: missing --events"));
    return Usage(kPlayHelp, kFailed);
  }
  if (events_text.starts_with('@') && !ReadEventsFile(events_text.substr(1), &events_text))
    return kFailed;
  std::vector<PlayEvent> events;
  std::string error;
  if (!ParseEvents(events_text, &events, &error)) {
    Complain(Tr("--events: %1", {error}));
    return kFailed;
  }
  if (!LoadFromArgument(file)) return kFailed;
  if (!PlayEngine::CanStartAt(gScenes, static_cast<int>(from))) {
    Tell(PlayEngine::CannotStartText(static_cast<int>(from)), GENERATOR_TITLE);
    return kFailed;
  }
  PlayEngine engine(gScenes, gSettings, gTwipsPerPixelX, gTwipsPerPixelY);
  // On a terminal each line goes out as it happens, so that a play that runs long (a timer loop
  // over a long wait) is followed as it goes. Into a file or a pipe the trace goes in blocks: one
  // write per line made a million events cost mostly system calls.
  std::setvbuf(stdout, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, 1 << 16);
  int write_error = 0;
  const bool whole =
      PlayEvents(engine, static_cast<int16_t>(from), events, [&](const Happening& h) {
        const std::string line = HappeningLine(h) + "\n";
        if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size()) return true;
        write_error = errno;
        return false;
      });
  if (whole && std::fflush(stdout) != 0) write_error = errno;
  if (!whole || write_error != 0) {
    Complain(Tr("the trace cannot be written: %1", {ReasonText(write_error)}));
    OutputFailureSaid();
    return kFailed;
  }
  return kOk;
}

}  // namespace vemo::cli
