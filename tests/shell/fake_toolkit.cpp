/*
 * Implements the windows and the toolkit in memory. Each window operation first goes through
 * record(), which checks the thread, notes the call and may answer an error; only then does the
 * window's state change or a query get its answer. Handlers and dispatched tasks are merely stored
 * until a test fires or runs them. Closed windows stay in the list but are skipped by lookups,
 * which frees their labels for new windows.
 */
#include "shell/fake_toolkit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace pindle::testing {

// The later members read from spec, not from window_spec, which has been moved from by then. This
// relies on spec being declared before them in the class.
FakeWindow::FakeWindow(WindowSpec window_spec)
    : spec(std::move(window_spec)), visible(spec.visible), size(spec.size), position(spec.position) {
  // The scale is still 1.0 here, so the physical position is the rounded logical one. Changing the
  // scale afterwards does not recompute it; the next set_position does.
  if (position) {
    physical_position = {static_cast<std::int32_t>(std::lround(position->x * scale)),
                         static_cast<std::int32_t>(std::lround(position->y * scale))};
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the operation, then the whole call
std::optional<Error> FakeWindow::record(const std::string& op, const std::string& call) {
  main_thread_.require("Window::" + op);
  // Noted before the checks below, so a call that fails still appears in the list.
  calls.push_back(call);
  // A closed window answers this even when a test has set another failure for the operation.
  if (closed_) return Error{"window closed"};
  if (auto failure = failures.find(op); failure != failures.end()) return Error{failure->second};
  return std::nullopt;
}

Status FakeWindow::show() {
  // Returning here leaves the state untouched, so a failed show keeps the window hidden.
  if (auto error = record("show", "show")) return *error;
  visible = true;
  focused = true;
  return {};
}

Status FakeWindow::show_without_focus() {
  if (auto error = record("show_without_focus", "show_without_focus")) return *error;
  // Unlike show(), this leaves the focus flag as it was.
  visible = true;
  return {};
}

Status FakeWindow::hide() {
  if (auto error = record("hide", "hide")) return *error;
  visible = false;
  focused = false;
  return {};
}

Status FakeWindow::focus() {
  if (auto error = record("focus", "focus")) return *error;
  focused = true;
  return {};
}

Status FakeWindow::set_size(LogicalSize inner_size) {
  if (auto error = record("set_size", fmt::format("set_size({},{})", inner_size.width, inner_size.height))) {
    return *error;
  }
  size = inner_size;
  return {};
}

Status FakeWindow::set_position(LogicalPoint outer) {
  if (auto error = record("set_position", fmt::format("set_position({},{})", outer.x, outer.y))) return *error;
  position = outer;
  // lround rounds halves away from zero: at scale 1.25 the logical point (10, 20) becomes (13,
  // 25).
  physical_position = {static_cast<std::int32_t>(std::lround(outer.x * scale)),
                       static_cast<std::int32_t>(std::lround(outer.y * scale))};
  return {};
}

Result<PhysicalPosition> FakeWindow::outer_position() {
  // Queries are recorded like the operations, so expected call lists have to include them.
  if (auto error = record("outer_position", "outer_position")) return *error;
  return physical_position;
}

Result<LogicalSize> FakeWindow::inner_size() {
  if (auto error = record("inner_size", "inner_size")) return *error;
  return size;
}

Result<double> FakeWindow::scale_factor() {
  if (auto error = record("scale_factor", "scale_factor")) return *error;
  return scale;
}

Result<std::optional<MonitorInfo>> FakeWindow::current_monitor() {
  if (auto error = record("current_monitor", "current_monitor")) return *error;
  // An empty monitor is a successful answer, distinct from the error above.
  return monitor;
}

Result<bool> FakeWindow::is_visible() {
  if (auto error = record("is_visible", "is_visible")) return *error;
  return visible;
}

Status FakeWindow::set_click_through(bool pass_through) {
  if (auto error = record("set_click_through", fmt::format("set_click_through({})", pass_through))) {
    return *error;
  }
  click_through = pass_through;
  return {};
}

Status FakeWindow::eval_script(const std::string& script) {
  if (auto error = record("eval_script", "eval_script")) return *error;
  scripts.push_back(script);
  return {};
}

void FakeWindow::on_moved(MovedHandler handler) {
  // Registration is checked for its thread but does not enter the call list.
  main_thread_.require("Window::on_moved");
  moved_handlers_.push_back(std::move(handler));
}

void FakeWindow::on_close_requested(CloseRequestHandler handler) {
  main_thread_.require("Window::on_close_requested");
  close_handlers_.push_back(std::move(handler));
}

void FakeWindow::fire_moved(PhysicalPosition to, bool resized) {
  // Set before the handlers run, so one that asks for the outer position gets the new value. The
  // logical position keeps what was last set.
  physical_position = to;
  for (auto& handler : moved_handlers_) handler(to, resized);
}

bool FakeWindow::fire_close_request() {
  CloseRequest request;
  // All handlers see the same request, also after one has prevented it; the window closes only if
  // none did.
  for (auto& handler : close_handlers_) handler(request);
  if (!request.prevented()) {
    closed_ = true;
    visible = false;
  }
  return request.prevented();
}

std::shared_ptr<FakeWindow> FakeToolkit::window(std::string_view label) {
  // label() checks the calling thread, so this lookup too belongs on the window's own thread.
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [&](const auto& window) { return !window->closed() && window->label() == label; });
  return found == windows_.end() ? nullptr : *found;
}

std::shared_ptr<Window> FakeToolkit::find_window(std::string_view label) {
  main_thread_.require("Toolkit::find_window");
  return window(label);
}

std::shared_ptr<FakeWindow> FakeToolkit::add_window(WindowSpec spec) {
  // Neither a duplicate label nor a set failure is checked here, unlike in create_window.
  windows_.push_back(std::make_shared<FakeWindow>(std::move(spec)));
  return windows_.back();
}

Result<std::shared_ptr<Window>> FakeToolkit::create_window(const WindowSpec& spec) {
  main_thread_.require("Toolkit::create_window");
  // Noted before both refusals below, so failed attempts are listed too.
  created.push_back(spec.label);
  if (auto failure = create_failures.find(spec.label); failure != create_failures.end()) {
    return Error{failure->second};
  }
  if (window(spec.label)) return Error{fmt::format("a window with the label `{}` already exists", spec.label)};
  return std::shared_ptr<Window>(add_window(spec));
}

std::vector<MonitorArea> FakeToolkit::monitor_areas() {
  main_thread_.require("Toolkit::monitor_areas");
  return monitors;
}

void FakeToolkit::on_monitors_changed(std::function<void()> handler) {
  main_thread_.require("Toolkit::on_monitors_changed");
  monitor_handlers.push_back(std::move(handler));
}

void FakeToolkit::dispatch_to_main(std::function<void()> task) {
  // There is no thread check here, since other threads may call this; the lock protects the queue
  // instead.
  std::lock_guard guard(dispatch_mutex);
  dispatched.push_back(std::move(task));
}

void FakeToolkit::request_exit(int code) { exit_code = code; }

void FakeToolkit::change_monitors(std::vector<MonitorArea> now) {
  monitors = std::move(now);
  // The loop runs over a copy, so a handler can register another one without invalidating it. The
  // new handler is first called at the next change.
  auto handlers = monitor_handlers;
  for (auto& handler : handlers) handler();
}

std::size_t FakeToolkit::run_dispatched() {
  std::size_t ran = 0;
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard guard(dispatch_mutex);
      if (dispatched.empty()) break;
      task = std::move(dispatched.front());
      dispatched.pop_front();
    }
    // Runs after the lock is released, because a task that dispatches another takes the same mutex
    // and would otherwise deadlock. The loop then picks up that new task as well.
    task();
    ++ran;
  }
  return ran;
}

}  // namespace pindle::testing
