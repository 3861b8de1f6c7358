// Task commands: what they store, what they write, their lookups and their console lines.
#include <gmock/gmock.h>

#include <regex>

#include "command_fixture.h"
#include "support/console_recorder.h"

namespace pindle::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs task commands against a seeded list and checks the answer, the list in memory and
// tasks.json separately, because they can differ. A change is made in memory first and then saved,
// so a failed save leaves the two apart until a later one succeeds. Updates act on the first task
// with the id, deletion on all of them, and reads write nothing.
class TaskCommandsTest : public CommandTest {
 protected:
  void seed(std::vector<Task> tasks) { *state.tasks.lock() = std::move(tasks); }
  // A copy of the whole list: snapshots taken before and after a command stay independent.
  std::vector<Task> tasks() { return *state.tasks.lock(); }
  // The text a successful save must have left on disk, built from the list as it is now, so call
  // it after the command under test.
  std::string file_of_memory() { return write_task_list_pretty(tasks()); }
};

TEST_F(TaskCommandsTest, CreateTaskFillsDefaultsAppendsAndWrites) {
  seed({fixed_task("t0", "older")});
  // Covers three kinds of input: an empty title is kept, a null startTime takes the default, and a
  // given endTime is stored unchanged.
  const std::string answer = call("create_task", R"({"title": "", "startTime": null, "endTime": "2026-01-02T10:00"})");
  ASSERT_THAT(answer, ::testing::StartsWith("ok "));
  const JsonValue task = JsonValue::parse(answer.substr(3));

  // The id is a random (version 4) UUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(task["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(task["title"], "");
  EXPECT_EQ(task["steps"], JsonValue::array());
  EXPECT_EQ(task["status"], "Pending");
  // Equal stamps mean that a new task reads as never changed.
  EXPECT_EQ(task["created_at"], task["updated_at"]);
  EXPECT_EQ(task["start_time"], "2025-01-01T09:00");
  EXPECT_EQ(task["end_time"], "2026-01-02T10:00");
  EXPECT_EQ(task["description"], "");
  EXPECT_TRUE(task["notification_enabled"].is_null());

  const auto list = tasks();
  ASSERT_EQ(list.size(), 2u);
  // The new task goes to the end, after the seeded one at index 0.
  EXPECT_EQ(list[1].id, task["id"]);
  std::string written;
  write_task(written, list[1]);
  EXPECT_EQ(answer, "ok " + written);
  EXPECT_EQ(tasks_file(), file_of_memory());
}

TEST_F(TaskCommandsTest, ChangesHitTheFirstMatchAndStampIt) {
  // With two tasks called dup, the second must come through all four updates untouched.
  seed({fixed_task("dup", "first"), fixed_task("dup", "second"), fixed_task("other", "third")});
  // Taken before the calls as a lower bound for the new stamp; the comparison below allows
  // equality in case the clock has not advanced.
  const UtcTime before = utc_now();
  struct Case {
    const char* name;
    const char* args;
  };
  const Case cases[] = {
      {"update_task_title", R"({"taskId": "dup", "title": "新标题\n\"q\""})"},
      {"update_task_time", R"({"taskId": "dup", "startTime": "2026-02-02T18:00", "endTime": "x"})"},
      {"update_task_description", R"({"taskId": "dup", "description": ""})"},
      {"update_task_notification", R"({"taskId": "dup", "notificationEnabled": false})"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args), "ok null") << c.name;

  const auto list = tasks();
  EXPECT_EQ(list[0].title, "新标题\n\"q\"");
  EXPECT_EQ(list[0].start_time, "2026-02-02T18:00");
  EXPECT_EQ(list[0].end_time, "x");
  EXPECT_EQ(list[0].notification_enabled, false);
  EXPECT_GE(list[0].updated_at, before);
  // fixed_task gives the same stamps on each call, so a throwaway task supplies the expected old
  // values.
  EXPECT_EQ(list[0].created_at, fixed_task("", "").created_at);
  EXPECT_EQ(list[1].title, "second");
  EXPECT_EQ(list[1].updated_at, fixed_task("", "").updated_at);
  EXPECT_EQ(tasks_file(), file_of_memory());
}

TEST_F(TaskCommandsTest, UnknownIdIsTaskNotFoundAndWritesNothing) {
  seed({fixed_task("abc", "a")});
  for (const char* name : {"update_task_title", "update_task_description"}) {
    // One argument object serves both commands, each of which tolerates the key it does not use.
    // "ABC" must not match abc, and the trailing space in the next call is not trimmed either.
    EXPECT_EQ(call(name, R"({"taskId": "ABC", "title": "x", "description": "x"})"), "err \"Task not found\"") << name;
  }
  EXPECT_EQ(call("update_task_time", R"({"taskId": "abc ", "startTime": "a", "endTime": "b"})"),
            "err \"Task not found\"");
  EXPECT_EQ(call("get_task_status", R"({"taskId": "x"})"), "err \"Task not found\"");
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "tasks.json"));
}

