#pragma once
// Operations on whole tasks; each change writes the whole task file before it answers.
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "records/app_state.h"
#include "records/result.h"
#include "records/task.h"

namespace pindle {

inline constexpr std::string_view task_not_found = "Task not found";

// The whole list as the page receives it, written under the list's lock without a copy of the list.
CommandAnswer get_tasks(AppState& state);
Result<Task> create_task(AppState& state, std::string_view title, const std::optional<std::string>& start_time,
                         const std::optional<std::string>& end_time, const std::optional<std::string>& description);
Status delete_task(AppState& state, const std::string& task_id);
Status update_task_title(AppState& state, const std::string& task_id, std::string_view title);
Status update_task_time(AppState& state, const std::string& task_id, std::string_view start_time,
                        std::string_view end_time);
Status update_task_description(AppState& state, const std::string& task_id, std::string_view description);
// Any status by hand; it stands until the next roll-up from the steps.
Status update_task_status(AppState& state, const std::string& task_id, TaskStatus status);
Status update_task_notification(AppState& state, const std::string& task_id, std::optional<bool> enabled);
Result<TaskStatus> get_task_status(AppState& state, const std::string& task_id);

}  // namespace pindle
