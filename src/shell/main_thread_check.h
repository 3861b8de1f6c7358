#pragma once
// The toolkit's threading rule as a check at each of its entries: a call from another thread ends the
// program with a line that names the call, where it would otherwise race the toolkit's own state
// (and in a test, the check fails the test that made it).
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace pindle {

class MainThreadCheck {
 public:
  // The thread that makes the check is the main thread.
  MainThreadCheck() = default;

  bool on_main_thread() const { return std::this_thread::get_id() == main_; }

  // `entry` names the toolkit call, as "Window::show".
  void require(std::string_view entry) const {
    if (on_main_thread()) return;
    std::fprintf(stderr, "fatal: %.*s was called off the main thread; other threads go through dispatch_to_main\n",
                 static_cast<int>(entry.size()), entry.data());
    std::abort();
  }

 private:
  std::thread::id main_ = std::this_thread::get_id();
};

}  // namespace pindle
