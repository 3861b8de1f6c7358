#pragma once
// The backup files of one data type, newest first, and pruning to the newest copies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/json_writer.h"
#include "records/result.h"

namespace pindle {

struct BackupFile {
  std::string filename;    // name inside the backups folder, e.g. tasks_2025-06-30_142501.json
  std::string file_type;   // the data type asked for
  std::string created_at;  // the name between "<type>_" and ".json"; the sort key, never parsed
  std::uint64_t size = 0;
  bool operator==(const BackupFile&) const = default;
};

inline constexpr std::size_t kBackupsKeptPerType = 30;

// Files named "<data_type>_*.json" in `data_dir`'s backups folder, sorted by created_at descending
// (byte order, stable). A missing backups folder is an empty list.
Result<std::vector<BackupFile>> list_backups(const std::filesystem::path& data_dir, std::string_view data_type);

// Deletes the type's backups beyond the newest kBackupsKeptPerType; answers how many went.
Result<std::size_t> cleanup_old_backups(const std::filesystem::path& data_dir, std::string_view data_type);

// An array of {"filename","file_type","created_at","size"} objects.
void write_backup_files(JsonWriter& writer, const std::vector<BackupFile>& files);

}  // namespace pindle
