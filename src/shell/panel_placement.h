#pragma once
// Where the panel goes and how large it is: pure rules, logged as they decide.
#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/shell.h"
#include "records/data_files.h"
#include "shell/toolkit.h"

namespace pindle {

// 600 x 650, or 1028 x (158 x weeks + 161) for the calendar; computed in 64 bits so that any week
// count gives the true figure (the caller clamps what it hands to the toolkit).
LogicalSize panel_size(std::string_view tab, std::int32_t weeks);

// The largest logical window side handed to the toolkit: twice this still fits the 16-bit sizes of
// X11 at a scale factor of 2. Sizes below one unit are raised to one.
inline constexpr double kLargestWindowSide = 16000;
LogicalSize size_the_toolkit_accepts(LogicalSize size);

struct ScreenArea {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Beside the floating ball at (ref_x, ref_y): on its right when the panel fits there, else on its
// left, else at x 0; vertically centred on the ball, kept below the top edge and, where the screen
// is tall enough, above the bottom edge. Writes the "[Position]" lines.
PanelPosition calculate_panel_position(std::int32_t ref_x, std::int32_t ref_y, ScreenArea screen, std::int32_t panel_w,
                                       std::int32_t panel_h);

// Whether a saved top-left corner lies on one of the monitors; true when there is no list to tell.
bool lies_on_a_monitor(PanelPosition position, const std::vector<MonitorArea>& monitors);

// A panel of `size` at `position`, moved left and up as far as it passes the right and bottom edges of
// the monitor its corner is on, but never past the monitor's left and top edges.
PanelPosition kept_on_its_monitor(PanelPosition position, LogicalSize size, const std::vector<MonitorArea>& monitors);

}  // namespace pindle
