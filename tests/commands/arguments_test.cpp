// Argument decoding as the pages meet it: the rejection texts, optional versus required arguments,
// the 32-bit limits and the status object form.
#include <fmt/format.h>

#include <fstream>

#include "command_fixture.h"

namespace pindle::testing {
namespace {

// For rejected calls the answer is the bare error text, which the test encodes itself; for
// accepted calls it is the whole reply with its ok prefix.
struct Request {
  const char* name;
  const char* args;
  const char* answer;
};

// Starts with one task of one step and one idea, so that the ids t1, s1 and i1 in the requests
// exist and a refusal comes from the form of an argument, not from an unknown record.
class ArgumentsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    state.tasks.lock()->push_back(fixed_task("t1", "first", {StepStatus::Pending}));
    state.ideas.lock()->push_back(fixed_idea("i1"));
  }
};

// A missing key, a null and a value of the wrong type each have their own text, which names the
// argument and the command. A list as payload, such as ["t1"], has no keys, so taskId counts as
// missing there. The status object form needs exactly one key: both {} and an object with two keys
// fail, and variant names are compared with case, so completed is unknown.
TEST_F(ArgumentsTest, RejectsEachFormWithTheBridgeText) {
  // The numbers sit just past the limits: 2147483648 is one above the largest i32, -2147483649 one
  // below the smallest, and 256 and -1 are next to the u8 range. Those are invalid values, while
  // 3.0 is an invalid type, although it is whole. Past 64 bits the text shows the double nearest
  // to the number, so -99999999999999999999 comes back as -100000000000000000000.
  // 18446744073709551616 is 2 to the power of 64, which a double holds exactly, and 1e+21 is
  // written out as an integer.
  const Request rejected[] = {
      {"delete_task", R"({})",
       "invalid args `taskId` for command `delete_task`: command delete_task missing required key taskId"},
      {"delete_task", R"(["t1"])",
       "invalid args `taskId` for command `delete_task`: command delete_task missing required key taskId"},
      {"delete_task", R"({"taskId": null})",
       "invalid args `taskId` for command `delete_task`: invalid type: null, expected a string"},
      {"delete_task", R"({"taskId": 5})",
       "invalid args `taskId` for command `delete_task`: invalid type: integer `5`, expected a string"},
      {"update_task_time", R"({"taskId": "t1", "startTime": null, "endTime": "b"})",
       "invalid args `startTime` for command `update_task_time`: invalid type: null, expected a string"},
      // Only the first failing argument in table order is reported.
      {"update_step_status", R"({"stepId": "s1", "status": "bad"})",
       "invalid args `taskId` for command `update_step_status`: command update_step_status missing required key "
       "taskId"},
      {"show_panel", R"({"floatballX": 0, "floatballY": 0, "tab": "tasks", "weeks": 2147483648})",
       "invalid args `weeks` for command `show_panel`: invalid value: integer `2147483648`, expected i32"},
      {"show_panel", R"({"floatballX": -2147483649, "floatballY": 0, "tab": "tasks", "weeks": 1})",
       "invalid args `floatballX` for command `show_panel`: invalid value: integer `-2147483649`, expected i32"},
      {"show_panel", R"({"floatballX": 0, "floatballY": 0, "tab": "tasks", "weeks": 3.0})",
       "invalid args `weeks` for command `show_panel`: invalid type: floating point `3.0`, expected i32"},
      {"move_window", R"({"label": "panel", "x": "1", "y": 2})",
       "invalid args `x` for command `move_window`: invalid type: string \"1\", expected f64"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [1, 256], "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid value: integer `256`, expected u8"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [-1], "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid value: integer `-1`, expected u8"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [1.5], "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid type: floating point `1.5`, expected u8"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": "AAEC", "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid type: string \"AAEC\", expected a sequence"},
      {"update_task_notification", R"({"taskId": "t1", "notificationEnabled": "true"})",
       "invalid args `notificationEnabled` for command `update_task_notification`: invalid type: string \"true\", "
       "expected a boolean"},
      {"update_task_notification", R"({"taskId": "t1", "notificationEnabled": 1})",
       "invalid args `notificationEnabled` for command `update_task_notification`: invalid type: integer `1`, "
       "expected a boolean"},
      {"update_idea_tags", R"({"ideaId": "i1", "tags": ["a", 1]})",
       "invalid args `tags` for command `update_idea_tags`: invalid type: integer `1`, expected a string"},
      {"update_idea_tags", R"({"ideaId": "i1", "tags": null})",
       "invalid args `tags` for command `update_idea_tags`: invalid type: null, expected a sequence"},
      {"update_step_status", R"({"taskId": "t1", "stepId": "s1", "status": "completed"})",
       "invalid args `status` for command `update_step_status`: unknown variant `completed`, expected one of "
       "`Pending`, `InProgress`, `Completed`, `Skipped`"},
      {"update_step_status", R"({"taskId": "t1", "stepId": "s1", "status": 2})",
       "invalid args `status` for command `update_step_status`: invalid type: integer `2`, expected string or map"},
      {"update_task_status", R"({"taskId": "t1", "status": {}})",
       "invalid args `status` for command `update_task_status`: invalid value: map, expected map with a single key"},
      {"update_task_status", R"({"taskId": "t1", "status": {"Completed": null, "Skipped": null}})",
       "invalid args `status` for command `update_task_status`: invalid value: map, expected map with a single key"},
      {"update_idea_status", R"({"ideaId": "i1", "status": "InProgress"})",
       "invalid args `status` for command `update_idea_status`: unknown variant `InProgress`, expected one of "
       "`Pending`, `Archived`, `Implemented`"},
      {"save_app_settings", R"({"settings": null})",
       "invalid args `settings` for command `save_app_settings`: invalid type: null, expected struct AppSettings"},
      {"save_app_settings", R"({})",
       "invalid args `settings` for command `save_app_settings`: command save_app_settings missing required key "
       "settings"},
      // Integers beyond 64 bits, which the reader holds as doubles, are still integers out of range.
      {"show_panel", R"({"floatballX": 0, "floatballY": 0, "tab": "tasks", "weeks": 18446744073709551616})",
       "invalid args `weeks` for command `show_panel`: invalid value: integer `18446744073709551616`, expected i32"},
      {"show_panel", R"({"floatballX": -99999999999999999999, "floatballY": 0, "tab": "tasks", "weeks": 1})",
       "invalid args `floatballX` for command `show_panel`: invalid value: integer `-100000000000000000000`, "
       "expected i32"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [100000000000000000000], "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid value: integer `100000000000000000000`, "
       "expected u8"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [1e+21], "fileName": "a.txt"})",
       "invalid args `fileData` for command `save_attachment`: invalid value: integer `1000000000000000000000`, "
       "expected u8"},
      {"update_idea_tags", R"({"ideaId": "i1", "tags": [18446744073709551616]})",
       "invalid args `tags` for command `update_idea_tags`: invalid type: integer `18446744073709551616`, expected a "
       "string"},
      {"save_app_settings", R"({"settings": {"calendar_weeks": 18446744073709551616}})",
       "invalid args `settings` for command `save_app_settings`: invalid value: integer `18446744073709551616`, "
       "expected i32"},
  };
  // Read once before the loop and compared once after it, so a save by any of the calls would
  // show.
  const std::string file_before = tasks_file();
  for (const Request& r : rejected) {
    std::string expected = "err ";
    // The reply carries the error as a JSON string, so quotes inside a text, as in string "1",
    // must be escaped before the comparison.
    append_json_string(expected, r.answer);
    EXPECT_EQ(call(r.name, r.args), expected) << r.name << " " << r.args;
  }
  EXPECT_EQ(tasks_file(), file_before) << "a rejected call never reaches its body";
  // Several rows address t1 with a bad status, so the list in memory is checked as well as the
  // file.
  EXPECT_EQ(state.tasks.lock()->front().status, TaskStatus::Pending);
}

