#pragma once
// What the commands need of the desktop shell: the fourteen window commands, the exit, and the word to the
// pages that the theme mode was saved.
#include <cstdint>
#include <string>
#include <utility>

#include "records/app_state.h"
#include "records/result.h"

namespace pindle {

struct LogicalSize {
  double width = 0;
  double height = 0;
};
struct LogicalPoint {
  double x = 0;
  double y = 0;
};
// Where the page read the floating ball to stand, in logical units.
struct BallPlace {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// What the panel is to show: its tab and the calendar's number of weeks.
struct PanelRequest {
  std::string tab;
  std::int32_t weeks = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;

  virtual Status move_window(const std::string& label, double x, double y) = 0;
  virtual Result<LogicalSize> get_screen_size() = 0;
  virtual Status show_panel(AppState& state, BallPlace floatball, const PanelRequest& request) = 0;
  virtual Status hide_panel(AppState& state) = 0;
  virtual Status panel_refresh(AppState& state, BallPlace floatball, const PanelRequest& request) = 0;
  virtual Status save_panel_position_cmd(AppState& state) = 0;
  virtual Result<LogicalPoint> get_floatball_position() = 0;
  virtual Result<bool> is_contextmenu_visible() = 0;
  virtual Status hide_contextmenu() = 0;
  virtual Status show_contextmenu(double x, double y) = 0;
  virtual Status show_notification(double x, double y, const std::string& title, const std::string& body) = 0;
  virtual Status hide_notification() = 0;
  virtual Result<bool> is_notification_visible() = 0;
  virtual Status snooze_notification(std::int32_t minutes) = 0;

  // Asks the event loop to end with `code`; returns once the request is made.
  virtual void request_exit(int code) = 0;

  // The settings were saved with this theme mode: every window's page shows it at once.
  virtual void theme_mode_saved(const std::string& theme_mode) = 0;
};

}  // namespace pindle
