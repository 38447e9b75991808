#include "model/stored.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/cp932.h"
#include "model/numtext.h"

namespace vemo {

bool IsHoldableText(std::string_view s) {
  // Whole characters only: a lead byte without its trail fails the table, so it can never
  // swallow a closing quote.
  return IsValidCp932Without(s, '"');
}

bool IsHoldablePath(const FilePath& path) {
  return IsHoldableText(path.Dir) && IsHoldableText(path.Name);
}

int16_t ClampStoredCoordinate(long twips, int factor) {
  const long f = std::max(factor, 1);
  const long limit = 32767 / f * f;
  return static_cast<int16_t>(std::clamp(twips, -limit, limit));
}

bool FitsStoredCoordinate(long twips, int factor) {
  if (twips < -32768 || twips > 32767) return false;
  const int f = std::max(factor, 1);
  // The text the writer gives, without the print form's blanks, as the loader parses it.
  std::string text = NumberText(static_cast<double>(twips) / f);
  std::string_view digits = text.front() == ' ' ? std::string_view(text).substr(1) : text;
  double stored = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), stored);
  return ec == std::errc() && end == digits.data() + digits.size() &&
         StoredToModel(stored, f) == static_cast<double>(twips);
}

}  // namespace vemo
