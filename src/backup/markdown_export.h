#pragma once
// Tasks as a Markdown document, written to a path the user chose.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backup/clock.h"
#include "records/app_state.h"
#include "records/result.h"
#include "records/task.h"

namespace pindle {

// The documents, headed by the export time ("%Y-%m-%d %H:%M" UTC). UTF-8, one "\n" per line.
std::string tasks_markdown(const std::vector<Task>& tasks, const UtcTime& export_time);
std::string task_markdown(const Task& task, const UtcTime& export_time);

// Both hold the task list's lock until the file is written; the error is the file system's text.
Status save_tasks_as_markdown(AppState& state, const std::filesystem::path& path, const Clock& clock);
// "Task not found" when no task has the id; the first match in stored order is exported.
Status save_task_as_markdown(AppState& state, const std::filesystem::path& path, std::string_view task_id,
                             const Clock& clock);

}  // namespace pindle
