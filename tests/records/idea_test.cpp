/*
 * Checks how ideas are read from JSON, as objects or as positional arrays, and written back in the
 * compact and the indented layout. The writer tests pin the output byte for byte, while the reader
 * tests cover values filled in for absent fields, the forms a status may take and the exact error
 * messages.
 */
#include "records/idea.h"

#include <gtest/gtest.h>

namespace pindle {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): pasted between literals, which only the preprocessor joins
#define IDEA_TIMES R"("created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z")"

TEST(IdeaReader, MissingTitleAndListsAreWrittenBackWhole) {
  // The title, tags and attachments are absent here and come back as an empty string and empty
  // lists. The output names them all the same, so a file read and saved once has every field.
  const auto ideas = read_idea_list(R"([{"id":"i","content":"内容","status":"Pending",)" IDEA_TIMES "}]");
  ASSERT_TRUE(ideas.ok()) << ideas.error();
  EXPECT_EQ(write_idea_list_pretty(ideas.value()), R"([
  {
    "id": "i",
    "title": "",
    "content": "内容",
    "status": "Pending",
    "tags": [],
    "attachments": [],
    "created_at": "2025-01-01T00:00:00Z",
    "updated_at": "2025-01-01T00:00:00Z"
  }
])");
}

TEST(IdeaWriter, ListsInBothLayouts) {
  // The empty braces leave created_at at the epoch, and 86400 seconds make updated_at one day
  // later, 1970-01-02. The repeated tag must stay: tags are a list, not a set.
  Idea idea{"i", "t", "c", IdeaStatus::Implemented, {"a", "a"}, {"attachments/x.png"}, {}, {86400, 0}};
  EXPECT_EQ(write_idea_list_pretty({idea}), R"([
  {
    "id": "i",
    "title": "t",
    "content": "c",
    "status": "Implemented",
    "tags": [
      "a",
      "a"
    ],
    "attachments": [
      "attachments/x.png"
    ],
    "created_at": "1970-01-01T00:00:00Z",
    "updated_at": "1970-01-02T00:00:00Z"
  }
])");
  // If one idea takes n bytes, a list of one takes n + 2 and a list of two 2n + 3, which is 2(n +
  // 2) - 1: the brackets are shared and a single comma is added.
  EXPECT_EQ(write_idea_list({idea, idea}).size(), 2 * write_idea_list({idea}).size() - 1);
  std::string out;
  write_idea(out, idea);
  EXPECT_EQ(
      out,
      R"({"id":"i","title":"t","content":"c","status":"Implemented","tags":["a","a"],)"
      R"("attachments":["attachments/x.png"],"created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-02T00:00:00Z"})");
}

TEST(IdeaReader, Failures) {
  // An absent list is filled in, but a null one is an error. The positional form allows no gaps
  // either: seven values fail although only the last is missing.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id":"i","content":"c",)" IDEA_TIMES "}", "missing field `status`"},
      {R"({"id":"i","content":"c","status":"Pending","tags":null,)" IDEA_TIMES "}",
       "invalid type: null, expected a sequence"},
      {R"({"id":"i","content":"c","status":"Pending","tags":["a",null],)" IDEA_TIMES "}",
       "invalid type: null, expected a string"},
      {R"({"id":"i","content":"c","status":"InProgress",)" IDEA_TIMES "}",
       "unknown variant `InProgress`, expected one of `Pending`, `Archived`, `Implemented`"},
      {R"(["i","t","c","Pending",[],[],"2025-01-01T00:00:00Z"])",
       "invalid length 7, expected struct Idea with 8 elements"},
      {R"(3)", "invalid type: integer `3`, expected struct Idea"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    const auto idea = read_idea(text);
    ASSERT_FALSE(idea.ok());
    EXPECT_EQ(idea.error(), error);
  }
}

TEST(IdeaReader, StatusFormsAndPositionalForm) {
  // A status may also be an object whose one key is the name and whose value is null; it reads the
  // same as the plain string.
  const auto by_map =
      read_idea(R"({"id":"i","content":"c","status":{"Archived":null},"tags":["a","a"],)" IDEA_TIMES "}");
  ASSERT_TRUE(by_map.ok()) << by_map.error();
  EXPECT_EQ(by_map.value().status, IdeaStatus::Archived);
  EXPECT_EQ(by_map.value().tags, (std::vector<std::string>{"a", "a"}));
  const auto positional =
      read_idea(R"(["i","t","c","Implemented",["x"],[],"2025-01-01T00:00:00Z","2025-01-01T00:00:00Z"])");
  ASSERT_TRUE(positional.ok()) << positional.error();
  EXPECT_EQ(positional.value().status, IdeaStatus::Implemented);
  EXPECT_EQ(positional.value().title, "t");
}

TEST(IdeaStatusArgument, UsesItsOwnNames) {
  EXPECT_EQ(read_idea_status_variant("Archived").value(), IdeaStatus::Archived);
  EXPECT_EQ(read_idea_status_variant(JsonValue::parse(R"({"Implemented":null})")).value(), IdeaStatus::Implemented);
  // The message lists the names valid for an idea, so a status from elsewhere is refused with the
  // right choices.
  EXPECT_EQ(read_idea_status_variant("Completed").error(),
            "unknown variant `Completed`, expected one of `Pending`, `Archived`, `Implemented`");
  EXPECT_EQ(read_idea_status_variant(1).error(), "invalid type: integer `1`, expected string or map");
  EXPECT_EQ(format_status(IdeaStatus::Implemented), "Implemented");
}

}  // namespace
}  // namespace pindle
