/*
 * Exercises the daily backup check in a temporary data folder, with a fixed clock in place of the
 * system time. The usual test writes lists or a tracker, calls check(), which records the console
 * while perform_backup_check runs, and compares the messages, the status and the files left
 * behind. The clock decides both the day put in the tracker and the names of the copies. Together
 * the tests pin the order of work: tasks before ideas, and for each type the copy, then the
 * tracker, then pruning.
 */
#include "backup/backup_check.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fmt/format.h>

#include "backup/backup_tracker.h"
#include "records/data_files.h"
#include "sample_records.h"
#include "support/console_recorder.h"

namespace pindle {
namespace {

using testing::clock_at;
using testing::ConsoleRecorder;
using testing::idea_with;
using testing::log_messages;
using testing::step_with;
using testing::task_with;
using Lines = std::vector<std::string>;

// What one check returned and printed. The streams are kept apart because progress is expected on
// out and ERROR lines on err.
struct CheckRun {
  Status status;
  Lines out;
  Lines err;
};

class DailyBackup : public testing::DataFolderTest {
 protected:
  // The names of the two copies below spell out this very time, 14:25:01, so they have to change
  // along with it.
  const Clock now = clock_at("2025-06-30T14:25:01Z");
  const std::string tasks_copy = "tasks_2025-06-30_142501.json";
  const std::string ideas_copy = "ideas_2025-06-30_142501.json";
  const std::string task_list = write_task_list_pretty({task_with("t1", "写周报")});
  const std::string idea_list = write_idea_list_pretty({idea_with("i1", "新想法")});

  CheckRun check(const Clock& clock) const {
    // The recorder must exist before the check prints, and its lines are taken before it goes out
    // of scope.
    ConsoleRecorder console;
    Status status = perform_backup_check(data_dir(), clock);
    return {std::move(status), log_messages(console.take_out()), log_messages(console.take_err())};
  }
  CheckRun check() { return check(now); }

  // Both arguments are raw JSON: a date brings its own quotes, and null is passed bare. The
  // doubled braces are fmt's escape for single ones.
  void write_tracker(const char* tasks, const char* ideas) {
    write("backups/backup_tracker.json",
          fmt::format(R"({{"tasks_last_backup":{},"ideas_last_backup":{}}})", tasks, ideas));
  }
  std::string created(const std::string& name) const {
    return fmt::format("INFO 备份创建成功: {}/{}", backups().string(), name);
  }
};

TEST_F(DailyBackup, FirstCheckCopiesBothListsAndRecordsTheDay) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  const auto run = check();
  ASSERT_TRUE(run.status.ok()) << run.status.error();
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", created(tasks_copy), created(ideas_copy),
                            "INFO 每日备份完成，共创建 2 个备份"}));
  EXPECT_TRUE(run.err.empty());
  // backup_names() sorts, so the tracker comes first, whatever order the files were written in.
  EXPECT_EQ(backup_names(), (Lines{"backup_tracker.json", ideas_copy, tasks_copy}));
  EXPECT_EQ(read("backups/" + tasks_copy), task_list);
  EXPECT_EQ(read("backups/" + ideas_copy), idea_list);
  EXPECT_EQ(read("backups/backup_tracker.json"),
            "{\n  \"tasks_last_backup\": \"2025-06-30\",\n  \"ideas_last_backup\": \"2025-06-30\"\n}");
}

TEST_F(DailyBackup, SecondCheckOnTheSameDayReadsNothing) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  ASSERT_TRUE(check().status.ok());
  // The list now differs from its copy, yet only the date counts: even at 23:59:59 no new copy
  // appears, and the folder keeps two copies and the tracker.
  write("tasks.json", write_task_list_pretty({task_with("t2", "changed")}));

  const auto run = check(clock_at("2025-06-30T23:59:59Z"));
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", "INFO 今日已备份，跳过"}));
  EXPECT_EQ(backup_names().size(), 3u);
}

TEST_F(DailyBackup, ANewUtcDayWritesNewCopies) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  ASSERT_TRUE(check().status.ok());
  // Less than ten hours after the first check. The change of date makes new copies due, not a full
  // day gone by.
  const auto run = check(clock_at("2025-07-01T00:00:00Z"));
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out.back(), "INFO 每日备份完成，共创建 2 个备份");
  EXPECT_TRUE(exists("backups/tasks_2025-07-01_000000.json"));
  EXPECT_TRUE(exists("backups/ideas_2025-07-01_000000.json"));
}

