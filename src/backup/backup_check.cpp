#include "backup/backup_check.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "backup/backup_paths.h"
#include "backup/backup_tracker.h"
#include "records/data_files.h"
#include "records/free_memory.h"
#include "records/log.h"

namespace pindle {
namespace {

using Path = std::filesystem::path;
using BackupWriter = std::function<Result<bool>(const Path&, std::optional<unsigned>)>;

// Writes one backup file of `data_type` with `write`; none when `write` wrote nothing.
Result<std::optional<BackupFile>> write_backup(const Path& data_dir, std::string_view data_type,
                                               const BackupWriter& write, const Clock& clock) {
  const std::filesystem::path folder = backups_dir(data_dir);
  if (!path_exists(folder)) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Error{fmt::format("创建备份目录失败: {}", io_error_text(error.value()))};
  }
  const std::string stamp = format_utc_time(clock(), "%Y-%m-%d_%H%M%S");
  std::string filename = fmt::format("{}_{}.json", data_type, stamp);
  const std::filesystem::path path = folder / filename;
  // A copy is as private as the list it copies.
  std::optional<unsigned> mode;
  if (struct stat data_file{}; ::stat(data_file_path(data_dir, data_type).c_str(), &data_file) == 0) {
    mode = data_file.st_mode & 07777;
  }
  auto written = write(path, mode);
  if (!written) return Error{fmt::format("写入备份文件失败: {}", written.error())};
  if (!written.value()) return std::optional<BackupFile>();
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  log_info(fmt::format("备份创建成功: {}/{}", folder.string(), filename));
  return std::optional<BackupFile>(
      BackupFile{std::move(filename), std::string(data_type), stamp, size_error ? 0 : size});
}

BackupWriter text_writer(std::string_view text) {
  return [text](const std::filesystem::path& path, std::optional<unsigned> mode) -> Result<bool> {
    if (Status written = write_file_atomically(path, text, mode); !written) return Error{written.error()};
    return true;
  };
}

// One type's list and the ways to its copy.
struct ListSource {
  std::string_view data_type;
  std::optional<bool> (*saved_is_empty)(const Path& data_dir);
  Result<bool> (*copy_saved)(const Path& data_dir, const Path& path, std::optional<unsigned> mode);
  bool (*file_is_empty)(const Path& data_dir);
  std::optional<std::string> (*rewritten)(const Path& data_dir);
  std::string_view skipped_line;
  std::string_view failed_prefix;
};

// The list read from its file and written out again; none for an empty list.
template <class Record, std::vector<Record> (*load)(const Path&),
          std::string (*write_pretty)(const std::vector<Record>&)>
std::optional<std::string> rewritten(const Path& data_dir) {
  const auto list = load(data_dir);
  // The pretty writers cannot fail for valid records, so there is no serialisation error to answer.
  if (list.empty()) return std::nullopt;
  return write_pretty(list);
}

constexpr ListSource task_source{"tasks",
                                 saved_tasks_file_is_empty,
                                 copy_saved_tasks_file,
                                 tasks_file_is_empty,
                                 rewritten<Task, load_tasks, write_task_list_pretty>,
                                 "任务今日已备份，跳过",
                                 "任务备份失败: "};
constexpr ListSource idea_source{"ideas",
                                 saved_ideas_file_is_empty,
                                 copy_saved_ideas_file,
                                 ideas_file_is_empty,
                                 rewritten<Idea, load_ideas, write_idea_list_pretty>,
                                 "想法今日已备份，跳过",
                                 "想法备份失败: "};

// What a list gives for its copy. While the file is exactly its list's pretty text (the last save's,
// or found so at the start), its bytes are copied as they are, and nothing is read or written out
// again; else the list is read and written out. For a list copied today only whether it is empty
// counts, which the file tells without a new read while it is the one last written or read.
struct PendingBackup {
  const ListSource* source = nullptr;
  bool backed_up_today = false;
  bool empty = false;
  std::optional<std::string> text;  // the list written out, unless the file is copied
};

PendingBackup pending_backup(const Path& data_dir, const ListSource& source, bool backed_up_today) {
  if (backed_up_today) return {&source, true, source.file_is_empty(data_dir), std::nullopt};
  if (const auto empty = source.saved_is_empty(data_dir)) return {&source, false, *empty, std::nullopt};
  auto text = source.rewritten(data_dir);
  const bool empty = !text;
  return {&source, false, empty, std::move(text)};
}

Result<std::optional<BackupFile>> write_copy(const Path& data_dir, const PendingBackup& backup, const Clock& clock) {
  const std::string_view data_type = backup.source->data_type;
  if (backup.text) return write_backup(data_dir, data_type, text_writer(*backup.text), clock);
  const auto copy_saved = [&](const Path& path, std::optional<unsigned> mode) {
    return backup.source->copy_saved(data_dir, path, mode);
  };
  auto copied = write_backup(data_dir, data_type, copy_saved, clock);
  if (!copied || copied.value()) return copied;
  // Changed since it was looked at: read as any other file.
  const auto text = backup.source->rewritten(data_dir);
  if (!text) return std::optional<BackupFile>();
  return write_backup(data_dir, data_type, text_writer(*text), clock);
}

Status back_up(const Path& data_dir, const PendingBackup& backup, int& written, const Clock& clock) {
  if (backup.backed_up_today) {
    log_info(backup.source->skipped_line);
    return {};
  }
  if (backup.empty) return {};
  auto file = write_copy(data_dir, backup, clock);
  if (!file) {
    log_error(fmt::format("{}{}", backup.source->failed_prefix, file.error()));
    return Error{file.error()};
  }
  if (!file.value()) return {};
  // Without a recorded day every check writes another copy; pruning then would push the whole
  // older history out, so the copies stay until the day is recorded.
  if (auto recorded = update_backup_tracker(data_dir, backup.source->data_type, clock); !recorded) return recorded;
  ++written;
  (void)cleanup_old_backups(data_dir, backup.source->data_type);
  return {};
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a list's name, then its text; swapped, the copy's name shows it
Result<BackupFile> create_backup(const std::filesystem::path& data_dir, std::string_view data_type,
                                 std::string_view content, const Clock& clock) {
  auto file = write_backup(data_dir, data_type, text_writer(content), clock);
  if (!file) return Error{file.error()};
  return std::move(*file.value());
}

namespace {

// The lists still to copy today, read, copied and dropped again.
Status back_up_lists(const Path& data_dir, bool tasks_done, bool ideas_done, const Clock& clock) {
  const PendingBackup pending[] = {pending_backup(data_dir, task_source, tasks_done),
                                   pending_backup(data_dir, idea_source, ideas_done)};
  if (pending[0].empty && pending[1].empty) {
    log_info("没有数据需要备份");
    return {};
  }
  int written = 0;
  for (const auto& backup : pending) {
    if (auto done = back_up(data_dir, backup, written, clock); !done) return done;
  }
  log_info(fmt::format("每日备份完成，共创建 {} 个备份", written));
  return {};
}

}  // namespace

Status perform_backup_check(const std::filesystem::path& data_dir, const Clock& clock) {
  log_info("开始执行每日备份检查...");
  const bool tasks_done = is_backed_up_today(data_dir, "tasks", clock);
  const bool ideas_done = is_backed_up_today(data_dir, "ideas", clock);
  if (tasks_done && ideas_done) {
    log_info("今日已备份，跳过");
    return {};
  }
  Status done = back_up_lists(data_dir, tasks_done, ideas_done, clock);
  release_free_memory();
  return done;
}

}  // namespace pindle
