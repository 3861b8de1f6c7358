// Command selection, the command set, the host commands and the no-windows shell's answers.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "command_fixture.h"
#include "commands/command_shape.h"
#include "commands/command_table.h"
#include "support/console_recorder.h"

namespace pindle::testing {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DispatcherTest : public CommandTest {};

TEST_F(DispatcherTest, TableHoldsEveryCommandOnce) {
  const std::set<std::string_view> expected = {"get_tasks",
                                               "create_task",
                                               "delete_task",
                                               "update_task_title",
                                               "update_task_time",
                                               "update_task_description",
                                               "update_task_status",
                                               "update_task_notification",
                                               "get_task_status",
                                               "add_step",
                                               "update_step_status",
                                               "update_all_steps_status",
                                               "delete_step",
                                               "update_step_content",
                                               "update_step_description",
                                               "update_step_time",
                                               "update_step_notification",
                                               "get_ideas",
                                               "create_idea",
                                               "update_idea_title",
                                               "update_idea_content",
                                               "update_idea_status",
                                               "update_idea_tags",
                                               "delete_idea",
                                               "save_attachment",
                                               "delete_attachment",
                                               "update_idea_attachments",
                                               "load_app_settings",
                                               "save_app_settings",
                                               "perform_backup_check",
                                               "get_backup_status",
                                               "restore_from_latest_backup",
                                               "get_recovery_status",
                                               "save_tasks_as_markdown",
                                               "save_task_as_markdown",
                                               "move_window",
                                               "get_screen_size",
                                               "show_panel",
                                               "hide_panel",
                                               "panel_refresh",
                                               "save_panel_position_cmd",
                                               "get_floatball_position",
                                               "is_contextmenu_visible",
                                               "hide_contextmenu",
                                               "show_contextmenu",
                                               "show_notification",
                                               "hide_notification",
                                               "is_notification_visible",
                                               "snooze_notification",
                                               "exit_app",
                                               "get_app_version"};
  // A multiset keeps repeats. Two entries named get_tasks would leave the set below equal to the
  // expected one, but would make this count one larger.
  std::multiset<std::string_view> names;
  for (const CommandEntry& entry : all_command_entries()) names.insert(entry.name);
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()), expected);
  EXPECT_EQ(names.size(), expected.size()) << "a name is listed twice";
  // Each command really runs here, with an empty argument object. One that needs arguments may
  // answer "err", which still proves that the dispatcher knows its name; only "unhandled" fails.
  // Running exit_app is harmless to the test process, as the no-windows shell just keeps the
  // requested exit code.
  for (std::string_view name : expected) EXPECT_NE(call(name, "{}"), "unhandled") << name;
}

