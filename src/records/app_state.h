#pragma once
// The shared application state: the data folder, and three members, each behind its own lock.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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
  // A holder that reads the value a part at a time, with other holders of the lock in between its
  // parts (see Lock::lend).
  class Reader {
   public:
    // Runs under the first lock after the reader was lent the value that may change it, before its
    // holder does: the reader takes whatever it still needs of the value as it was.
    virtual void finish(const T& value) = 0;

   protected:
    ~Reader() = default;
  };

  explicit Guarded(T value = T{}) : value_(std::move(value)) {}
  // Waits while the value is pending; lets the readers it was lent to finish first.
  Lock lock();
  // The same for a holder that does not change the value: the readers go on reading.
  Lock read_lock();

  // For a value another thread is still loading: from mark_pending() until fill(), every lock()
  // waits, so nothing reads or changes the value before it is there.
  void mark_pending();
  void fill(T value);

 private:
  std::mutex mutex_;
  std::condition_variable filled_;
  bool pending_ = false;
  bool poisoned_ = false;
  std::vector<std::weak_ptr<Reader>> readers_;
  T value_;
};

struct AppState {
  explicit AppState(std::filesystem::path folder) : data_dir(std::move(folder)) {}

  // The data folder, where the program's files are read and written; it never changes, so it is read
  // without a lock.
  const std::filesystem::path data_dir;
  Guarded<std::vector<Task>> tasks;
  Guarded<std::vector<Idea>> ideas;
  Guarded<std::optional<PanelPosition>> panel_position;

  // Returns once start_loading_app_state() has filled all three members; at once for a state made
  // otherwise. Writers of data files that take no member's lock first wait here.
  void wait_until_loaded();

 private:
  friend std::unique_ptr<AppState> start_loading_app_state(std::filesystem::path data_dir);
  std::jthread loader_;  // last: joined before the members go
};

// Start-up only. Removes what writers of crashed runs left in `data_dir`, then loads tasks, ideas and
// the panel position from their files there on a thread of its own and returns at once: each member's
// lock waits until that member is loaded. Never fails: a list that cannot be read is empty, as with
// load_tasks(). A large list takes a while to read, and the windows need not wait for it.
std::unique_ptr<AppState> start_loading_app_state(std::filesystem::path data_dir);

}  // namespace pindle

#include "guarded_lock.h"
