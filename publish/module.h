// The interface of the publishing module, the shared object through which the editor reaches
// the synthesizer and the sound file library only once it publishes (vemoc links them directly).
#pragma once

#include "publish/publish.h"

namespace vemo {

struct PublishModule {
  // Raised whenever the interface or the structures it passes change.
  static constexpr int kVersion = 4;
  static constexpr const char* kName = "vemo-publish";
  // A converter for one publishing, on one thread, rendering MIDI with the sound font `font`
  // (the test play's, looked up on the user-interface thread: the sound library keeps state
  // per thread); given back to DeleteConverter.
  MediaConverter* (*NewConverter)(const std::string& font);
  void (*DeleteConverter)(MediaConverter* converter);
  // PublishRequest::zip for PublishForm::Zip: the folder written as a zip into fd.
  bool (*ZipFolder)(const std::string& folder, int fd, std::string* error);
};

}  // namespace vemo
