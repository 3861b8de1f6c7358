#include "backup/backup_paths.h"

#include <string>
#include <system_error>

#include "records/data_files.h"

namespace pindle {

std::filesystem::path backups_dir() { return app_data_dir() / "backups"; }

std::filesystem::path backup_tracker_path() { return backups_dir() / "backup_tracker.json"; }

std::filesystem::path data_file_path(std::string_view data_type) {
  return app_data_dir() / (std::string(data_type) + ".json");
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !error;
}

}  // namespace pindle
