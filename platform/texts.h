// The texts the windows show: the program's own, written in the source as UTF-8 and translated
// through the catalogue, and the model's, which are CP932.
#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp932.h"
#include "base/tr.h"

namespace vemo {

// A text of the program, in the user's language.
inline QString Text(const char* utf8) { return QString::fromStdString(Tr(utf8)); }
// The same with %1 to %9 replaced by args, as Tr replaces them.
inline QString Text(const char* utf8, std::initializer_list<QString> args) {
  std::vector<std::string> held;
  held.reserve(args.size());
  for (const QString& a : args) held.push_back(a.toStdString());
  std::string_view views[9];
  const std::size_t n = std::min<std::size_t>(held.size(), 9);
  for (std::size_t i = 0; i < n; ++i) views[i] = held[i];
  return QString::fromStdString(Tr(utf8, views, n));
}
// Bytes that CP932 does not map show as a stand-in, so that any text can be shown.
inline QString Shown(const std::string& cp932) {
  return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

}  // namespace vemo
