/*
 * Checks the small JSON record of the day each list was last backed up. Reading text is strict and
 * can fail, but loading the file turns a failure into an empty tracker, so a damaged file means
 * that nothing counts as backed up. An update loads the tracker, sets one date and writes both
 * back in the object form. Days are taken from the clock in UTC.
 */
#include "backup/backup_tracker.h"

#include <gtest/gtest.h>

#include <optional>

#include "sample_records.h"

namespace pindle {
namespace {

using testing::clock_at;
using testing::DataFolderTest;

// One text for the reader and what it should give.
struct TrackerCase {
  const char* text;
  std::optional<BackupTracker> expected;  // nullopt: the read fails
};

class TrackerReading : public ::testing::TestWithParam<TrackerCase> {};

TEST_P(TrackerReading, AcceptsTheObjectAndArrayFormsOnly) {
  const auto& c = GetParam();
  auto read = read_backup_tracker(c.text);
  // Success must match the expectation first; only then may the value be looked at.
  ASSERT_EQ(read.ok(), c.expected.has_value()) << c.text;
  if (c.expected) {
    EXPECT_EQ(read.value(), *c.expected) << c.text;
  }
}

const BackupTracker kBoth{"2025-06-30", "2025-06-29"};

// Keys may come in either order or be left out, and a date is taken as any string. Unknown keys
// are skipped even when repeated, but a known key given twice fails, even with equal values. The
// array form needs exactly two entries. A byte order mark or text after the value fails too.
INSTANTIATE_TEST_SUITE_P(
    Forms, TrackerReading,
    ::testing::Values(
        TrackerCase{R"({"tasks_last_backup":"2025-06-30","ideas_last_backup":"2025-06-29"})", kBoth},
        TrackerCase{" \n{\"ideas_last_backup\":\"2025-06-29\",\"tasks_last_backup\":\"2025-06-30\"}\n ", kBoth},
        TrackerCase{R"({"tasks_last_backup":"not a date"})", BackupTracker{"not a date", std::nullopt}},
        TrackerCase{R"({"tasks_last_backup":null,"ideas_last_backup":null})", BackupTracker{}},
        TrackerCase{R"({"extra":{"a":1,"a":2},"extra":[true],"tasks_last_backup":"2025-06-30"})",
                    BackupTracker{"2025-06-30", std::nullopt}},
        TrackerCase{R"(["2025-06-30",null])", BackupTracker{"2025-06-30", std::nullopt}},
        TrackerCase{"{}", BackupTracker{}},
        TrackerCase{R"({"tasks_last_backup":"2025-06-30","tasks_last_backup":"2025-06-30"})", std::nullopt},
        TrackerCase{R"({"tasks_last_backup":20250630})", std::nullopt},
        TrackerCase{R"({"ideas_last_backup":["2025-06-30"]})", std::nullopt},
        TrackerCase{R"(["2025-06-30"])", std::nullopt}, TrackerCase{R"(["2025-06-30",null,null])", std::nullopt},
        TrackerCase{R"([1,null])", std::nullopt}, TrackerCase{R"("2025-06-30")", std::nullopt},
        TrackerCase{R"({"tasks_last_backup":"2025-06-30"} x)", std::nullopt},
        TrackerCase{"\xEF\xBB\xBF{}", std::nullopt}, TrackerCase{"{", std::nullopt}, TrackerCase{"", std::nullopt}));

TEST(TrackerWriting, IsFourLinesWithBothKeys) {
  // The missing date is written as null rather than left out, and no newline follows the closing
  // brace.
  EXPECT_EQ(write_backup_tracker_pretty({"2025-06-30", std::nullopt}),
            "{\n  \"tasks_last_backup\": \"2025-06-30\",\n  \"ideas_last_backup\": null\n}");
  EXPECT_EQ(write_backup_tracker_pretty({}), "{\n  \"tasks_last_backup\": null,\n  \"ideas_last_backup\": null\n}");
}

class TrackerFile : public DataFolderTest {
 protected:
  // The last second of the UTC day, so the test below needs to move on by just one second to reach
  // the next date.
  const Clock today = clock_at("2025-06-30T23:59:59Z");
};

TEST_F(TrackerFile, UnusableFilesGiveTheEmptyTracker) {
  EXPECT_EQ(load_backup_tracker(data_dir()), BackupTracker{});  // missing
  // A wrong value type, text that is not JSON, and bytes that are not UTF-8 are all treated like a
  // missing file.
  for (const char* text : {"{\"tasks_last_backup\": 5}", "not json", "\xFF\xFE"}) {
    write("backups/backup_tracker.json", text);
    EXPECT_EQ(load_backup_tracker(data_dir()), BackupTracker{}) << text;
  }
}

TEST_F(TrackerFile, BackedUpTodayComparesTheUtcDate) {
  write("backups/backup_tracker.json", R"({"tasks_last_backup":"2025-06-30","ideas_last_backup":"2025-06-29"})");
  EXPECT_TRUE(is_backed_up_today(data_dir(), "tasks", today));
  EXPECT_FALSE(is_backed_up_today(data_dir(), "ideas", today));
  EXPECT_FALSE(is_backed_up_today(data_dir(), "tasks", clock_at("2025-07-01T00:00:00Z")));
  // A type the tracker has no date for is simply not backed up; no error is raised.
  EXPECT_FALSE(is_backed_up_today(data_dir(), "backup", today));
}

TEST_F(TrackerFile, UpdateRecordsTodayAndKeepsTheOtherDate) {
  // Starts from the array form, so the result also shows that an update rewrites it as an object,
  // with the task date carried over.
  write("backups/backup_tracker.json", R"(["2025-06-01","2025-06-02"])");
  ASSERT_TRUE(update_backup_tracker(data_dir(), "ideas", today).ok());
  EXPECT_EQ(read("backups/backup_tracker.json"),
            "{\n  \"tasks_last_backup\": \"2025-06-01\",\n  \"ideas_last_backup\": \"2025-06-30\"\n}");
}

TEST_F(TrackerFile, UpdateOverAnUnreadableTrackerStartsEmpty) {
  write("backups/backup_tracker.json", "garbage");
  ASSERT_TRUE(update_backup_tracker(data_dir(), "tasks", today).ok());
  // The ideas date is empty, since nothing could be carried over from the unreadable text.
  EXPECT_EQ(load_backup_tracker(data_dir()), (BackupTracker{"2025-06-30", std::nullopt}));
}

TEST_F(TrackerFile, UpdateOfAnUnknownTypeWritesNothing) {
  write("backups/backup_tracker.json", "{}");
  auto updated = update_backup_tracker(data_dir(), "notes", today);
  EXPECT_EQ(updated.error(), "未知的数据类型: notes");
  // The type is refused before anything is written: a rewrite would have put both keys in the
  // file.
  EXPECT_EQ(read("backups/backup_tracker.json"), "{}");
}

}  // namespace
}  // namespace pindle
