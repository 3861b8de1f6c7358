/*
 * Pins the JSON form of tasks and their steps in both directions, down to exact bytes and error
 * texts. sample_tasks() and sample_pretty describe the same two tasks, one as records and one as
 * text, so the writer is checked against the text and the reader is checked by writing its result
 * again. Rejected and accepted single tasks run as tables through expect_reads, with TIMES and
 * STEP supplying the repeated parts. The last tests cover status values that arrive as a parsed
 * JsonValue, where steps and tasks have separate readers but share names and messages.
 */
#include "records/task.h"

#include <gtest/gtest.h>

#include "records/json_writer.h"

namespace pindle {
namespace {

// Takes the parsed value without checking for failure, so pass only valid RFC 3339 text with an
// offset.
UtcTime at(std::string_view text) { return parse_rfc3339(text).value(); }

// The two tasks together cover every state of notification_enabled (false, unset, true), filled
// and empty step lists, and time stamps with no, one, two and seven fraction digits. Any change
// here needs the same change in sample_pretty.
std::vector<Task> sample_tasks() {
  Step step{
      "s1", "a \"b\"\n", StepStatus::Completed, at("2025-03-01T08:00:00.5Z"), default_start_time(), default_end_time(),
      "",   false};
  Task first{"t1",
             "写周报",
             {step},
             TaskStatus::InProgress,
             at("2025-03-01T08:00:00Z"),
             at("2025-03-01T08:00:00.1234567Z"),
             "2025-03-01T09:00",
             "2025-03-01T18:00",
             std::string("tab\there \x01 / \x7f"),
             std::nullopt};
  Task second{"t2", "", {},  TaskStatus::Skipped, at("2025-03-02T00:00:00Z"), at("2025-03-02T00:00:00.25Z"), "",
              "",   "", true};
  return {first, second};
}

constexpr std::string_view sample_pretty = R"([
  {
    "id": "t1",
    "title": "写周报",
    "steps": [
      {
        "id": "s1",
        "content": "a \"b\"\n",
        "status": "Completed",
        "created_at": "2025-03-01T08:00:00.500Z",
        "start_time": "2025-01-01T09:00",
        "end_time": "2025-01-01T18:00",
        "description": "",
        "notification_enabled": false
      }
    ],
    "status": "InProgress",
    "created_at": "2025-03-01T08:00:00Z",
    "updated_at": "2025-03-01T08:00:00.123456700Z",
    "start_time": "2025-03-01T09:00",
    "end_time": "2025-03-01T18:00",
    "description": "tab\there \u0001 / )"
                                           "\x7f"
                                           R"(",
    "notification_enabled": null
  },
  {
    "id": "t2",
    "title": "",
    "steps": [],
    "status": "Skipped",
    "created_at": "2025-03-02T00:00:00Z",
    "updated_at": "2025-03-02T00:00:00.250Z",
    "start_time": "",
    "end_time": "",
    "description": "",
    "notification_enabled": true
  }
])";

// An empty list has to stay [] without a line break.
TEST(TaskWriter, PrettyListIsByteExact) {
  EXPECT_EQ(write_task_list_pretty(sample_tasks()), sample_pretty);
  EXPECT_EQ(write_task_list_pretty({}), "[]");
}

TEST(TaskWriter, CompactFormHasNoWhiteSpace) {
  std::string out;
  write_task(out, sample_tasks()[1]);
  EXPECT_EQ(out, R"({"id":"t2","title":"","steps":[],"status":"Skipped","created_at":"2025-03-02T00:00:00Z",)"
                 R"("updated_at":"2025-03-02T00:00:00.250Z","start_time":"","end_time":"","description":"",)"
                 R"("notification_enabled":true})");
  EXPECT_EQ(write_task_list({}), "[]");
  std::string status;
  write_status(status, TaskStatus::InProgress);
  EXPECT_EQ(status, "\"InProgress\"");
}

// The comparison goes through the compact form, so it covers every field that gets written,
// including the fraction digits of the time stamps.
TEST(TaskReader, PrettyTextReadsBackEqual) {
  const auto tasks = read_task_list(sample_pretty);
  ASSERT_TRUE(tasks.ok()) << tasks.error();
  EXPECT_EQ(write_task_list(tasks.value()), write_task_list(sample_tasks()));
}

