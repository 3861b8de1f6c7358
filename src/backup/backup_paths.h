#pragma once
// Where backups and the data files they copy live, and the existence test they all share.
#include <filesystem>
#include <string_view>

namespace pindle {

std::filesystem::path backups_dir();          // <data folder>/backups
std::filesystem::path backup_tracker_path();  // <data folder>/backups/backup_tracker.json; creates nothing

// tasks.json or ideas.json in the data folder, for the data type "tasks" or "ideas".
std::filesystem::path data_file_path(std::string_view data_type);

// False also when the file system cannot tell.
bool path_exists(const std::filesystem::path& path);

}  // namespace pindle
