// The CP932 helpers on arbitrary bytes: character boundaries stay inside the text and on
// character starts, and the conversions agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/cp932.h"
#include "model/paths.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  std::size_t count = Cp932CharCount(s);
  if (count > s.size() || (s.size() > 0 && count == 0)) std::abort();
  for (std::size_t n = 0; n <= 5; ++n) {
    std::size_t at = Cp932LastCharsOffset(s, n);
    if (at > s.size()) std::abort();
    if (Cp932CharCount(s.substr(0, at)) + std::min(n, count) != count) std::abort();
  }
  std::size_t sep = Cp932FindLastOf(s, "\\/");
  if (sep != std::string_view::npos && s[sep] != '\\' && s[sep] != '/') std::abort();
  if (AsciiLower(s).size() != s.size()) std::abort();
  MaterialKind(s);

  std::string utf8, back;
  if (IsValidCp932(s) != Cp932ToUtf8(s, &utf8)) std::abort();  // the table is the converter's
  if (EscapeControls(Cp932ToUtf8Lossy(s)).find_first_of("\x1b\n\r") != std::string::npos)
    std::abort();
  if (Cp932ToUtf8(s, &utf8) && !Utf8ToCp932(utf8, &back)) std::abort();
  Cp932ToUtf8Lossy(s);
  if (Utf8ToCp932(s, &back) && !Cp932ToUtf8(back, &utf8)) std::abort();
  return 0;
}