// The counts 3 and 5 are not powers of two, so a vector that grew by doubling and was left
// untrimmed would show capacities of 4 and 8. The check covers the task list and the step list
// inside each task.
TEST(TaskReader, ListsKeepNoSpareSlots) {
  std::vector<Task> tasks(3, sample_tasks().front());
  for (auto& task : tasks) task.steps.resize(5, task.steps.front());
  const auto read = read_task_list(write_task_list_pretty(tasks));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().capacity(), 3u);
  for (const auto& task : read.value()) EXPECT_EQ(task.steps.capacity(), 5u);
}

// Only the task's status may be absent, in which case it is Pending; a step without one is an
// error, as ByKeyCases shows. Missing times take fixed texts that do not depend on created_at. For
// notification_enabled, null in the step and no key at all in the task both give nullopt.
TEST(TaskReader, MissingOptionalKeysTakeTheirValues) {
  const auto task = read_task(R"({"id":"x","title":"t","steps":[{"id":"s","content":"c","status":"Pending",
      "created_at":"2025-01-01T00:00:00Z","notification_enabled":null}],
      "created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z"})");
  ASSERT_TRUE(task.ok()) << task.error();
  EXPECT_EQ(task.value().status, TaskStatus::Pending);
  EXPECT_EQ(task.value().start_time, "2025-01-01T09:00");
  EXPECT_EQ(task.value().end_time, "2025-01-01T18:00");
  EXPECT_EQ(task.value().description, "");
  EXPECT_EQ(task.value().notification_enabled, std::nullopt);
  EXPECT_EQ(task.value().steps.at(0).notification_enabled, std::nullopt);
  EXPECT_EQ(task.value().steps.at(0).start_time, "2025-01-01T09:00");
}

// "extra" appears twice with different types and still causes no duplicate error, since that check
// applies to known keys. "Title" differs from "title" only in case and counts as unknown. Reading
// and then writing a task therefore loses such keys.
TEST(TaskReader, UnknownKeysAreSkippedAndDropped) {
  const auto task = read_task(R"({"id":"x","Title":"t","extra":{"a":[1,2]},"extra":null,"title":"ok","steps":[],
      "created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z"})");
  ASSERT_TRUE(task.ok()) << task.error();
  std::string out;
  write_task(out, task.value());
  EXPECT_EQ(out.find("extra"), std::string::npos);
  EXPECT_EQ(out.find("Title"), std::string::npos);
}

TEST(TaskReader, TimeStampOffsetIsConvertedToUtc) {
  // 10:00 at +08:00 is 02:00 UTC. The second stamp shows the looser spelling the reader accepts: a
  // space in place of the T, and "utc" in place of Z. The six elements reach just as far as
  // updated_at, and the later fields are filled in.
  const auto task = read_task(R"(["x","t",[],"Pending","2025-05-01T10:00:00+08:00","2025-05-01 10:00:00.5utc"])");
  ASSERT_TRUE(task.ok()) << task.error();
  EXPECT_EQ(format_rfc3339(task.value().created_at), "2025-05-01T02:00:00Z");
  EXPECT_EQ(format_rfc3339(task.value().updated_at), "2025-05-01T10:00:00.500Z");
}

// One input for read_task and its outcome. The error has to equal the reader's message completely,
// not just occur in it.
struct ReadCase {
  const char* text;
  const char* error;  // nullptr: reads
};

// Runs each text through read_task. The trace adds the text to any failure, which is needed
// because all cases fail at the same few lines. A text that reads although an error was expected
// ends the function, so the cases after it are not run.
void expect_reads(std::initializer_list<ReadCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto task = read_task(c.text);
    if (c.error == nullptr) {
      EXPECT_TRUE(task.ok()) << task.error();
    } else {
      ASSERT_FALSE(task.ok());
      EXPECT_EQ(task.error(), c.error);
    }
  }
}

// NOLINTBEGIN(cppcoreguidelines-macro-usage): pasted between literals, which only the preprocessor joins
#define TIMES R"("created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z")"
// extra must be a string literal, since it is joined to its neighbours, and must bring its own
// trailing comma unless it is empty. STEP("") therefore gives a step without a status.
#define STEP(extra) R"({"id":"s","content":"c",)" extra R"("created_at":"2025-01-01T00:00:00Z"})"
// NOLINTEND(cppcoreguidelines-macro-usage)

