// How numbers become text in lists, labels, messages, the script and project files.
#pragma once

#include <string>

namespace vemo {

// A blank (or "-" when negative), then the digits: whole values without a decimal point,
// fractions with at most 15 significant digits, no trailing zeros and no zero before the point.
std::string NumberText(double value);
// The same with 7 significant digits, for single precision display values.
std::string NumberTextSingle(float value);
// Project file form: the number text followed by one blank.
std::string PrintForm(double value);
// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);
// A number of a project file as the model keeps it: times the factor first, then the nearest
// whole twip (halves to even), so that whatever the writer divided comes back exactly.
double StoredToModel(double stored, int factor);

}  // namespace vemo
