// Commands that arrive while the start-up load is still reading a large list: each waits for it,
// so none answers from, or saves, a list that is not all there yet, and a damaged file is still kept.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <regex>

#include "command_fixture.h"
#include "records/json_writer.h"
#include "support/console_recorder.h"

namespace pindle::testing {
namespace {

using S = StepStatus;

// Large enough that the load takes far longer than starting it and handing over the first command.
constexpr int kTasks = 3000;

class StartupLoadTest : public CommandTest {
 protected:
  static std::string large_list_text() {
    std::vector<Task> tasks;
    tasks.reserve(kTasks);
    for (int n = 0; n < kTasks; ++n) {
      tasks.push_back(fixed_task("t" + std::to_string(n), "任务 " + std::to_string(n),
                                 {S::Pending, S::Pending, S::Completed, S::Pending, S::Skipped}));
    }
    return write_task_list_pretty(tasks);
  }

  // Starts the load and hands it `name` at once, as a page that calls during start-up would.
  std::string call_at_start(std::string_view name, std::string_view args_json) {
    const auto started = start_loading_app_state(data_dir());
    CommandContext context{*started, no_windows};
    const auto answer =
        dispatch_command(context, CommandRequest{std::string(name), JsonValue::parse(args_json), "panel"});
    loaded_ = started->tasks.lock()->size();
    if (!answer) return "unhandled";
    return (answer->resolved ? "ok " : "err ") + answer_text(*answer);
  }

  std::vector<std::string> damaged_copies() const {
    std::vector<std::string> names;
    const std::regex pattern(R"(tasks\.json\.damaged-\d{8}-\d{6})");
    for (const auto& entry : std::filesystem::directory_iterator(data_dir())) {
      if (std::regex_match(entry.path().filename().string(), pattern)) names.push_back(entry.path().filename());
    }
    return names;
  }

  std::size_t loaded_ = 0;
};

TEST_F(StartupLoadTest, ACommandAtTheStartSeesAndKeepsTheWholeList) {
  const std::string text = large_list_text();
  std::ofstream(data_dir() / "tasks.json", std::ios::binary) << text;

  const std::string answer = call_at_start("get_tasks", "{}");
  ASSERT_THAT(answer, ::testing::StartsWith("ok ["));
  EXPECT_EQ(JsonValue::parse(answer.substr(3)).size(), static_cast<std::size_t>(kTasks));

  const std::string last = "t" + std::to_string(kTasks - 1);
  EXPECT_EQ(
      call_at_start("update_step_status", R"({"taskId": ")" + last + R"(", "stepId": "s1", "status": "Completed"})"),
      "ok null");
  EXPECT_EQ(loaded_, static_cast<std::size_t>(kTasks));
  auto saved = read_task_list(tasks_file());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved.value().size(), static_cast<std::size_t>(kTasks));
  EXPECT_EQ(saved.value().back().steps.at(0).status, S::Completed);
  EXPECT_EQ(saved.value().front().steps.at(0).status, S::Pending);
}

// The load has to note the file as damaged before the first save replaces it.
TEST_F(StartupLoadTest, ADamagedListIsKeptAsideByTheFirstSaveAtTheStart) {
  std::string damaged = large_list_text();
  damaged.resize(damaged.size() - 40);
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* command;
    const char* args;
    std::size_t tasks_after;
  } cases[] = {
      {"a new task", [] {}, "create_task", R"({"title": "新"})", 1},
      {"a restore",
       [&] {
         std::filesystem::create_directories(data_dir() / "backups");
         std::ofstream(data_dir() / "backups" / "tasks_2025-06-30_142501.json", std::ios::binary)
             << write_task_list_pretty({fixed_task("b1", "备份"), fixed_task("b2", "备份")});
       },
       "restore_from_latest_backup", R"({"dataType": "tasks"})", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(data_dir())) std::filesystem::remove_all(entry);
    std::ofstream(data_dir() / "tasks.json", std::ios::binary) << damaged;
    c.arrange();

    ConsoleRecorder console;
    const std::string answer = call_at_start(c.command, c.args);
    const std::vector<std::string> log = console.take_err();
    EXPECT_THAT(answer, ::testing::StartsWith("ok "));
    const auto copies = damaged_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(data_dir() / copies[0]), damaged);
    EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr(copies[0])));
    EXPECT_EQ(loaded_, c.tasks_after);
    auto saved = read_task_list(tasks_file());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().size(), c.tasks_after);
  }
}

}  // namespace
}  // namespace pindle::testing
