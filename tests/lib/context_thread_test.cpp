/*
 * Checks that build_context_or_exit runs its builder on a thread other than the caller's, with at
 * least context_thread_stack_size of stack, and that a builder which throws or returns null ends
 * the process with code 101 and a message on stderr. The builder reports what it saw through
 * captured locals, which are read once the call has returned.
 */
#include "lib/context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace pindle {
namespace {

std::unique_ptr<AppContext> empty_context() {
  return std::make_unique<AppContext>(build_app_context(EmbeddedAssets({}, {})));
}

TEST(ContextThreadTest, BuildsOnAThreadWithAnEightMebibyteStack) {
  // A small default, so that only an explicit stack size passes.
  pthread_attr_t small;
  pthread_attr_init(&small);
  pthread_attr_setstacksize(&small, std::size_t{256} * 1024);
  pthread_setattr_default_np(&small);
  pthread_attr_destroy(&small);
  std::size_t stack_size = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  auto context = build_context_or_exit([&] {
    pthread_attr_t attributes;
    // Asks for the attributes of the running thread, not the process defaults, so the size
    // measured is the one this thread was given.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    other_thread = !pthread_equal(pthread_self(), caller);
    return empty_context();
  });
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->config.product_name, "pindle");
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack_size, context_thread_stack_size);
}

TEST(ContextThreadDeathTest, AFailedBuildExitsWith101AfterItsReason) {
  EXPECT_EXIT(build_context_or_exit([]() -> std::unique_ptr<AppContext> { throw std::runtime_error("bad version"); }),
              ::testing::ExitedWithCode(101), "bad version\ncreating the application context failed");
  EXPECT_EXIT(build_context_or_exit([] { return std::unique_ptr<AppContext>{}; }), ::testing::ExitedWithCode(101),
              "creating the application context failed");
}

}  // namespace
}  // namespace pindle
