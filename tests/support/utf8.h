// The windows' texts, written in the tests as UTF-8.
#pragma once

#include <QString>

namespace vemo::testing {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace vemo::testing
