/*
 * Refills the data files and the lists in memory from backups when neither file is there at start.
 * Tasks and ideas are restored independently, so one can come back while the other fails. The
 * outcome goes only to the log, and a list in memory is replaced only after its file was restored.
 */
#include "shell/startup_restore.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "backup/backup_listing.h"
#include "backup/backup_paths.h"
#include "backup/restore.h"
#include "records/log.h"

namespace pindle {
namespace {

// A path whose status cannot be read counts as missing too.
bool is_missing(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return error || status.type() == std::filesystem::file_type::not_found;
}

// A listing that fails looks the same as having no backups; the order is the one list_backups
// gives.
std::vector<BackupFile> backups_newest_first(const std::filesystem::path& data_dir, std::string_view data_type) {
  auto listed = list_backups(data_dir, data_type);
  return listed ? std::move(listed).value() : std::vector<BackupFile>{};
}

struct RestoreLines {
  const char* succeeded;
  const char* failed;
};

// Newest first until one restores; each failure is logged.
bool restore_newest_sound(const std::filesystem::path& data_dir, const std::vector<BackupFile>& backups,
                          const RestoreLines& lines) {
  // Stops at the first success: with the first of three damaged and the second sound, the third is
  // never tried. An empty list gives false and logs nothing.
  return std::ranges::any_of(backups, [&](const BackupFile& backup) {
    auto restored = restore_backup_file(data_dir, backup);
    if (!restored) {
      log_error(std::string(lines.failed) + restored.error());
      return false;
    }
    log_info(lines.succeeded);
    return true;
  });
}

}  // namespace

void restore_missing_data_files(AppState& state) {
  const std::filesystem::path& data_dir = state.data_dir;
  // Checked before the wait below, so a start that finds either file returns without waiting for
  // the load.
  if (!is_missing(data_file_path(data_dir, "tasks")) || !is_missing(data_file_path(data_dir, "ideas"))) return;
  // The files it writes must not meet the start-up load still reading them.
  state.wait_until_loaded();

  const auto task_backups = backups_newest_first(data_dir, "tasks");
  const auto idea_backups = backups_newest_first(data_dir, "ideas");
  if (task_backups.empty() && idea_backups.empty()) {
    log_info("首次运行，无现有数据且无备份文件");
    return;
  }
  log_info("主数据文件不存在，开始自动恢复...");

  if (restore_newest_sound(data_dir, task_backups, {"任务数据自动恢复成功", "任务数据恢复失败: "})) {
    auto tasks = load_tasks(data_dir);  // read before the lock is taken
    *state.tasks.lock() = std::move(tasks);
  }
  if (restore_newest_sound(data_dir, idea_backups, {"想法数据自动恢复成功", "想法数据恢复失败: "})) {
    auto ideas = load_ideas(data_dir);
    *state.ideas.lock() = std::move(ideas);
  }
}

}  // namespace pindle
