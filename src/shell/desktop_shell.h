#pragma once
// The desktop shell on a window toolkit: the window commands, the panel's placement and the
// handlers of the tray, the global shortcut and the panel window.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/shell.h"
#include "records/app_state.h"
#include "shell/background_tasks.h"
#include "shell/global_shortcut.h"
#include "shell/panel_placement.h"
#include "shell/screen_change.h"
#include "shell/toolkit.h"

namespace pindle {

inline constexpr char kFloatballLabel[] = "floatball";
inline constexpr char kPanelLabel[] = "panel";
inline constexpr char kContextMenuLabel[] = "contextmenu";
inline constexpr char kNotificationLabel[] = "notification";

class DesktopShell final : public Shell {
 public:
  // `state` is the one the handlers use; the commands get theirs from the dispatcher (the same).
  DesktopShell(Toolkit& toolkit, AppState& state, BackgroundTasks& tasks);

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
  void request_exit(int code) override;
  void theme_mode_saved(const std::string& theme_mode) override;

  // The tray's twin of show_panel: silent but for the placement lines, and it measures the screen
  // with the floating ball's scale factor.
  Status show_panel_from_tray(BallPlace floatball, const PanelRequest& request);

  // Handlers; every failure in them is dropped.
  void handle_menu_event(const std::string& item_id);
  // Safe on any thread: the work is done on the main thread.
  void handle_global_shortcut(ShortcutState state);
  // Saves each move of the panel but those of the shell's own placing, and turns its close request into
  // hiding it.
  void watch_panel_window(Window& panel);
  // Follows the ball to its start place, so that a panel placed beside it before it got there moves
  // beside it.
  void watch_ball_window(Window& ball);
  // After a change of the screen's size or monitors: the ball back inside the visible area at the same
  // edge, its page told where it now stands, and the panel, menu and card, where shown, on the screen.
  void watch_monitors();
  void handle_monitors_changed();

 private:
  enum class Caller { show_panel, panel_refresh, tray };

  // A window's physical position in logical units by the integer rule (scale 1.0 when unknown).
  static PanelPosition logical_of(Window& window, PhysicalPosition at);
  // The floating ball's logical position by the integer rule; none without the ball or its position.
  std::optional<PanelPosition> ball_position();
  // The floating ball's screen; none without the ball or its monitor.
  std::optional<ScreenArea> ball_screen(Caller caller);
  PanelPosition place_panel(AppState& state, Caller caller, std::int32_t floatball_x, std::int32_t floatball_y,
                            LogicalSize size);
  // Moves the panel and remembers that this move is the shell's own, not the user's.
  Status put_panel(Window& panel, PanelPosition at);
  // The ball's start place, put by its page (the first move of the ball), is reached or given up.
  void ball_started(std::optional<PanelPosition> reached);
  // The toolkit's monitors differ from those the shell last handled: a change is on its way to it.
  bool monitors_changed_unhandled();
  // The window's place after the monitors changed from `before`, logged when it is not where the window
  // stands (moved); none when the window's place or size cannot be had.
  struct FollowedWindow {
    FollowedPlace place;
    bool moved = false;
  };
  std::optional<FollowedWindow> follow_monitors(Window& window, const std::vector<MonitorArea>& before);
  // Stores the panel's current logical position and writes it; success when it cannot be read.
  static Status save_current_panel_position(AppState& state, Window& panel);
  std::string tab_in_use(const std::string& tab, bool log_mismatch) const;

  Toolkit& toolkit_;
  AppState& state_;
  BackgroundTasks& tasks_;
  // Where the shell last put the panel, until the panel reports that it stands there; main thread only.
  std::optional<PanelPosition> placed_at_;
  // Where the panel last reported to stand, none before its first move.
  std::optional<PanelPosition> reported_at_;
  // The monitors as the shell last saw them, and where the windows last stood on them (the window
  // manager may move windows for a change before the shell hears of it); main thread only.
  std::vector<MonitorArea> monitors_;
  bool watching_monitors_ = false;
  std::map<std::string, LogicalPoint, std::less<>> places_on_monitors_;

  // The ball page puts the ball at the right edge when it starts, and the panel page may ask for the
  // panel beside the ball before that or while the ball is on its way: such a placement is done again
  // once the ball stands at its start place. Main thread only.
  struct PlacedBesideBall {
    Caller caller;
    LogicalSize size;
    std::optional<PanelPosition> saved;  // the saved position then: a change since means the user chose
  };
  std::optional<PanelPosition> ball_start_;        // where the ball page first put the ball
  std::optional<PanelPosition> ball_reported_at_;  // where the ball last reported to stand
  bool ball_started_ = false;                      // it stood there, or was moved on before it did
  std::optional<PlacedBesideBall> placed_before_ball_started_;
  // The ball's places answered to the pages before it stood at its start place, rounded as the pages
  // round them: a placement asked for with one of them came from such an early read. Forgotten at the
  // ball's next move.
  std::vector<PanelPosition> read_before_ball_started_;

  // The theme mode last handed to the pages; none before the first save. Main thread only.
  std::optional<std::string> announced_theme_mode_;
};

}  // namespace pindle
