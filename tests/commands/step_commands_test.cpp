// Step commands and the roll-up of a task's status from its steps.
#include <gmock/gmock.h>

#include "command_fixture.h"
#include "commands/step_commands.h"
#include "support/console_recorder.h"

namespace pindle::testing {
namespace {

using S = StepStatus;

// Puts a task list in memory, sends step commands by name with JSON arguments, then compares the
// answer text, the task in memory and the text of tasks.json. Adding or deleting a step, or
// setting the status of all steps, also recomputes the task's status from its steps, while changes
// to a step's time, description or notification leave it alone. Calls within one test work on the
// same list, so each expectation depends on the calls before it.
class StepCommandsTest : public CommandTest {
 protected:
  // Replaces the list in memory only and writes no file, so a tasks.json found later in a test was
  // written by a command.
  void seed(std::vector<Task> tasks) { *state.tasks.lock() = std::move(tasks); }
  // Returns a copy, so a task taken before a command does not show what that command changes; call
  // this again to see it. An index past the end throws.
  Task task(std::size_t index = 0) { return state.tasks.lock()->at(index); }
};

// A task is Completed when it has at least one step and each of them is Completed or Skipped. One
// unfinished step is enough to make it InProgress.
TEST(RollUpTaskStatus, FollowsTheSteps) {
  struct Case {
    std::vector<S> steps;
    TaskStatus expected;
  };
  // Two Pending steps give InProgress, not Pending, which is kept for a task without steps.
  // Skipped counts as done, so two Skipped steps give Completed, and TaskStatus::Skipped is not a
  // result in any case here.
  const Case cases[] = {
      {{}, TaskStatus::Pending},
      {{S::Pending, S::Pending}, TaskStatus::InProgress},
      {{S::Completed, S::InProgress}, TaskStatus::InProgress},
      {{S::Skipped, S::Pending, S::Completed}, TaskStatus::InProgress},
      {{S::Skipped, S::Skipped}, TaskStatus::Completed},
      {{S::Completed, S::Skipped}, TaskStatus::Completed},
      {{S::Completed}, TaskStatus::Completed},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps;
    for (S status : c.steps) {
      Step step;
      step.status = status;
      steps.push_back(step);
    }
    EXPECT_EQ(roll_up_task_status(steps), c.expected) << steps.size();
  }
}

TEST_F(StepCommandsTest, AddStepDefaultsAndRollsUp) {
  seed({fixed_task("t1", "a")});
  const std::string answer = call("add_step", R"({"taskId": "t1", "content": "做饭", "status": "Completed"})");
  ASSERT_THAT(answer, ::testing::StartsWith("ok "));
  const Task after = task();
  ASSERT_EQ(after.steps.size(), 1u);
  // The answer must be the stored step in the same JSON form the writer produces, so the caller
  // receives exactly what was kept, generated id and stamps included.
  std::string written;
  write_step(written, after.steps[0]);
  EXPECT_EQ(answer, "ok " + written);
  EXPECT_EQ(after.steps[0].content, "做饭");
  // Neither time was passed, so both come from the fixed defaults.
  EXPECT_EQ(after.steps[0].start_time, "2025-01-01T09:00");
  EXPECT_EQ(after.steps[0].end_time, "2025-01-01T18:00");
  EXPECT_EQ(after.steps[0].description, "");
  EXPECT_EQ(after.steps[0].notification_enabled, std::nullopt);
  EXPECT_EQ(after.status, TaskStatus::Completed);
  EXPECT_LE(after.steps[0].created_at, after.updated_at);

  // A null status falls back to Pending, but an empty startTime is a given value and stays empty
  // instead of becoming 09:00. The steps are now Completed and Pending, which takes the task from
  // Completed back to InProgress.
  ASSERT_THAT(call("add_step", R"({"taskId": "t1", "content": "b", "status": null, "startTime": ""})"),
              ::testing::StartsWith("ok "));
  EXPECT_EQ(task().steps[1].status, S::Pending);
  EXPECT_EQ(task().steps[1].start_time, "");
  EXPECT_EQ(task().status, TaskStatus::InProgress);
  EXPECT_EQ(tasks_file(), write_task_list_pretty({task()}));
  EXPECT_EQ(call("add_step", R"({"taskId": "t2", "content": "c"})"), "err \"Task not found\"");
}

TEST_F(StepCommandsTest, TaskIsLookedUpBeforeTheStep) {
  // Two tasks share the id t1 to show that the search stops at the first one, even when the wanted
  // step is only in the second.
  seed({fixed_task("t1", "a", {S::Pending}), fixed_task("t1", "second", {S::Pending, S::Pending})});
  struct Case {
    const char* name;
    const char* args;
    const char* answer;
  };
  // The first case has both ids unknown and gets the task error, which proves the order of the
  // lookups. "S1" does not match s1, so ids are compared with case, and an empty step id is simply
  // one that is not found.
  const Case cases[] = {
      {"update_step_status", R"({"taskId": "t9", "stepId": "s9", "status": "Completed"})", "err \"Task not found\""},
      {"update_step_status", R"({"taskId": "t1", "stepId": "s9", "status": "Completed"})", "err \"Step not found\""},
      // s2 exists only in the second task of the same id.
      {"update_step_content", R"({"taskId": "t1", "stepId": "s2", "content": "x"})", "err \"Step not found\""},
      {"update_step_description", R"({"taskId": "t1", "stepId": "S1", "description": "x"})", "err \"Step not found\""},
      {"update_step_time", R"({"taskId": "t9", "stepId": "s1", "startTime": "a", "endTime": "b"})",
       "err \"Task not found\""},
      {"update_step_notification", R"({"taskId": "t1", "stepId": "", "notificationEnabled": true})",
       "err \"Step not found\""},
      {"delete_step", R"({"taskId": "t9", "stepId": "s1"})", "err \"Task not found\""},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args), c.answer) << c.name << " " << c.args;
  // A failed lookup returns before the save, so no file appears.
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "tasks.json"));
}

