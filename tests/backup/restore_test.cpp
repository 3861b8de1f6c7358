/*
 * Drives the two ways to restore: restore_backup_file checks one given backup and rewrites the
 * data file, while restore_from_latest_backup finds the backup of a type itself and also replaces
 * the list in memory. Each test puts files under backups, runs a restore, and reads back the data
 * file, the memory or both. The fixture starts with the same current task in tasks.json and in the
 * state, so after a refused restore both can be checked for being unchanged.
 */
#include "backup/restore.h"

#include <gtest/gtest.h>

#include <functional>

#include "records/data_files.h"
#include "sample_records.h"

namespace pindle {
namespace {

using testing::idea_with;
using testing::task_with;

// The members are public because the arrange functions get a Restore& and work through it;
// protected members could not be reached that way from a test body, which belongs to a derived
// class.
class Restore : public testing::DataFolderTest {
 public:
  // Both texts come from the same writer as the saved file, so the tests can compare whole files
  // byte for byte.
  const std::string current_tasks = write_task_list_pretty({task_with("now", "current")});
  const std::string backed_up_tasks = write_task_list_pretty({task_with("old", "backed up")});

  void SetUp() override {
    DataFolderTest::SetUp();
    write("tasks.json", current_tasks);
    state_.tasks.lock()->push_back(task_with("now", "current"));
  }
  std::vector<std::string> task_ids_in_memory() {
    std::vector<std::string> ids;
    for (const Task& task : *state_.tasks.lock()) ids.push_back(task.id.str());
    return ids;
  }

  AppState state_{data_dir()};
};

// The backup is handed to the restore directly, so a case can name a file that does not exist or a
// type that no folder search would offer.
struct RestoreFailure {
  const char* name;
  std::function<void(Restore&)> arrange;
  BackupFile backup;
  std::string expected;
};

const BackupFile kTaskBackup{"tasks_2025-06-30_142501.json", "tasks", "2025-06-30_142501", 0};

TEST_F(Restore, EveryFailureLeavesTheDataFileAlone) {
  // Bytes that are not UTF-8, broken JSON, a record without its id and records of another kind all
  // give this one message; the caller is told which file is damaged, not why.
  const std::string damaged = "备份文件完整性验证失败: tasks_2025-06-30_142501.json";
  const RestoreFailure failures[] = {
      {"missing file", [](Restore&) {}, kTaskBackup, "备份文件不存在: tasks_2025-06-30_142501.json"},
      {"not UTF-8", [](Restore& t) { t.write("backups/" + kTaskBackup.filename, "[\"\xFF\"]"); }, kTaskBackup, damaged},
      {"not JSON", [](Restore& t) { t.write("backups/" + kTaskBackup.filename, "[{"); }, kTaskBackup, damaged},
      {"a record without id",
       [](Restore& t) {
         // Everything but the id is present, so the missing id alone makes the whole file fail.
         t.write(
             "backups/" + kTaskBackup.filename,
             R"([{"title":"x","steps":[],"created_at":"2025-06-01T08:00:00Z","updated_at":"2025-06-01T08:00:00Z"}])");
       },
       kTaskBackup, damaged},
      {"an idea list as tasks",
       [](Restore& t) { t.write("backups/" + kTaskBackup.filename, write_idea_list_pretty({idea_with("i", "x")})); },
       kTaskBackup, damaged},
      {"unknown type", [](Restore& t) { t.write("backups/backup_tracker.json", "[]"); },
       BackupFile{"backup_tracker.json", "backup", "tracker", 2}, "备份文件完整性验证失败: backup_tracker.json"},
      {"data file cannot be replaced",
       [](Restore& t) {
         // The backup is sound here, so the error comes from the last step, putting the new file
         // in place. The old file must go first, because a folder cannot be made under a name in
         // use.
         t.write("backups/" + kTaskBackup.filename, t.backed_up_tasks);
         std::filesystem::remove(t.data_dir() / "tasks.json");
         t.block_with_folder("tasks.json");
       },
       kTaskBackup, io_error_text(EISDIR)},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    // Clears what the case before left, including a folder in the place of tasks.json.
    std::filesystem::remove_all(data_dir());
    write("tasks.json", current_tasks);
    failure.arrange(*this);
    const Status restored = restore_backup_file(data_dir(), failure.backup);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error(), failure.expected);
    // False for the last case, where tasks.json is a folder and there is no text to compare.
    if (std::filesystem::is_regular_file(data_dir() / "tasks.json")) {
      EXPECT_EQ(read("tasks.json"), current_tasks);
    }
  }
}

TEST_F(Restore, RewritesTheDataFileInTheSavedForm) {
  // Missing status and start time come back with their defaults; the unknown key is gone.
  write("backups/" + kTaskBackup.filename, R"([{"id":"old","title":"x","steps":[],"created_at":"2025-06-01T08:00:00Z",)"
                                           R"("updated_at":"2025-06-01T08:00:00Z","colour":"red"}])");
  ASSERT_TRUE(restore_backup_file(data_dir(), kTaskBackup).ok());
  const auto restored = load_tasks(data_dir());
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].status, TaskStatus::Pending);
  // A fixed default: the record's created_at is in June, so the start time is not taken from it.
  EXPECT_EQ(restored[0].start_time, "2025-01-01T09:00");
  // The file equals the writer's output for the loaded list, so it is written anew and not copied
  // from the backup.
  EXPECT_EQ(read("tasks.json"), write_task_list_pretty(restored));
  EXPECT_EQ(task_ids_in_memory(), std::vector<std::string>{"now"});  // the service leaves memory alone
}

