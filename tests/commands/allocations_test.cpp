// How many allocations an answer and a save make, as counts, not times: a list answer or a save that
// copied the list first, or a record at a time, would show here as thousands for a list of thousands.
#include <gtest/gtest.h>

#include "../records/allocation_count.h"
#include "command_fixture.h"

namespace pindle::testing {
namespace {

class Allocations : public CommandTest {
 protected:
  void fill(int count) {
    std::vector<Task> tasks;
    tasks.reserve(count);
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
    std::string answer;
    const std::size_t allocations = allocations_during([&] { answer = call(name, args); });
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
