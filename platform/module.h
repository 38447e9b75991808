// Our own shared modules (vemo-map, and those that follow it), opened when they are first used,
// so that the libraries behind them cost nothing at start-up. A module is opened only from the
// folder fixed when the program was built, relative to the executable: never from a path that
// the environment or the current folder could change.
#pragma once

#include <string>

namespace vemo {

// The folder modules are opened from.
std::string ModuleFolder();

// The manual's HTML page, found as the modules are: the build's in the build tree, the
// installed one (share/doc/vemo beside bin/) anywhere else. Empty when the program's own folder
// is unknown; the file itself may be missing.
std::string ManualFile();

// The interface of module `name`, which must have been built with `version`; opened once, on
// whichever thread asks first, and kept for the run. nullptr with the reason (UTF-8) in *error.
const void* OpenModule(const std::string& name, int version, std::string* error);

// OpenModule for an interface that names itself: `static constexpr int kVersion` and
// `static constexpr const char* kName`.
template <typename Interface>
const Interface* OpenModule(std::string* error) {
  return static_cast<const Interface*>(OpenModule(Interface::kName, Interface::kVersion, error));
}

// Whether module `name` has been opened in this process.
bool ModuleOpened(const std::string& name);

}  // namespace vemo
