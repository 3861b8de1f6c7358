#pragma once
// Where backups and the data files they copy live, and the existence test they all share.
#include <filesystem>
#include <string_view>

namespace pindle {

std::filesystem::path backups_dir(const std::filesystem::path& data_dir);  // <data folder>/backups
// <data folder>/backups/backup_tracker.json; creates nothing
std::filesystem::path backup_tracker_path(const std::filesystem::path& data_dir);

// tasks.json or ideas.json in the data folder, for the data type "tasks" or "ideas".
std::filesystem::path data_file_path(const std::filesystem::path& data_dir, std::string_view data_type);

// False also when the file system cannot tell.
bool path_exists(const std::filesystem::path& path);

}  // namespace pindle
