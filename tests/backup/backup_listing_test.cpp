/*
 * Checks how the copies in the backups folder are listed, pruned and written as JSON. Selection
 * and order go by file name alone: a name must begin with the type and an underscore and end in
 * .json, and names are sorted downwards as text. cleanup_old_backups keeps the first thirty in
 * that order, so a name without a date can count as the newest. The files made here are tiny, and
 * only their size shows up in the results.
 */
#include "backup/backup_listing.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/console_recorder.h"
#include "support/data_folder.h"

namespace pindle {
namespace {

using testing::ConsoleRecorder;
using testing::DataFolderTest;
using testing::log_messages;

class BackupListing : public DataFolderTest {
 protected:
  // n task backups, one per day of June 2025 from the 1st on.
  void write_daily_task_backups(int n) {
    // Two digits for the day make text order equal date order: 09 sorts before 10, where a plain 9
    // would sort after it.
    for (int day = 1; day <= n; ++day) write(fmt::format("backups/tasks_2025-06-{:02}_080000.json", day), "[]");
  }
};

TEST_F(BackupListing, MissingFolderIsAnEmptyList) {
  auto listed = list_backups(data_dir(), "tasks");
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed.value().empty());
  // Listing only looks; it does not create the folder.
  EXPECT_FALSE(exists("backups"));
}

TEST_F(BackupListing, ListsOneTypeNewestFirstByName) {
  write("backup_tracker.json", "{}");  // in the data folder, not in backups: never looked at
  write("backups/backup_tracker.json", "{}");
  write("backups/tasks_2025-06-30_142501.json", "[1]");
  write("backups/tasks_2025-07-01_000000.json", "[]");
  write("backups/tasks_.json", "");
  write("backups/tasks_copy.json", "[1,2]");
  write("backups/ideas_2025-06-30_142501.json", "[]");
  // Near misses: case matters in both the prefix and the ending, the underscore is required, and
  // the type must open the name.
  for (const char* other : {"Tasks_2025-06-30_142501.json", "tasks_2025-06-30_142501.JSON", "tasks.json",
                            "tasks_2025-06-30_142501.json.tmp", "notes_tasks_1.json"}) {
    write(fmt::format("backups/{}", other), "[]");
  }

  auto listed = list_backups(data_dir(), "tasks");
  ASSERT_TRUE(listed.ok());
  // Letters sort above digits and the dot below them, so the copy without a date leads and the
  // bare tasks_.json comes last. Sizes are in bytes: 5 for the three-element text "[1,2]" would be
  // wrong by count, as it has two elements.
  const std::vector<BackupFile> expected{
      {"tasks_copy.json", "tasks", "copy", 5},
      {"tasks_2025-07-01_000000.json", "tasks", "2025-07-01_000000", 2},
      {"tasks_2025-06-30_142501.json", "tasks", "2025-06-30_142501", 3},
      {"tasks_.json", "tasks", "", 0},
  };
  EXPECT_EQ(listed.value(), expected);

  auto ideas = list_backups(data_dir(), "ideas");
  ASSERT_TRUE(ideas.ok());
  EXPECT_EQ(ideas.value(),
            (std::vector<BackupFile>{{"ideas_2025-06-30_142501.json", "ideas", "2025-06-30_142501", 2}}));

  // The type is a plain prefix, not checked against the known ones, so "backup" finds
  // backup_tracker.json and takes "tracker" as its time.
  auto tracker = list_backups(data_dir(), "backup");
  ASSERT_TRUE(tracker.ok());
  ASSERT_EQ(tracker.value().size(), 1u);
  EXPECT_EQ(tracker.value()[0].created_at, "tracker");
}

TEST_F(BackupListing, UnlistableFolderIsAnErrorForBoth) {
  // Opening a regular file as a folder fails with ENOTDIR, which is 20 on Linux.
  write("backups", "a file, not a folder");
  auto listed = list_backups(data_dir(), "tasks");
  ASSERT_FALSE(listed.ok());
  EXPECT_TRUE(listed.error().starts_with("读取备份目录失败: ")) << listed.error();
  EXPECT_TRUE(listed.error().ends_with("(os error 20)")) << listed.error();
  auto pruned = cleanup_old_backups(data_dir(), "tasks");
  ASSERT_FALSE(pruned.ok());
  EXPECT_EQ(pruned.error(), listed.error());
}

TEST_F(BackupListing, PruningKeepsTheNewestThirty) {
  write_daily_task_backups(29);
  // With the 29 dated files this makes exactly thirty, the most that are kept, so nothing may be
  // deleted yet.
  write("backups/tasks_copy.json", "[]");  // sorts first, so counts as the newest
  write("backups/ideas_2025-05-01_080000.json", "[]");

  ConsoleRecorder console;
  auto none = cleanup_old_backups(data_dir(), "tasks");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value(), 0u);
  EXPECT_TRUE(console.take_out().empty());

