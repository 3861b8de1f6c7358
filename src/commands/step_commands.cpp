/*
 * Changes the steps nested in tasks. A step lives in its task's vector, so changing one means
 * finding the task under the tasks lock, editing it there, stamping the task and writing the whole
 * task list. Edits of a single existing step pass through change_step into change_record, while
 * add_step and update_all_steps_status take the lock and save on their own. Adding, deleting or
 * changing the status of steps also recomputes the task's status with roll_up_task_status; edits
 * of text, times or notification leave it as it was. The invoke functions at the end connect these
 * operations to requests.
 */
#include "commands/step_commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "commands/answer.h"
#include "commands/command_table.h"
#include "commands/console.h"
#include "commands/record_changes.h"
#include "commands/task_commands.h"
#include "commands/uuid.h"

namespace pindle {
namespace {

// Any status other than these two counts as closed, and closed steps are what lets a task roll up
// to Completed.
bool is_open(const Step& step) { return step.status == StepStatus::Pending || step.status == StepStatus::InProgress; }

// The five single-step changes: find the task, then the step in it, change it, stamp, save.
template <class Change>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the task's id, then its step's; swapped, no task is found
Status change_step(AppState& state, const std::string& task_id, const std::string& step_id, Change&& change) {
  // Runs under the tasks lock that change_record holds. A missing step returns its error from the
  // lambda, which ends change_record before the stamp and the save, so the task keeps its old
  // updated_at.
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) -> Status {
    Step* step = find_by_id(task.steps, step_id);
    if (step == nullptr) return Error{std::string(step_not_found)};
    // The task is handed over along with the step, so that a change can also update what depends
    // on the steps, as update_step_status does.
    change(task, *step);
    return Status::success();
  });
}

}  // namespace

// Derives the task's status from its steps alone. No steps give Pending; one open step is enough
// for InProgress, so a task whose single step is Pending is itself InProgress; Completed and
// Pending together give InProgress too. Only when no step is open is the result Completed.
TaskStatus roll_up_task_status(const std::vector<Step>& steps) {
  if (steps.empty()) return TaskStatus::Pending;
  return std::any_of(steps.begin(), steps.end(), is_open) ? TaskStatus::InProgress : TaskStatus::Completed;
}

// Written out instead of using change_record, because it answers the new step and not just a
// status.
Result<Step> add_step(AppState& state, const std::string& task_id, std::string_view content,
                      const std::optional<std::string>& start_time, const std::optional<std::string>& end_time,
                      const std::optional<std::string>& description, std::optional<StepStatus> status) {
  auto tasks = state.tasks.lock();
  Task* task = find_by_id(*tasks, task_id);
  // Checked before the step is built: `task` is dereferenced from here on.
  if (task == nullptr) return Error{std::string(task_not_found)};
  Step step;
  step.id = new_uuid_v4_text();
  step.created_at = utc_now();
  step.content = content;
  step.status = status.value_or(StepStatus::Pending);
  // Presence decides, not content: the default applies only when the argument is absent, so an
  // empty text that was sent does not bring it in.
  step.start_time = start_time ? LocalTimeText(*start_time) : default_start_time();
  step.end_time = end_time ? LocalTimeText(*end_time) : default_end_time();
  if (description) step.description = *description;
  // Stores a copy; the local `step` remains for the answer.
  task->steps.push_back(step);
  // Must follow the append, so that the new step counts. A Pending step added to a Completed task
  // turns the task back to InProgress.
  task->status = roll_up_task_status(task->steps);
  task->updated_at = utc_now();  // a second reading, after the step's own
  if (Status saved = save_tasks(state.data_dir, *tasks); !saved) return Error{saved.error()};
  return step;
}

Status update_step_status(AppState& state, const std::string& task_id, const std::string& step_id, StepStatus status) {
  return change_step(state, task_id, step_id, [&](Task& task, Step& step) {
    // `step` refers into task.steps, so it must be set before the roll-up reads them. With steps
    // Completed and InProgress, completing the second makes the task Completed; the reverse order
    // would leave it InProgress.
    step.status = status;
    task.status = roll_up_task_status(task.steps);
  });
}

// Sets one status on every step of a task, printing its progress. Its error for an unknown task
// carries the id after the fixed text, unlike that of the other commands here, which is the fixed
// text alone.
Status update_all_steps_status(AppState& state, const std::string& task_id, StepStatus status) {
  const std::string_view status_name = format_status(status);
  print_line(fmt::format("update_all_steps_status: task_id={}, status={}", task_id, status_name));
  auto tasks = state.tasks.lock();
  Task* task = find_by_id(*tasks, task_id);
  if (task == nullptr) {
    std::string not_found = fmt::format("{}: {}", task_not_found, task_id);
    print_line(not_found);
    return Error{std::move(not_found)};
  }
  print_line(fmt::format("Found task: {}, steps count: {}", quoted_text(task->title), task->steps.size()));
  for (Step& step : task->steps) {
    print_line(fmt::format("Updating step {} status to {}", quoted_text(step.id), status_name));
    step.status = status;
  }
  // The task does not simply take over `status`: setting the steps to Pending gives InProgress,
  // and a task without steps becomes Pending whatever was asked.
  task->status = roll_up_task_status(task->steps);
  task->updated_at = utc_now();
  Status saved = save_tasks(state.data_dir, *tasks);
  if (saved) print_line("save_tasks completed");
  return saved;
}

