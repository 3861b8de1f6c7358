// How many allocations an answer and a save make, as counts, not times: a list answer or a save that
// copied the list first, or a record at a time, would show here as thousands for a list of thousands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "command_fixture.h"

namespace {

// The allocations of the thread that counts, while it counts.
thread_local std::size_t* counting = nullptr;

}  // namespace

void* operator new(std::size_t size) {
  if (counting != nullptr) ++*counting;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace pindle::testing {
namespace {

class Allocations : public CommandTest {
 protected:
  void fill(int count) {
    std::vector<Task> tasks;
    for (int i = 0; i < count; ++i) {
      tasks.push_back(fixed_task("t" + std::to_string(i), "任务 " + std::to_string(i),
                                 {StepStatus::Pending, StepStatus::Completed, StepStatus::Pending}));
    }
    *state.tasks.lock() = std::move(tasks);
  }

  // The allocations of one command call, after one call of it before (whose answer sets the size the
  // next answer reserves).
  std::size_t allocations_of(std::string_view name, std::string_view args) {
    (void)call(name, args);
    std::size_t allocations = 0;
    counting = &allocations;
    const std::string answer = call(name, args);
    counting = nullptr;
    EXPECT_TRUE(answer.starts_with("ok ")) << answer.substr(0, 200);
    return allocations;
  }
};

TEST_F(Allocations, AListAnswerIsWrittenWithoutCopyingTheList) {
  fill(20);
  const std::size_t few = allocations_of("get_tasks", "{}");
  fill(3000);
  const std::size_t many = allocations_of("get_tasks", "{}");
  // A few for the answer's text and the places where the page may cut it, whatever the length.
  EXPECT_LE(many, few + 8) << "20 tasks: " << few << ", 3000 tasks: " << many;
}

TEST_F(Allocations, ASaveStreamsTheListWithoutARecordAtATime) {
  const std::string args = R"({"taskId":"t0","stepId":"s2","status":"Pending"})";
  fill(20);
  const std::size_t few = allocations_of("update_step_status", args);
  fill(3000);
  const std::size_t many = allocations_of("update_step_status", args);
  EXPECT_LE(many, few + 8) << "20 tasks: " << few << ", 3000 tasks: " << many;
}

}  // namespace
}  // namespace pindle::testing