// The system would read a path only up to its NUL byte, and so touch another file.
TEST_F(ArgumentsTest, FileNamesAndPathsWithANulByteAreRefused) {
  // This is the name that is left when a path below is cut at its NUL byte, so a write or a delete
  // that went through would hit this file.
  std::ofstream(work_dir() / "victim.txt") << "kept";
  const std::string nul = "victim.txt\\u0000.md";
  // The other arguments in each row are well formed, so key is the one that must be blamed. One
  // bad entry is enough to refuse a whole attachments list, and dataType falls under the same rule
  // although it is not a path by itself.
  const struct {
    const char* name;
    std::string args;
    const char* key;
  } cases[] = {
      {"save_tasks_as_markdown", R"({"path": ")" + nul + R"("})", "path"},
      {"save_task_as_markdown", R"({"path": ")" + nul + R"(", "taskId": "t1"})", "path"},
      {"save_attachment", R"({"ideaId": "i1", "fileData": [1], "fileName": ")" + nul + R"("})", "fileName"},
      {"delete_attachment", R"({"ideaId": "i1", "attachmentPath": ")" + nul + R"("})", "attachmentPath"},
      {"update_idea_attachments", R"({"ideaId": "i1", "attachments": ["a", ")" + nul + R"("]})", "attachments"},
      {"restore_from_latest_backup", R"({"dataType": "tasks\u0000"})", "dataType"},
  };
  for (const auto& c : cases) {
    const std::string answer = call(c.name, c.args);
    // Just the two ends of the message are compared; the rejected value itself is quoted between
    // them.
    EXPECT_TRUE(answer.starts_with(
        fmt::format("err \"invalid args `{}` for command `{}`: invalid value: string ", c.key, c.name)))
        << answer;
    EXPECT_TRUE(answer.ends_with(", expected a file name or path without NUL bytes\"")) << answer;
  }
  EXPECT_EQ(read_file(work_dir() / "victim.txt"), "kept");
  std::vector<std::string> work_entries;
  for (const auto& entry : std::filesystem::directory_iterator(work_dir()))
    work_entries.push_back(entry.path().filename());
  // An exact list, so it also rules out an attachments folder, which the body of save_attachment
  // makes even when it then fails to find the idea.
  EXPECT_EQ(work_entries, std::vector<std::string>{"victim.txt"});
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "ideas.json")) << "no body ran";
}

