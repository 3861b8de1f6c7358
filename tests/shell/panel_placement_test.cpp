/*
 * Checks the arithmetic that sizes the panel, places it beside the ball and keeps a saved corner
 * on a monitor. Most tests are tables of inputs and expected results, run in a loop or as
 * parameterized cases. The placement function also prints its reasoning, so those tests record the
 * console around the call and compare the printed lines as well as the returned corner. The order
 * of those lines is thereby part of the tested behaviour: inputs, side, edge corrections, final
 * position.
 */
#include "shell/panel_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/console_recorder.h"

namespace pindle {
namespace {

using testing::ConsoleRecorder;

// For the calendar tab the height is 158 x weeks + 161, so 3 weeks give 474 + 161 = 635. Other
// tabs get 600 x 650 whatever the weeks. A negative count is not corrected here: -5 gives -790 +
// 161 = -629, and bringing that into range is left to size_the_toolkit_accepts.
TEST(PanelSize, TabAndWeeks) {
  const struct {
    const char* tab;
    std::int32_t weeks;
    double width, height;
  } cases[] = {
      {"tasks", 3, 600, 650},
      {"ideas", 1, 600, 650},
      {"Calendar", 3, 600, 650},  // the tab comparison is exact
      {"calendar", 1, 1028, 319},
      {"calendar", 2, 1028, 477},
      {"calendar", 3, 1028, 635},
      {"calendar", 4, 1028, 793},
      {"calendar", -5, 1028, -629},
      // 158 x (2^31 - 1) + 161 does not fit 32 bits; the true figure is kept.
      {"calendar", std::numeric_limits<std::int32_t>::max(), 1028, 339302416387.0},
  };
  for (const auto& c : cases) {
    const LogicalSize size = panel_size(c.tab, c.weeks);
    // Exact comparison of doubles is sound here because the expected figures are whole numbers
    // well below 2^53.
    EXPECT_EQ(size.width, c.width) << c.tab << " " << c.weeks;
    EXPECT_EQ(size.height, c.height) << c.tab << " " << c.weeks;
  }
}

// Each side is brought into the range from 1 to kLargestWindowSide on its own, so a bad height
// leaves a good width alone. The inputs include the two extreme heights from the table above.
TEST(PanelSize, WhatTheToolkitGetsStaysWithinWindowLimits) {
  const LogicalSize huge = size_the_toolkit_accepts({1028, 339302416387.0});
  EXPECT_EQ(huge.height, kLargestWindowSide);
  const LogicalSize negative = size_the_toolkit_accepts({1028, -629});
  EXPECT_EQ(negative.height, 1);
  // NaN compares false with every bound, so an ordinary clamp would let it through; it has to come
  // out as 1.
  const LogicalSize not_a_number = size_the_toolkit_accepts({std::nan(""), 635});
  EXPECT_EQ(not_a_number.width, 1);
  const LogicalSize usual = size_the_toolkit_accepts({1028, 635});
  EXPECT_EQ(usual.width, 1028);
  EXPECT_EQ(usual.height, 635);
}

struct PlacementCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::int32_t ref_x, ref_y;
  ScreenArea screen;
  std::int32_t panel_w, panel_h;
  PanelPosition expected;
  const char* side_line;
  // The corrections in the order they are printed; empty when the panel fits vertically without
  // any.
  std::vector<std::string> edge_lines;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// A call prints the inputs, the side, zero or more edge corrections and the final position, hence
// 3 lines plus the corrections.
TEST_P(Placement, SideAndEdges) {
  const auto& c = GetParam();
  ConsoleRecorder console;
  // Vertically the panel is centred on the ball, whose middle is ref_y + 25, with half the panel
  // height rounded down: 1000 + 25 - 317 = 708 for a height of 635. Then 708 + 635 passes 1080, so
  // y becomes 1080 - 635 = 445. A negative y goes to 0 and ends the correction, while a y made
  // negative by the bottom rule is raised to 0 in a second step.
  const PanelPosition at = calculate_panel_position(c.ref_x, c.ref_y, c.screen, c.panel_w, c.panel_h);
  const std::vector<std::string> lines = console.take_out();

  EXPECT_EQ(at, c.expected);
  // Must stop the test on a mismatch, since the lines below index into the vector and call back().
  ASSERT_EQ(lines.size(), 3 + c.edge_lines.size());
  EXPECT_EQ(lines[1], c.side_line);
  for (std::size_t i = 0; i < c.edge_lines.size(); ++i) EXPECT_EQ(lines[2 + i], c.edge_lines[i]);
  EXPECT_EQ(lines.back(), fmt::format("[Position] Final panel position: ({}, {})", c.expected.x, c.expected.y));
}

// The right side is tried first, at ref_x + 60, then the left, at ref_x - 10 - panel width. With
// ref_x 1260 both sides would fit, and 1320 + 600 = 1920 just touches the screen edge, which still
// counts as fitting. With 1870 the right side would end at 2530, so the panel goes to 1870 - 610 =
// 1260. When the left is negative too, as 300 - 610 = -310, x is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"left",
                                    1870,
                                    515,
                                    {1920, 1080},
                                    600,
                                    650,
                                    {1260, 215},
                                    "[Position] Placing panel on LEFT side at x=1260",
                                    {}},
                      PlacementCase{"right_and_top",
                                    100,
                                    20,
                                    {1920, 1080},
                                    600,
                                    650,
                                    {160, 0},
                                    "[Position] Placing panel on RIGHT side at x=160",
                                    {"[Position] Adjusting panel_y from -280 to 0 (top edge)"}},
                      PlacementCase{"bottom",
                                    1870,
                                    1000,
                                    {1920, 1080},
                                    1028,
                                    635,
                                    {832, 445},
                                    "[Position] Placing panel on LEFT side at x=832",
                                    {"[Position] Adjusting panel_y from 708 to 445 (bottom edge)"}},
                      PlacementCase{"right_exactly_fits",
                                    1260,
                                    515,
                                    {1920, 1080},
                                    600,
                                    650,
                                    {1320, 215},
                                    "[Position] Placing panel on RIGHT side at x=1320",
                                    {}},
                      PlacementCase{"left_exactly_zero",
                                    610,
                                    515,
                                    {1200, 1080},
                                    600,
                                    650,
                                    {0, 215},
                                    "[Position] Placing panel on LEFT side at x=0",
                                    {}},
                      PlacementCase{"screen_too_small",
                                    300,
                                    515,
                                    {800, 1080},
                                    600,
                                    650,
                                    {0, 215},
                                    "[Position] Screen too small, placing panel at x=0",
                                    {}},
                      PlacementCase{"taller_than_screen_near_top",
                                    1870,
                                    300,
                                    {1920, 700},
                                    1028,
                                    793,
                                    {832, 0},
                                    "[Position] Placing panel on LEFT side at x=832",
                                    {"[Position] Adjusting panel_y from -71 to 0 (top edge)"}},
                      // The bottom rule alone would put it at -93, above the top edge.
                      PlacementCase{"taller_than_screen_near_bottom",
                                    1870,
                                    600,
                                    {1920, 700},
                                    1028,
                                    793,
                                    {832, 0},
                                    "[Position] Placing panel on LEFT side at x=832",
                                    {"[Position] Adjusting panel_y from 229 to -93 (bottom edge)",
                                     "[Position] Adjusting panel_y from -93 to 0 (top edge)"}},
                      // A 32-bit sum would wrap here; in 64 bits the right side plainly does not fit.
                      PlacementCase{"no_wrap_at_the_limits",
                                    std::numeric_limits<std::int32_t>::max() - 20,
                                    515,
                                    {1920, 1080},
                                    600,
                                    650,
                                    {std::numeric_limits<std::int32_t>::max() - 630, 215},
                                    "[Position] Placing panel on LEFT side at x=2147483017",
                                    {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Placement, LogsItsInputsFirst) {
  ConsoleRecorder console;
  (void)calculate_panel_position(1870, 515, {1920, 1080}, 600, 650);
  const std::vector<std::string> lines = console.take_out();
  ASSERT_FALSE(lines.empty());
  // Both candidate x values are printed before a side is chosen, even the one that does not fit:
  // 1930 + 600 passes 1920.
  EXPECT_EQ(lines[0],
            "[Position] ref_x=1870, ref_y=515, screen=1920x1080, panel=600x650, floatball_center_y=540, "
            "left_x=1260, right_x=1930");
}

TEST(Placement, SavedCornerOnSomeMonitor) {
  // A main monitor and one to its left, as a user may arrange them.
  const std::vector<MonitorArea> monitors{{0, 0, 1920, 1080}, {-1280, 100, 1280, 800}};
  EXPECT_TRUE(lies_on_a_monitor({0, 0}, monitors));
  // The last pixel inside: a monitor covers its left and top edges but not left + width or top +
  // height, so 1920 and 1080 below are outside.
  EXPECT_TRUE(lies_on_a_monitor({1919, 1079}, monitors));
  EXPECT_TRUE(lies_on_a_monitor({-1500, 200}, {{-1920, 0, 1920, 1080}}));
  // The left monitor starts at y 100 and is 800 high, so 899 is its last row.
  EXPECT_TRUE(lies_on_a_monitor({-1280, 899}, monitors));
  EXPECT_FALSE(lies_on_a_monitor({-1280, 50}, monitors));  // above the left monitor
  EXPECT_FALSE(lies_on_a_monitor({1920, 200}, monitors));
  EXPECT_FALSE(lies_on_a_monitor({200, 1080}, monitors));
  EXPECT_FALSE(lies_on_a_monitor({200, -1}, monitors));
  EXPECT_TRUE(lies_on_a_monitor({-99999, -99999}, {}));  // nothing known: trust the saved corner
}

// The corner decides which monitor counts, and the size then decides how far it moves back. For
// the calendar at x 620 the limit is 1280 - 1028 = 252. On the left monitor the right edge is at 0
// and the bottom at 900, giving -1028 and 900 - 793 = 107. The top-left limit wins when both
// cannot be met.
TEST(Placement, SavedCornerKeptOnItsMonitorForTheSize) {
  const std::vector<MonitorArea> monitors{{0, 0, 1280, 800}, {-1280, 100, 1280, 800}};
  const struct {
    PanelPosition at;
    LogicalSize size;
    PanelPosition kept;
  } cases[] = {
      {{620, 75}, {600, 650}, {620, 75}},        // fits
      {{620, 75}, {1028, 635}, {252, 75}},       // the calendar passes the right edge
      {{620, 300}, {1028, 793}, {252, 7}},       // and the bottom edge
      {{100, 100}, {1500, 900}, {0, 0}},         // larger than the monitor: its top-left corner
      {{-300, 150}, {1028, 793}, {-1028, 107}},  // on the left monitor, by its own edges
      {{5000, 5000}, {600, 650}, {5000, 5000}},  // on no monitor: left alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept_on_its_monitor(c.at, c.size, monitors), c.kept) << c.at.x << ", " << c.at.y;
  }
}

}  // namespace
}  // namespace pindle
