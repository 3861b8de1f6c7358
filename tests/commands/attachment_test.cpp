// Attachment names, the stored files, and the refusal of names that would leave the folder.
#include <gmock/gmock.h>

#include <fstream>
#include <regex>

#include "command_fixture.h"
#include "commands/attachment_files.h"

namespace pindle::testing {
namespace {

namespace fs = std::filesystem;

TEST(AttachmentExtension, FollowsTheLastComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"report.PDF", "PDF"}, {"archive.tar.gz", "gz"}, {"README", "bin"},
      {".env", "bin"},       {"dir/photo.png", "png"}, {"notes.", ""},
      {"a\\b.txt", "txt"},   {"x.jpg/", "jpg"},        {"", "bin"},
      {"..", "bin"},         {"a.b/..", "bin"},        {"a.b/.", "b"},
      {"..env", "env"},      {"dir.d/file", "bin"},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(attachment_extension(name), extension) << name;
}

class AttachmentTest : public CommandTest {
 protected:
  void seed(std::vector<Idea> ideas) { *state.ideas.lock() = std::move(ideas); }
  // Returns a copy, which a test can go on comparing after the list has changed; at() throws for
  // an index past the end.
  Idea idea(std::size_t index = 0) { return state.ideas.lock()->at(index); }
  // The path is relative to the working directory, the same place where the commands keep their
  // attachments folder.
  static void touch(const char* path) { std::ofstream(path) << "x"; }
};

TEST_F(AttachmentTest, SaveStoresTheBytesUnderANewName) {
  seed({fixed_idea("i1")});
  const std::string first =
      call("save_attachment", R"({"ideaId": "i1", "fileData": [0, 255, 10], "fileName": "a/b.PNG"})");
  // The stored name is the idea's id, an underscore, a version 4 UUID (hence the fixed 4 and the
  // 8, 9, a or b) and the extension. Nothing else of the given name a/b.PNG is used.
  const std::regex stored(
      R"(ok "attachments/i1_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.PNG")");
  ASSERT_TRUE(std::regex_match(first, stored)) << first;
  // Skips the three characters of the ok prefix; the rest is a JSON string.
  const std::string path = JsonValue::parse(first.substr(3)).get<std::string>();
  // The length is given because the first byte is a NUL, which would otherwise end the literal at
  // once.
  EXPECT_EQ(read_file(path), std::string("\x00\xff\n", 3));

  // An empty file is stored like any other, and an empty extension still leaves its dot at the end
  // of the name.
  const std::string second = call("save_attachment", R"({"ideaId": "i1", "fileData": [], "fileName": "notes."})");
  ASSERT_THAT(second, ::testing::EndsWith(".\""));
  const std::string second_path = JsonValue::parse(second.substr(3)).get<std::string>();
  EXPECT_EQ(read_file(second_path), "");
  EXPECT_EQ(idea().attachments, (std::vector<std::string>{path, second_path}));
  EXPECT_GT(idea().updated_at, fixed_idea("").updated_at);
  EXPECT_EQ(ideas_file(), write_idea_list_pretty({idea()}));
}

TEST_F(AttachmentTest, UnknownIdeaWritesNoFile) {
  EXPECT_EQ(call("save_attachment", R"({"ideaId": "nope", "fileData": [1], "fileName": "a.txt"})"),
            "err \"Idea not found\"");
  // The folder is made before the idea is looked up, so it exists even though the call fails.
  EXPECT_TRUE(fs::is_directory("attachments"));
  EXPECT_TRUE(fs::is_empty("attachments"));
}

TEST_F(AttachmentTest, AttachmentsBeingAPlainFileIsAWriteError) {
  seed({fixed_idea("i1")});
  touch("attachments");
  EXPECT_EQ(call("save_attachment", R"({"ideaId": "i1", "fileData": [1], "fileName": "a.txt"})"),
            "err \"Not a directory (os error 20)\"");
  // The entry is added after the file has been written, so a failed write leaves the idea and its
  // file as they were.
  EXPECT_TRUE(idea().attachments.empty());
  EXPECT_FALSE(fs::exists(data_dir() / "ideas.json"));
}

// The id becomes part of the file name, so it is checked like one. Separators of both kinds, a NUL
// byte and two dots in a row are refused, the dots even in a..b, which names no parent folder.
TEST_F(AttachmentTest, RefusesIdsThatWouldWriteOutsideTheFolder) {
  fs::create_directories("attachments");
  seed({fixed_idea("../escape"), fixed_idea("sub/dir"), fixed_idea("back\\slash"), fixed_idea("a..b"),
        fixed_idea(std::string("nul\0x", 5))});
  for (std::size_t i = 0; i < 5; ++i) {
    std::string args = R"({"fileData": [1], "fileName": "a.txt", "ideaId": )";
    // Escapes the backslash and the NUL byte, so that the ids arrive unchanged after decoding.
    append_json_string(args, idea(i).id);
    args += "}";
    EXPECT_THAT(call("save_attachment", args), ::testing::StartsWith("err \"Invalid attachment file name: "))
        << idea(i).id;
    EXPECT_TRUE(idea(i).attachments.empty());
  }
  EXPECT_TRUE(fs::is_empty("attachments"));
  // The single entry is the attachments folder itself; ../escape would have put a file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(work_dir()), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(data_dir() / "ideas.json"));
}

TEST_F(AttachmentTest, DeleteAttachmentRemovesEntriesThenTheFile) {
  fs::create_directories("attachments");
  touch("attachments/x.bin");
  touch("attachments/other.bin");
  // The path is listed twice on purpose: both entries have to go, and the one between them stays.
  seed({fixed_idea("i1", {"attachments/x.bin", "attachments/keep", "attachments/x.bin"}),
        fixed_idea("i2", {"attachments/other.bin"})});
  EXPECT_EQ(call("delete_attachment", R"({"ideaId": "i1", "attachmentPath": "attachments/x.bin"})"), "ok null");
  EXPECT_EQ(idea().attachments, (std::vector<std::string>{"attachments/keep"}));
  EXPECT_FALSE(fs::exists("attachments/x.bin"));
  EXPECT_EQ(ideas_file(), write_idea_list_pretty({idea(0), idea(1)}));

  // A path the idea does not hold, or an unknown idea, deletes nothing.
  EXPECT_EQ(call("delete_attachment", R"({"ideaId": "i1", "attachmentPath": "attachments/other.bin"})"), "ok null");
  EXPECT_EQ(call("delete_attachment", R"({"ideaId": "i9", "attachmentPath": "attachments/other.bin"})"), "ok null");
  EXPECT_TRUE(fs::exists("attachments/other.bin"));
}

TEST_F(AttachmentTest, DeleteAttachmentKeepsTheFileWhenTheSaveFails) {
  fs::create_directories("attachments");
  touch("attachments/x.bin");
  seed({fixed_idea("i1", {"attachments/x.bin"})});
  // Without the data folder the save fails. By then the entry has left the list in memory, but the
  // file is deleted only after a successful save, so it is still there.
  fs::remove_all(data_dir());
  EXPECT_THAT(call("delete_attachment", R"({"ideaId": "i1", "attachmentPath": "attachments/x.bin"})"),
              ::testing::StartsWith("err "));
  EXPECT_TRUE(idea().attachments.empty());
  EXPECT_TRUE(fs::exists("attachments/x.bin"));
}

TEST_F(AttachmentTest, UpdateAttachmentsDeletesOnlyDroppedFilesInTheFolder) {
  fs::create_directories("attachments/sub");
  fs::create_directories("attachments/empty");
  for (const char* path : {"attachments/a", "attachments/b", "attachments/sub/c", "outside"}) touch(path);
  // Of the dropped entries, a is the one file directly in the folder and so the only one deleted:
  // sub/c lies deeper, empty is a folder and outside is elsewhere. The new list is stored as
  // given, with its duplicate and without a check that new exists.
  seed({fixed_idea("i1", {"attachments/a", "attachments/b", "attachments/sub/c", "attachments/empty", "outside"})});
  EXPECT_EQ(call("update_idea_attachments", R"({"ideaId": "i1", "attachments": ["attachments/b", "new", "new"]})"),
            "ok null");
  EXPECT_FALSE(fs::exists("attachments/a"));
  EXPECT_TRUE(fs::exists("attachments/b"));
  EXPECT_TRUE(fs::exists("attachments/sub/c"));
  EXPECT_TRUE(fs::is_directory("attachments/empty"));  // a folder is no file to delete
  EXPECT_TRUE(fs::exists("outside"));
  EXPECT_EQ(idea().attachments, (std::vector<std::string>{"attachments/b", "new", "new"}));
  EXPECT_EQ(ideas_file(), write_idea_list_pretty({idea()}));

  // An unknown idea is no error, and the empty list must not be taken as a reason to delete files
  // of another idea.
  EXPECT_EQ(call("update_idea_attachments", R"({"ideaId": "i9", "attachments": []})"), "ok null");
  EXPECT_TRUE(fs::exists("attachments/b"));
}

}  // namespace
}  // namespace pindle::testing
