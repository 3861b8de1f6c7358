#include "backup/backup_check.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>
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

struct PendingBackup {
  std::string_view data_type;
  bool backed_up_today;
  std::optional<std::string> content;  // unset for an empty list
  std::string_view skipped_line;
  std::string_view failed_prefix;
};

Status back_up(const std::filesystem::path& data_dir, const PendingBackup& backup, int& written, const Clock& clock) {
  if (backup.backed_up_today) {
    log_info(backup.skipped_line);
    return {};
  }
  if (!backup.content) return {};
  auto file = create_backup(data_dir, backup.data_type, *backup.content, clock);
  if (!file) {
    log_error(fmt::format("{}{}", backup.failed_prefix, file.error()));
    return Error{file.error()};
  }
  // Without a recorded day every check writes another copy; pruning then would push the whole
  // older history out, so the copies stay until the day is recorded.
  if (auto recorded = update_backup_tracker(data_dir, backup.data_type, clock); !recorded) return recorded;
  ++written;
  (void)cleanup_old_backups(data_dir, backup.data_type);
  return {};
}

// A list still to copy today, read whole from its file; for one copied today only whether it is empty
// counts, which the file tells without a new read while it is the one last written or read.
template <class Record>
struct ListFile {
  std::optional<std::vector<Record>> list;
  bool empty;
};

template <class Record>
ListFile<Record> read_list_file(const std::filesystem::path& data_dir, bool backed_up_today,
                                std::vector<Record> (*load)(const std::filesystem::path&),
                                bool (*file_is_empty)(const std::filesystem::path&)) {
  if (backed_up_today) return {std::nullopt, file_is_empty(data_dir)};
  auto list = load(data_dir);
  const bool empty = list.empty();
  return {std::move(list), empty};
}

template <class Record>
std::optional<std::string> backup_content(const ListFile<Record>& file,
                                          std::string (*write_pretty)(const std::vector<Record>&)) {
  if (!file.list || file.empty) return std::nullopt;
  return write_pretty(*file.list);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a list's name, then its text; swapped, the copy's name shows it
Result<BackupFile> create_backup(const std::filesystem::path& data_dir, std::string_view data_type,
                                 std::string_view content, const Clock& clock) {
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
  if (auto written = write_file_atomically(path, content, mode); !written) {
    return Error{fmt::format("写入备份文件失败: {}", written.error())};
  }
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  log_info(fmt::format("备份创建成功: {}/{}", folder.string(), filename));
  return BackupFile{std::move(filename), std::string(data_type), stamp, size_error ? 0 : size};
}

namespace {

// The lists still to copy today, read, copied and dropped again.
Status back_up_lists(const std::filesystem::path& data_dir, bool tasks_done, bool ideas_done, const Clock& clock) {
  const auto tasks = read_list_file<Task>(data_dir, tasks_done, load_tasks, tasks_file_is_empty);
  const auto ideas = read_list_file<Idea>(data_dir, ideas_done, load_ideas, ideas_file_is_empty);
  if (tasks.empty && ideas.empty) {
    log_info("没有数据需要备份");
    return {};
  }
  // The pretty writers cannot fail for valid records, so there is no serialisation error to answer.
  const PendingBackup pending[] = {
      {"tasks", tasks_done, backup_content(tasks, write_task_list_pretty), "任务今日已备份，跳过", "任务备份失败: "},
      {"ideas", ideas_done, backup_content(ideas, write_idea_list_pretty), "想法今日已备份，跳过", "想法备份失败: "},
  };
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
