#pragma once
// Operations on the steps of a task, and the task status that follows from them.
#include <optional>
#include <string>
#include <vector>

#include "records/app_state.h"
#include "records/result.h"
#include "records/task.h"

namespace pindle {

// The text for an id that names no step of its task; task_commands.h has the matching text for an
// unknown task.
inline constexpr std::string_view step_not_found = "Step not found";

// No steps: Pending; any step Pending or InProgress: InProgress; else Completed (never Skipped).
TaskStatus roll_up_task_status(const std::vector<Step>& steps);

// Hands back the new step, or an error. Each optional argument may be left out independently of
// the others, `status` included.
Result<Step> add_step(AppState& state, const std::string& task_id, std::string_view content,
                      const std::optional<std::string>& start_time, const std::optional<std::string>& end_time,
                      const std::optional<std::string>& description, std::optional<StepStatus> status);
// A step is addressed within its task, so both ids are needed; they share one type, and a swapped
// pair still compiles.
Status update_step_status(AppState& state, const std::string& task_id, const std::string& step_id, StepStatus status);
Status update_all_steps_status(AppState& state, const std::string& task_id, StepStatus status);
Status delete_step(AppState& state, const std::string& task_id, const std::string& step_id);
Status update_step_content(AppState& state, const std::string& task_id, const std::string& step_id,
                           std::string_view content);
Status update_step_description(AppState& state, const std::string& task_id, const std::string& step_id,
                               std::string_view description);
// Unlike in add_step, both times are required here.
Status update_step_time(AppState& state, const std::string& task_id, const std::string& step_id,
                        std::string_view start_time, std::string_view end_time);
// Three settings are possible: on, off, or no value at all.
Status update_step_notification(AppState& state, const std::string& task_id, const std::string& step_id,
                                std::optional<bool> enabled);

}  // namespace pindle
