#pragma once
// backup_tracker.json: the UTC day of the last recorded backup of each data type.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backup/clock.h"
#include "records/result.h"

namespace pindle {

struct BackupTracker {
  std::optional<std::string> tasks_last_backup;  // "%Y-%m-%d", never checked to be a date
  std::optional<std::string> ideas_last_backup;
  bool operator==(const BackupTracker&) const = default;
};

// An object with the two keys (either order, each null or a string, unknown keys skipped) or an
// array of exactly the two values.
Result<BackupTracker> read_backup_tracker(std::string_view json_text);
// Four lines, both keys always present, no final line break.
std::string write_backup_tracker_pretty(const BackupTracker& tracker);

std::string today_string(const Clock& clock);  // "%Y-%m-%d" in UTC

// The tracker in `data_dir`'s backups folder. Every fault (missing, unreadable, unparsable) gives the
// empty tracker.
BackupTracker load_backup_tracker(const std::filesystem::path& data_dir);
bool is_backed_up_today(const std::filesystem::path& data_dir, std::string_view data_type, const Clock& clock);
// Records today for the type and rewrites the tracker; the backups folder must exist.
Status update_backup_tracker(const std::filesystem::path& data_dir, std::string_view data_type, const Clock& clock);

}  // namespace pindle
