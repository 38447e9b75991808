// The catalogue of texts for the environment's language, built into the program.
#pragma once

#include "base/tr.h"

namespace vemo {

// Loads the catalogue of LanguageFromEnvironment() for the core's and the windows' texts; with
// qt_texts also Qt's own (its dialogs and context menus). Once, at start, before any text is read.
Language LoadCatalogue(bool qt_texts);

}  // namespace vemo
