// Publishing a scenario as a web page: which files the published folder holds and under which
// names, the scenes as data for the page's player, and the rule of which folder may be written.
// Decoding and encoding of pictures and sound are left to a MediaConverter (outside the core).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/material.h"
#include "base/prompts.h"
#include "model/scenario.h"

namespace vemo {

// The file that marks a folder as one that publishing made: only such a folder (or an empty
// one) is written into, and only the files it lists are ever removed.
inline constexpr const char PUBLISH_MARKER[] = ".vemo-published";

// Turns a material into what every browser plays. Called from one thread at a time. Sounds are
// streamed: `in` is the material, a regular file read from its start, and `out` an empty file
// open for reading and writing, so that nothing of a long sound is held in memory.
class MediaConverter {
 public:
  virtual ~MediaConverter() = default;
  // A picture as the picture window reads it, alpha laid on white: as lossless WebP when that
  // is smaller than its PNG (the same pixels), else as PNG. With lossy, a photographic one
  // (more than 256 colours) becomes WebP of quality 90 instead, unless its PNG is smaller.
  virtual bool Picture(const std::string& bytes, bool lossy, std::string* out,
                       std::string* error) = 0;
  // A WAVE (one that the test play takes) that browsers play as it is leaves *converted false
  // and out empty; any other becomes a PCM WAVE in out. With lossy, one longer than
  // LOSSY_WAVE_SECONDS becomes an MP3 in out.
  virtual bool Wave(int in, int out, bool lossy, bool* converted, std::string* error) = 0;
  // A MIDI song rendered with the test play's synthesizer and sound font, its silent tail
  // trimmed, as MP3. Stops early (false, empty error) once *cancel is set.
  virtual bool Midi(const std::string& bytes, int out, const std::atomic<bool>* cancel,
                    std::string* error) = 0;
  // What besides a material's bytes decides the result of its conversion (library versions,
  // the sound font): part of the cache key. Empty when the conversion cannot run at all.
  virtual std::string Identity(Material kind) = 0;
};

// With lossy publishing, a WAVE longer than this many seconds is published as MP3.
inline constexpr int LOSSY_WAVE_SECONDS = 10;
// A picture of more colours than this counts as photographic, which lossy publishing may blur.
inline constexpr int LOSSY_PICTURE_COLOURS = 256;

// The forms a page takes: a folder, one HTML file that holds everything (pictures and sounds
// as data), or the folder as a zip with index.html at its root (as game hosts take pages).
enum class PublishForm { Folder, SingleFile, Zip };
// By the output's ending: .html or .htm one file, .zip a zip, anything else a folder.
PublishForm FormOfOutput(std::string_view path);
// A single file larger than this is refused: browsers hold it whole in memory.
inline constexpr long long MAX_SINGLE_FILE_BYTES = 100LL << 20;
inline constexpr const char MAX_SINGLE_FILE_TEXT[] = "100 MB";

struct PublishRequest {
  SceneArray scenes;
  ScenarioSettings settings;
  int twips_x = 15, twips_y = 15;
  std::string folder;  // CP932, absolute
  MediaConverter* converter = nullptr;
  // More converters, one for each further job that converts at the same time (each is used on
  // one thread); the folder written is the same whatever their number.
  std::vector<MediaConverter*> more_converters;
  const std::atomic<bool>* cancel = nullptr;
  // Called after each material, when the one being converted changes (converting: the file name
  // of the one that has waited longest, UTF-8; empty when none) and at the end (done == total);
  // from the publishing thread.
  std::function<void(int done, int total, const std::string& converting)> progress;
  // The folder of converted materials kept by content; empty for none.
  std::string cache_folder;
  long long cache_limit = 1LL << 30;
  PublishForm form = PublishForm::Folder;
  // Photographic pictures as lossy WebP and long WAVE files as MP3: a smaller page that no
  // longer holds the materials' exact pixels and samples.
  bool lossy = false;
  // Writes the native folder as a zip into the file open at fd; needed for PublishForm::Zip.
  std::function<bool(const std::string& folder, int fd, std::string* error)> zip;
};

struct PublishedMaterial {
  std::string published;  // as scenario.js names it
  std::string original;   // the full path, CP932, as the play engine names it
};

struct PublishReport : Report {
  bool cancelled = false;
  std::vector<PublishedMaterial> materials;  // in order of first use
  int converted = 0, cached = 0;             // conversions run and taken from the cache
};

// Checks every material first (read, and a sound as the test play checks it), then writes the
// folder: each material streamed into place under its content's name, then the player and the
// scenes (named by content too), index.html last, and only then removes what the last page had
// and this one has not; so a publishing broken off at any point leaves the old page or the new
// one. Nothing is written or removed through a link, and the folder is locked meanwhile.
// Refuses (ok false, nothing written) what the generator refuses, a folder of other files or one
// being published into, and a material that cannot be read or converted; jumps without a target
// are said as the generator says them and published as the play runs them (as nothing).
PublishReport Publish(const PublishRequest& request);

// The scenes as the player reads them: `window.VEMO_SCENARIO = {...};`, UTF-8. name_of gives a
// material's published name from its full CP932 path and kind, size_of a picture's pixel size.
std::string ScenarioScript(
    const SceneArray& scenes, const ScenarioSettings& settings, int twips_x, int twips_y,
    const std::function<std::string(const std::string& path, Material kind)>& name_of,
    const std::function<void(const std::string& path, int* width, int* height)>& size_of);

// The player's page with the title and the published name of scene 1's picture put in (so that
// the browser fetches it beside the scripts), HTML-escaped; each @NAME@ of `files` becomes the
// name that file is published under.
std::string PlayerPage(std::string_view page, std::string_view title_utf8,
                       std::string_view first_picture,
                       const std::vector<std::pair<std::string, std::string>>& files = {});

// A published picture's pixel size from the head of its PNG or WebP (30 bytes are enough).
bool PublishedPictureSize(std::string_view head, int* width, int* height);

// How many materials publishing converts at a time: VEMO_JOBS when it is a number from 1 to 256,
// else one for each of the machine's cores.
int DefaultPublishJobs();

// The cache folder of published materials: $XDG_CACHE_HOME/vemo/publish, or
// ~/.cache/vemo/publish; native. Empty when no home is known.
std::string PublishCacheFolder();

}  // namespace vemo
