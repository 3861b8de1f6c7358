#pragma once
// Stand-ins for the tray, the global shortcut and the background tasks, run in step by a test.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/background_tasks.h"
#include "shell/global_shortcut.h"
#include "shell/tray.h"

namespace pindle::testing {

class FakeTray : public Tray {
 public:
  Status create(const TraySpec& tray_spec, TrayItemHandler handler) override {
    ++creations;
    if (failure) return Error{*failure};
    spec = tray_spec;
    on_item = std::move(handler);
    return {};
  }
  void click(const std::string& id) const { on_item(id); }

  int creations = 0;
  std::optional<std::string> failure;
  std::optional<TraySpec> spec;
  TrayItemHandler on_item;
};

class FakeGlobalShortcut : public GlobalShortcut {
 public:
  Status register_shortcut(const KeyCombination& combination, ShortcutHandler on_key) override {
    ++registrations;
    if (failure) return Error{*failure};
    keys = combination;
    handler = std::move(on_key);
    return {};
  }

  int registrations = 0;
  std::optional<std::string> failure;
  std::optional<KeyCombination> keys;
  ShortcutHandler handler;
};

// Tasks wait in a queue until the test runs them; sleeping only records the wait.
class StepTasks : public BackgroundTasks {
 public:
  void start(std::function<void()> task) override { pending.push_back(std::move(task)); }
  void sleep_for(std::chrono::seconds wait) override { waits.push_back(wait); }
  void run_all() {
    while (!pending.empty()) {
      auto task = std::move(pending.front());
      pending.pop_front();
      task();
    }
  }

  std::deque<std::function<void()>> pending;
  std::vector<std::chrono::seconds> waits;
};

}  // namespace pindle::testing
