/*
 * Builds the paths of backups and data files by joining names, without touching the disk, and
 * offers an existence test that turns file system errors into false instead of an exception.
 */
#include "backup/backup_paths.h"

#include <string>
#include <system_error>

namespace pindle {

std::filesystem::path backups_dir(const std::filesystem::path& data_dir) { return data_dir / "backups"; }

std::filesystem::path backup_tracker_path(const std::filesystem::path& data_dir) {
  return backups_dir(data_dir) / "backup_tracker.json";
}

std::filesystem::path data_file_path(const std::filesystem::path& data_dir, std::string_view data_type) {
  return data_dir / (std::string(data_type) + ".json");
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !error;
}

}  // namespace pindle