// The pages' command map is printed from what each handler states when asked; asked so, a handler
// decodes nothing and runs nothing, even given arguments it would take.
TEST_F(DispatcherTest, EveryHandlerStatesItsShapeAndRunsNothingWhenAsked) {
  // Gives delete_task something to delete: its id matches the taskId sent below, so a handler that
  // ran would shrink the list.
  state.tasks.lock()->push_back(fixed_task("t1", "a"));
  // Must exist before the handlers are called, so that a line printed by one that ran is caught
  // and fails the check after the loop.
  ConsoleRecorder console;
  CommandContext context{state, *shell};
  std::map<std::string_view, CommandShape> shapes;
  for (const CommandEntry& entry : all_command_entries()) {
    // Made anew in each round, so that a shape stated by one handler can't pass for the answer of
    // the next.
    CommandShape shape;
    // The arguments fit real commands on purpose: taskId names the stored task and path names a
    // file to write. A handler that went on to decode and run would leave a trace that the checks
    // after the loop can find.
    CommandRequest request{std::string(entry.name), JsonValue::parse(R"({"taskId": "t1", "path": "out.md"})"), "panel"};
    // Setting this pointer is what turns the request into a question about the shape; without it
    // the handler would carry out the command.
    request.shape = &shape;
    // Calls the handler straight from its table entry rather than through dispatch_command, so the
    // answer surely comes from the entry being checked.
    const CommandAnswer answer = entry.handler(context, request);
    EXPECT_TRUE(shape.stated) << entry.name;
    EXPECT_EQ(answer.json, "") << entry.name;
    shapes[entry.name] = shape;
  }
  EXPECT_EQ(state.tasks.lock()->size(), 1u) << "delete_task ran";
  // An exit that was requested would hold a value, even for code 0, so an empty optional is the
  // only proof that none was.
  EXPECT_EQ(no_windows.requested_exit(), std::nullopt) << "exit_app ran";
  // The folder itself has to exist for this check, as is_empty throws on a missing path; SetUp has
  // made it.
  EXPECT_TRUE(std::filesystem::is_empty(data_dir())) << "a command wrote a file";
  EXPECT_FALSE(std::filesystem::exists(work_dir() / "out.md"));
  EXPECT_EQ(console.take_out(), Lines{});

  // A type_info can't be copied, so it is bound by reference, and the shapes hold pointers to such
  // objects.
  const auto& optional_text = typeid(std::optional<std::string>);
  // Arguments that may be left out are stated as optionals, so the page's map can tell them from
  // taskId and content, which are required.
  EXPECT_EQ(shapes["add_step"], (CommandShape{true,
                                              {{"taskId", &typeid(std::string)},
                                               {"content", &typeid(std::string)},
                                               {"startTime", &optional_text},
                                               {"endTime", &optional_text},
                                               {"description", &optional_text},
                                               {"status", &typeid(std::optional<StepStatus>)}},
                                              &typeid(Step)}));
  EXPECT_EQ(shapes["show_panel"].arguments.size(), 4u);
  EXPECT_EQ(*shapes["delete_task"].answer, typeid(Status));
  EXPECT_EQ(*shapes["get_screen_size"].answer, typeid(LogicalSize));
  EXPECT_EQ(*shapes["get_tasks"].answer, typeid(CommandAnswer)) << "a list states no type of its own";
}

TEST_F(DispatcherTest, OnlyExactNamesAreHandled) {
  // Near misses of real names: another case, a space or line break at either end, one letter
  // short, a real name with more behind it, and a last letter changed at equal length. The others
  // are unknown names of various lengths, so a lookup that went by length or by prefix alone would
  // be caught.
  for (const char* name : {"Get_tasks", "get_tasks ", "get_task", " get_tasks", "get_tasks\n", "", "abcdefg",
                           "perform_backup_check_cmd_xx", "abcdefghijkl", "abcdefghijklmn", "abcdefghijklmnopqrstuvwxy",
                           "update_task_statuS", "get_tasks_and_more_and_more_x"}) {
    EXPECT_EQ(call(name), "unhandled") << name;
  }
  // The exact name works in the same fixture, so the refusals above come from the names and not
  // from the set-up.
  EXPECT_EQ(call("get_tasks"), "ok []");
}

TEST_F(DispatcherTest, CommandsWithoutArgumentsIgnoreThePayload) {
  state.tasks.lock()->push_back(fixed_task("t1", "a"));
  const std::string answer = call("get_tasks");
  // Only the start is spelled out; the calls below compare the whole text with this first answer,
  // which works because reading the list changes nothing in it.
  EXPECT_THAT(answer, ::testing::StartsWith("ok [{\"id\":\"t1\""));
  EXPECT_EQ(call("get_tasks", "[1]"), answer);
  EXPECT_EQ(call("get_tasks", "null"), answer);
  // An array, null and raw bytes are no argument objects, so a command that tried to decode them
  // would fail instead of giving the same list.
  EXPECT_EQ(call_with_bytes_payload("get_tasks"), answer);
}

TEST_F(DispatcherTest, VersionAndExit) {
  EXPECT_EQ(call("get_app_version"), "ok \"3.1.7\"");
  ConsoleRecorder console;
  EXPECT_EQ(call("exit_app"), "ok null");
  EXPECT_EQ(console.take_out(), Lines{"[Floatball] Exit app requested"});
  // The code 0 is now held by the shell, whereas before the command the optional is empty.
  EXPECT_EQ(no_windows.requested_exit(), 0);
}

