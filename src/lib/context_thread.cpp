/*
 * Hands the build to a POSIX thread, whose stack size can be set, and carries the outcome back in
 * a BuildJob on the caller's stack. The caller joins before reading it, then returns the context
 * or ends the process with the recorded reason.
 */
#include "lib/context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <fmt/format.h>

namespace pindle {
namespace {

struct BuildJob {
  const std::function<std::unique_ptr<AppContext>()>* build;
  std::unique_ptr<AppContext> context;
  std::string failure;
};

// Exceptions become text here, because one escaping the thread would terminate the process before
// the caller could report it.
void* run_context_builder(void* data) {
  auto* job = static_cast<BuildJob*>(data);
  try {
    job->context = (*job->build)();
    if (!job->context) job->failure = "the context builder gave no context";
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

void fatal_startup_error(std::string_view message) {
  std::fflush(stdout);
  fmt::print(stderr, "{}\n", message);
  std::fflush(stderr);
  // Skips static destructors and exit handlers, and may leave stdio buffers unwritten, hence the
  // explicit flushes.
  std::_Exit(failed_context_exit_code);
}

std::unique_ptr<AppContext> build_context_or_exit(const std::function<std::unique_ptr<AppContext>()>& build) {
  BuildJob job{&build, nullptr, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_thread_stack_size);
  pthread_t thread{};
  int started = pthread_create(&thread, &attributes, run_context_builder, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0)
    fatal_startup_error(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(started)));
  pthread_join(thread, nullptr);
  if (!job.context) {
    fatal_startup_error(fmt::format("{}\ncreating the application context failed", job.failure));
  }
  return std::move(job.context);
}

}  // namespace pindle
