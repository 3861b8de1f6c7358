#pragma once
// The desktop shell as it answers while none of its windows exists (used without a display).
#include <optional>

#include "commands/shell.h"

namespace pindle {

class NoWindowsShell : public Shell {
 public:
  Status move_window(const std::string& label, double x, double y) override;
  Result<LogicalSize> get_screen_size() override;
  Status show_panel(AppState& state, BallPlace floatball, const PanelRequest& request) override;
  Status hide_panel(AppState& state) override;
  Status panel_refresh(AppState& state, BallPlace floatball, const PanelRequest& request) override;
  Status save_panel_position_cmd(AppState& state) override;
  Result<LogicalPoint> get_floatball_position() override;
  Result<bool> is_contextmenu_visible() override;
  Status hide_contextmenu() override;
  Status show_contextmenu(double x, double y) override;
  Status show_notification(double x, double y, const std::string& title, const std::string& body) override;
  Status hide_notification() override;
  Result<bool> is_notification_visible() override;
  Status snooze_notification(std::int32_t minutes) override;

  // There is no event loop to end: the exit code is kept for the caller to act on.
  void request_exit(int code) override { exit_code_ = code; }
  std::optional<int> requested_exit() const { return exit_code_; }

  void theme_mode_saved(const std::string&) override {}

 private:
  std::optional<int> exit_code_;
};

}  // namespace pindle