TEST_F(Restore, LatestBackupReplacesFileAndMemory) {
  // The older backup holds the current tasks, so choosing it by mistake would change nothing and
  // fail both checks below.
  write("backups/tasks_2025-06-29_080000.json", current_tasks);
  write("backups/" + kTaskBackup.filename, backed_up_tasks);
  ASSERT_TRUE(restore_from_latest_backup(state_, "tasks").ok());
  EXPECT_EQ(read("tasks.json"), backed_up_tasks);
  EXPECT_EQ(task_ids_in_memory(), std::vector<std::string>{"old"});
}

TEST_F(Restore, LatestIdeaBackupReplacesTheIdeas) {
  const std::string ideas = write_idea_list_pretty({idea_with("i1", "想法")});
  write("backups/ideas_2025-06-30_142501.json", ideas);
  ASSERT_TRUE(restore_from_latest_backup(state_, "ideas").ok());
  EXPECT_EQ(read("ideas.json"), ideas);
  ASSERT_EQ(state_.ideas.lock()->size(), 1u);
  EXPECT_EQ(read("tasks.json"), current_tasks);
}

// An empty list is a valid backup, not a damaged one, and it clears the task in memory too.
TEST_F(Restore, AnEmptyBackupRestoresAnEmptyList) {
  write("backups/" + kTaskBackup.filename, "[]");
  ASSERT_TRUE(restore_from_latest_backup(state_, "tasks").ok());
  EXPECT_EQ(read("tasks.json"), "[]");
  EXPECT_TRUE(task_ids_in_memory().empty());
}

TEST_F(Restore, DamagedNewestBackupIsNotPassedOver) {
  // The older backup is sound and would succeed; the error must name the newest one, and neither
  // file nor memory may change.
  write("backups/tasks_2025-06-29_080000.json", backed_up_tasks);
  write("backups/" + kTaskBackup.filename, "not json");
  const Status restored = restore_from_latest_backup(state_, "tasks");
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), "备份文件完整性验证失败: " + kTaskBackup.filename);
  EXPECT_EQ(read("tasks.json"), current_tasks);
  EXPECT_EQ(task_ids_in_memory(), std::vector<std::string>{"now"});
}

TEST_F(Restore, NoBackupOfTheType) {
  EXPECT_EQ(restore_from_latest_backup(state_, "tasks").error(), "没有找到 tasks 的可用备份");
  write("backups", "a file");  // an unlistable folder says the same
  EXPECT_EQ(restore_from_latest_backup(state_, "ideas").error(), "没有找到 ideas 的可用备份");
  // With the whole data folder gone the message is still the same, and the list in memory
  // survives.
  std::filesystem::remove_all(data_dir());
  EXPECT_EQ(restore_from_latest_backup(state_, "tasks").error(), "没有找到 tasks 的可用备份");
  EXPECT_EQ(task_ids_in_memory(), std::vector<std::string>{"now"});
}

// The part of the name before the underscore is found as the type backup, so the search succeeds
// and the check refuses it. No file named after the type may appear.
TEST_F(Restore, AnOtherTypeFailsTheIntegrityCheck) {
  write("backups/backup_tracker.json", "{}");
  EXPECT_EQ(restore_from_latest_backup(state_, "backup").error(), "备份文件完整性验证失败: backup_tracker.json");
  EXPECT_FALSE(exists("backup.json"));
}

}  // namespace
}  // namespace pindle