TEST_F(DispatcherTest, NoWindowsShellAnswersAsForAbsentWindows) {
  struct Case {
    const char* name;
    const char* args;
    const char* answer;
    Lines out;
    Lines err;
  };
  // Without windows, commands that act on one still answer "ok null", some with a console line,
  // and the visibility questions answer false. Only the two that must return numbers fail, as they
  // have none to give. The snooze cases show that the largest 32-bit value and a negative one are
  // both accepted.
  const Case cases[] = {
      {"move_window",
       R"({"label": "nowhere", "x": 1, "y": 2.5})",
       "ok null",
       {"[Window] move_window: window not found, label=nowhere"},
       {}},
      {"get_screen_size", "{}", "err \"floatball window not found\"", {}, {}},
      {"get_floatball_position",
       "{}",
       "err \"Floatball window not found\"",
       {"[Floatball] get_floatball_position: window not found!"},
       {}},
      {"show_notification",
       R"({"x": 1, "y": 2, "title": "t", "body": "b"})",
       "ok null",
       {},
       {"[Notification] ERROR: notification window not found!"}},
      {"is_contextmenu_visible", "{}", "ok false", {}, {}},
      {"is_notification_visible", "{}", "ok false", {}, {}},
      {"show_panel", R"({"floatballX": 1, "floatballY": 2, "tab": "calendar", "weeks": 2})", "ok null", {}, {}},
      {"panel_refresh", R"({"tab": "tasks", "weeks": 1, "floatballX": 1, "floatballY": 2})", "ok null", {}, {}},
      {"hide_panel", "{}", "ok null", {}, {}},
      {"save_panel_position_cmd", "{}", "ok null", {}, {}},
      {"show_contextmenu", R"({"x": 1, "y": 2})", "ok null", {}, {}},
      {"hide_contextmenu", "{}", "ok null", {}, {}},
      {"hide_notification", "{}", "ok null", {}, {}},
      {"snooze_notification", R"({"minutes": 2147483647})", "ok null", {}, {}},
      {"snooze_notification", R"({"minutes": -5})", "ok null", {}, {}},
  };
  ConsoleRecorder console;
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.name, c.args), c.answer) << c.name;
    // Taking the lines also clears them, so each case is compared with its own output only. Both
    // streams must be taken in every round, or a line would be counted against the next case.
    EXPECT_EQ(console.take_out(), c.out) << c.name;
    EXPECT_EQ(console.take_err(), c.err) << c.name;
  }
  // save_panel_position_cmd answered "ok null" above, yet with no panel there is no position to
  // write.
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "panel_position.json"));
}

// Hands back fixed numbers and keeps what it was given, to see both directions of the float kind.
class RecordingShell : public NoWindowsShell {
 public:
  // Keeps a copy of the label, so the test can compare it after the request that carried it is
  // gone.
  Status move_window(const std::string& label, double x, double y) override {
    moved = {label, x, y};
    return Status::success();
  }
  Result<LogicalSize> get_screen_size() override { return size; }
  Result<LogicalPoint> get_floatball_position() override { return point; }

  std::tuple<std::string, double, double> moved;
  LogicalSize size;
  LogicalPoint point;
};

TEST_F(DispatcherTest, FloatArgumentsAndAnswers) {
  RecordingShell recording;
  // Has to come before the calls, since each one takes whatever shell the pointer names at that
  // moment.
  shell = &recording;
  ASSERT_EQ(call("move_window", R"({"label": "floatball", "x": 100, "y": -0.25})"), "ok null");
  // The whole number 100 arrives as a double. Exact comparison works, as both 100 and -0.25 have
  // exact binary forms.
  EXPECT_EQ(recording.moved, std::make_tuple(std::string("floatball"), 100.0, -0.25));

  struct Case {
    double a, b;
    const char* answer;
  };
  // Whole values keep a ".0", so 1920 is written as 1920.0, and 1280 / 1.5 gets as many digits as
  // it takes to read the same double back. NaN and infinity have no JSON number and become null.
  // Large values take an exponent with its sign, and negative zero keeps its minus.
  const Case cases[] = {
      {1920, 1080, "ok [1920.0,1080.0]"},
      {1280 / 1.5, 0.1, "ok [853.3333333333334,0.1]"},
      {std::nan(""), -HUGE_VAL, "ok [null,null]"},
      {1e21, -0.0, "ok [1e+21,-0.0]"},
  };
  for (const Case& c : cases) {
    // Both types get the same pair, so one expected text shows that sizes and points are written
    // alike, the first member first.
    recording.size = {c.a, c.b};
    recording.point = {c.a, c.b};
    EXPECT_EQ(call("get_screen_size"), c.answer);
    EXPECT_EQ(call("get_floatball_position"), c.answer);
  }
}

}  // namespace
}  // namespace pindle::testing
