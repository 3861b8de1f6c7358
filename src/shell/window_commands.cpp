// The small window commands: the pages place the floating ball, its menu and the card themselves.
#include <fmt/format.h>

#include <cmath>

#include "commands/console.h"
#include "shell/desktop_shell.h"
#include "shell/number_text.h"

namespace pindle {

// A label with no window is logged and still counts as success. Calls for the ball also drive its
// start-up: the first records ball_start_, and a later one made before the start was confirmed
// ends the wait.
Status DesktopShell::move_window(const std::string& label, double x, double y) {
  auto window = toolkit_.find_window(label);
  if (!window) {
    print_line(fmt::format("[Window] move_window: window not found, label={}", label));
    return {};
  }
  print_line(fmt::format("[Window] move_window: label={}, pos=({}, {})", label, number_text(x), number_text(y)));
  // Reads gathered before the first placement survive it, since ball_start_ is still empty then;
  // the next placement drops them.
  if (label == kFloatballLabel && ball_start_) read_before_ball_started_.clear();
  if (label == kFloatballLabel && !ball_started_) {
    if (ball_start_) {
      ball_started(std::nullopt);  // moved on (dragged) before its start place was reported
    } else {
      // Kept in whole numbers so it can be compared with a reported place: 99.6 is stored as 100.
      // The window itself gets x and y unrounded.
      ball_start_ = PanelPosition{saturating_int32(std::round(x)), saturating_int32(std::round(y))};
      // Made at its start place already, the ball reports no move to it.
      if (ball_reported_at_ == ball_start_) ball_started(ball_start_);
    }
  }
  return window->set_position({x, y});
}

Result<LogicalSize> DesktopShell::get_screen_size() {
  auto ball = toolkit_.find_window(kFloatballLabel);
  if (!ball) return Error{"floatball window not found"};
  auto monitor = ball->current_monitor();
  if (!monitor) return Error{monitor.error()};
  if (!monitor.value()) return Error{"no monitor found"};
  const MonitorInfo& info = *monitor.value();
  // From physical to logical pixels: a width of 3840 at scale 2 gives 1920.
  return LogicalSize{info.width / info.scale_factor, info.height / info.scale_factor};
}

Result<LogicalPoint> DesktopShell::get_floatball_position() {
  auto ball = toolkit_.find_window(kFloatballLabel);
  if (!ball) {
    print_line("[Floatball] get_floatball_position: window not found!");
    return Error{"Floatball window not found"};
  }
  auto visible = ball->is_visible();
  auto outer = ball->outer_position();
  if (!outer) return Error{outer.error()};
  auto scale = ball->scale_factor();
  // With no scale known the physical position is returned as it is; at 1.5, an outer x of 300
  // becomes 200.
  const double factor = scale ? scale.value() : 1.0;
  const LogicalPoint at{outer.value().x / factor, outer.value().y / factor};
  print_line(fmt::format("[Floatball] get_floatball_position: visible={}, pos=({}, {})", visible && visible.value(),
                         number_text(at.x), number_text(at.y)));
  if (!ball_started_) {
    // Halves go up here, so -2.5 is remembered as -2, where std::round would give -3.
    read_before_ball_started_.push_back(
        {saturating_int32(std::floor(at.x + 0.5)), saturating_int32(std::floor(at.y + 0.5))});
  }
  return at;
}

Status DesktopShell::show_contextmenu(double x, double y) {
  auto menu = toolkit_.find_window(kContextMenuLabel);
  if (!menu) return {};
  // Placed before it is shown, so it does not appear at its old place first; if placing fails, it
  // is not shown.
  if (auto done = menu->set_position({x, y}); !done) return done;
  return menu->show_without_focus();
}

Status DesktopShell::hide_contextmenu() {
  auto menu = toolkit_.find_window(kContextMenuLabel);
  // With no menu window there is nothing to hide, which counts as success.
  return menu ? menu->hide() : Status{};
}

Result<bool> DesktopShell::is_contextmenu_visible() {
  auto menu = toolkit_.find_window(kContextMenuLabel);
  return menu ? menu->is_visible() : Result<bool>(false);
}

Status DesktopShell::hide_notification() {
  auto card = toolkit_.find_window(kNotificationLabel);
  return card ? card->hide() : Status{};
}

Result<bool> DesktopShell::is_notification_visible() {
  auto card = toolkit_.find_window(kNotificationLabel);
  return card ? card->is_visible() : Result<bool>(false);
}

void DesktopShell::request_exit(int code) { toolkit_.request_exit(code); }

}  // namespace pindle
