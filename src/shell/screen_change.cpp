// After a change of the screen: the ball back inside the visible area at its edge, with its page told,
// and the shown panel, menu and card on the current screen.
#include "shell/screen_change.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/console.h"
#include "shell/desktop_shell.h"
#include "shell/number_text.h"

namespace pindle {
namespace {

const MonitorArea* monitor_under(const std::vector<MonitorArea>& monitors, double x, double y) {
  auto found =
      std::find_if(monitors.begin(), monitors.end(), [&](const MonitorArea& area) { return area.contains(x, y); });
  return found == monitors.end() ? nullptr : &*found;
}

// One axis: the same distance from the nearer edge, then kept on the monitor (its start edge wins for a
// window longer than the monitor).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the window's, the old and the new monitor's span
double follow_axis(double at, double side, double old_start, double old_length, double start, double length) {
  const double from_start = at - old_start;
  const double from_end = old_start + old_length - (at + side);
  const double followed = from_end < from_start ? start + length - side - from_end : start + from_start;
  return std::max(std::min(followed, start + length - side), start);
}

}  // namespace

LogicalPoint ball_start_place(const std::vector<MonitorArea>& monitors) {
  if (monitors.empty()) return {0, 0};
  const MonitorArea* monitor = monitor_under(monitors, 0, 0);
  if (!monitor) monitor = &monitors.front();
  constexpr double ball = 50;
  return {monitor->width - ball, std::floor((monitor->height - ball) * 0.5 + 0.5)};
}

std::optional<FollowedPlace> follow_monitor_change(LogicalPoint at, LogicalSize size,
                                                   const std::vector<MonitorArea>& before,
                                                   const std::vector<MonitorArea>& now) {
  if (now.empty()) return std::nullopt;
  const double centre_x = at.x + size.width / 2;
  const double centre_y = at.y + size.height / 2;
  const MonitorArea* old_monitor = monitor_under(before, centre_x, centre_y);
  const MonitorArea* monitor = nullptr;
  if (old_monitor) {
    auto same_origin = std::find_if(now.begin(), now.end(), [&](const MonitorArea& area) {
      return area.x == old_monitor->x && area.y == old_monitor->y;
    });
    if (same_origin != now.end()) monitor = &*same_origin;
  }
  if (!monitor) monitor = monitor_under(now, centre_x, centre_y);
  if (!monitor) monitor = &now.front();
  // A window that was on no monitor is only brought onto its new one.
  const MonitorArea& from = old_monitor ? *old_monitor : *monitor;
  return FollowedPlace{{follow_axis(at.x, size.width, from.x, from.width, monitor->x, monitor->width),
                        follow_axis(at.y, size.height, from.y, from.height, monitor->y, monitor->height)},
                       *monitor};
}

namespace {

constexpr const char* kFollowing[] = {kFloatballLabel, kPanelLabel, kContextMenuLabel, kNotificationLabel};

std::optional<LogicalPoint> logical_place(Window& window) {
  auto outer = window.outer_position();
  if (!outer) return std::nullopt;
  auto scale = window.scale_factor();
  const double factor = scale ? scale.value() : 1.0;
  return LogicalPoint{outer.value().x / factor, outer.value().y / factor};
}

}  // namespace

bool DesktopShell::monitors_changed_unhandled() { return watching_monitors_ && toolkit_.monitor_areas() != monitors_; }

void DesktopShell::watch_monitors() {
  watching_monitors_ = true;
  monitors_ = toolkit_.monitor_areas();
  for (const char* label : kFollowing) {
    auto window = toolkit_.find_window(label);
    if (!window) continue;
    window->on_moved([this, label, &window = *window](PhysicalPosition, bool) {
      // A move made for a change of the monitors that the shell has not yet handled is not where the
      // window stood on the monitors it knows.
      if (monitors_changed_unhandled()) return;
      if (auto at = logical_place(window)) places_on_monitors_.insert_or_assign(label, *at);
    });
  }
  toolkit_.on_monitors_changed([this] { handle_monitors_changed(); });
}

std::optional<DesktopShell::FollowedWindow> DesktopShell::follow_monitors(Window& window,
                                                                          const std::vector<MonitorArea>& before) {
  auto known = places_on_monitors_.find(window.label());
  auto now = logical_place(window);
  auto size = window.inner_size();
  if (!now || !size) return std::nullopt;
  const LogicalPoint at = known != places_on_monitors_.end() ? known->second : *now;
  auto place = follow_monitor_change(at, size.value(), before, monitors_);
  if (!place) return std::nullopt;
  places_on_monitors_.insert_or_assign(window.label(), place->at);
  const bool moved = place->at.x != now->x || place->at.y != now->y;
  if (moved) {
    print_line(fmt::format("[Window] Screen changed: {} moved from ({}, {}) to ({}, {})", window.label(),
                           number_text(now->x), number_text(now->y), number_text(place->at.x),
                           number_text(place->at.y)));
  }
  return FollowedWindow{*place, moved};
}

void DesktopShell::handle_monitors_changed() {
  const auto before = std::exchange(monitors_, toolkit_.monitor_areas());
  // The ball always, so that the tray's 显示悬浮球 finds it on the screen; its page keeps its own record of
  // the ball's place and of the screen, for the drags and the menu, which it is given also when the ball
  // stays where it is.
  if (auto ball = toolkit_.find_window(kFloatballLabel)) {
    auto followed = follow_monitors(*ball, before);
    if (followed && (!followed->moved || ball->set_position(followed->place.at))) {
      const auto& [at, monitor] = followed->place;
      (void)ball->eval_script(fmt::format("window.updateFloatballPlace && window.updateFloatballPlace({}, {}, {}, {})",
                                          number_text(at.x), number_text(at.y), number_text(monitor.width),
                                          number_text(monitor.height)));
    }
  }
  // The others only where they are shown: each is placed afresh on the current screen when it is next shown.
  for (const char* label : {kPanelLabel, kContextMenuLabel, kNotificationLabel}) {
    auto window = toolkit_.find_window(label);
    auto visible = window ? window->is_visible() : Result<bool>(false);
    if (!visible || !visible.value()) {
      places_on_monitors_.erase(label);
      continue;
    }
    auto followed = follow_monitors(*window, before);
    if (!followed || !followed->moved) continue;
    const LogicalPoint at = followed->place.at;
    if (label == std::string_view(kPanelLabel)) {
      (void)put_panel(*window, {saturating_int32(at.x), saturating_int32(at.y)});
    } else {
      (void)window->set_position(at);
    }
  }
}

}  // namespace pindle
