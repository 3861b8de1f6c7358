/*
 * Checks the two conversions for coordinates and sizes: a double to plain decimal text, and a
 * double to a 32-bit integer that never overflows.
 */
#include "shell/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pindle {
namespace {

TEST(NumberText, ShortestDecimalWithoutExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {600, "600"},
      {1869.6, "1869.6"},
      {2560.0 / 1.5, "1706.6666666666667"},
      {-0.5, "-0.5"},
      {1e21, "1000000000000000000000"},
      {0.000001, "0.000001"},
  };
  // Even 1e21 is written out with all its zeros, and 2560 / 1.5 gets just the digits needed to
  // read back the same double.
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(SaturatingInt32, TruncatesTowardZeroAndSaturates) {
  constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto highest = std::numeric_limits<std::int32_t>::max();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {
      {1870.4, 1870},
      {515.2, 515},
      {257.6, 257},
      {-71.9, -71},
      {-0.9, 0},
      {3e9, highest},
      {-3e9, lowest},
      {2147483647.5, highest},
      {-2147483648.7, lowest},
      {std::nan(""), 0},
      {HUGE_VAL, highest},
      {-HUGE_VAL, lowest},
  };
  // Casting a double outside the integer's range is undefined in C++, so such values must end at
  // the nearest limit, and NaN at 0.
  for (const auto& c : cases) EXPECT_EQ(saturating_int32(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace pindle