TEST(TaskReader, ByKeyCases) {
  // A stamp can be well formed and still be out of range: 9999-12-31T23:30 at -01:00 is half past
  // midnight UTC on the first day of year 10000. A status may be a plain name or a map with that
  // name as its single key and null as its value. A numeric status gives "expected value" when
  // read from text, whereas the JsonValue readers in StatusArgument name the type. Null is
  // accepted for notification_enabled but not for title or description.
  expect_reads(
      {ReadCase{R"({"id":"x","title":"t","steps":[],)" TIMES "}", nullptr},
       ReadCase{R"({"id":"x","title":"t","steps":[],"id":"y",)" TIMES "}", "duplicate field `id`"},
       ReadCase{R"({"id":"x","title":"t","steps":[],"notification_enabled":true,"notification_enabled":true,)" TIMES
                "}",
                "duplicate field `notification_enabled`"},
       ReadCase{R"({"id":"x","Title":"t","steps":[],)" TIMES "}", "missing field `title`"},
       ReadCase{R"({"id":"x","title":"t",)" TIMES "}", "missing field `steps`"},
       ReadCase{R"({"id":"x","title":null,"steps":[],)" TIMES "}", "invalid type: null, expected a string"},
       ReadCase{R"({"id":"x","title":"t","steps":[],"description":null,)" TIMES "}",
                "invalid type: null, expected a string"},
       ReadCase{R"({"id":"x","title":"t","steps":[],"notification_enabled":1,)" TIMES "}",
                "invalid type: integer `1`, expected a boolean"},
       ReadCase{R"({"id":"x","title":"t","steps":[],"created_at":5,"updated_at":"2025-01-01T00:00:00Z"})",
                "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
       ReadCase{
           R"({"id":"x","title":"t","steps":[],"created_at":"2025-01-01T00:00:00","updated_at":"2025-01-01T00:00:00Z"})",
           "premature end of input"},
       ReadCase{
           R"({"id":"x","title":"t","steps":[],"created_at":"2025-02-30T00:00:00Z","updated_at":"2025-01-01T00:00:00Z"})",
           "input is out of range"},
       ReadCase{R"({"id":"x","title":"t","steps":[],"created_at":"9999-12-31T23:30:00-01:00",)"
                R"("updated_at":"2025-01-01T00:00:00Z"})",
                "input is out of range"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP("") "]," TIMES "}", "missing field `status`"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":{"Completed":null},)") "]," TIMES "}", nullptr},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":{"Completed":1},)") "]," TIMES "}",
                "invalid type: integer `1`, expected unit"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":{},)") "]," TIMES "}",
                "invalid value: map, expected map with a single key"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":{"Completed":null,"Skipped":null},)") "]," TIMES
                                                                                                            "}",
                "invalid value: map, expected map with a single key"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":"completed",)") "]," TIMES "}",
                "unknown variant `completed`, expected one of `Pending`, `InProgress`, `Completed`, `Skipped`"},
       ReadCase{R"({"id":"x","title":"t","steps":[)" STEP(R"("status":2,)") "]," TIMES "}", "expected value"},
       ReadCase{R"("x")", "invalid type: string \"x\", expected struct Task"},
       ReadCase{R"({"id":"x","title":"t","steps":[true],)" TIMES "}",
                "invalid type: boolean `true`, expected struct Step"},
       ReadCase{R"({"id":"x","title":"t","steps":{},)" TIMES "}", "invalid type: map, expected a sequence"},
       ReadCase{"", "EOF while parsing a value"}});
}

