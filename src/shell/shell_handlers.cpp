// The tray menu, the global shortcut and the panel window's events. None reports an error.
#include "shell/desktop_shell.h"
#include "shell/number_text.h"

namespace pindle {
namespace {

// The tray and the shortcut open the tasks tab (or the stored one) at three calendar weeks.
constexpr char kOpeningTab[] = "tasks";
constexpr std::int32_t kOpeningWeeks = 3;

}  // namespace

void DesktopShell::handle_menu_event(const std::string& item_id) {
  if (item_id == "quit") {
    toolkit_.request_exit(0);
  } else if (item_id == "open_panel") {
    if (auto ball = ball_position()) (void)show_panel_from_tray({ball->x, ball->y}, {kOpeningTab, kOpeningWeeks});
  } else if (item_id == "show_floatball") {
    auto ball = toolkit_.find_window(kFloatballLabel);
    if (!ball) return;
    (void)ball->show();
    (void)ball->set_click_through(false);
  }
}

void DesktopShell::handle_global_shortcut(ShortcutState) {
  // The release comes on the shortcut service's own thread; doing the whole body on the main thread
  // keeps the panel-position lock and every window query there.
  call_on_main(toolkit_, [this] {
    if (auto ball = ball_position()) (void)show_panel(state_, {ball->x, ball->y}, {kOpeningTab, kOpeningWeeks});
  });
}

void DesktopShell::watch_panel_window(Window& panel) {
  panel.on_moved([this, &panel](PhysicalPosition to, bool resized) {
    const auto [x, y] = logical_of(panel, to);  // the scale is asked before the lock is taken
    // The moves from the shell's own placement until the panel stands where it was put (showing it may
    // first report where the window manager mapped it) are no choice of the user's: kept, a placement
    // beside the ball would pin the panel to where the ball happened to be at that moment.
    reported_at_ = PanelPosition{x, y};
    if (placed_at_) {
      if (*placed_at_ == PanelPosition{x, y}) placed_at_.reset();
      return;
    }
    // Nor is the window manager's: it pushes a panel that grew past the screen's edge back onto it, and
    // moves it to maximise it and back, or for a change of the screen that the shell has yet to handle.
    if (resized || monitors_changed_unhandled()) return;
    auto saved = state_.panel_position.lock();
    *saved = PanelPosition{x, y};
    (void)save_panel_position(state_.data_dir, x, y);  // a failed write is dropped; memory keeps the position
  });
  panel.on_close_requested([&panel](CloseRequest& request) {
    request.prevent_close();
    (void)panel.hide();
  });
}

void DesktopShell::watch_ball_window(Window& ball) {
  ball.on_moved([this, &ball](PhysicalPosition to, bool) {
    ball_reported_at_ = logical_of(ball, to);
    if (ball_started_ || !ball_start_) return;
    if (*ball_reported_at_ == *ball_start_) ball_started(ball_start_);
  });
}

}  // namespace pindle
