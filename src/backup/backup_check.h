#pragma once
// The daily backup: one copy per UTC day and data type, read from the data files.
#include <filesystem>
#include <string_view>

#include "backup/backup_listing.h"
#include "backup/clock.h"
#include "records/result.h"

namespace pindle {

// Writes `content` to backups/<data_type>_<UTC %Y-%m-%d_%H%M%S>.json in `data_dir`, creating the folder.
Result<BackupFile> create_backup(const std::filesystem::path& data_dir, std::string_view data_type,
                                 std::string_view content, const Clock& clock);

// Copies each list of `data_dir` not yet backed up today and not empty, records the day and prunes that
// type. Answers the first failure's text.
Status perform_backup_check(const std::filesystem::path& data_dir, const Clock& clock);

}  // namespace pindle
