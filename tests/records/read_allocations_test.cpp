// How many heap blocks reading a task list makes, as counts, not times: a field of usual length that
// needed a block of its own (an id, a start or end time, a time stamp read through a string) would
// show here as several per task.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "allocation_count.h"
#include "records/task.h"

namespace pindle {
namespace {

// Tasks as the program writes them: UUIDs, stored local times, time stamps with fraction digits, and
// titles and contents short enough for a standard string's own room.
std::string task_file(int count) {
  const UtcTime stamp = parse_rfc3339("2025-06-01T08:00:00.123456789Z").value();
  std::vector<Task> tasks;
  for (int t = 0; t < count; ++t) {
    Task task{fmt::format("6f1c1b36-1f0e-4c73-9a57-{:012}", t),
              "任务",
              {},
              TaskStatus::InProgress,
              stamp,
              stamp,
              "2025-01-01T09:00",
              "2025-01-01T18:00",
              "",
              std::nullopt};
    for (int s = 0; s < 5; ++s) {
      task.steps.push_back(Step{fmt::format("0b7e2a9c-5d4f-4e21-8c3a-{:07}{:05}", t, s), "第一步", StepStatus::Pending,
                                stamp, "2025-01-01T09:00", "2025-01-01T18:00", "", std::nullopt});
    }
    tasks.push_back(std::move(task));
  }
  return write_task_list_pretty(tasks);
}

std::size_t allocations_of_reading(const std::string& text) {
  return testing::allocations_during([&] { EXPECT_TRUE(read_task_list(text).ok()); });
}

TEST(ReadAllocations, ATaskOfUsualFieldsNeedsBlocksOnlyForItsStepList) {
  const std::string few = task_file(20);
  const std::string many = task_file(2020);
  (void)allocations_of_reading(few);  // the reader's reused buffer
  const double per_task = static_cast<double>(allocations_of_reading(many) - allocations_of_reading(few)) / 2000.0;
  // The step list grows by doubling to 8 and is cut to 5: five blocks, each freed but the last.
  EXPECT_LE(per_task, 5.1) << per_task;
}

}  // namespace
}  // namespace pindle