TEST_F(DailyBackup, EmptyListsCreateNothing) {
  const auto run = check();  // no data files at all
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", "INFO 没有数据需要备份"}));
  // With nothing to copy, neither the folder nor a tracker is made. Missing files and files
  // holding an empty array are treated alike.
  EXPECT_FALSE(exists("backups"));

  write("tasks.json", "[]");
  write("ideas.json", "[]");
  EXPECT_EQ(check().out.back(), "INFO 没有数据需要备份");
  EXPECT_FALSE(exists("backups"));
}

TEST_F(DailyBackup, OneTypeAlreadyBackedUp) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  // Only the ideas are due, as their date is a day old. The closing count covers the copies made
  // in this run, hence 1.
  write_tracker(R"("2025-06-30")", R"("2025-06-29")");
  const auto run = check();
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", "INFO 任务今日已备份，跳过", created(ideas_copy),
                            "INFO 每日备份完成，共创建 1 个备份"}));
  EXPECT_EQ(load_backup_tracker(data_dir()), (BackupTracker{"2025-06-30", "2025-06-30"}));
}

TEST_F(DailyBackup, BackedUpTypeIsReportedEvenWhenTheOtherListIsEmpty) {
  write("tasks.json", task_list);
  // Tasks are done for today and there are no ideas. Neither of the short endings fits, so the
  // check runs through and reports 0 copies.
  write_tracker(R"("2025-06-30")", "null");
  const auto run = check();
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out,
            (Lines{"INFO 开始执行每日备份检查...", "INFO 任务今日已备份，跳过", "INFO 每日备份完成，共创建 0 个备份"}));
}

// Counts the openings of one data file: inotify sees every open, whoever makes it.
class OpeningCounter {
 public:
  // Watches the folder rather than the file, so the events carry a file name and a file put in
  // place under the same name later is still seen. IN_NONBLOCK lets count() stop when the queue is
  // empty instead of waiting for another event.
  OpeningCounter(const std::filesystem::path& folder, std::string name)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  // The object owns the descriptor; a copy would close it a second time.
  OpeningCounter(const OpeningCounter&) = delete;
  OpeningCounter& operator=(const OpeningCounter&) = delete;
  ~OpeningCounter() { ::close(fd_); }
  // Drains the queued events and returns the total since construction, not since the last call, so
  // callers compare against an earlier value.
  int count() {
    // Aligned because the bytes are read in place as inotify_event. One read may return several
    // events.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got = 0; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // len is 0 for an event on the folder itself, which carries no name. Openings of other
        // files in the folder are passed over.
        if (event->len > 0 && name_ == event->name) ++openings_;
        // Events vary in length: the name follows the fixed part, and len includes its padding.
        // With a fixed part of 16 bytes and a len of 16, the next event starts 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return openings_;
  }

 private:
  int fd_;
  std::string name_;
  int openings_ = 0;
};

TEST_F(DailyBackup, AListCopiedTodayIsNotReadAgainWhileItIsTheFileLastWritten) {
  // Also creates the data folder, which must be there before the watch can be set.
  write_tracker(R"("2025-06-30")", "null");
  ASSERT_TRUE(save_tasks(data_dir(), {task_with("t1", "写周报")}).ok());
  // Made after the save, so that the openings of the save itself are not counted.
  OpeningCounter openings(data_dir(), "tasks.json");
  const Lines skipped{"INFO 开始执行每日备份检查...", "INFO 任务今日已备份，跳过",
                      "INFO 每日备份完成，共创建 0 个备份"};
  for (int opening = 0; opening < 3; ++opening) EXPECT_EQ(check().out, skipped);
  EXPECT_EQ(openings.count(), 0);

  // Another program's file is read, once, and then known too.
  write("tasks.json", "[]");
  // write() has just opened the file too, so the baseline is taken after it. The two checks that
  // follow may add one opening between them.
  const int before = openings.count();
  // An empty list is not reported as backed up today, although the tracker holds today's date for
  // it.
  EXPECT_EQ(check().out.back(), "INFO 没有数据需要备份");
  EXPECT_EQ(check().out.back(), "INFO 没有数据需要备份");
  EXPECT_EQ(openings.count(), before + 1);
}

