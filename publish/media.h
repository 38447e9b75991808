// The conversions of publishing: pictures, read through the picture window's reader, to PNG or
// WebP (libwebp), WAVE that a browser may not play to PCM (libsndfile) and a long one, when
// lossy, to MP3 (LAME), MIDI rendered with the test play's synthesizer and sound font
// (FluidSynth) and written as MP3 (libsndfile).
#pragma once

#include <memory>
#include <string>

#include "publish/publish.h"

namespace vemo {

class BrowserMedia : public MediaConverter {
 public:
  // With the sound font the test play uses, or the one given.
  BrowserMedia();
  explicit BrowserMedia(std::string font);
  ~BrowserMedia() override;
  bool Picture(const std::string& bytes, bool lossy, std::string* out, std::string* error) override;
  bool Wave(int in, int out, bool lossy, bool* converted, std::string* error) override;
  bool Midi(const std::string& bytes, int out, const std::atomic<bool>* cancel,
            std::string* error) override;
  std::string Identity(Material kind) override;

  // The sound font the test play uses; empty when none is installed.
  static std::string SoundFont();

 private:
  struct LoadedFont;
  std::string font_;
  // The sound font, read once for all the songs this converter renders; each song still gets a
  // synthesizer of its own, so that its samples do not depend on the songs before it.
  std::unique_ptr<LoadedFont> loaded_;
};

// Writes the published folder as a zip, index.html at its root, into the file open at fd: the
// same bytes for the same folder (the entries in name order, each with one fixed time). The
// marker of the folder stays out: the zip is a page, not a folder to publish into.
bool ZipFolder(const std::string& folder, int fd, std::string* error);

}  // namespace vemo
