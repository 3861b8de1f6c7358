/*
 * Pins how application settings are written, read back and stored, comparing output and error
 * messages as exact text. The reader tests pass JSON text to read_app_settings or an already
 * parsed JsonValue to read_app_settings_value, and the folder tests go through save_app_settings
 * and load_app_settings on settings.json. Two sets of starting values run through them:
 * missing_key_values() fills the gaps in a text that reads, while default_app_settings() is the
 * result when loading finds no file or one that fails to read.
 */
#include "records/settings.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"

namespace pindle {
namespace {

// What the reader gives for keys a text leaves out. It is not interchangeable with
// default_app_settings(): five flags are off here and on there.
AppSettings missing_key_values() { return AppSettings{}; }

TEST(Settings, TheTwoDefaultSetsDifferInFiveFlags) {
  const AppSettings defaults = default_app_settings();
  // Built from the other set plus the five flags, so the comparison also covers the fields on
  // which both sets must agree.
  AppSettings expected = missing_key_values();
  expected.expand_all_tasks = expected.task_title_strikethrough = expected.step_strikethrough =
      expected.calendar_task_strikethrough = expected.calendar_step_strikethrough = true;
  EXPECT_EQ(defaults, expected);
  EXPECT_TRUE(missing_key_values().notification_enabled);
  EXPECT_EQ(missing_key_values().reminder_before_task, std::vector<std::int32_t>{5});
}

TEST(Settings, WritesBothLayoutsInDeclarationOrder) {
  // The changed fields reach the less usual output: a list with several entries, a negative
  // number, and an empty list, which stays [] on one line even in the pretty form. Renaming,
  // moving or adding a written field breaks both expected texts.
  AppSettings settings = default_app_settings();
  settings.collapsed_tasks = {"a", "b"};
  settings.calendar_weeks = -1;
  settings.reminder_before_step = {};
  EXPECT_EQ(write_app_settings(settings),
            R"({"active_tab":"tasks","show_completed":false,"calendar_weeks":-1,"collapsed_tasks":["a","b"],)"
            R"("expand_all_tasks":true,"calendar_sort_order":"asc","calendar_completed_last":false,)"
            R"("ideas_view_mode":"grid","ideas_sort_by":"updated_at","ideas_sort_order":"desc","theme_mode":"system",)"
            R"("task_title_strikethrough":true,"step_strikethrough":true,"calendar_task_strikethrough":true,)"
            R"("calendar_step_strikethrough":true,"notification_enabled":true,"notification_duration":10,)"
            R"("reminder_before_task":[5],"reminder_before_step":[]})");
  EXPECT_EQ(write_app_settings_pretty(settings), R"({
  "active_tab": "tasks",
  "show_completed": false,
  "calendar_weeks": -1,
  "collapsed_tasks": [
    "a",
    "b"
  ],
  "expand_all_tasks": true,
  "calendar_sort_order": "asc",
  "calendar_completed_last": false,
  "ideas_view_mode": "grid",
  "ideas_sort_by": "updated_at",
  "ideas_sort_order": "desc",
  "theme_mode": "system",
  "task_title_strikethrough": true,
  "step_strikethrough": true,
  "calendar_task_strikethrough": true,
  "calendar_step_strikethrough": true,
  "notification_enabled": true,
  "notification_duration": 10,
  "reminder_before_task": [
    5
  ],
  "reminder_before_step": []
})");
}

TEST(SettingsReader, AcceptedTexts) {
  // An array fills fields by position, and one that stops early leaves the rest at their
  // missing-key values; two elements set just active_tab and show_completed.
  AppSettings positional = missing_key_values();
  positional.active_tab = "ideas";
  positional.show_completed = true;
  AppSettings weeks = missing_key_values();
  // The lowest 32-bit value must still read. RejectedTexts holds the other edge, 2147483648, which
  // is one above the highest.
  weeks.calendar_weeks = -2147483648;
  weeks.reminder_before_task = {};
  // Key names are case-sensitive, so "Active_Tab" is unknown and active_tab keeps its value.
  // Unknown keys are skipped whatever they hold and may repeat, as "z" does.
  const std::pair<const char*, AppSettings> cases[] = {
      {"{}", missing_key_values()},
      {"[]", missing_key_values()},
      {"\t[\"ideas\", true]\r\n ", positional},
      {R"({"Active_Tab":"x","ideas_completed_last":true,"z":{"a":[1,{"b":null}]},"z":1})", missing_key_values()},
      {R"({"reminder_before_task":[],"calendar_weeks":-2147483648})", weeks},
  };
  for (const auto& [text, expected] : cases) {
    const auto settings = read_app_settings(text);
    ASSERT_TRUE(settings.ok()) << text << ": " << settings.error();
    EXPECT_EQ(settings.value(), expected) << text;
  }
}

TEST(SettingsReader, RejectedTexts) {
  // A number with a fraction or exponent counts as floating point even when its value is whole, so
  // 3e0 is refused and reported as 3.0. A known key given twice fails even if both values are
  // equal. A leading byte order mark is not skipped as white space is.
  const std::pair<std::string, const char*> cases[] = {
      {R"({"calendar_weeks":"3"})", "invalid type: string \"3\", expected i32"},
      {R"({"calendar_weeks":3.0})", "invalid type: floating point `3.0`, expected i32"},
      {R"({"calendar_weeks":3e0})", "invalid type: floating point `3.0`, expected i32"},
      {R"({"calendar_weeks":2147483648})", "invalid value: integer `2147483648`, expected i32"},
      {R"({"theme_mode":null})", "invalid type: null, expected a string"},
      {R"({"show_completed":0})", "invalid type: integer `0`, expected a boolean"},
      {R"({"collapsed_tasks":[1]})", "invalid type: integer `1`, expected a string"},
      {R"({"reminder_before_step":[5.5]})", "invalid type: floating point `5.5`, expected i32"},
      {R"({"theme_mode":"dark","theme_mode":"dark"})", "duplicate field `theme_mode`"},
      {"\xEF\xBB\xBF{}", "expected value"},
      {"{} {}", "trailing characters"},
      {"{}x", "trailing characters"},
      {"", "EOF while parsing a value"},
      {"null", "invalid type: null, expected struct AppSettings"},
      {R"("tasks")", "invalid type: string \"tasks\", expected struct AppSettings"},
      {R"(["tasks",1])", "invalid type: integer `1`, expected a boolean"},
      {"{\"active_tab\":\"\xFF\"}", "invalid UTF-8"},
  };
  for (const auto& [text, error] : cases) {
    const auto settings = read_app_settings(text);
    ASSERT_FALSE(settings.ok()) << text;
    EXPECT_EQ(settings.error(), error) << text;
  }
}

TEST(SettingsReader, NestingDepthIsLimitedTo127) {
  // The object is the first level and the arrays supply the rest, so nested(127) holds 126 arrays.
  // levels must be at least 1, or the negative count turns into a huge size_t. The key is unknown,
  // which shows that skipped values count towards the limit too.
  const auto nested = [](int levels) {
    return "{\"x\":" + std::string(static_cast<std::size_t>(levels - 1), '[') +
           std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
  };
  EXPECT_TRUE(read_app_settings(nested(127)).ok());
  EXPECT_EQ(read_app_settings(nested(128)).error(), "recursion limit exceeded");
}

TEST(SettingsArgument, FollowsTheFileRulesWithItsOwnExpectations) {
  // The long array has one element more than the 19 fields, and the message reports its full
  // length. 4294967296 is 2 to the power 32, which would turn into 0 if it were cut to 32 bits
  // before the range check.
  const std::pair<JsonValue, const char*> rejected[] = {
      {nullptr, "invalid type: null, expected struct AppSettings"},
      {"x", "invalid type: string \"x\", expected struct AppSettings"},
      {7, "invalid type: integer `7`, expected struct AppSettings"},
      {JsonValue::parse(R"(["tasks",false,3,[],true,"asc",false,"grid","updated_at","desc","system",
                           true,true,true,true,true,10,[5],[5],"extra"])"),
       "invalid length 20, expected fewer elements in array"},
      {JsonValue::parse(R"({"calendar_weeks":3.0})"), "invalid type: floating point `3.0`, expected i32"},
      {JsonValue::parse(R"({"calendar_weeks":4294967296})"), "invalid value: integer `4294967296`, expected i32"},
  };
  for (const auto& [value, error] : rejected) {
    const auto settings = read_app_settings_value(value);
    ASSERT_FALSE(settings.ok()) << value.dump();
    EXPECT_EQ(settings.error(), error);
  }
  // Exactly one element per field, in the order the writer uses: notification_duration is the 17th
  // and reminder_before_task the 18th.
  const auto nineteen = read_app_settings_value(JsonValue::parse(
      R"(["calendar",true,2,["t"],true,"desc",true,"list","created_at","asc","dark",true,false,true,false,false,30,[1,2],[]])"));
  ASSERT_TRUE(nineteen.ok()) << nineteen.error();
  EXPECT_EQ(nineteen.value().active_tab, "calendar");
  EXPECT_EQ(nineteen.value().notification_duration, 30);
  EXPECT_EQ(nineteen.value().reminder_before_task, (std::vector<std::int32_t>{1, 2}));

