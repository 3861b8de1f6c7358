// Idea commands: creation, first-match updates, delete-all-matches and the kept change after a failed save.
#include <gmock/gmock.h>

#include <fstream>

#include "command_fixture.h"

namespace pindle::testing {
namespace {

class IdeaCommandsTest : public CommandTest {
 protected:
  // The lock's guard lives until the end of the statement, so it is released before a command that
  // follows takes the lock itself.
  void seed(std::vector<Idea> ideas) { *state.ideas.lock() = std::move(ideas); }
  // Returns a copy, so a list taken before a later command doesn't show that command's changes.
  std::vector<Idea> ideas() { return *state.ideas.lock(); }
};

TEST_F(IdeaCommandsTest, CreateIdeaAppendsAPendingIdea) {
  seed({fixed_idea("i0")});
  // An empty title, a repeated tag and an empty tag are all taken as they are; nothing is trimmed
  // or merged.
  const std::string answer = call("create_idea", R"({"title": "", "content": "# 想法", "tags": ["a", "a", ""]})");
  ASSERT_THAT(answer, ::testing::StartsWith("ok "));
  const auto list = ideas();
  ASSERT_EQ(list.size(), 2u);
  std::string written;
  // The new id and time can't be known beforehand, so the expected answer is written from the
  // stored record.
  write_idea(written, list[1]);
  EXPECT_EQ(answer, "ok " + written);
  EXPECT_EQ(list[1].status, IdeaStatus::Pending);
  EXPECT_EQ(list[1].tags, (std::vector<std::string>{"a", "a", ""}));
  EXPECT_TRUE(list[1].attachments.empty());
  EXPECT_EQ(list[1].created_at, list[1].updated_at);
  EXPECT_EQ(ideas_file(), write_idea_list_pretty(list));

  // Null tags count as no tags and are not an error.
  ASSERT_THAT(call("create_idea", R"({"title": "t", "content": "c", "tags": null})"), ::testing::StartsWith("ok "));
  EXPECT_TRUE(ideas()[2].tags.empty());
}

TEST_F(IdeaCommandsTest, UpdatesChangeTheFirstMatchOnly) {
  seed({fixed_idea("dup"), fixed_idea("dup")});
  EXPECT_EQ(call("update_idea_title", R"({"ideaId": "dup", "title": "T"})"), "ok null");
  EXPECT_EQ(call("update_idea_content", R"({"ideaId": "dup", "content": "C"})"), "ok null");
  EXPECT_EQ(call("update_idea_status", R"({"ideaId": "dup", "status": "Implemented"})"), "ok null");
  EXPECT_EQ(call("update_idea_tags", R"({"ideaId": "dup", "tags": ["x", "x"]})"), "ok null");
  const auto list = ideas();
  EXPECT_EQ(list[0].title, "T");
  EXPECT_EQ(list[0].content, "C");
  EXPECT_EQ(list[0].status, IdeaStatus::Implemented);
  EXPECT_EQ(list[0].tags, (std::vector<std::string>{"x", "x"}));
  // The fixed stamp lies in the past, so an update made with the current clock is always later.
  // The second record's unchanged stamp below shows that it wasn't touched.
  EXPECT_GT(list[0].updated_at, fixed_idea("").updated_at);
  EXPECT_EQ(list[1].title, "");
  EXPECT_EQ(list[1].updated_at, fixed_idea("").updated_at);

  // An empty array clears the tags; it doesn't mean "leave them as they are".
  EXPECT_EQ(call("update_idea_tags", R"({"ideaId": "dup", "tags": []})"), "ok null");
  EXPECT_TRUE(ideas()[0].tags.empty());
  EXPECT_EQ(ideas_file(), write_idea_list_pretty(ideas()));
}

TEST_F(IdeaCommandsTest, UnknownIdIsIdeaNotFoundForUpdates) {
  seed({fixed_idea("abc")});
  // Ids are compared with their case, so "ABC" doesn't find "abc".
  EXPECT_EQ(call("update_idea_title", R"({"ideaId": "ABC", "title": "T"})"), "err \"Idea not found\"");
  EXPECT_EQ(call("update_idea_status", R"({"ideaId": "x", "status": "Archived"})"), "err \"Idea not found\"");
  // An update that finds nothing returns before saving, and seed fills memory only, so no file has
  // appeared.
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "ideas.json"));
}

TEST_F(IdeaCommandsTest, DeleteIdeaRemovesAllMatchesAndTheFirstOnesFiles) {
  std::filesystem::create_directories("attachments");
  for (const char* name : {"attachments/first.bin", "attachments/second.bin", "outside.bin"}) {
    std::ofstream(name) << "x";
  }
  // The first match has one file inside the attachments folder, one outside it and one that
  // doesn't exist. Only the inside one is deleted, and the missing one doesn't make the command
  // fail. The second match loses its record but keeps its file.
  seed({fixed_idea("keep"), fixed_idea("dup", {"attachments/first.bin", "outside.bin", "attachments/missing"}),
        fixed_idea("dup", {"attachments/second.bin"})});
  EXPECT_EQ(call("delete_idea", R"({"ideaId": "dup"})"), "ok null");
  ASSERT_EQ(ideas().size(), 1u);
  EXPECT_EQ(ideas()[0].id, "keep");
  EXPECT_FALSE(std::filesystem::exists("attachments/first.bin"));
  EXPECT_TRUE(std::filesystem::exists("attachments/second.bin"));
  EXPECT_TRUE(std::filesystem::exists("outside.bin"));
  EXPECT_EQ(ideas_file(), write_idea_list_pretty(ideas()));

  // With the old file gone, finding one afterwards proves that a delete without a match still
  // saves, unlike an update without a match.
  std::filesystem::remove(data_dir() / "ideas.json");
  EXPECT_EQ(call("delete_idea", R"({"ideaId": "none"})"), "ok null");
  EXPECT_EQ(ideas_file(), write_idea_list_pretty(ideas()));
}

TEST_F(IdeaCommandsTest, FailedSaveKeepsTheNewIdea) {
  // Without its folder the save fails, but by then the idea is already in the list, and it stays
  // there despite the "err" answer.
  std::filesystem::remove_all(data_dir());
  EXPECT_EQ(call("create_idea", R"({"title": "t", "content": "c"})"), "err \"No such file or directory (os error 2)\"");
  ASSERT_EQ(ideas().size(), 1u);
  std::filesystem::create_directories(data_dir());
  // Matches nothing and is used just for its save, which now brings the idea kept in memory into
  // the file.
  EXPECT_EQ(call("delete_idea", R"({"ideaId": "none"})"), "ok null");
  EXPECT_EQ(ideas_file(), write_idea_list_pretty(ideas()));
}

}  // namespace
}  // namespace pindle::testing
