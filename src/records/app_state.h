#pragma once
// The shared application state: three members, each behind its own lock.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "data_files.h"
#include "idea.h"
#include "task.h"

namespace pindle {

// A value behind a mutex. A holder that unwinds through an exception poisons it; taking a
// poisoned lock ends the program, since the value may be half changed.
template <class T>
class Guarded {
 public:
  class Lock;
  explicit Guarded(T value = T{}) : value_(std::move(value)) {}
  Lock lock();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

struct AppState {
  Guarded<std::vector<Task>> tasks;
  Guarded<std::vector<Idea>> ideas;
  Guarded<std::optional<PanelPosition>> panel_position;
};

// Loads tasks, ideas and the panel position from their files; never fails. Start-up only: it first
// removes what writers of crashed runs left in the data folder.
std::unique_ptr<AppState> load_app_state();

}  // namespace pindle

#include "guarded_lock.h"