  // An unknown key is accepted but not kept, so writing the settings again loses it.
  const auto extra = read_app_settings_value(JsonValue::parse(R"({"ideas_completed_last":true,"active_tab":"ideas"})"));
  ASSERT_TRUE(extra.ok());
  EXPECT_EQ(write_app_settings(extra.value()).find("ideas_completed_last"), std::string::npos);
}

using SettingsFile = testing::DataFolderTest;

TEST_F(SettingsFile, LoadGivesDefaultsUnlessTheFileReadsWhole) {
  // Nothing has been written yet, so this is the case of an absent file.
  EXPECT_EQ(load_app_settings(data_dir()), default_app_settings());
  write("settings.json", "[]");
  EXPECT_EQ(load_app_settings(data_dir()), missing_key_values());
  // One bad value discards the whole file: the valid active_tab is not kept either.
  write("settings.json", R"({"active_tab":"calendar","calendar_weeks":null})");
  EXPECT_EQ(load_app_settings(data_dir()), default_app_settings());
  write("settings.json", "{\"active_tab\":\"calendar\"}\n  ");
  EXPECT_EQ(load_app_settings(data_dir()).active_tab, "calendar");
  // These two bytes are not valid UTF-8, so the load falls back to the defaults.
  write("settings.json", "{\"active_tab\":\"\xC0\xAF\"}");
  EXPECT_EQ(load_app_settings(data_dir()), default_app_settings());
}

TEST_F(SettingsFile, SaveCreatesTheFolderAndWritesThePrettyForm) {
  // Loading hides a failed read behind the defaults, so the saved settings must differ from them
  // for the comparison after the load to prove anything.
  AppSettings settings = missing_key_values();
  settings.collapsed_tasks = {"gone-task"};
  ASSERT_TRUE(save_app_settings(data_dir(), settings).ok());
  EXPECT_EQ(read("settings.json"), write_app_settings_pretty(settings));
  EXPECT_EQ(load_app_settings(data_dir()), settings);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsFile, SaveReportsAFolderThatCannotBeCreated) {
  // The temporary stream closes at the end of this statement, so the file exists before the save
  // tries to use it as a folder.
  std::ofstream(root() / "blocker") << "a file where a folder should be";
  const Status saved = save_app_settings(root() / "blocker" / "pindle", default_app_settings());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace pindle
