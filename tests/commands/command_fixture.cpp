/*
 * Turns a command name and its arguments into a request, dispatches it against the fixture's state
 * and shell, and flattens the answer into one string that a test can compare whole. Both call
 * helpers end in run, which builds a new context each time, so a shell put into the fixture counts
 * from the next call on. The record builders touch no state; a test stores their results itself.
 */
#include "command_fixture.h"

namespace pindle::testing {

void CommandTest::SetUp() {
  DataFolderTest::SetUp();
  // Saves need this folder: once a test removes it, create_idea answers with an os error.
  make_data_dir();
}

std::string CommandTest::run(const CommandRequest& request) {
  CommandContext context{state, *shell};
  const auto answer = dispatch_command(context, request);
  // No answer at all means that no command took the name, which differs from a command that ran
  // and failed.
  if (!answer) return "unhandled";
  return (answer->resolved ? "ok " : "err ") + answer_text(*answer);
}

std::string CommandTest::call(std::string_view name, std::string_view args_json) {
  return run(CommandRequest{std::string(name), JsonValue::parse(args_json), "panel"});
}

std::string CommandTest::call_with_bytes_payload(std::string_view name) {
  return run(CommandRequest{std::string(name), std::vector<std::uint8_t>{1, 2, 3}, "panel"});
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a record's id, then its title, as in its JSON
Task CommandTest::fixed_task(const std::string& id, const std::string& title,
                             const std::vector<StepStatus>& step_statuses) {
  Task task;
  task.id = id;
  task.title = title;
  task.created_at = UtcTime{1'700'000'000, 0};
  task.updated_at = task.created_at;
  task.start_time = default_start_time();
  task.end_time = default_end_time();
  int n = 0;
  for (StepStatus status : step_statuses) {
    Step step;
    // The counter goes up before its first use, so two statuses give steps s1 and s2.
    step.id = "s" + std::to_string(++n);
    step.content = "step " + std::to_string(n);
    step.status = status;
    step.created_at = task.created_at;
    step.start_time = default_start_time();
    step.end_time = default_end_time();
    task.steps.push_back(step);
  }
  return task;
}

Idea CommandTest::fixed_idea(const std::string& id, std::vector<std::string> attachments) {
  Idea idea;
  idea.id = id;
  idea.content = "content";
  idea.attachments = std::move(attachments);
  idea.created_at = UtcTime{1'700'000'000, 0};
  idea.updated_at = idea.created_at;
  return idea;
}

}  // namespace pindle::testing
