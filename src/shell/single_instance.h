#pragma once
// One program per data folder: the first start holds a lock on a file in the folder for its whole life;
// a later start asks it, over the session bus, to show its panel, and ends.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pindle {

// The lock of one data folder. The kernel lets go of it when the process ends, however it ends.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // True once this process holds the lock (also when it already did).
  virtual bool try_hold() = 0;
};

// The lock file "instance.lock" in `data_dir`, which is created when missing. Where the folder or the
// file cannot be made or locked, an error line says so and the program starts unguarded.
std::unique_ptr<InstanceLock> open_instance_lock(const std::filesystem::path& data_dir);

// The running program's bus name: one per data folder (its absolute path, symbolic links resolved), so
// that programs of different folders in one session never answer for each other.
std::string instance_bus_name(const std::filesystem::path& data_dir);

// The request to show the panel, carried between two starts.
class InstanceBus {
 public:
  enum class Answer { shown, nobody, failed };

  virtual ~InstanceBus() = default;
  // Asks the holder of the name to show its panel; `nobody` while no one holds the name.
  virtual Answer ask_to_show_panel(std::chrono::milliseconds timeout) = 0;
  // Returns once the name has an owner, or when the time is up.
  virtual void wait_for_owner(std::chrono::milliseconds timeout) = 0;
  // Takes the name and answers each request with `show_panel`, on the main thread. A request that comes
  // before `show_panel` is given is carried out when it is.
  virtual void serve() = 0;
  virtual void on_show_panel(std::function<void()> show_panel) = 0;
};

enum class InstanceClaim {
  first,            // this process holds the lock and runs the program
  panel_shown,      // another holds it and has shown its panel
  panel_not_shown,  // another holds it and could not be asked, or did not answer
};

// Takes the lock, or asks the program that holds it to show its panel. A program that has the lock but
// not yet its bus name (it is starting) is waited for; one that ends meanwhile leaves the lock to this
// process. `bus` is null without a session bus.
InstanceClaim claim_instance(InstanceLock& lock, InstanceBus* bus, std::chrono::milliseconds patience);

// The one line a start that found the program running prints.
std::string already_running_line(InstanceClaim claim, const std::filesystem::path& data_dir);

}  // namespace pindle
