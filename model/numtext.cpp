/*
 * Turns numbers into locale-independent text with a leading blank or minus sign, and rounds stored
 * numbers back to whole ones. The text functions share one formatter and differ in the significant
 * digits they ask for or in a trailing blank. Nothing here keeps state between calls.
 */
#include "model/numtext.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace vemo {

namespace {

std::string Format(double value, int digits) {
  // NaN becomes zero too; it has no digits to lay out below.
  if (value == 0 || std::isnan(value)) return " 0";
  if (std::isinf(value)) return value < 0 ? "-inf" : " inf";
  std::string out(value < 0 ? "-" : " ");
  double magnitude = std::fabs(value);
  char buffer[64];
  // Whole values, the common case, need no rounding to significant digits.
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    // The digit limit does not apply here: 12345678 keeps all eight digits even when 7 are asked
    // for.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(magnitude)).ptr;
    return out.append(buffer, end);
  }
  // The scientific form rounds to exactly `digits` significant digits (and, unlike printf, never
  // follows the locale); lay it out again as plain decimal digits.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           digits - 1)
                 .ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t e = text.find('e');
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  // std::from_chars accepts a minus sign but no plus.
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  std::string mantissa;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  int int_digits = exponent + 1;  // digits before the decimal point
  if (int_digits <= 0) {
    out += '.';
    // 0.05 has exponent -2, so int_digits is -1 and one zero follows the point: " .05".
    out.append(static_cast<std::size_t>(-int_digits), '0');
    out += mantissa;
  } else if (static_cast<std::size_t>(int_digits) >= mantissa.size()) {
    out += mantissa;
    out.append(static_cast<std::size_t>(int_digits) - mantissa.size(), '0');
  } else {
    out += mantissa.substr(0, static_cast<std::size_t>(int_digits));
    out += '.';
    out += mantissa.substr(static_cast<std::size_t>(int_digits));
  }
  return out;
}

}  // namespace

std::string NumberText(double value) { return Format(value, 15); }

// Widening is exact, so 0.1f carries its binary error along; 7 digits round that away and give "
// .1".
std::string NumberTextSingle(float value) { return Format(static_cast<double>(value), 7); }

std::string PrintForm(double value) { return Format(value, 15) + " "; }

double RoundHalfEven(double value) {
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  // An exact half: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3) gives -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double StoredToModel(double stored, int factor) { return RoundHalfEven(stored * factor); }

}  // namespace vemo
