#pragma once
// A task list of a heavy user's size for the benchmarks: `count` tasks of five Pending steps each.
#include <string>
#include <vector>

#include "records/task.h"

namespace pindle::bench {

inline std::vector<Task> task_list(int count) {
  std::vector<Task> tasks;
  tasks.reserve(static_cast<std::size_t>(count));
  const UtcTime now = utc_now();
  for (int t = 0; t < count; ++t) {
    Task task;
    task.id = "task-" + std::to_string(t);
    task.title = "任务 " + std::to_string(t);
    task.created_at = task.updated_at = now;
    task.start_time = default_start_time();
    task.end_time = default_end_time();
    task.description = "description of the task";
    for (int s = 0; s < 5; ++s) {
      Step step;
      step.id = "step-" + std::to_string(s);
      step.content = "步骤内容 " + std::to_string(s);
      step.created_at = now;
      step.start_time = task.start_time;
      step.end_time = task.end_time;
      task.steps.push_back(step);
    }
    tasks.push_back(std::move(task));
  }
  return tasks;
}

}  // namespace pindle::bench
