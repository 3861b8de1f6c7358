/*
 * Takes a snapshot of which data files exist and which backups are there, and writes it as compact
 * JSON. The backup status carries the full lists, while the recovery status reduces each list to a
 * flag. Neither snapshot can report an error, so a listing that fails looks the same as having no
 * backups. The flags rest on file names alone: a backup counts as available even if its content
 * would not parse.
 */
#include "backup/backup_status.h"

#include <string_view>

#include "backup/backup_paths.h"

namespace pindle {
namespace {

std::vector<BackupFile> backups_or_none(const std::filesystem::path& data_dir, std::string_view data_type) {
  auto listed = list_backups(data_dir, data_type);
  return listed ? std::move(listed).value() : std::vector<BackupFile>{};
}

bool has_backup(const std::filesystem::path& data_dir, std::string_view data_type) {
  auto listed = list_backups(data_dir, data_type);
  return listed && !listed.value().empty();
}

}  // namespace

BackupStatus get_backup_status(const std::filesystem::path& data_dir) {
  BackupStatus status;
  status.tasks_file_exists = path_exists(data_file_path(data_dir, "tasks"));
  status.ideas_file_exists = path_exists(data_file_path(data_dir, "ideas"));
  status.task_backups = backups_or_none(data_dir, "tasks");
  status.idea_backups = backups_or_none(data_dir, "ideas");
  return status;
}

RecoveryStatus get_recovery_status(const std::filesystem::path& data_dir) {
  // Without a data folder the struct's defaults are the answer: both files missing, no backup
  // available.
  if (!path_exists(data_dir)) return {};
  RecoveryStatus status;
  status.tasks_missing = !path_exists(data_file_path(data_dir, "tasks"));
  status.ideas_missing = !path_exists(data_file_path(data_dir, "ideas"));
  status.tasks_backup_available = has_backup(data_dir, "tasks");
  status.ideas_backup_available = has_backup(data_dir, "ideas");
  return status;
}

std::string write_backup_status(const BackupStatus& status) {
  std::string out;
  JsonWriter writer(out, JsonWriter::Layout::Compact);
  // The four values carry no keys, so a reader tells them apart by position only; reordering these
  // calls changes what the array means.
  writer.begin_array();
  writer.element();
  writer.boolean(status.tasks_file_exists);
  writer.element();
  writer.boolean(status.ideas_file_exists);
  writer.element();
  write_backup_files(writer, status.task_backups);
  writer.element();
  write_backup_files(writer, status.idea_backups);
  writer.end_array();
  return out;
}

std::string write_recovery_status(const RecoveryStatus& status) {
  std::string out;
  JsonWriter writer(out, JsonWriter::Layout::Compact);
  const auto flag = [&](std::string_view key, bool value) {
    writer.key(key);
    writer.boolean(value);
  };
  writer.begin_object();
  flag("tasks_missing", status.tasks_missing);
  flag("ideas_missing", status.ideas_missing);
  flag("tasks_backup_available", status.tasks_backup_available);
  flag("ideas_backup_available", status.ideas_backup_available);
  writer.end_object();
  return out;
}

}  // namespace pindle