TEST_F(DailyBackup, DamagedTaskFileCountsAsEmptyAndKeepsItsDate) {
  write("tasks.json", R"([{"id":"t1"}])");  // lacks required fields
  write("ideas.json", idea_list);
  write_tracker(R"("2025-06-01")", "null");
  // An older copy of the tasks, which has to outlive a check that cannot read the current list.
  write("backups/tasks_2025-06-01_080000.json", task_list);
  const auto run = check();
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out,
            (Lines{"INFO 开始执行每日备份检查...", created(ideas_copy), "INFO 每日备份完成，共创建 1 个备份"}));
  // The task date stays at 2025-06-01, so the tasks are still due once the file can be read again,
  // while the ideas move on to today.
  EXPECT_EQ(load_backup_tracker(data_dir()), (BackupTracker{"2025-06-01", "2025-06-30"}));
  EXPECT_EQ(backup_names(), (Lines{"backup_tracker.json", ideas_copy, "tasks_2025-06-01_080000.json"}));
}

TEST_F(DailyBackup, CopiesAreTheListsAsReadNotTheFileBytes) {
  // An unknown key is dropped and a missing status written out with its default.
  write("tasks.json", R"([{"id":"t1","title":"x","steps":[],"created_at":"2025-06-01T08:00:00Z",)"
                      R"("updated_at":"2025-06-01T08:00:00Z","colour":"red"}])");
  ASSERT_TRUE(check().status.ok());
  const std::string copy = read("backups/" + tasks_copy);
  // Reading the file and writing it out again gives the expected text, so the test follows the
  // writer's layout without spelling it out.
  EXPECT_EQ(copy, write_task_list_pretty(load_tasks(data_dir())));
  EXPECT_EQ(copy.find("colour"), std::string::npos);
  EXPECT_NE(copy.find("\"status\": \"Pending\""), std::string::npos);
}

TEST_F(DailyBackup, ACopyOfTheLastSaveIsTheListAsReadAndWrittenAgain) {
  // Texts the writer escapes or replaces: the saved bytes copied as they are must still be what the
  // list read back from them gives when written out again.
  Task task = task_with("t1", "引号\" 反斜杠\\ 换行\n 制表\t \x01 \u2028 😀");
  // As Unix seconds, 1751293501 is 2025-06-30 14:25:01 UTC, the same second as now.
  task.created_at = UtcTime{1751293501, 120000000};
  task.notification_enabled = false;
  task.steps = {step_with("s1", "步骤 \x7f", StepStatus::Skipped)};
  Idea idea = idea_with("i1", "想法 \x1f");
  idea.tags = {"", "标签"};
  std::filesystem::create_directories(data_dir());
  ASSERT_TRUE(save_tasks(data_dir(), {task}).ok());
  ASSERT_TRUE(save_ideas(data_dir(), {idea}).ok());
  ASSERT_TRUE(check().status.ok());
  // Together with the next line this ties three texts to each other: the saved file, its copy, and
  // the list read back and written again.
  EXPECT_EQ(read("backups/" + tasks_copy), read("tasks.json"));
  EXPECT_EQ(read("backups/" + tasks_copy), write_task_list_pretty(load_tasks(data_dir())));
  EXPECT_EQ(read("backups/" + ideas_copy), write_idea_list_pretty(load_ideas(data_dir())));
}

TEST_F(DailyBackup, AFileChangedSinceTheSaveIsReadAndWrittenAgain) {
  std::filesystem::create_directories(data_dir());
  ASSERT_TRUE(save_tasks(data_dir(), {task_with("t1", "写周报")}).ok());
  // Replaces the saved list behind the program's back. The copy must hold t2, not the t1 of the
  // save, and must not carry the unknown key over.
  write("tasks.json", R"([{"id":"t2","title":"x","steps":[],"created_at":"2025-06-01T08:00:00Z",)"
                      R"("updated_at":"2025-06-01T08:00:00Z","colour":"red"}])");
  ASSERT_TRUE(check().status.ok());
  EXPECT_EQ(read("backups/" + tasks_copy), write_task_list_pretty(load_tasks(data_dir())));
}

TEST_F(DailyBackup, PrunesEachTypeToThirtyAfterItsBackup) {
  write("tasks.json", task_list);
  // Thirty copies are already there, so the new one makes 31 and just the oldest, of 1 May, has to
  // go.
  for (int day = 1; day <= 30; ++day) write(fmt::format("backups/tasks_2025-05-{:02}_080000.json", day), "[]");
  const auto run = check();
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", created(tasks_copy),
                            "INFO 已删除旧备份: tasks_2025-05-01_080000.json", "INFO 每日备份完成，共创建 1 个备份"}));
  EXPECT_EQ(backup_names().size(), 31u);  // 30 copies and the tracker
}

