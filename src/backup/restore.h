#pragma once
// Writing a backup's records back over the data file of its type.
#include <filesystem>
#include <string_view>

#include "backup/backup_listing.h"
#include "records/app_state.h"
#include "records/result.h"

namespace pindle {

// Checks that the backup in `data_dir`'s backups folder parses as its type's list, then saves that list
// as tasks.json or ideas.json there. Touches no state: reloading the list is the caller's step.
Status restore_backup_file(const std::filesystem::path& data_dir, const BackupFile& backup);

// Restores the newest backup of the type in the state's data folder and replaces the state's list with
// the rewritten file.
Status restore_from_latest_backup(AppState& state, std::string_view data_type);

}  // namespace pindle
