/*
 * Calculates the panel's size and position in logical pixels, without touching a window. The size
 * depends on the tab. The position is either worked out beside a reference point, on a screen
 * taken to start at (0, 0), or is a saved one that is checked against the monitors and pushed back
 * onto its own. Sums are done in 64 bits or in double and saturate when narrowed to 32 bits.
 */
#include "shell/panel_placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/console.h"
#include "shell/number_text.h"

namespace pindle {
namespace {

constexpr std::int64_t kBallSize = 50;
constexpr std::int64_t kBallHalf = 25;
constexpr std::int64_t kGap = 10;

std::int32_t clamp_to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

LogicalSize panel_size(std::string_view tab, std::int32_t weeks) {
  if (tab != "calendar") return {600, 650};
  // Week rows of 150 with gaps of 8, plus the header and padding: 158 x weeks + 161.
  const std::int64_t height = 158 * static_cast<std::int64_t>(weeks) + 161;
  return {1028, static_cast<double>(height)};
}

LogicalSize size_the_toolkit_accepts(LogicalSize size) {
  // NaN needs its own case: every comparison with it is false, so a clamp would not bring it into
  // range.
  const auto side = [](double value) { return std::isnan(value) ? 1.0 : std::clamp(value, 1.0, kLargestWindowSide); };
  return {side(size.width), side(size.height)};
}

// Prefers the right side, then the left, then x = 0. With the ball at (1800, 500), a 1920x1080
// screen and a 600x650 panel, the right side would end at 1860 + 600 = 2460, so x is 1800 - 600 -
// 10 = 1190 and y is 525 - 325 = 200.
PanelPosition calculate_panel_position(std::int32_t ref_x, std::int32_t ref_y, ScreenArea screen, std::int32_t panel_w,
                                       std::int32_t panel_h) {
  const std::int64_t center_y = std::int64_t{ref_y} + kBallHalf;
  const std::int64_t left_x = std::int64_t{ref_x} - panel_w - kGap;
  const std::int64_t right_x = std::int64_t{ref_x} + kBallSize + kGap;
  print_line(fmt::format(
      "[Position] ref_x={}, ref_y={}, screen={}x{}, panel={}x{}, floatball_center_y={}, left_x={}, right_x={}", ref_x,
      ref_y, screen.width, screen.height, panel_w, panel_h, center_y, left_x, right_x));

  std::int64_t x = 0;
  if (right_x + panel_w <= screen.width) {
    x = right_x;
    print_line(fmt::format("[Position] Placing panel on RIGHT side at x={}", x));
  } else if (left_x < 0) {
    x = 0;
    print_line("[Position] Screen too small, placing panel at x=0");
  } else {
    x = left_x;
    print_line(fmt::format("[Position] Placing panel on LEFT side at x={}", x));
  }

  std::int64_t y = center_y - panel_h / 2;
  if (y < 0) {
    print_line(fmt::format("[Position] Adjusting panel_y from {} to 0 (top edge)", y));
    y = 0;
  } else if (y + panel_h > screen.height) {
    // With the ball at y = 900 in that example, y starts as 925 - 325 = 600, would end at 1250,
    // and becomes 1080 - 650 = 430.
    const std::int64_t above_bottom = std::int64_t{screen.height} - panel_h;
    print_line(fmt::format("[Position] Adjusting panel_y from {} to {} (bottom edge)", y, above_bottom));
    y = above_bottom;
    // A panel taller than the screen keeps its title area reachable: the top edge wins.
    if (y < 0) {
      print_line(fmt::format("[Position] Adjusting panel_y from {} to 0 (top edge)", y));
      y = 0;
    }
  }

  const PanelPosition position{clamp_to_int32(x), clamp_to_int32(y)};
  print_line(fmt::format("[Position] Final panel position: ({}, {})", position.x, position.y));
  return position;
}

// An empty monitor list counts as a match, so a saved position is not dropped when no monitors are
// known.
bool lies_on_a_monitor(PanelPosition position, const std::vector<MonitorArea>& monitors) {
  return monitors.empty() || std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
           return monitor.contains(position.x, position.y);
         });
}

PanelPosition kept_on_its_monitor(PanelPosition position, LogicalSize size, const std::vector<MonitorArea>& monitors) {
  auto monitor = std::find_if(monitors.begin(), monitors.end(),
                              [&](const MonitorArea& area) { return area.contains(position.x, position.y); });
  if (monitor == monitors.end()) return position;
  const auto kept = [](std::int32_t at, double side, double start, double length) {
    // The start edge is applied last and so wins for a panel larger than the monitor. At x = 1500,
    // a width of 1028 on a monitor from 0 to 1920 gives 892.
    return std::max(std::min<double>(at, start + length - side), start);
  };
  return {saturating_int32(kept(position.x, size.width, monitor->x, monitor->width)),
          saturating_int32(kept(position.y, size.height, monitor->y, monitor->height))};
}

}  // namespace pindle
