#pragma once
// Where the ball starts, and where a window goes when the screen's size or its monitors change: pure
// rules.
#include <optional>
#include <vector>

#include "commands/shell.h"
#include "shell/toolkit.h"

namespace pindle {

// The ball's start place, as its page puts it: at the right edge, half-way down the monitor at the
// origin (else the first); the screen's origin counts as (0, 0). (0, 0) without monitors.
LogicalPoint ball_start_place(const std::vector<MonitorArea>& monitors);

struct FollowedPlace {
  LogicalPoint at;
  MonitorArea monitor;  // the monitor it is on now
};

// A window of `size` at `at` when the monitors went from `before` to `now`: on the monitor that took the
// place of its own (the one at the same origin, else the one under its centre, else the first), as far
// from that monitor's nearer edge on each axis as it was from its own, and wholly on it where it fits.
// None while `now` is empty.
std::optional<FollowedPlace> follow_monitor_change(LogicalPoint at, LogicalSize size,
                                                   const std::vector<MonitorArea>& before,
                                                   const std::vector<MonitorArea>& now);

}  // namespace pindle
