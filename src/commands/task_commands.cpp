/*
 * Carries out the operations on the shared task list and offers them as named commands. For each
 * command, run_command gets the request, a callable and descriptors of the arguments; the callable
 * then enters the typed operation above. Creating, deleting and reading a status lock the list
 * directly, while the edits of a single field or time range go through change_record. The table at
 * the end ties command names to the invoke functions.
 */
#include "commands/task_commands.h"

#include <fmt/format.h>

#include "commands/answer.h"
#include "commands/command_table.h"
#include "commands/console.h"
#include "commands/list_answer.h"
#include "commands/record_changes.h"
#include "commands/uuid.h"

namespace pindle {

CommandAnswer get_tasks(AppState& state) { return list_answer(state.tasks); }

// The new task comes back whole, so the caller learns the generated id and the times that were
// filled in.
Result<Task> create_task(AppState& state, std::string_view title, const std::optional<std::string>& start_time,
                         const std::optional<std::string>& end_time, const std::optional<std::string>& description) {
  // The handle keeps the lock until the function returns, so the append and the save see the same
  // list with no other holder of the lock in between.
  auto tasks = state.tasks.lock();
  // One reading of the clock serves both stamps, so a new task has equal created_at and
  // updated_at.
  const UtcTime now = utc_now();
  Task task;
  task.id = new_uuid_v4_text();
  task.title = title;
  task.status = TaskStatus::Pending;
  task.created_at = now;
  task.updated_at = now;
  // Each end falls back on its own: a given start with no end keeps that start and takes
  // default_end_time(). The test is on presence, so an empty text counts as given and does not
  // bring in the default.
  task.start_time = start_time ? LocalTimeText(*start_time) : default_start_time();
  task.end_time = end_time ? LocalTimeText(*end_time) : default_end_time();
  if (description) task.description = *description;
  // A copy goes into the list, since `task` itself is still needed as the answer.
  tasks->push_back(task);
  // A failed save answers with its error text in place of the task.
  if (Status saved = save_tasks(state.data_dir, *tasks); !saved) return Error{saved.error()};
  return task;
}

// The result of remove_by_id is not looked at, so an unknown id is no error: the list is written
// again and the answer is that of the save alone.
Status delete_task(AppState& state, const std::string& task_id) {
  auto tasks = state.tasks.lock();
  remove_by_id(*tasks, task_id);
  return save_tasks(state.data_dir, *tasks);
}

Status update_task_title(AppState& state, const std::string& task_id, std::string_view title) {
  // Only the lambda knows which field changes; the list, the id and the text for an unknown task
  // are left to change_record. The other edits below follow the same pattern.
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) {
    task.title = title;
    return Status::success();
  });
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a start, then an end, in the order of every time range here
Status update_task_time(AppState& state, const std::string& task_id, std::string_view start_time,
                        std::string_view end_time) {
  // Both ends are replaced together. There is no fallback to the default times as in create_task,
  // so a caller that moves one end must send the other as well.
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) {
    task.start_time = start_time;
    task.end_time = end_time;
    return Status::success();
  });
}

Status update_task_description(AppState& state, const std::string& task_id, std::string_view description) {
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) {
    task.description = description;
    return Status::success();
  });
}

// Sets the task's own status and leaves its steps as they are.
Status update_task_status(AppState& state, const std::string& task_id, TaskStatus status) {
  print_line(fmt::format("update_task_status called: task_id={}, status={}", task_id, format_status(status)));
  return change_record(
      state.data_dir, state.tasks, task_id, task_not_found,
      [&](Task& task) {
        task.status = status;
        return Status::success();
      },
      [] { print_line("update_task_status completed"); });
}

Status update_task_notification(AppState& state, const std::string& task_id, std::optional<bool> enabled) {
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) {
    // An absent value is stored too, so leaving it out clears an earlier on or off rather than
    // keeping it.
    task.notification_enabled = enabled;
    return Status::success();
  });
}

Result<TaskStatus> get_task_status(AppState& state, const std::string& task_id) {
  auto tasks = state.tasks.lock();
  // The pointer leads into the locked list and must not outlive `tasks`; the status is therefore
  // taken while the lock is held.
  const Task* task = find_by_id(*tasks, task_id);
  if (task == nullptr) return Error{std::string(task_not_found)};
  return task->status;
}

namespace {

CommandAnswer invoke_get_tasks(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return get_tasks(context.state); });
}

CommandAnswer invoke_create_task(CommandContext& context, const CommandRequest& request) {
  // The descriptors pair with the lambda's parameters by position, and their texts are the
  // argument names in the request. The three optional texts share one type, so swapping
  // "startTime" and "endTime" would still compile and would store each time in the other's field.
  return run_command(
      request,
      [&](const std::string& title, const std::optional<std::string>& start, const std::optional<std::string>& end,
          const std::optional<std::string>& description) {
        return create_task(context.state, title, start, end, description);
      },
      Text{"title"}, OptionalText{"startTime"}, OptionalText{"endTime"}, OptionalText{"description"});
}

CommandAnswer invoke_delete_task(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& task_id) { return delete_task(context.state, task_id); }, Text{"taskId"});
}

CommandAnswer invoke_update_task_title(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& title) {
        return update_task_title(context.state, task_id, title);
      },
      Text{"taskId"}, Text{"title"});
}

CommandAnswer invoke_update_task_time(CommandContext& context, const CommandRequest& request) {
  // All three arguments are plain texts, so only the order of the descriptors keeps the id, the
  // start and the end apart.
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& start, const std::string& end) {
        return update_task_time(context.state, task_id, start, end);
      },
      Text{"taskId"}, Text{"startTime"}, Text{"endTime"});
}

CommandAnswer invoke_update_task_description(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& description) {
        return update_task_description(context.state, task_id, description);
      },
      Text{"taskId"}, Text{"description"});
}

CommandAnswer invoke_update_task_status(CommandContext& context, const CommandRequest& request) {
  // TaskStatusArg yields a TaskStatus, so the operation never handles the status as raw text.
  return run_command(
      request,
      [&](const std::string& task_id, TaskStatus status) { return update_task_status(context.state, task_id, status); },
      Text{"taskId"}, TaskStatusArg{"status"});
}

CommandAnswer invoke_update_task_notification(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, std::optional<bool> enabled) {
        return update_task_notification(context.state, task_id, enabled);
      },
      Text{"taskId"}, OptionalFlag{"notificationEnabled"});
}

CommandAnswer invoke_get_task_status(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& task_id) { return get_task_status(context.state, task_id); }, Text{"taskId"});
}

// A new command needs an invoke function and a row here; without the row, task_command_entries()
// does not offer it.
constexpr CommandEntry entries[] = {
    {"get_tasks", invoke_get_tasks},
    {"create_task", invoke_create_task},
    {"delete_task", invoke_delete_task},
    {"update_task_title", invoke_update_task_title},
    {"update_task_time", invoke_update_task_time},
    {"update_task_description", invoke_update_task_description},
    {"update_task_status", invoke_update_task_status},
    {"update_task_notification", invoke_update_task_notification},
    {"get_task_status", invoke_get_task_status},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// callers need no copy.
std::span<const CommandEntry> task_command_entries() { return entries; }

}  // namespace pindle
