/*
 * Checks that the owning wrappers for C and GObject resources free them exactly once, whether
 * ownership is moved, replaced, released or shared.
 */
#include "shell/gtk/glib_handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace pindle {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a free function's only record
std::vector<int> freed;
void free_counted(int* value) { freed.push_back(*value); }

TEST(Handle, FreesWhatItHoldsOnceOnEveryWayOut) {
  freed.clear();
  int one = 1, two = 2, three = 3, four = 4;
  {
    handle<int*, free_counted> held(&one);
    handle<int*, free_counted> taker(std::move(held));
    EXPECT_FALSE(held);     // NOLINT(bugprone-use-after-move): a moved handle is empty
    taker.reset(&two);      // frees 1
    *taker.out() = &three;  // frees 2, holds 3
    handle<int*, free_counted> handed(&four);
    EXPECT_EQ(handed.release(), &four);  // the taker frees it now
  }                                      // frees 3
  // The 4 is missing because release() gave it up without freeing it.
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
}

TEST(GObjectPtr, TheObjectLivesAsLongAsItsLastHolder) {
  // Makes GLib warnings and criticals abort the program, so a misuse it reports, such as one unref
  // too many, fails the test.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  bool finalized = false;
  auto* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  // A weak reference does not keep the object alive; its callback only reports the end.
  g_object_weak_ref(
      object, [](gpointer done, GObject*) { *static_cast<bool*>(done) = true; }, &finalized);
  auto first = g_object_ptr<GObject>::adopt(object);
  {
    const g_object_ptr<GObject> copy = first;  // a reference of its own
    auto borrowed = g_object_ptr<GObject>::take_ref(copy.get());
    // The count went from 1 to 3 with copy and borrowed; this drops it to 2, and the move below
    // leaves it there.
    first = g_object_ptr<GObject>();
    const g_object_ptr<GObject> moved = std::move(borrowed);
    EXPECT_FALSE(finalized);
  }
  EXPECT_TRUE(finalized);
}

}  // namespace
}  // namespace pindle
