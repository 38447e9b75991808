// vemoc publish: writes the scenario as a web page that plays as the test play does.
#include "publish/publish.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"
#include "model/scenario.h"
#include "publish/media.h"

namespace vemo::cli {

namespace {

const char kPublishHelp[] = VEMO_TR_NOOP(
    "usage: vemoc publish [--twips N] [--jobs N] [--lossy] [--quiet] FILE.vem -o DIR\n"
    "Writes FILE.vem as a web page into DIR: index.html, the player and the scenes (named by\n"
    "their content), the pictures as lossless WebP where that is smaller than PNG, else as PNG\n"
    "(the same pixels either way), and the sounds (WAVE as it is or as PCM, MIDI rendered as\n"
    "MP3). DIR is made, or must be empty or a folder that vemoc publish wrote before; nothing\n"
    "else is written into, nothing is written through a link, and a second publish into it at\n"
    "the same time is refused. index.html is put in place last, so a page broken off halfway\n"
    "still plays as it was. Sounds are refused as the test play refuses them.\n"
    "Converted materials are kept in $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish), at\n"
    "most 1 GiB: the entries used longest ago go first.\n"
    "-o NAME.html writes the page as one file that plays alone (pictures and sounds inside, at\n"
    "most 100 MB); -o NAME.zip writes the folder as a zip with index.html at its root.\n"
    "--lossy makes the page smaller, no longer exact: a picture of more than 256 colours\n"
    "becomes WebP of quality 90 (unless its PNG is smaller) and a WAVE longer than 10 s an MP3\n"
    "(variable bit rate, LAME quality 2).\n"
    "--jobs N converts N materials at a time (default: VEMO_JOBS, else one per core); the\n"
    "folder written is the same whatever N.\n"
    "On a terminal, one line on stderr follows the work (steps done of all); --quiet (-q)\n"
    "leaves it out.\n"
    "Prints one line per material on stdout: material \"PUBLISHED\" \"ORIGINAL\".\n"
    "Messages go to stderr, one line each.\n"
    "exit status: 0 written, 2 refused or not written\n");

// One line on the terminal that each step writes over, gone once the work is done, so that
// the messages and the list that follow stand as without it.
class ProgressLine {
 public:
  // Tell does not look at shown_ itself. Publish installs the callback only when shown() is true;
  // otherwise width_ stays 0 and Clear prints nothing.
  explicit ProgressLine(bool shown) : shown_(shown) {}
  bool shown() const { return shown_; }
  void Tell(int done, int total, std::string converting) {
    // A long name would wrap the line, which the next step could no longer write over.
    if (converting.size() > kNameBytes) {
      // Moves the cut back while it points at a UTF-8 continuation byte, so that no character is
      // split. With a three-byte character in bytes 39 to 41, byte 40 is a continuation and byte
      // 39 a lead byte: the cut ends at 39 and the character is dropped whole.
      std::size_t cut = kNameBytes;
      while (cut > 0 && (static_cast<unsigned char>(converting[cut]) & 0xC0) == 0x80) --cut;
      converting = converting.substr(0, cut) + "...";
    }
    const std::string d = std::to_string(done), t = std::to_string(total);
    Put("vemoc: " + (converting.empty()
                         ? Tr("publishing: %1 of %2", {d, t})
                         : Tr("publishing: %1 of %2, converting %3", {d, t, converting})));
  }
  // An empty text makes Put blank out the last line and return to column 0. width_ is then 0, so a
  // second Clear does nothing.
  void Clear() {
    if (width_ > 0) Put("");
  }