  // Rewrites the 29 files and adds the 30th of June. The oldest of the 31 is now 1 June, and the
  // ideas, though older, are not counted.
  write_daily_task_backups(30);  // now 31 with the copy
  auto one = cleanup_old_backups(data_dir(), "tasks");
  const auto lines = log_messages(console.take_out());
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.value(), 1u);
  EXPECT_EQ(lines, std::vector<std::string>{"INFO 已删除旧备份: tasks_2025-06-01_080000.json"});
  EXPECT_FALSE(exists("backups/tasks_2025-06-01_080000.json"));
  EXPECT_TRUE(exists("backups/tasks_copy.json"));
  EXPECT_TRUE(exists("backups/tasks_2025-06-02_080000.json"));
  EXPECT_TRUE(exists("backups/ideas_2025-05-01_080000.json"));
}

TEST_F(BackupListing, PruningSkipsWhatCannotBeDeleted) {
  write_daily_task_backups(30);
  // Both May entries sort behind the thirty of June. The folder survives without an error, and the
  // older file is still deleted and is the only one counted.
  block_with_folder("backups/tasks_2025-05-31_080000.json");  // the oldest: a folder, not deletable as a file
  write("backups/tasks_2025-05-30_080000.json", "[]");
  auto pruned = cleanup_old_backups(data_dir(), "tasks");
  ASSERT_TRUE(pruned.ok());
  EXPECT_EQ(pruned.value(), 1u);
  EXPECT_TRUE(exists("backups/tasks_2025-05-31_080000.json"));
  EXPECT_FALSE(exists("backups/tasks_2025-05-30_080000.json"));
}

TEST(BackupFileJson, IsACompactArrayOfObjectsInFieldOrder) {
  const auto write = [](const std::vector<BackupFile>& files) {
    std::string out;
    JsonWriter writer(out, JsonWriter::Layout::Compact);
    write_backup_files(writer, files);
    return out;
  };
  // The second name contains quotes, which must come out escaped in both the filename and the part
  // taken from it.
  EXPECT_EQ(write({{"tasks_a.json", "tasks", "a", 12}, {"tasks_\"b\".json", "tasks", "\"b\"", 0}}),
            R"([{"filename":"tasks_a.json","file_type":"tasks","created_at":"a","size":12},)"
            R"({"filename":"tasks_\"b\".json","file_type":"tasks","created_at":"\"b\"","size":0}])");
  EXPECT_EQ(write({}), "[]");
}

TEST_F(BackupListing, NamesThatAreNotUtf8AreListedLossily) {
  // 0xFF cannot occur in UTF-8 and is listed as U+FFFD, the bytes EF BF BD; the three bytes after
  // it form a valid character and stay.
  write("backups/tasks_\xFF\xE4\xBB\xBB.json", "[]");
  auto listed = list_backups(data_dir(), "tasks");
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0].filename, "tasks_\xEF\xBF\xBD\xE4\xBB\xBB.json");
}

}  // namespace
}  // namespace pindle