// An unknown step id is no error: nothing is removed, yet the task is stamped and saved. Deleting
// the only open step among others completes the task, and deleting the last remaining step returns
// it to Pending.
Status delete_step(AppState& state, const std::string& task_id, const std::string& step_id) {
  return change_record(state.data_dir, state.tasks, task_id, task_not_found, [&](Task& task) {
    remove_by_id(task.steps, step_id);
    task.status = roll_up_task_status(task.steps);
    return Status::success();
  });
}

Status update_step_content(AppState& state, const std::string& task_id, const std::string& step_id,
                           std::string_view content) {
  return change_step(state, task_id, step_id, [&](Task&, Step& step) { step.content = content; });
}

Status update_step_description(AppState& state, const std::string& task_id, const std::string& step_id,
                               std::string_view description) {
  return change_step(state, task_id, step_id, [&](Task&, Step& step) { step.description = description; });
}

Status update_step_time(AppState& state, const std::string& task_id, const std::string& step_id,
                        // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as update_task_time
                        std::string_view start_time, std::string_view end_time) {
  // Both times are replaced together; there is no way here to keep one, so a caller changing one
  // must send the other as well.
  return change_step(state, task_id, step_id, [&](Task&, Step& step) {
    step.start_time = start_time;
    step.end_time = end_time;
  });
}

Status update_step_notification(AppState& state, const std::string& task_id, const std::string& step_id,
                                std::optional<bool> enabled) {
  // An absent value is stored as absent, which clears an earlier true or false instead of keeping
  // it.
  return change_step(state, task_id, step_id, [&](Task&, Step& step) { step.notification_enabled = enabled; });
}

namespace {

// The readers below follow the order of the lambda's parameters. Start, end and description are
// all optional texts, so swapping two of their readers would still compile and store values in the
// wrong fields.
CommandAnswer invoke_add_step(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& content, const std::optional<std::string>& start,
          const std::optional<std::string>& end, const std::optional<std::string>& description,
          std::optional<StepStatus> status) {
        return add_step(context.state, task_id, content, start, end, description, status);
      },
      Text{"taskId"}, Text{"content"}, OptionalText{"startTime"}, OptionalText{"endTime"}, OptionalText{"description"},
      OptionalStepStatusArg{"status"});
}

CommandAnswer invoke_update_step_status(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id, StepStatus status) {
        return update_step_status(context.state, task_id, step_id, status);
      },
      Text{"taskId"}, Text{"stepId"}, StepStatusArg{"status"});
}

// Takes no step id, as the change covers the whole task.
CommandAnswer invoke_update_all_steps_status(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, StepStatus status) {
        return update_all_steps_status(context.state, task_id, status);
      },
      Text{"taskId"}, StepStatusArg{"status"});
}

CommandAnswer invoke_delete_step(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id) {
        return delete_step(context.state, task_id, step_id);
      },
      Text{"taskId"}, Text{"stepId"});
}

CommandAnswer invoke_update_step_content(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id, const std::string& content) {
        return update_step_content(context.state, task_id, step_id, content);
      },
      Text{"taskId"}, Text{"stepId"}, Text{"content"});
}

CommandAnswer invoke_update_step_description(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id, const std::string& description) {
        return update_step_description(context.state, task_id, step_id, description);
      },
      Text{"taskId"}, Text{"stepId"}, Text{"description"});
}

// Four texts in a row: only their order tells the ids from the times, so the readers and the
// parameters must stay aligned.
CommandAnswer invoke_update_step_time(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id, const std::string& start, const std::string& end) {
        return update_step_time(context.state, task_id, step_id, start, end);
      },
      Text{"taskId"}, Text{"stepId"}, Text{"startTime"}, Text{"endTime"});
}

CommandAnswer invoke_update_step_notification(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& task_id, const std::string& step_id, std::optional<bool> enabled) {
        return update_step_notification(context.state, task_id, step_id, enabled);
      },
      Text{"taskId"}, Text{"stepId"}, OptionalFlag{"notificationEnabled"});
}

// A new step command needs a row here besides its invoke function.
constexpr CommandEntry entries[] = {
    {"add_step", invoke_add_step},
    {"update_step_status", invoke_update_step_status},
    {"update_all_steps_status", invoke_update_all_steps_status},
    {"delete_step", invoke_delete_step},
    {"update_step_content", invoke_update_step_content},
    {"update_step_description", invoke_update_step_description},
    {"update_step_time", invoke_update_step_time},
    {"update_step_notification", invoke_update_step_notification},
};

}  // namespace

// Refers to the static table above, so callers may keep the span.
std::span<const CommandEntry> step_command_entries() { return entries; }

}  // namespace pindle
