#pragma once
// The application context is built on a thread of its own with an 8 MiB stack while start-up waits.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "config/app_context.h"

namespace pindle {

inline constexpr std::size_t context_thread_stack_size = std::size_t{8} * 1024 * 1024;
inline constexpr int failed_context_exit_code = 101;

// Ends start-up: the message on standard error, then exit code 101.
[[noreturn]] void fatal_startup_error(std::string_view message);

// Runs `build` on the context thread and waits for it. A build that fails (throws) ends the
// process: its reason and "creating the application context failed" on standard error, exit code 101.
std::unique_ptr<AppContext> build_context_or_exit(const std::function<std::unique_ptr<AppContext>()>& build);

}  // namespace pindle