TEST(TaskReader, ByPositionCases) {
  // The length in a message is the zero-based position of the first required element that is
  // absent, not always the count given. A task of three elements lacks status, which has a
  // default, and then created_at at position 4, so it reports 4. A task needs its first six
  // elements and a step its first four. An element after the tenth is reported as trailing
  // characters, and a comma there as a trailing comma.
  expect_reads({ReadCase{R"(["x","t",[],"Pending","2025-01-01T00:00:00Z","2025-01-01T00:00:00Z"])", nullptr},
                ReadCase{R"(["x","t",[],"Pending","2025-01-01T00:00:00Z"])",
                         "invalid length 5, expected struct Task with 10 elements"},
                ReadCase{R"(["x","t",[]])", "invalid length 4, expected struct Task with 10 elements"},
                ReadCase{R"(["x","t",[["s","c","Pending"]],"Pending","2025-01-01T00:00:00Z","2025-01-01T00:00:00Z"])",
                         "invalid length 3, expected struct Step with 8 elements"},
                ReadCase{R"(["x","t",[["s","c","Pending","2025-01-01T00:00:00Z"]],"Pending","2025-01-01T00:00:00Z",
                    "2025-01-01T00:00:00Z","a","b","c",null])",
                         nullptr},
                ReadCase{R"(["x","t",[],"Pending","2025-01-01T00:00:00Z","2025-01-01T00:00:00Z","a","b","c",null,1])",
                         "trailing characters"},
                ReadCase{R"(["x","t",[],"Pending","2025-01-01T00:00:00Z","2025-01-01T00:00:00Z","a","b","c",null,])",
                         "trailing comma"}});
}

// The first task is valid and the second has a step without a status. No partial list comes back:
// the result is the step's own error, with nothing to say which task it came from.
TEST(TaskReader, OneBadStepFailsTheWholeList) {
  const auto list = read_task_list(R"([{"id":"a","title":"t","steps":[],)" TIMES R"(},
      {"id":"b","title":"t","steps":[{"id":"s","content":"c","created_at":"2025-01-01T00:00:00Z"}],)" TIMES "}]");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), "missing field `status`");
}

// A case with a status must be accepted, and its error is then ignored. A case without one must be
// rejected with exactly that error.
struct VariantCase {
  JsonValue value;
  std::optional<StepStatus> status;
  const char* error;
};

TEST(StatusArgument, AcceptsNameOrSingleKeyMap) {
  // The integer 2 is refused although it could be taken for a position in the list of names, so a
  // status has to be given by name. A map is checked for having exactly one key, and then the
  // value under that key must be null.
  const VariantCase cases[] = {
      {"Completed", StepStatus::Completed, ""},
      {JsonValue::parse(R"({"Skipped":null})"), StepStatus::Skipped, ""},
      {2, std::nullopt, "invalid type: integer `2`, expected string or map"},
      {2.5, std::nullopt, "invalid type: floating point `2.5`, expected string or map"},
      {true, std::nullopt, "invalid type: boolean `true`, expected string or map"},
      {nullptr, std::nullopt, "invalid type: null, expected string or map"},
      {JsonValue::array(), std::nullopt, "invalid type: sequence, expected string or map"},
      {JsonValue::object(), std::nullopt, "invalid value: map, expected map with a single key"},
      {JsonValue::parse(R"({"Pending":null,"Skipped":null})"), std::nullopt,
       "invalid value: map, expected map with a single key"},
      {JsonValue::parse(R"({"Pending":"x"})"), std::nullopt, "invalid type: string \"x\", expected unit"},
      {"completed", std::nullopt,
       "unknown variant `completed`, expected one of `Pending`, `InProgress`, `Completed`, `Skipped`"},
  };
  // Each value goes through both readers, because steps and tasks must accept the same forms and
  // give the same messages.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    const auto step = read_step_status_variant(c.value);
    const auto task = read_task_status_variant(c.value);
    if (c.status) {
      ASSERT_TRUE(step.ok()) << step.error();
      EXPECT_EQ(step.value(), *c.status);
      ASSERT_TRUE(task.ok());
      // The two enums are different types, so they are compared as numbers. This also requires
      // equal names to have equal numbers in both, so reordering just one enum fails here.
      EXPECT_EQ(static_cast<int>(task.value()), static_cast<int>(*c.status));
    } else {
      ASSERT_FALSE(step.ok());
      EXPECT_EQ(step.error(), c.error);
      EXPECT_EQ(task.error(), c.error);
    }
  }
}

TEST(StatusNames, MatchExactly) {
  // The result is the zero-based position among the names in the order Pending, InProgress,
  // Completed, Skipped. Names must match in case, and an unknown one gives nullopt instead of a
  // default.
  EXPECT_EQ(match_status_variant("InProgress"), 1);
  EXPECT_EQ(match_status_variant("inprogress"), std::nullopt);
  EXPECT_EQ(format_status(StepStatus::Skipped), "Skipped");
  EXPECT_EQ(format_status(TaskStatus::Pending), "Pending");
}

}  // namespace
}  // namespace pindle
