/*
 * Checks the two status queries and their JSON. Both look at whether the data files exist and
 * which backups can be listed, and neither reports an error: what is missing or unlistable shows
 * up as false or an empty list.
 */
#include "backup/backup_status.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"

namespace pindle {
namespace {

class BackupStatusQuery : public testing::DataFolderTest {};

TEST_F(BackupStatusQuery, MissingDataFolder) {
  EXPECT_EQ(write_backup_status(get_backup_status(data_dir())), "[false,false,[],[]]");
  EXPECT_EQ(
      write_recovery_status(get_recovery_status(data_dir())),
      R"({"tasks_missing":true,"ideas_missing":true,"tasks_backup_available":false,"ideas_backup_available":false})");
}

TEST_F(BackupStatusQuery, ReportsFilesAndBackups) {
  write("tasks.json", "[]");
  write("backups/ideas_2025-06-30_142501.json", "[]");
  write("backups/ideas_2025-06-29_080000.json", "[1]");
  // A bare array, read by position: tasks present, ideas present, task backups, idea backups, with
  // the newest backup first.
  EXPECT_EQ(write_backup_status(get_backup_status(data_dir())),
            R"([true,false,[],[{"filename":"ideas_2025-06-30_142501.json","file_type":"ideas",)"
            R"("created_at":"2025-06-30_142501","size":2},{"filename":"ideas_2025-06-29_080000.json",)"
            R"("file_type":"ideas","created_at":"2025-06-29_080000","size":3}]])");
  // The first two flags say missing, so they are the reverse of the two above.
  EXPECT_EQ(get_recovery_status(data_dir()), (RecoveryStatus{false, true, false, true}));
}

TEST_F(BackupStatusQuery, AFolderNamedLikeADataFileCountsAsPresent) {
  // write() creates the parent folders, so ideas.json itself becomes a folder here.
  write("ideas.json/inside", "");
  write("backups/tasks_2025-06-30_142501.json", "[]");
  EXPECT_EQ(get_recovery_status(data_dir()), (RecoveryStatus{true, false, true, false}));
}

TEST_F(BackupStatusQuery, UnlistableBackupsCountAsNone) {
  write("tasks.json", "[]");
  write("ideas.json", "[]");
  // A plain file in the folder's place makes listing fail, which must not disturb the flags for
  // the data files.
  write("backups", "a file");
  EXPECT_EQ(write_backup_status(get_backup_status(data_dir())), "[true,true,[],[]]");
  EXPECT_EQ(get_recovery_status(data_dir()), (RecoveryStatus{false, false, false, false}));
}

}  // namespace
}  // namespace pindle
