/*
 * Compares number formatting and half-to-even rounding with tables of values and expected results.
 */
#include "model/numtext.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// A blank stands where a minus would, no zero is written before the point, and at most 15
// significant digits are kept. Zeros right after the point do not count: 1/15 gives
// .0666666666666667, which is 15 digits from the first 6 on.
TEST(NumberText, FollowsTheBlankDigitsAndFractionRules) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {1, " 1"},
      {-3, "-3"},
      {89, " 89"},
      {-5, "-5"},
      {111.25, " 111.25"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {10.0 / 3, " 3.33333333333333"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},  // rounded at the 15th digit
      {155.0 / 15, " 10.3333333333333"},
      {1.0 / 15, " .0666666666666667"},
      {-32768, "-32768"},
      {1200, " 1200"},
      {100000, " 100000"},
      {0.999999999999999999, " 1"},  // rounding carries into a new digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    EXPECT_EQ(PrintForm(c.value), std::string(c.text) + " ") << c.value;
  }
}

// Widened to double, 0.1f would show as .100000001490116 at 15 digits; seven digits hide the error
// of the float.
TEST(NumberText, SinglePrecisionShowsSevenDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{0.1f, " .1"}, {1.5f, " 1.5"},          {60.0f, " 60"},
                        {0.0f, " 0"},  {1.0f / 3, " .3333333"}, {59.9f, " 59.9"}};
  for (const Case& c : cases) EXPECT_EQ(NumberTextSingle(c.value), c.text) << c.value;
}

// 32767.5 goes to 32768, past the 16-bit range, so a caller that stores the result in an int16_t
// has to check the range itself.
TEST(RoundHalfEven, TakesTheEvenNeighbourOnlyForHalves) {
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {{0.5, 0},         {1.5, 2},         {2.5, 2},       {-0.5, 0},
                        {-1.5, -2},       {-2.5, -2},       {2.4, 2},       {2.6, 3},
                        {-2.6, -3},       {155.0 / 15, 10}, {35.0 / 15, 2}, {7, 7},
                        {-32768, -32768}, {32767.5, 32768}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace vemo
