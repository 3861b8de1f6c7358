/*
 * Finds the backups of one data type by matching file names in the backups folder, prunes the
 * surplus and writes the entries as JSON. No backup is opened or parsed: the time an entry shows
 * and sorts by is a piece of its name. Pruning takes the listing's order as it comes, so the
 * newest-first sort alone decides which files survive.
 */
#include "backup/backup_listing.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "backup/backup_paths.h"
#include "records/data_files.h"
#include "records/log.h"
#include "records/utf8.h"

namespace pindle {
namespace {

// A name that is not UTF-8 keeps its valid parts; each other byte becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // A length of 0 means no valid sequence starts at i. Stepping one byte then lets the loop pick
    // up at the next valid character: the bytes 61 FF 62 become "a", U+FFFD, "b".
    if (const std::size_t length = utf8_sequence_length(bytes, i)) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace

Result<std::vector<BackupFile>> list_backups(const std::filesystem::path& data_dir, std::string_view data_type) {
  namespace fs = std::filesystem;
  const fs::path folder = backups_dir(data_dir);
  if (!path_exists(folder)) return std::vector<BackupFile>{};

  const std::string prefix = fmt::format("{}_", data_type);
  constexpr std::string_view suffix = ".json";
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return Error{fmt::format("读取备份目录失败: {}", io_error_text(error.value()))};

  std::vector<BackupFile> files;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    std::string name = utf8_lossy(entries->path().filename().native());
    // For "tasks" the shortest match is tasks_.json, 6 + 5 = 11 bytes, which is listed with an
    // empty created_at.
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    std::error_code size_error;
    const std::uintmax_t size = entries->file_size(size_error);
    // Cut out before name is moved away below. In tasks_2025-06-30_142501.json, 28 - 6 - 5 = 17
    // bytes remain: 2025-06-30_142501.
    std::string created_at = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // A file whose size cannot be read stays in the list with size 0.
    files.push_back({std::move(name), std::string(data_type), std::move(created_at), size_error ? 0 : size});
  }
  // The stamp runs from year down to second in fixed-width digits, so comparing bytes compares
  // times and no date has to be parsed.
  std::stable_sort(files.begin(), files.end(),
                   [](const BackupFile& a, const BackupFile& b) { return a.created_at > b.created_at; });
  return files;
}

Result<std::size_t> cleanup_old_backups(const std::filesystem::path& data_dir, std::string_view data_type) {
  auto listed = list_backups(data_dir, data_type);
  if (!listed) return Error{listed.error()};
  const auto& files = listed.value();
  std::size_t deleted = 0;
  const auto folder = backups_dir(data_dir);
  // Index 30 is the first surplus file: with 32 backups 30 and 31 go, with 30 or fewer the loop
  // does not run. A file that cannot be unlinked is passed over and not counted.
  for (std::size_t i = kBackupsKeptPerType; i < files.size(); ++i) {
    // unlink, not filesystem::remove: an empty folder with a backup's name is no backup to delete.
    if (::unlink((folder / files[i].filename).c_str()) != 0) continue;
    log_info(fmt::format("已删除旧备份: {}", files[i].filename));
    ++deleted;
  }
  return deleted;
}

void write_backup_files(JsonWriter& writer, const std::vector<BackupFile>& files) {
  writer.begin_array();
  for (const BackupFile& file : files) {
    writer.element();
    writer.begin_object();
    writer.string_member("filename", file.filename);
    writer.string_member("file_type", file.file_type);
    writer.string_member("created_at", file.created_at);
    writer.key("size");
    writer.integer(static_cast<std::int64_t>(file.size));
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace pindle
