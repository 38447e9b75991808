// The texts the windows show: the program's own, written in the source as UTF-8 and translated
// through the catalogue, and the model's, which are CP932.
#pragma once

#include <QString>
#include <string>

#include "base/cp932.h"
#include "base/tr.h"

namespace vemo {

// A text of the program, in the user's language.
inline QString Text(const char* utf8) { return QString::fromStdString(Tr(utf8)); }
// Bytes that CP932 does not map show as a stand-in, so that any text can be shown.
inline QString Shown(const std::string& cp932) {
  return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

}  // namespace vemo