TEST_F(DailyBackup, FailedTrackerWriteKeepsTheCopyAndSkipsPruning) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  for (int day = 1; day <= 30; ++day) write(fmt::format("backups/tasks_2025-05-{:02}_080000.json", day), "[]");
  // A folder in the tracker's place makes writing it fail with EISDIR, after the task copy has
  // been written.
  block_with_folder("backups/backup_tracker.json");

  const auto run = check();
  ASSERT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error(), io_error_text(EISDIR));
  EXPECT_EQ(run.out, (Lines{"INFO 开始执行每日备份检查...", created(tasks_copy)}));
  EXPECT_TRUE(run.err.empty());
  EXPECT_TRUE(exists("backups/" + tasks_copy));
  EXPECT_TRUE(exists("backups/tasks_2025-05-01_080000.json"));
  // The failure ends the whole check, so the ideas are not reached.
  EXPECT_FALSE(exists("backups/" + ideas_copy));

  // The day is not recorded, so the next check writes another copy, and still prunes nothing.
  const auto again = check(clock_at("2025-06-30T15:00:00Z"));
  ASSERT_FALSE(again.status.ok());
  EXPECT_TRUE(exists("backups/tasks_2025-06-30_150000.json"));
  EXPECT_TRUE(exists("backups/tasks_2025-05-01_080000.json"));
}

TEST_F(DailyBackup, FailedCopyIsLoggedAndEndsTheCheck) {
  write("tasks.json", task_list);
  write("ideas.json", idea_list);
  write_tracker(R"("2025-06-01")", "null");
  // The copy's own path is taken by a folder, so the write fails before the tracker is touched.
  block_with_folder("backups/" + tasks_copy);

  const auto run = check();
  const std::string expected = "写入备份文件失败: " + io_error_text(EISDIR);
  ASSERT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error(), expected);
  // The printed line names the type in front of the message; the returned status holds the message
  // alone.
  EXPECT_EQ(run.err, Lines{"ERROR 任务备份失败: " + expected});
  EXPECT_EQ(run.out, Lines{"INFO 开始执行每日备份检查..."});
  EXPECT_EQ(load_backup_tracker(data_dir()), (BackupTracker{"2025-06-01", std::nullopt}));
  EXPECT_FALSE(exists("backups/" + ideas_copy));
}

TEST_F(DailyBackup, UncreatableBackupFolderIsReported) {
  write("ideas.json", idea_list);
  // The link's target does not exist, so the path looks missing when followed, but creating a
  // folder there meets the link itself: hence EEXIST.
  std::filesystem::create_symlink(data_dir() / "nowhere" / "backups", backups());  // dangling
  const auto run = check();
  ASSERT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error(), "创建备份目录失败: " + io_error_text(EEXIST));
  EXPECT_EQ(run.err, Lines{"ERROR 想法备份失败: " + run.status.error()});
}

TEST_F(DailyBackup, CreateBackupDescribesTheFileItWrote) {
  const ConsoleRecorder quiet;  // its line is the check's, tested with it
  auto file = create_backup(data_dir(), "tasks", "[]", now);
  ASSERT_TRUE(file.ok());
  // The third field is the part of the name between the type and .json; the size is in bytes, 2
  // for an empty array.
  EXPECT_EQ(file.value(), (BackupFile{tasks_copy, "tasks", "2025-06-30_142501", 2}));
  EXPECT_EQ(read("backups/" + tasks_copy), "[]");
}

TEST_F(DailyBackup, CopiesTakeTheModeOfTheListTheyCopy) {
  namespace fs = std::filesystem;
  using enum fs::perms;
  // The last mode lets others write, which a common umask of 022 would strip from a newly created
  // file, so the mode has to be set on the copy explicitly.
  for (const fs::perms mode : {owner_read | owner_write, owner_read | owner_write | group_read,
                               owner_read | owner_write | group_read | others_read | others_write}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Starts each round afresh: with the tracker of the previous round in place, the same clock
    // would make the check skip the copy.
    fs::remove_all(data_dir());
    write("tasks.json", task_list);
    fs::permissions(data_dir() / "tasks.json", mode);
    ASSERT_TRUE(check().status.ok());
    EXPECT_EQ(fs::status(backups() / tasks_copy).permissions(), mode);
  }
}

}  // namespace
}  // namespace pindle