TEST_F(StepCommandsTest, SingleStepChangesTouchOnlyTheirFields) {
  Task seeded = fixed_task("t1", "a", {S::Pending, S::Completed});
  // Skipped disagrees with the steps: a roll-up of Pending and Completed would give InProgress. A
  // command that recomputed by mistake would therefore be noticed.
  seeded.status = TaskStatus::Skipped;
  seed({seeded});
  // The start "b" sorts after the end "a" and neither is a date; both are stored as given, without
  // a check of format or order.
  EXPECT_EQ(call("update_step_time", R"({"taskId": "t1", "stepId": "s2", "startTime": "b", "endTime": "a"})"),
            "ok null");
  EXPECT_EQ(call("update_step_description", R"({"taskId": "t1", "stepId": "s2", "description": "d"})"), "ok null");
  EXPECT_EQ(call("update_step_notification", R"({"taskId": "t1", "stepId": "s2", "notificationEnabled": true})"),
            "ok null");
  Task after = task();
  EXPECT_EQ(after.status, TaskStatus::Skipped) << "only the roll-up commands recompute";
  EXPECT_EQ(after.steps[1].start_time, "b");
  EXPECT_EQ(after.steps[1].end_time, "a");
  EXPECT_EQ(after.steps[1].description, "d");
  EXPECT_EQ(after.steps[1].notification_enabled, true);
  EXPECT_GT(after.updated_at, seeded.updated_at);

  // Leaving the argument out clears the earlier true to no value; it does not mean "keep the
  // current setting".
  EXPECT_EQ(call("update_step_notification", R"({"taskId": "t1", "stepId": "s2"})"), "ok null");
  EXPECT_EQ(task().steps[1].notification_enabled, std::nullopt);
  EXPECT_EQ(tasks_file(), write_task_list_pretty({task()}));
}