 private:
  static constexpr std::size_t kNameBytes = 40;
  // Starts with a carriage return and writes no newline, so each text lands on the one before. A
  // shorter text is padded to cover the old tail: after 30 bytes, a text of 22 gets 8 blanks. It
  // is then written again so that the cursor stands right behind it.
  void Put(const std::string& text) {
    std::string line = "\r" + text;
    if (text.size() < width_) line += std::string(width_ - text.size(), ' ') + "\r" + text;
    width_ = text.size();
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  bool shown_;
  std::size_t width_ = 0;
};

}  // namespace

int Publish(const std::vector<std::string>& args) {
  Arguments a;
  if (int status = ParseArguments(args,
                                  {{"-o", nullptr, true},
                                   {"--jobs", nullptr, true},
                                   {"--lossy", nullptr},
                                   {"--quiet", "-q"}},
                                  {"FILE.vem"}, kPublishHelp, &a);
      status != kGoOn)
    return status;
  const std::string& file = a.operands[0];
  std::string out;
  bool have_out = false;
  int jobs = DefaultPublishJobs();
  // --lossy and --quiet pass through this loop untouched; they are asked for by name further down.
  for (const auto& [option, value] : a.options) {
    if (option == "--jobs") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // end must have reached the end of the text, so "8x" is refused. A number too large for long
      // comes back as the largest long and fails the upper limit, so errno need not be asked.
      if (value.empty() || *end != '\0' || n < 1 || n > 256) {
        Complain(Tr("--jobs needs a whole number from 1 to 256"));
        return kFailed;
      }
      jobs = static_cast<int>(n);
    } else if (option == "-o") {
      if (have_out) {
        Complain(Tr("publish: -o given twice"));
        return Usage(kPublishHelp, kFailed);
      }
      out = value;
      have_out = true;
    }
  }
  if (!have_out) {
    Complain(Tr("publish: missing -o DIR"));
    return Usage(kPublishHelp, kFailed);
  }
  PublishRequest request;
  // DIR is made with the folders above it, so those need not exist yet.
  std::string absolute, error;
  // A path that fails only because it does not exist yet is still taken, as long as its absolute
  // form is known. The reason is recognised by its text, so this comparison holds only while
  // AbsoluteNativePath words that error through ReasonText. Everything else goes through
  // ModelPath.
  if (!AbsoluteNativePath(out, &absolute, &error) && !absolute.empty() &&
      error == ReasonText(ENOENT)) {
    if (!Cp932FromNative(absolute, &request.folder)) {
      Complain(Tr("%1: the path holds characters that CP932 cannot hold", {Given(out)}));
      return kFailed;
    }
  } else if (!ModelPath(out, &request.folder)) {
    return kFailed;
  }
  // Must come before the request is filled: the scenes, settings and twips below are read from the
  // globals of the loaded scenario.
  if (!LoadFromArgument(file)) return kFailed;
  // One converter a job: each renders on a thread of its own.
  std::vector<std::unique_ptr<BrowserMedia>> media;
  // media owns the converters, while the request holds plain pointers to them, so media has to
  // live until vemo::Publish returns. With --jobs 4 the first becomes converter and the other
  // three more_converters.
  for (int i = 0; i < jobs; ++i) media.push_back(std::make_unique<BrowserMedia>());
  request.scenes = gScenes;
  request.settings = gSettings;
  request.twips_x = gTwipsPerPixelX;
  request.twips_y = gTwipsPerPixelY;
  request.converter = media[0].get();
  for (int i = 1; i < jobs; ++i) request.more_converters.push_back(media[i].get());
  request.cache_folder = PublishCacheFolder();
  // NAME.html is the page as one file, NAME.zip the folder as a zip.
  request.form = FormOfOutput(out);
  request.zip = ZipFolder;
  request.lossy = a.Has("--lossy");
  ProgressLine progress(!a.Has("--quiet") && ::isatty(STDERR_FILENO));
  // Without a terminal, or with --quiet, the callback stays unset. The lambda refers to the local
  // progress, so the request must not be used after this function returns.
  if (progress.shown())
    request.progress = [&](int done, int total, const std::string& converting) {
      progress.Tell(done, total, converting);
    };
  PublishReport report = vemo::Publish(request);
  // The progress line has to go before Show prints, or the first message would start behind its
  // remains.
  progress.Clear();
  // Shown on success too, so whatever the report has to say is not lost when the page was written.
  // The list of materials follows only a success.
  Show(report);
  if (!report.ok) return kFailed;
  for (const PublishedMaterial& m : report.materials)
    Out("material \"" + m.published + "\" \"" + Cp932ToUtf8Lossy(m.original) + "\"\n");
  return kOk;
}

}  // namespace vemo::cli
