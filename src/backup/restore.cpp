#include "backup/restore.h"

#include <fmt/format.h>

#include "backup/backup_paths.h"
#include "records/data_files.h"
#include "records/free_memory.h"

namespace pindle {
namespace {

// Reads the list and saves it; an unparsable text gives nullopt, a failed save its error.
template <class Reader, class Saver>
std::optional<Status> save_parsed(const std::filesystem::path& data_dir, std::string_view text, Reader read_list,
                                  Saver save_list) {
  auto list = read_list(text);
  if (!list) return std::nullopt;
  return save_list(data_dir, list.value());
}

template <class T, class Loader>
void reload(const std::filesystem::path& data_dir, Guarded<std::vector<T>>& member, Loader load) {
  auto loaded = load(data_dir);  // read before the lock is taken
  auto list = member.lock();
  *list = std::move(loaded);
}

}  // namespace

Status restore_backup_file(const std::filesystem::path& data_dir, const BackupFile& backup) {
  const auto path = backups_dir(data_dir) / backup.filename;
  if (!path_exists(path)) return Error{fmt::format("备份文件不存在: {}", backup.filename)};
  const Error damaged{fmt::format("备份文件完整性验证失败: {}", backup.filename)};
  // One read serves the check and the restore, so what was checked is what gets written.
  const auto text = read_text_file(path);
  if (!text) return damaged;
  std::optional<Status> saved;
  if (backup.file_type == "tasks") {
    saved = save_parsed(data_dir, *text, read_task_list, save_tasks);
  } else if (backup.file_type == "ideas") {
    saved = save_parsed(data_dir, *text, read_idea_list, save_ideas);
  }
  if (!saved) return damaged;
  return *saved;
}

Status restore_from_latest_backup(AppState& state, std::string_view data_type) {
  // The restore writes the data file before it takes the list's lock; the start-up load must have
  // read that file (and noted it if damaged) by then.
  state.wait_until_loaded();
  auto backups = list_backups(state.data_dir, data_type);
  if (!backups || backups.value().empty()) return Error{fmt::format("没有找到 {} 的可用备份", data_type)};
  if (auto restored = restore_backup_file(state.data_dir, backups.value().front()); !restored) return restored;
  if (data_type == "tasks") {
    reload(state.data_dir, state.tasks, load_tasks);
  } else if (data_type == "ideas") {
    reload(state.data_dir, state.ideas, load_ideas);
  }
  // The backup's parsed copy and the list it replaced are gone.
  release_free_memory();
  return {};
}

}  // namespace pindle