// A bytes payload has no keys to look up, so a command that needs a page argument fails with a
// text of its own. Commands that take none never look at the payload.
TEST_F(ArgumentsTest, BytesPayloadFailsEveryPageArgumentButNotCommandsWithout) {
  EXPECT_EQ(call_with_bytes_payload("get_task_status"),
            "err \"invalid args `taskId` for command `get_task_status`: command get_task_status expected a value for "
            "key taskId but the IPC call used a bytes payload\"");
  EXPECT_EQ(call_with_bytes_payload("get_app_version"), "ok \"3.1.7\"");
  // The list [1, 2] is just as meaningless to get_ideas as the bytes, so both calls must give the
  // same answer.
  EXPECT_EQ(call_with_bytes_payload("get_ideas"), call("get_ideas", "[1, 2]"));
}

// The rows run in order on the same state, and the two get_task_status rows read what the row
// before them did: first the status set through the object form, then Completed, which the task
// takes on when its single step is completed. Reordering them changes the answers.
TEST_F(ArgumentsTest, AcceptsTheEdgeForms) {
  // Both ends of the i32 range are accepted, from -2147483648 to 2147483647. Keys that the command
  // does not know, here state and app, are ignored.
  const Request accepted[] = {
      {"show_panel", R"({"floatballX": -2147483648, "floatballY": 2147483647, "tab": "tasks", "weeks": 3})", "ok null"},
      {"update_task_status", R"({"taskId": "t1", "status": {"Skipped": null}})", "ok null"},
      {"get_task_status", R"({"taskId": "t1"})", "ok \"Skipped\""},
      {"update_step_status", R"({"taskId": "t1", "stepId": "s1", "status": "Completed", "state": 1, "app": 2})",
       "ok null"},
      {"get_task_status", R"({"taskId": "t1"})", "ok \"Completed\""},
      {"update_idea_status", R"({"ideaId": "i1", "status": {"Archived": null}})", "ok null"},
  };
  for (const Request& r : accepted) EXPECT_EQ(call(r.name, r.args), r.answer) << r.name << " " << r.args;
  // The reply is a plain ok null, so the stored status is what shows that the object form was
  // understood.
  EXPECT_EQ(state.ideas.lock()->front().status, IdeaStatus::Archived);
}

// Unset is a state of its own beside true and false. An absent argument does not mean leave as it
// is: it clears the stored value, just as null does.
TEST_F(ArgumentsTest, OptionalArgumentsAbsentOrNullAreUnset) {
  struct Case {
    const char* args = nullptr;
    std::optional<bool> stored;
  };
  // The order matters: each row that expects an unset value follows one that stored true or false,
  // so a call that left the old value in place would fail.
  const Case cases[] = {
      {R"({"taskId": "t1", "notificationEnabled": true})", true},
      {R"({"taskId": "t1"})", std::nullopt},
      {R"({"taskId": "t1", "notificationEnabled": false})", false},
      {R"({"taskId": "t1", "notificationEnabled": null})", std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call("update_task_notification", c.args), "ok null") << c.args;
    EXPECT_EQ(state.tasks.lock()->front().notification_enabled, c.stored) << c.args;
  }
}

}  // namespace
}  // namespace pindle::testing
