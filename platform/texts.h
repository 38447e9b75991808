// The texts the windows show: the program's own, written in the source as UTF-8 and translated
// through the catalogue, and the model's, which are CP932.
#pragma once

#include <QString>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "base/cp932.h"
#include "base/tr.h"

namespace vemo {

// A text of the program, in the user's language.
inline QString Text(const char* utf8) { return QString::fromStdString(Tr(utf8)); }
// The same with %1 to %9 replaced by args in one pass, so that a translation may order them and
// an argument holding "%2" stays as it is.
inline QString Text(const char* utf8, std::initializer_list<QString> args) {
  const QString text = Text(utf8);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    const int n = next.unicode() - '1';
    if (text[i] == '%' && n >= 0 && n < 9 && static_cast<std::size_t>(n) < args.size()) {
      out += args.begin()[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
// Bytes that CP932 does not map show as a stand-in, so that any text can be shown.
inline QString Shown(const std::string& cp932) {
  return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

}  // namespace vemo
