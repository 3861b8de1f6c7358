// Page values turned into panel sizes and saved positions: never an overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/panel_geometry.h"

namespace pindle {
namespace {

TEST(PanelGeometry, SizeFollowsTheTabAndWeeks) {
  struct Case {
    const char* tab;
    std::int32_t weeks;
    double width, height;
  };
  // A calendar is 161 high plus 158 for each week: 3 weeks give 474 + 161 = 635. At the 32-bit
  // limits the product no longer fits 32 bits, so it must be formed in a wider type. Any other
  // tab, "Calendar" included, gets 600 by 650 whatever the weeks.
  const Case cases[] = {
      {"tasks", 3, 600, 650},
      {"ideas", 2147483647, 600, 650},
      {"calendar", 3, 1028, 635},
      {"calendar", 1, 1028, 319},
      {"calendar", 0, 1028, 161},
      {"calendar", 2147483647, 1028, 339302416387.0},
      {"calendar", -2147483647 - 1, 1028, -339302416223.0},
      {"Calendar", 3, 600, 650},
  };
  for (const Case& c : cases) {
    const LogicalSize size = panel_size_for_tab(c.tab, c.weeks);
    EXPECT_EQ(size.width, c.width) << c.tab << " " << c.weeks;
    EXPECT_EQ(size.height, c.height) << c.tab << " " << c.weeks;
  }
}

TEST(PanelGeometry, TruncationSaturates) {
  // Fractions are cut towards zero, values beyond the range stop at its nearest end, and NaN gives
  // 0. A plain cast of such values would be undefined in C++.
  const std::pair<double, std::int32_t> cases[] = {
      {12.9, 12},
      {-12.9, -12},
      {-0.5, 0},
      {3e9, 2147483647},
      {-3e9, -2147483647 - 1},
      {std::numeric_limits<double>::infinity(), 2147483647},
      {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
      {std::nan(""), 0},
      {2147483646.7, 2147483646},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(truncate_to_i32(value), expected) << value;
}

}  // namespace
}  // namespace pindle
