#include "backup/backup_status.h"

#include <fmt/format.h>

#include <string_view>

#include "backup/backup_paths.h"
#include "records/data_files.h"

namespace pindle {
namespace {

std::vector<BackupFile> backups_or_none(std::string_view data_type) {
  auto listed = list_backups(data_type);
  return listed ? std::move(listed).value() : std::vector<BackupFile>{};
}

bool has_backup(std::string_view data_type) {
  auto listed = list_backups(data_type);
  return listed && !listed.value().empty();
}

}  // namespace

BackupStatus get_backup_status() {
  BackupStatus status;
  status.tasks_file_exists = path_exists(data_file_path("tasks"));
  status.ideas_file_exists = path_exists(data_file_path("ideas"));
  status.task_backups = backups_or_none("tasks");
  status.idea_backups = backups_or_none("ideas");
  return status;
}

RecoveryStatus get_recovery_status() {
  if (!path_exists(app_data_dir())) return {};
  RecoveryStatus status;
  status.tasks_missing = !path_exists(data_file_path("tasks"));
  status.ideas_missing = !path_exists(data_file_path("ideas"));
  status.tasks_backup_available = has_backup("tasks");
  status.ideas_backup_available = has_backup("ideas");
  return status;
}

std::string write_backup_status(const BackupStatus& status) {
  std::string out = fmt::format("[{},{},", status.tasks_file_exists, status.ideas_file_exists);
  write_backup_files(out, status.task_backups);
  out += ',';
  write_backup_files(out, status.idea_backups);
  out += ']';
  return out;
}

std::string write_recovery_status(const RecoveryStatus& status) {
  return fmt::format(
      "{{\"tasks_missing\":{},\"ideas_missing\":{},\"tasks_backup_available\":{},\"ideas_backup_available\":{}}}",
      status.tasks_missing, status.ideas_missing, status.tasks_backup_available, status.ideas_backup_available);
}

}  // namespace pindle
