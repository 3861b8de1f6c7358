/*
 * Exposes backup checks, restoring and Markdown export as commands. Each handler wraps one backup
 * function in a body for run_command, which takes the page's arguments from the specs listed after
 * it. The status commands need only the data folder, while restoring and exporting are handed the
 * whole AppState.
 */
#include <string>

#include "backup/backup_check.h"
#include "backup/backup_status.h"
#include "backup/markdown_export.h"
#include "backup/restore.h"
#include "commands/answer.h"
#include "commands/command_table.h"

namespace pindle {

// Both overloads append to out, so text already written there is kept.
void write_answer(std::string& out, const BackupStatus& status) { out += write_backup_status(status); }
void write_answer(std::string& out, const RecoveryStatus& status) { out += write_recovery_status(status); }

namespace {

// Passes the clock function itself, not a time, so the check reads the time when it needs it.
CommandAnswer invoke_perform_backup_check(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return perform_backup_check(context.state.data_dir, utc_now); });
}

CommandAnswer invoke_get_backup_status(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return get_backup_status(context.state.data_dir); });
}

// Reading dataType as a Path refuses a NUL byte before the restore starts.
CommandAnswer invoke_restore_from_latest_backup(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& data_type) { return restore_from_latest_backup(context.state, data_type); },
      Path{"dataType"});
}

CommandAnswer invoke_get_recovery_status(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return get_recovery_status(context.state.data_dir); });
}

CommandAnswer invoke_save_tasks_as_markdown(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& path) { return save_tasks_as_markdown(context.state, path, utc_now); },
      Path{"path"});
}

// Both arguments are strings, so swapping the specs would still compile and pass the task id as
// the path. If both are bad, the error names path, which is decoded first.
CommandAnswer invoke_save_task_as_markdown(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& path, const std::string& task_id) {
        return save_task_as_markdown(context.state, path, task_id, utc_now);
      },
      Path{"path"}, Text{"taskId"});
}

// restore_from_latest_backup has 26 characters, exactly the dispatcher's longest_name; a longer
// name here needs that limit raised.
constexpr CommandEntry entries[] = {
    {"perform_backup_check", invoke_perform_backup_check},
    {"get_backup_status", invoke_get_backup_status},
    {"restore_from_latest_backup", invoke_restore_from_latest_backup},
    {"get_recovery_status", invoke_get_recovery_status},
    {"save_tasks_as_markdown", invoke_save_tasks_as_markdown},
    {"save_task_as_markdown", invoke_save_task_as_markdown},
};

}  // namespace

std::span<const CommandEntry> backup_command_entries() { return entries; }

}  // namespace pindle
