/*
 * Answers the window commands as if each window had been looked for and not found. Queries that
 * need a window's measures return an error, visibility queries answer false, and the other
 * commands report success, some after printing a line.
 */
#include "commands/no_windows_shell.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "commands/console.h"
#include "records/settings.h"

namespace pindle {

// The missing window is only printed; the caller still gets success, and the coordinates go
// unused.
Status NoWindowsShell::move_window(const std::string& label, double, double) {
  print_line(fmt::format("[Window] move_window: window not found, label={}", label));
  return Status::success();
}

Result<LogicalSize> NoWindowsShell::get_screen_size() { return Error{"floatball window not found"}; }

Status NoWindowsShell::show_panel(AppState& state, BallPlace, const PanelRequest&) {
  // The stored tab is read before the panel is looked for, window or not.
  (void)load_app_settings(state.data_dir);
  return Status::success();
}

Status NoWindowsShell::hide_panel(AppState&) { return Status::success(); }

Status NoWindowsShell::panel_refresh(AppState&, BallPlace, const PanelRequest&) { return Status::success(); }

Status NoWindowsShell::save_panel_position_cmd(AppState&) { return Status::success(); }

// Unlike move_window this must fail, since there is no position to answer.
Result<LogicalPoint> NoWindowsShell::get_floatball_position() {
  print_line("[Floatball] get_floatball_position: window not found!");
  return Error{"Floatball window not found"};
}

Result<bool> NoWindowsShell::is_contextmenu_visible() { return false; }

Status NoWindowsShell::hide_contextmenu() { return Status::success(); }

Status NoWindowsShell::show_contextmenu(double, double) { return Status::success(); }

Status NoWindowsShell::show_notification(double, double, const std::string&, const std::string&) {
  print_error_line("[Notification] ERROR: notification window not found!");
  return Status::success();
}

Status NoWindowsShell::hide_notification() { return Status::success(); }

Result<bool> NoWindowsShell::is_notification_visible() { return false; }

// Widened before the multiplication: 2147483647 minutes are 128849018820 seconds, beyond 32 bits.
Status NoWindowsShell::snooze_notification(std::int32_t minutes) {
  // The waiting task starts all the same; once it wakes there is still no window to show.
  const std::chrono::seconds wait(static_cast<std::int64_t>(minutes) * 60);
  // The thread is detached and holds its own copy of `wait`, so it may outlive this shell. Zero or
  // negative minutes end it at once.
  std::thread([wait] {
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
  }).detach();
  return Status::success();
}

}  // namespace pindle
