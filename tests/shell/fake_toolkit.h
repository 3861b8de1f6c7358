#pragma once
// A window toolkit in memory for unit tests: records every call, lets a test set monitors, scale
// factors, positions and failures, and fire moved and close-request events. It checks the threading
// rule as the GTK backend does: a call from another thread than the one that made the toolkit (or the
// window) ends the program, and so fails the test that made it.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/main_thread_check.h"
#include "shell/toolkit.h"

namespace pindle::testing {

class FakeWindow : public Window {
 public:
  explicit FakeWindow(WindowSpec spec);

  // What the window was created with, and its state as the calls left it.
  WindowSpec spec;
  bool visible;
  bool focused = false;
  bool click_through = false;
  LogicalSize size;
  std::optional<LogicalPoint> position;  // last logical position set
  // Answers of the queries; a test sets them. Outer position follows set_position unless pinned.
  PhysicalPosition physical_position;
  double scale = 1.0;
  std::optional<MonitorInfo> monitor = MonitorInfo{1920, 1080, 1.0};
  std::vector<std::string> scripts;
  // Every call in order, as "name" or "name(args)": "set_position(10,20)", "show", "focus".
  std::vector<std::string> calls;
  // Operation name ("show", "set_position", "outer_position", ...) -> error text it answers.
  std::map<std::string, std::string> failures;

  // Fires the moved handlers with a new physical outer position (which the window then reports), and
  // whether the size changed with it.
  void fire_moved(PhysicalPosition to, bool resized = false);
  // Fires the close-request handlers; true when one prevented the close. Unprevented, the window
  // is closed: the toolkit no longer finds it.
  bool fire_close_request();
  bool closed() const { return closed_; }

  const std::string& label() const override {
    main_thread_.require("Window::label");
    return spec.label;
  }
  Status show() override;
  Status show_without_focus() override;
  Status hide() override;
  Status focus() override;
  Status set_size(LogicalSize inner_size) override;
  Status set_position(LogicalPoint outer_position) override;
  Result<PhysicalPosition> outer_position() override;
  Result<LogicalSize> inner_size() override;
  Result<double> scale_factor() override;
  Result<std::optional<MonitorInfo>> current_monitor() override;
  Result<bool> is_visible() override;
  Status set_click_through(bool pass_through) override;
  Status eval_script(const std::string& script) override;
  void on_moved(MovedHandler handler) override;
  void on_close_requested(CloseRequestHandler handler) override;

 private:
  // Records the call; the failure set for `op`, if any, as an error.
  std::optional<Error> record(const std::string& op, const std::string& call);

  std::vector<MovedHandler> moved_handlers_;
  std::vector<CloseRequestHandler> close_handlers_;
  bool closed_ = false;
  MainThreadCheck main_thread_;
};

class FakeToolkit : public Toolkit {
 public:
  std::shared_ptr<Window> find_window(std::string_view label) override;
  Result<std::shared_ptr<Window>> create_window(const WindowSpec& spec) override;
  std::vector<MonitorArea> monitor_areas() override;
  void on_monitors_changed(std::function<void()> handler) override;
  void dispatch_to_main(std::function<void()> task) override;
  bool on_main_thread() const override { return main_thread_.on_main_thread(); }
  void request_exit(int code) override;

  // The fake window of a label, or null; for a test's own set-up and checks.
  std::shared_ptr<FakeWindow> window(std::string_view label);
  // Adds a window as if created earlier (no call is recorded in `created`).
  std::shared_ptr<FakeWindow> add_window(WindowSpec spec);
  // Sets the monitors and tells the handlers, as the screen's change would.
  void change_monitors(std::vector<MonitorArea> now);
  // Runs the dispatched tasks in order, also those that they dispatch; returns how many ran.
  std::size_t run_dispatched();

  // Labels passed to create_window, in order, also the failed ones.
  std::vector<std::string> created;
  // Label -> error text that create_window answers for it.
  std::map<std::string, std::string> create_failures;
  // What monitor_areas answers.
  std::vector<MonitorArea> monitors{{0, 0, 1920, 1080}};
  std::vector<std::function<void()>> monitor_handlers;
  std::optional<int> exit_code;
  std::deque<std::function<void()>> dispatched;
  // Guards `dispatched`: dispatch_to_main is the one call other threads make.
  std::mutex dispatch_mutex;

 private:
  std::vector<std::shared_ptr<FakeWindow>> windows_;
  MainThreadCheck main_thread_;
};

}  // namespace pindle::testing
