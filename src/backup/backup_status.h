#pragma once
// What there is to restore: which data files exist and which backups are there.
#include <filesystem>
#include <string>
#include <vector>

#include "backup/backup_listing.h"

namespace pindle {

struct BackupStatus {
  bool tasks_file_exists = false;
  bool ideas_file_exists = false;
  std::vector<BackupFile> task_backups;  // newest first; empty when the listing fails
  std::vector<BackupFile> idea_backups;
};

struct RecoveryStatus {
  bool tasks_missing = true;
  bool ideas_missing = true;
  bool tasks_backup_available = false;
  bool ideas_backup_available = false;
  bool operator==(const RecoveryStatus&) const = default;
};

// Of the data files and backups in `data_dir`.
BackupStatus get_backup_status(const std::filesystem::path& data_dir);
RecoveryStatus get_recovery_status(const std::filesystem::path& data_dir);

// Compact JSON: [tasks exists, ideas exists, [task backups], [idea backups]].
std::string write_backup_status(const BackupStatus& status);
// Compact JSON object keyed by the field names in declaration order.
std::string write_recovery_status(const RecoveryStatus& status);

}  // namespace pindle
