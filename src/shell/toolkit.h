#pragma once
// The window toolkit as the shell sees it: windows found by label, each showing one embedded page.
// Every call below but Toolkit::dispatch_to_main, on_main_thread and request_exit must be made on the
// main thread, and a toolkit checks it at each entry (main_thread_check.h); other threads reach windows
// only by dispatching (see call_on_main).
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "commands/shell.h"
#include "config/window_icon.h"
#include "records/result.h"

namespace pindle {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

// The monitor a window is on: its size in physical pixels and its own scale factor.
struct MonitorInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
  bool operator==(const MonitorInfo&) const = default;
};

// A monitor's place on the desktop, in logical units.
struct MonitorArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool operator==(const MonitorArea&) const = default;
};

struct WindowSpec {
  std::string label;
  std::string page;  // URL path of an embedded page, such as "/panel.html"
  std::string title;
  LogicalSize size{800, 600};            // inner size
  std::optional<LogicalSize> min_size;   // inner size
  std::optional<LogicalPoint> position;  // outer top-left; none: the toolkit places it
  std::vector<WindowIcon> icons;         // one picture at several sizes; the desktop picks
  bool resizable = true;
  bool visible = true;
  bool focused = true;  // take the focus when first shown
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool transparent = false;     // the window and its page background
  bool all_workspaces = false;  // on every virtual desktop
};

// Handed to close-request handlers; a request nobody prevents closes (destroys) the window.
class CloseRequest {
 public:
  void prevent_close() { prevented_ = true; }
  bool prevented() const { return prevented_; }

 private:
  bool prevented_ = false;
};

// `resized`: the window's size changed in the same report, as when the window manager keeps a window it
// resizes on the screen, or maximises it.
using MovedHandler = std::function<void(PhysicalPosition outer_position, bool resized)>;
using CloseRequestHandler = std::function<void(CloseRequest&)>;

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  // Shows the window the toolkit's usual way (the window manager may give it the focus).
  virtual Status show() = 0;
  // Shows the window without asking for the focus.
  virtual Status show_without_focus() = 0;
  virtual Status hide() = 0;
  virtual Status focus() = 0;

  virtual Status set_size(LogicalSize inner_size) = 0;
  virtual Status set_position(LogicalPoint outer_position) = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Result<LogicalSize> inner_size() = 0;
  virtual Result<double> scale_factor() = 0;
  // None when the window is on no monitor.
  virtual Result<std::optional<MonitorInfo>> current_monitor() = 0;
  virtual Result<bool> is_visible() = 0;
  // True: mouse input passes through the window to what lies beneath.
  virtual Status set_click_through(bool pass_through) = 0;

  // Hands a script to the window's page; success means it was handed over, not that it ran.
  virtual Status eval_script(const std::string& script) = 0;

  // Handlers add up; each runs on the main thread for every event of its kind.
  virtual void on_moved(MovedHandler handler) = 0;
  virtual void on_close_requested(CloseRequestHandler handler) = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Null when no window has the label (no error). A closed window is no longer found.
  virtual std::shared_ptr<Window> find_window(std::string_view label) = 0;
  virtual Result<std::shared_ptr<Window>> create_window(const WindowSpec& spec) = 0;
  // Every monitor of the desktop; empty when the toolkit cannot tell.
  virtual std::vector<MonitorArea> monitor_areas() = 0;
  // Runs on the main thread after the screen's size or its monitors changed (several changes at once
  // may come as one).
  virtual void on_monitors_changed(std::function<void()> handler) = 0;

  // The one call that is safe from any thread: runs `task` on the main thread, later.
  virtual void dispatch_to_main(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;

  // Asks the event loop to end; the program then exits with `code`.
  virtual void request_exit(int code) = 0;
};

// Runs `work` on the main thread and waits for its result; runs it at once when already there.
template <class Work>
auto call_on_main(Toolkit& toolkit, Work work) -> std::invoke_result_t<Work> {
  using Value = std::invoke_result_t<Work>;
  if (toolkit.on_main_thread()) return work();
  auto promise = std::make_shared<std::promise<Value>>();
  auto answer = promise->get_future();
  toolkit.dispatch_to_main([promise, work = std::move(work)]() mutable {
    if constexpr (std::is_void_v<Value>) {
      work();
      promise->set_value();
    } else {
      promise->set_value(work());
    }
  });
  return answer.get();
}

}  // namespace pindle
