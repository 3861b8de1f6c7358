#include "shell/background_tasks.h"

#include <algorithm>
#include <thread>

namespace pindle {

void ThreadTasks::start(std::function<void()> task) { std::thread(std::move(task)).detach(); }

void ThreadTasks::sleep_for(std::chrono::seconds wait) {
  // The steady clock counts nanoseconds in 64 bits (about 292 years): sleep in bounded steps.
  constexpr std::chrono::seconds step = std::chrono::hours(24 * 365);
  while (wait > std::chrono::seconds::zero()) {
    const auto now = std::min(wait, step);
    std::this_thread::sleep_for(now);
    wait -= now;
  }
}

}  // namespace pindle
