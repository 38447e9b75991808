// vemoc publish: writes the scenario as a web page that plays as the test play does.
#include "publish/publish.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "publish/media.h"

namespace vemo::cli {

namespace {

const char kPublishHelp[] =
    "usage: vemoc publish [--twips N] [--jobs N] FILE.vem -o DIR\n"
    "Writes FILE.vem as a web page into DIR: index.html, the player and the scenes (named by\n"
    "their content), the pictures as PNG and the sounds (WAVE as it is or as PCM, MIDI rendered\n"
    "as MP3). DIR is made, or must be empty or a folder that vemoc publish wrote before; nothing\n"
    "else is written into, nothing is written through a link, and a second publish into it at\n"
    "the same time is refused. index.html is put in place last, so a page broken off halfway\n"
    "still plays as it was. Sounds are refused as the test play refuses them.\n"
    "Converted materials are kept in $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish), at\n"
    "most 1 GiB: the entries used longest ago go first.\n"
    "--jobs N converts N materials at a time (default: VEMO_JOBS, else one per core); the\n"
    "folder written is the same whatever N.\n"
    "Prints one line per material on stdout: material \"PUBLISHED\" \"ORIGINAL\".\n"
    "Messages go to stderr, one line each.\n"
    "exit status: 0 written, 2 refused or not written\n";

}  // namespace

int Publish(const std::vector<std::string>& args) {
  std::string file, out;
  bool have_out = false;
  int jobs = DefaultPublishJobs();
  int status = ReadArguments(
      args, {"-o", "--jobs"},
      [&](const std::string& option, const std::string& value) {
        if (option == "--jobs") {
          char* end = nullptr;
          const long n = std::strtol(value.c_str(), &end, 10);
          if (value.empty() || *end != '\0' || n < 1 || n > 256) {
            Complain("--jobs needs a whole number from 1 to 256");
            return kFailed;
          }
          jobs = static_cast<int>(n);
          return kGoOn;
        }
        if (have_out) return Usage(kPublishHelp, kFailed);
        out = value;
        have_out = true;
        return kGoOn;
      },
      &file, kPublishHelp);
  if (status != kGoOn) return status;
  if (!have_out) return Usage(kPublishHelp, kFailed);
  PublishRequest request;
  // DIR is made with the folders above it, so those need not exist yet.
  std::string absolute, error;
  if (!AbsoluteNativePath(out, &absolute, &error) && !absolute.empty() &&
      error == ReasonText(ENOENT)) {
    if (!Cp932FromNative(absolute, &request.folder)) {
      Complain(Given(out) + ": the path holds characters that CP932 cannot hold");
      return kFailed;
    }
  } else if (!ModelPath(out, &request.folder)) {
    return kFailed;
  }
  if (!LoadFromArgument(file)) return kFailed;
  // One converter a job: each renders on a thread of its own.
  std::vector<std::unique_ptr<BrowserMedia>> media;
  for (int i = 0; i < jobs; ++i) media.push_back(std::make_unique<BrowserMedia>());
  request.scenes = gScenes;
  request.settings = gSettings;
  request.twips_x = gTwipsPerPixelX;
  request.twips_y = gTwipsPerPixelY;
  request.converter = media[0].get();
  for (int i = 1; i < jobs; ++i) request.more_converters.push_back(media[i].get());
  request.cache_folder = PublishCacheFolder();
  PublishReport report = vemo::Publish(request);
  Show(report);
  if (!report.ok) return kFailed;
  for (const PublishedMaterial& m : report.materials)
    std::printf("material \"%s\" \"%s\"\n", m.published.c_str(),
                Cp932ToUtf8Lossy(m.original).c_str());
  return kOk;
}

}  // namespace vemo::cli