TEST_F(TaskCommandsTest, DeleteTaskRemovesEveryMatchAndAlwaysWrites) {
  // The two dup tasks are not neighbours, so this also checks that a and b keep their order once
  // both are removed.
  seed({fixed_task("a", "1"), fixed_task("dup", "2"), fixed_task("b", "3"), fixed_task("dup", "4")});
  EXPECT_EQ(call("delete_task", R"({"taskId": "dup"})"), "ok null");
  const auto list = tasks();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "a");
  EXPECT_EQ(list[1].id, "b");
  EXPECT_EQ(tasks_file(), file_of_memory());

  // With the file gone, a delete that matches nothing must still bring it back, which shows that
  // the save does not depend on a match.
  std::filesystem::remove(data_dir() / "tasks.json");
  EXPECT_EQ(call("delete_task", R"({"taskId": "none"})"), "ok null");
  EXPECT_EQ(tasks_file(), file_of_memory());
}

TEST_F(TaskCommandsTest, FailedSaveAnswersTheErrorAndKeepsTheChangeInMemory) {
  seed({fixed_task("t1", "old")});
  std::filesystem::remove_all(data_dir());
  const std::string missing_folder = "err \"No such file or directory (os error 2)\"";
  EXPECT_EQ(call("update_task_title", R"({"taskId": "t1", "title": "new"})"), missing_folder);
  EXPECT_EQ(call("create_task", R"({"title": "second"})"), missing_folder);
  // The save does not create the missing data folder; it reports the error instead.
  EXPECT_FALSE(std::filesystem::exists(data_dir()));

  const auto list = tasks();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, "new");
  EXPECT_EQ(list[1].title, "second");

  std::filesystem::create_directories(data_dir());
  // Deleting an unknown id leaves the list as it is but still saves, so the file gains the new
  // title and the second task from the two failed calls.
  EXPECT_EQ(call("delete_task", R"({"taskId": "none"})"), "ok null");
  EXPECT_EQ(tasks_file(), file_of_memory()) << "the next successful save writes the kept changes";
}

TEST_F(TaskCommandsTest, StatusByHandStandsUntilTheNextRollUp) {
  seed({fixed_task("t1", "a", {StepStatus::Pending})});
  ConsoleRecorder console;
  // Completed is stored although the only step is Pending: setting a task's status does not
  // consult its steps.
  EXPECT_EQ(call("update_task_status", R"({"taskId": "t1", "status": "Completed"})"), "ok null");
  // A status may also arrive as an object with the name as its key, and is logged as plain
  // Skipped. The call is logged before the lookup, so the unknown id has an opening line but no
  // completion line.
  EXPECT_EQ(call("update_task_status", R"({"taskId": "nope", "status": {"Skipped": null}})"), "err \"Task not found\"");
  EXPECT_EQ(console.take_out(),
            (Lines{"update_task_status called: task_id=t1, status=Completed", "update_task_status completed",
                   "update_task_status called: task_id=nope, status=Skipped"}));

  // Changing a step's content does not roll up, so the status set by hand survives.
  EXPECT_EQ(call("update_step_content", R"({"taskId": "t1", "stepId": "s1", "content": "c"})"), "ok null");
  EXPECT_EQ(call("get_task_status", R"({"taskId": "t1"})"), "ok \"Completed\"");
  // The step was Pending already, but setting it again still triggers the roll-up. One Pending
  // step gives InProgress, so the task does not return to its original Pending.
  EXPECT_EQ(call("update_step_status", R"({"taskId": "t1", "stepId": "s1", "status": "Pending"})"), "ok null");
  EXPECT_EQ(call("get_task_status", R"({"taskId": "t1"})"), "ok \"InProgress\"");
}

TEST_F(TaskCommandsTest, FailedWritePrintsNoCompletionLine) {
  seed({fixed_task("t1", "a")});
  std::filesystem::remove_all(data_dir());
  ConsoleRecorder console;
  EXPECT_THAT(call("update_task_status", R"({"taskId": "t1", "status": "Skipped"})"), ::testing::StartsWith("err "));
  // The completion line is printed only after a successful save, so its absence tells a reader of
  // the log that the change is not on disk, even though memory holds it.
  EXPECT_EQ(console.take_out(), Lines{"update_task_status called: task_id=t1, status=Skipped"});
  EXPECT_EQ(tasks()[0].status, TaskStatus::Skipped);
}

TEST_F(TaskCommandsTest, ReadsLeaveFileAndStampsAlone) {
  seed({fixed_task("t1", "a")});
  EXPECT_EQ(call("get_task_status", R"({"taskId": "t1"})"), "ok \"Pending\"");
  // The answer is the list in compact form, unlike the indented text used for the file.
  EXPECT_EQ(call("get_tasks"), "ok " + write_task_list(tasks()));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "tasks.json"));
  EXPECT_EQ(tasks()[0].updated_at, fixed_task("", "").updated_at);
}

}  // namespace
}  // namespace pindle::testing
