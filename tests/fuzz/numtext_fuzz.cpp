// Number text of any double: the layout rules hold and the digits read back to the value.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/numtext.h"

using namespace vemo;

namespace {

void CheckLayout(const std::string& text, double value, double tolerance) {
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) std::abort();
  if (!std::isfinite(value)) return;
  std::string digits = text.substr(1);
  if (digits.starts_with("0.")) std::abort();  // no zero before the point
  std::size_t point = digits.find('.');
  if (point != std::string::npos && (digits.back() == '0' || digits.back() == '.')) std::abort();
  double back = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), back);
  // Rounded to 15 digits, the largest doubles read back as just beyond the range.
  if (ec == std::errc::result_out_of_range && std::fabs(value) > 1.7e308) return;
  if (ec != std::errc() || end != digits.data() + digits.size()) std::abort();
  if (text[0] == '-') back = -back;
  if (std::fabs(back - value) > tolerance * std::fabs(value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  CheckLayout(NumberText(value), value, 1e-14);
  std::string print = PrintForm(value);
  if (print.back() != ' ') std::abort();
  if (std::isfinite(value) && std::fabs(value) <= 3e38) {
    float single = static_cast<float>(value);
    CheckLayout(NumberTextSingle(single), single, 1e-6);
  }
  if (std::isfinite(value)) {
    double rounded = RoundHalfEven(value);
    if (rounded != std::floor(rounded) || std::fabs(rounded - value) > 0.5) std::abort();
    if (std::fabs(rounded - value) == 0.5 && std::fmod(rounded, 2.0) != 0) std::abort();
  }
  return 0;
}