TEST_F(StepCommandsTest, DeleteStepRemovesAllMatchesAndRecomputesEvenWithoutOne) {
  Task seeded = fixed_task("t1", "a", {S::Completed, S::Pending, S::Pending});
  // Renaming the third step gives two steps the id s2, so one delete has two matches.
  seeded.steps[2].id = "s2";
  seeded.status = TaskStatus::Skipped;
  seed({seeded});
  // No step matches, yet the command succeeds, replaces the Skipped set by hand with InProgress,
  // stamps the task and saves.
  EXPECT_EQ(call("delete_step", R"({"taskId": "t1", "stepId": "nothing"})"), "ok null");
  EXPECT_EQ(task().status, TaskStatus::InProgress);
  EXPECT_GT(task().updated_at, seeded.updated_at);
  EXPECT_EQ(tasks_file(), write_task_list_pretty({task()}));

  // Both s2 steps go, leaving the Completed s1, so the task becomes Completed. Deleting that one
  // too leaves no steps, and the status falls to Pending.
  EXPECT_EQ(call("delete_step", R"({"taskId": "t1", "stepId": "s2"})"), "ok null");
  ASSERT_EQ(task().steps.size(), 1u);
  EXPECT_EQ(task().status, TaskStatus::Completed);
  EXPECT_EQ(call("delete_step", R"({"taskId": "t1", "stepId": "s1"})"), "ok null");
  EXPECT_EQ(task().status, TaskStatus::Pending);
}

TEST_F(StepCommandsTest, UpdateAllStepsStatusPrintsItsLines) {
  // The quotes, the tab, the zero-width space and the backslash in the step id below each need
  // escaping in the console lines.
  Task seeded = fixed_task("t1", "say \"hi\"\tnow\u200b", {S::Pending, S::Completed});
  seeded.steps[1].id = "id\\2";
  seed({seeded, fixed_task("empty", "无步骤")});
  ConsoleRecorder console;
  EXPECT_EQ(call("update_all_steps_status", R"({"taskId": "t1", "status": "Skipped"})"), "ok null");
  EXPECT_EQ(call("update_all_steps_status", R"({"taskId": "empty", "status": "InProgress"})"), "ok null");
  EXPECT_EQ(call("update_all_steps_status", R"({"taskId": "gone", "status": "Completed"})"),
            "err \"Task not found: gone\"");
  EXPECT_EQ(console.take_out(), (std::vector<std::string>{
                                    "update_all_steps_status: task_id=t1, status=Skipped",
                                    "Found task: \"say \\\"hi\\\"\\tnow\\u{200b}\", steps count: 2",
                                    "Updating step \"s1\" status to Skipped",
                                    "Updating step \"id\\\\2\" status to Skipped",
                                    "save_tasks completed",
                                    "update_all_steps_status: task_id=empty, status=InProgress",
                                    "Found task: \"无步骤\", steps count: 0",
                                    "save_tasks completed",
                                    "update_all_steps_status: task_id=gone, status=Completed",
                                    "Task not found: gone",
                                }));
  // Two Skipped steps roll up to Completed. The task without steps stays Pending although
  // InProgress was asked for, because the status goes to the steps and the task's own is derived
  // from them.
  EXPECT_EQ(task(0).status, TaskStatus::Completed);
  EXPECT_EQ(task(0).steps[0].status, S::Skipped);
  EXPECT_EQ(task(1).status, TaskStatus::Pending);
}

TEST_F(StepCommandsTest, FailedSaveKeepsTheStepChange) {
  seed({fixed_task("t1", "a", {S::Pending})});
  // Without its folder the file cannot be written, so each save from here on fails.
  std::filesystem::remove_all(data_dir());
  ConsoleRecorder console;
  EXPECT_EQ(call("update_all_steps_status", R"({"taskId": "t1", "status": "Completed"})"),
            "err \"No such file or directory (os error 2)\"");
  EXPECT_THAT(console.take_out(), ::testing::Not(::testing::Contains("save_tasks completed")));
  EXPECT_THAT(call("add_step", R"({"taskId": "t1", "content": "b"})"), ::testing::StartsWith("err "));
  // Both commands answered with an error, but neither was rolled back: the first step is
  // Completed, the new one is Pending, and together they give InProgress.
  EXPECT_EQ(task().steps.size(), 2u);
  EXPECT_EQ(task().steps[0].status, S::Completed);
  EXPECT_EQ(task().status, TaskStatus::InProgress);
}

}  // namespace
}  // namespace pindle::testing
