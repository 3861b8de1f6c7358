#pragma once
// Detached work off the main thread (the snooze waits), behind a seam so tests run it in step.
#include <chrono>
#include <functional>

namespace pindle {

class BackgroundTasks {
 public:
  virtual ~BackgroundTasks() = default;
  // Runs `task` on a thread of its own; nobody waits for it, and the program may end before it does.
  virtual void start(std::function<void()> task) = 0;
  // Blocks the calling task for `wait`; any count of seconds a 64-bit number holds.
  virtual void sleep_for(std::chrono::seconds wait) = 0;
};

// Plain detached threads.
class ThreadTasks final : public BackgroundTasks {
 public:
  void start(std::function<void()> task) override;
  void sleep_for(std::chrono::seconds wait) override;
};

}  // namespace pindle
