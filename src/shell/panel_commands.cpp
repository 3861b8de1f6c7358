// The panel: its size, its place beside the floating ball or at the saved position, showing, hiding.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "commands/console.h"
#include "records/settings.h"
#include "shell/desktop_shell.h"
#include "shell/number_text.h"

namespace pindle {

DesktopShell::DesktopShell(Toolkit& toolkit, AppState& state, BackgroundTasks& tasks)
    : toolkit_(toolkit), state_(state), tasks_(tasks) {}

// Reads the settings from disk on each call, and the stored tab wins over the one passed in. The
// panel's size follows from the result.
std::string DesktopShell::tab_in_use(const std::string& tab, bool log_mismatch) const {
  std::string stored = load_app_settings(state_.data_dir).active_tab;
  if (stored == tab) return tab;
  if (log_mismatch)
    print_line(fmt::format("[Floatball] Tab mismatch: param={}, stored={}. Using stored.", tab, stored));
  return stored;
}

// In logical coordinates; empty when the ball's window is missing or its position cannot be read.
std::optional<PanelPosition> DesktopShell::ball_position() {
  auto ball = toolkit_.find_window(kFloatballLabel);
  if (!ball) return std::nullopt;
  auto outer = ball->outer_position();
  if (!outer) return std::nullopt;
  return logical_of(*ball, outer.value());
}

// Divides by the window's scale and truncates toward zero: 1001 at scale 2 becomes 500, and -15
// becomes -7. A scale that cannot be read counts as 1.
PanelPosition DesktopShell::logical_of(Window& window, PhysicalPosition at) {
  auto scale = window.scale_factor();
  const double factor = scale ? scale.value() : 1.0;
  return PanelPosition{saturating_int32(at.x / factor), saturating_int32(at.y / factor)};
}

std::optional<ScreenArea> DesktopShell::ball_screen(Caller caller) {
  auto ball = toolkit_.find_window(kFloatballLabel);
  if (!ball) return std::nullopt;
  auto monitor = ball->current_monitor();
  // Two different misses: the query failed, or it succeeded and found no monitor under the ball.
  if (!monitor || !monitor.value()) return std::nullopt;
  double scale = monitor.value()->scale_factor;
  // The tray path divides by the ball window's scale, the others by the monitor's own. A monitor
  // 2560 wide at scale 2 gives a width of 1280.
  if (caller == Caller::tray) {
    auto ball_scale = ball->scale_factor();
    scale = ball_scale ? ball_scale.value() : 1.0;
  }
  return ScreenArea{saturating_int32(monitor.value()->width / scale),
                    saturating_int32(monitor.value()->height / scale)};
}

// Chooses the position without moving anything; callers pass the result to put_panel(). A saved
// position on a monitor comes first, then a place beside the ball, and the ball's own coordinates
// when its screen is unknown. A call that gets past the saved position before the ball has started
// also leaves a record for ball_started().
PanelPosition DesktopShell::place_panel(AppState& state, Caller caller, std::int32_t floatball_x,
                                        std::int32_t floatball_y, LogicalSize size) {
  // Copy and let go: no window query while the lock is held (the moved handler waits for it).
  std::optional<PanelPosition> saved = *state.panel_position.lock();

  const auto monitors = toolkit_.monitor_areas();
  if (saved && lies_on_a_monitor(*saved, monitors)) {
    if (caller != Caller::tray) {
      print_line(fmt::format("[Floatball] Using saved panel position: ({}, {})", saved->x, saved->y));
    }
    // A panel grown past the screen's edge there (the calendar is wider and taller) is kept on it, this
    // time only: the saved position stays.
    return kept_on_its_monitor(*saved, size, monitors);
  }
  if (saved) {
    // Saved on a monitor that is gone, or dragged off every monitor: the user could not reach it.
    if (caller != Caller::tray) {
      print_line(
          fmt::format("[Floatball] Saved panel position ({}, {}) is off screen, calculating based on "
                      "floatball ({}, {})",
                      saved->x, saved->y, floatball_x, floatball_y));
    }
  } else if (caller == Caller::show_panel) {
    print_line(fmt::format("[Floatball] No saved position, calculating based on floatball ({}, {})", floatball_x,
                           floatball_y));
  }
  // Until the ball has started, its coordinates may still change, so the inputs are kept for a
  // second calculation. Afterwards, coordinates equal to ones read too early are replaced by the
  // start place. ball_start_ must hold a value whenever that list has entries.
  if (!ball_started_) {
    placed_before_ball_started_ = PlacedBesideBall{caller, size, saved};
  } else if (std::ranges::find(read_before_ball_started_, PanelPosition{floatball_x, floatball_y}) !=
             read_before_ball_started_.end()) {
    print_line(fmt::format("[Floatball] Floatball ({}, {}) was read before it reached its start place ({}, {})",
                           floatball_x, floatball_y, ball_start_->x, ball_start_->y));
    floatball_x = ball_start_->x;
    floatball_y = ball_start_->y;
  }
  auto screen = ball_screen(caller);
  if (!screen) return {floatball_x, floatball_y};
  return calculate_panel_position(floatball_x, floatball_y, *screen, saturating_int32(size.width),
                                  saturating_int32(size.height));
}

// Corrects a panel that was placed beside the ball before the ball reached its start place. The
// record is taken out as it is read, so a second call moves nothing. Without a reached position
// the start is still noted, but the panel is left alone.
void DesktopShell::ball_started(std::optional<PanelPosition> reached) {
  ball_started_ = true;
  auto placed = std::exchange(placed_before_ball_started_, std::nullopt);
  if (!reached || !placed) return;
  // Hidden and saved, or moved by the user since: the panel stays where it is.
  if (*state_.panel_position.lock() != placed->saved) return;
  auto panel = toolkit_.find_window(kPanelLabel);
  auto screen = ball_screen(placed->caller);
  if (!panel || !screen) return;
  const PanelPosition at = calculate_panel_position(
      reached->x, reached->y, *screen, saturating_int32(placed->size.width), saturating_int32(placed->size.height));
  print_line(fmt::format("[Floatball] Floatball at its start place ({}, {}), panel moved beside it: ({}, {})",
                         reached->x, reached->y, at.x, at.y));
  (void)put_panel(*panel, at);
}

Status DesktopShell::put_panel(Window& panel, PanelPosition at) {
  // Where the panel already stands, no move will be reported.
  if (reported_at_ == at) {
    placed_at_.reset();
  } else {
    placed_at_ = at;
  }
  return panel.set_position({static_cast<double>(at.x), static_cast<double>(at.y)});
}

// Size and position are set before the window is shown, so it appears in its final place. The size
// comes first because the placement depends on it. The first failing step ends the command with
// its error, while a missing panel window counts as success.
Status DesktopShell::show_panel(AppState& state, BallPlace floatball, const PanelRequest& request) {
  const std::string tab_used = tab_in_use(request.tab, true);
  print_line(fmt::format("[Floatball] Showing panel: floatball=({}, {}), tab={}, weeks={}", floatball.x, floatball.y,
                         tab_used, request.weeks));
  auto panel = toolkit_.find_window(kPanelLabel);
  if (!panel) return {};

  const LogicalSize size = panel_size(tab_used, request.weeks);
  print_line(fmt::format("[Floatball] Panel size set to: {}x{}", number_text(size.width), number_text(size.height)));
  // The toolkit gets the limited size; the placement below works with the unlimited one.
  if (auto done = panel->set_size(size_the_toolkit_accepts(size)); !done) return done;

  const PanelPosition at = place_panel(state, Caller::show_panel, floatball.x, floatball.y, size);
  print_line(fmt::format("[Floatball] Setting panel to: ({}, {})", at.x, at.y));
  if (auto done = put_panel(*panel, at); !done) return done;
  if (auto done = panel->show(); !done) return done;
  return panel->focus();
}

// Takes the steps of show_panel() without its log lines and on the shell's own state. Caller::tray
// also changes which scale ball_screen() uses.
Status DesktopShell::show_panel_from_tray(BallPlace floatball, const PanelRequest& request) {
  const std::string tab_used = tab_in_use(request.tab, false);
  auto panel = toolkit_.find_window(kPanelLabel);
  if (!panel) return {};

  const LogicalSize size = panel_size(tab_used, request.weeks);
  if (auto done = panel->set_size(size_the_toolkit_accepts(size)); !done) return done;
  const PanelPosition at = place_panel(state_, Caller::tray, floatball.x, floatball.y, size);
  if (auto done = put_panel(*panel, at); !done) return done;
  if (auto done = panel->show(); !done) return done;
  return panel->focus();
}

// Takes the tab from the request without consulting the stored one, and shows the window before
// sizing and placing it. The calendar tab with 5 weeks gives 1028x951.
Status DesktopShell::panel_refresh(AppState& state, BallPlace floatball, const PanelRequest& request) {
  print_line(fmt::format("[Floatball] Panel refresh: tab={}, weeks={}, floatball=({}, {})", request.tab, request.weeks,
                         floatball.x, floatball.y));
  auto panel = toolkit_.find_window(kPanelLabel);
  if (!panel) return {};
  if (auto done = panel->show(); !done) return done;

  const LogicalSize size = panel_size(request.tab, request.weeks);
  if (auto done = panel->set_size(size_the_toolkit_accepts(size)); !done) return done;
  const PanelPosition at = place_panel(state, Caller::panel_refresh, floatball.x, floatball.y, size);
  print_line(fmt::format("[Floatball] Panel refresh: pos=({}, {}), size=({}x{})", at.x, at.y, number_text(size.width),
                         number_text(size.height)));
  if (auto done = put_panel(*panel, at); !done) return done;
  return panel->focus();
}

// A position that cannot be read gives success and leaves the former one in place.
Status DesktopShell::save_current_panel_position(AppState& state, Window& panel) {
  auto outer = panel.outer_position();
  if (!outer) return {};
  const auto [x, y] = logical_of(panel, outer.value());

  // Taken only after the window queries are done, for the reason given in place_panel(). It is
  // held while the file is written, so two saves cannot leave memory and disk with different
  // positions.
  auto saved = state.panel_position.lock();
  *saved = PanelPosition{x, y};
  print_line(fmt::format("[Floatball] Saved panel position: ({}, {})", x, y));
  return save_panel_position(state.data_dir, x, y);
}

Status DesktopShell::save_panel_position_cmd(AppState& state) {
  auto panel = toolkit_.find_window(kPanelLabel);
  if (!panel) return {};
  return save_current_panel_position(state, *panel);
}

Status DesktopShell::hide_panel(AppState& state) {
  print_line("[Floatball] Hiding panel");
  auto panel = toolkit_.find_window(kPanelLabel);
  if (!panel) return {};
  // The position is read while the panel still stands where the user left it. A failed save
  // returns here, and the panel stays visible.
  if (auto saved = save_current_panel_position(state, *panel); !saved) return saved;
  return panel->hide();
}

}  // namespace pindle
