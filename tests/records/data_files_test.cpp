/*
 * Runs the loading and saving of the task, idea and panel position files against a real data
 * folder and compares the bytes and names left on disk with the expected ones. A typical test
 * writes a file, loads or saves through the library and reads the folder back. Faults come from
 * the kernel: a child process restricts itself, saves, and answers 0 for the expected outcome, 1
 * for another and 2 when its preparation failed. What a load finds out about a file affects the
 * next save, so the order of the two calls matters.
 */
#include "records/data_files.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <regex>
#include <thread>

#include "fault_injection.h"
#include "records/app_state.h"
#include "records/json_writer.h"
#include "support/console_recorder.h"
#include "support/data_folder.h"

namespace pindle {
namespace {

namespace fs = std::filesystem;

// The fixed times (1740816000 is 2025-03-01T08:00:00Z) make two tasks with the same id write the
// same text, so a test can compute the expected file on its own.
Task sample_task(const std::string& id) {
  return Task{id,
              "标题",
              {},
              TaskStatus::Pending,
              {1740816000, 0},
              {1740816000, 0},
              default_start_time(),
              default_end_time(),
              "",
              std::nullopt};
}

// Names no status and no start or end time, and must still load as one task, so the reader has to
// fill these in.
constexpr std::string_view valid_tasks_text = R"([{"id":"a","title":"t","steps":[],
  "created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z"}])";

// Sets environment variables for one scope and puts the former values back at its end; a null
// value unsets the variable. Copying is deleted, since each copy would restore the variables once
// more. Give each name once: values go back in the order given, so a repeated name would end on a
// value set here.
class Environment {
 public:
  explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // The old value is copied into a string at once, because the setenv below may invalidate the
      // pointer from getenv. An unset variable is kept as nullopt, apart from an empty one, so
      // that it is unset again later.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataDirFromEnvironment, FollowsXdgThenHomeThenWorkingDirectory) {
  // Only an absolute path counts. An empty or relative XDG_DATA_HOME falls through to HOME, so
  // "relative" with /home/u gives /home/u/.local/share/pindle, and a relative or unset HOME falls
  // through to the working directory.
  const struct {
    const char* data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/pindle"},
      {"relative", "/home/u", "/home/u/.local/share/pindle"},
      {"", "/home/u", "/home/u/.local/share/pindle"},
      {nullptr, "/home/u", "/home/u/.local/share/pindle"},
      {nullptr, nullptr, "./pindle"},
      {nullptr, "relative-home", "./pindle"},
  };
  for (const auto& c : cases) {
    Environment env{{"XDG_DATA_HOME", c.data_home}, {"HOME", c.home}};
    EXPECT_EQ(data_dir_from_environment(), fs::path(c.expected));
  }
}

TEST(IoErrorText, IsTheSystemMessageWithTheNumber) {
  EXPECT_EQ(io_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(io_error_text(ENOSPC), "No space left on device (os error 28)");
}

using DataFiles = testing::DataFolderTest;

TEST_F(DataFiles, UnusableTaskFilesLoadAsEmpty) {
  // One fault discards the whole list: a byte order mark, text after the list, an object in place
  // of a list, a task without its times, or a byte that is not UTF-8.
  const std::string cases[] = {
      "",
      " \n\t",
      "\xEF\xBB\xBF[]",
      "[] []",
      "[],",
      "{}",
      R"([{"id":"a","title":"t","steps":[]}])",
      "[\"\xFF\"]",
      std::string(valid_tasks_text) + "x",
  };
  for (const auto& text : cases) {
    write("tasks.json", text);
    EXPECT_TRUE(load_tasks(data_dir()).empty()) << text;
    EXPECT_EQ(read("tasks.json"), text) << "a load leaves the file alone";
  }
  // White space around the list is accepted, so what fails above is the other text, not the mere
  // presence of bytes outside the brackets.
  write("tasks.json", " " + std::string(valid_tasks_text) + "\r\n");
  EXPECT_EQ(load_tasks(data_dir()).size(), 1u);
}

TEST_F(DataFiles, SavesWriteThePrettyListWithoutFinalLineBreak) {
  make_data_dir();
  ASSERT_TRUE(save_tasks(data_dir(), {}).ok());
  EXPECT_EQ(read("tasks.json"), "[]");
  ASSERT_TRUE(save_ideas(data_dir(), {}).ok());
  EXPECT_EQ(read("ideas.json"), "[]");

  std::vector<Task> many;
  many.reserve(3000);
  // Each task has its own id, so a piece that is lost, repeated or out of order changes the text
  // compared below.
  for (int i = 0; i < 3000; ++i) many.push_back(sample_task(std::to_string(i)));
  const std::string expected = write_task_list_pretty(many);
  ASSERT_GT(expected.size(), 3 * JsonWriter::spill_size) << "the save streams the file in several pieces";
  ASSERT_TRUE(save_tasks(data_dir(), many).ok());
  EXPECT_EQ(read("tasks.json"), expected);
  EXPECT_EQ(load_tasks(data_dir()).at(2999).id, "2999");
  EXPECT_EQ(entries(), (std::vector<std::string>{"ideas.json", "tasks.json"})) << "no temporary file is left";
}

TEST_F(DataFiles, TheSavedFileIsKnownOnlyWhileItIsExactlyAsSaved) {
  const std::string pretty = write_task_list_pretty({sample_task("a")});
  // The copy of the file when it is known as saved.
  const auto saved = [&]() -> std::optional<std::string> {
    const auto copied = copy_saved_tasks_file(data_dir(), data_dir() / "copy.json", std::nullopt);
    EXPECT_TRUE(copied.ok()) << copied.error();
    // A refused copy is no error: the status stays ok and the value tests false. The lambda turns
    // that into nullopt, which the table uses for a file that is not known as saved.
    if (!copied.ok() || !copied.value()) return std::nullopt;
    // The two functions must agree: a file known well enough to be copied must also have a known
    // answer to whether it is empty.
    EXPECT_TRUE(saved_tasks_file_is_empty(data_dir()).has_value());
    std::string bytes = read("copy.json");
    // Removes the copy so that a later case cannot read the bytes of an earlier one.
    fs::remove(data_dir() / "copy.json");
    return bytes;
  };
  // Each `make` brings the file into one state, and `bytes` is the copy expected from it. The
  // third and fourth rows hold identical bytes but differ in the answer: only
  // load_tasks_checking_form compares the file with the saved form, so after a plain load_tasks it
  // is not known.
  const struct {
    const char* what;
    std::function<void()> make;
    std::optional<std::string> bytes;
  } cases[] = {
      {"saved", [&] { (void)save_tasks(data_dir(), {sample_task("a")}); }, pretty},
      {"saved empty", [&] { (void)save_tasks(data_dir(), {}); }, "[]"},
      {"loaded in the saved form", [&] { write("tasks.json", pretty), (void)load_tasks_checking_form(data_dir()); },
       pretty},
      {"loaded without the check", [&] { write("tasks.json", pretty), (void)load_tasks(data_dir()); }, std::nullopt},
      {"loaded with a final line break",
       [&] { write("tasks.json", pretty + "\n"), (void)load_tasks_checking_form(data_dir()); }, std::nullopt},
      {"loaded compact",
       [&] { write("tasks.json", write_task_list({sample_task("a")})), (void)load_tasks_checking_form(data_dir()); },
       std::nullopt},
      {"saved, then written again by another program",
       [&] { (void)save_tasks(data_dir(), {sample_task("a")}), write("tasks.json", pretty + " "); }, std::nullopt},
      {"saved, then gone",
       [&] { (void)save_tasks(data_dir(), {sample_task("a")}), fs::remove(data_dir() / "tasks.json"); }, std::nullopt},
  };
  make_data_dir();
  for (const auto& c : cases) {
    c.make();
    EXPECT_EQ(saved(), c.bytes) << c.what;
    // Lets each case start without the file. In the last case it is gone already, and fs::remove
    // then just returns false.
    fs::remove(data_dir() / "tasks.json");
  }
  ASSERT_TRUE(save_tasks(data_dir(), {}).ok());
  EXPECT_EQ(saved_tasks_file_is_empty(data_dir()), true);
  ASSERT_TRUE(save_tasks(data_dir(), {sample_task("a")}).ok());
  EXPECT_EQ(saved_tasks_file_is_empty(data_dir()), false);
}

TEST_F(DataFiles, SavesDoNotCreateTheDataFolder) {
  // Nothing has called make_data_dir or write yet, so the folder is missing, and each save must
  // report that and not create it.
  const std::string absent = "No such file or directory (os error 2)";
  EXPECT_EQ(save_tasks(data_dir(), {sample_task("a")}).error(), absent);
  EXPECT_EQ(save_ideas(data_dir(), {}).error(), absent);
  EXPECT_EQ(save_panel_position(data_dir(), 1, 2).error(), absent);
  EXPECT_FALSE(fs::exists(data_dir()));
}

TEST_F(DataFiles, PanelPositionFile) {
  make_data_dir();
  ASSERT_TRUE(save_panel_position(data_dir(), 812, 240).ok());
  EXPECT_EQ(read("panel_position.json"), "[\n  812,\n  240\n]");
  // The range is checked on loading, not on saving: -8 is written as given, and the load below
  // then answers that there is no position.
  ASSERT_TRUE(save_panel_position(data_dir(), -8, 40).ok());
  EXPECT_EQ(read("panel_position.json"), "[\n  -8,\n  40\n]");
  EXPECT_EQ(load_panel_position(data_dir()), std::nullopt);

  // Both numbers must be plain integers from 0 to 9999, and there must be exactly two. 5.0 is
  // refused although it is whole. 4294967301 is 2^32 + 5, which would pass as 5 if it were cut to
  // 32 bits before the range check.
  const std::pair<const char*, std::optional<PanelPosition>> cases[] = {
      {"[0, 9999]", PanelPosition{0, 9999}},
      {" [\n  812,\n  240\n]\n", PanelPosition{812, 240}},
      {"[10000, 5]", std::nullopt},
      {"[-1, 5]", std::nullopt},
      {"[5]", std::nullopt},
      {"[5, 5, 5]", std::nullopt},
      {"[1.5, 5]", std::nullopt},
      {"[5.0, 5]", std::nullopt},
      {"[4294967301, 5]", std::nullopt},
      {R"({"x": 5, "y": 5})", std::nullopt},
      {"[5, 5] 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    write("panel_position.json", text);
    EXPECT_EQ(load_panel_position(data_dir()), expected) << text;
    EXPECT_EQ(read("panel_position.json"), text);
  }
}

TEST_F(DataFiles, AppStateLoadsAllThree) {
  // Missing files are no failure: the state then holds two empty lists and no position.
  auto empty = start_loading_app_state(data_dir());
  EXPECT_TRUE(empty->tasks.lock()->empty());
  EXPECT_TRUE(empty->ideas.lock()->empty());
  EXPECT_EQ(*empty->panel_position.lock(), std::nullopt);

  write("tasks.json", std::string(valid_tasks_text));
  // The idea stands here as an array of its eight fields in order, a form the loader takes as well
  // as an object.
  write("ideas.json", R"([["i","t","c","Pending",[],[],"2025-01-01T00:00:00Z","2025-01-01T00:00:00Z"]])");
  write("panel_position.json", "[3,4]");
  auto state = start_loading_app_state(data_dir());
  EXPECT_EQ(state->tasks.lock()->at(0).id, "a");
  EXPECT_EQ(state->ideas.lock()->at(0).id, "i");
  EXPECT_EQ(*state->panel_position.lock(), (PanelPosition{3, 4}));
}

TEST_F(DataFiles, ReadTextFileRefusesFoldersAndInvalidUtf8) {
  make_data_dir();
  EXPECT_EQ(read_text_file(data_dir()), std::nullopt);
  EXPECT_EQ(read_text_file(data_dir() / "absent"), std::nullopt);
  write("bad", "ok \xED\xA0\x80");  // an encoded surrogate
  EXPECT_EQ(read_text_file(data_dir() / "bad"), std::nullopt);
  write("good", "中文");
  EXPECT_EQ(read_text_file(data_dir() / "good"), "中文");
}

// Files of many megabytes, and ones whose size is not known up front (a pipe), whose bytes arrive
// past the first buffer and past the switch to huge pages.
TEST_F(DataFiles, ReadTextFileReadsLargeAndUnsizedFilesWhole) {
  std::string large;
  // The running numbers make a lost or repeated block show, and the three-byte characters can fall
  // across the edge of a read, where a check of each block alone would refuse them.
  for (int n = 0; large.size() < (std::size_t{5} << 20); ++n) large += fmt::format("第{}行 line\n", n);
  write("large", large);
  EXPECT_EQ(read_text_file(data_dir() / "large"), large);
  write("bad_at_the_end", large + "\xFF");
  EXPECT_EQ(read_text_file(data_dir() / "bad_at_the_end"), std::nullopt);

  const fs::path fifo = data_dir() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading waits for a writer and the reverse, so the two ends need separate
  // threads. The join has to follow the read: the pipe holds far less than the text, and the
  // writer would otherwise wait for ever.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << large; });
  const auto piped = read_text_file(fifo);
  writer.join();
  EXPECT_EQ(piped, large);
}

TEST_F(DataFiles, AtomicWriteKeepsPermissions) {
  write("tasks.json", "[]");
  fs::permissions(data_dir() / "tasks.json", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(write_file_atomically(data_dir() / "tasks.json", "[1]").ok());
  EXPECT_EQ(read("tasks.json"), "[1]");
  EXPECT_EQ(fs::status(data_dir() / "tasks.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The temporary file must not be readable by others between its creation and the fchmod to the
// old mode: with fchmod failing, what the file was created with shows.
TEST_F(DataFiles, TemporaryFileIsCreatedWithTheModeOfTheFileItReplaces) {
  write("tasks.json", "[]");
  fs::permissions(data_dir() / "tasks.json", fs::perms::owner_read | fs::perms::owner_write);
  const int code = run_in_child([this] {
    // Only fchmod fails, and the save must succeed all the same. The filter cannot be taken off
    // again, so it is set in the child, and the parent inspects the file afterwards.
    if (!fail_calls_with(EPERM, {SYS_fchmod})) return 2;
    return save_tasks(data_dir(), {sample_task("a")}).ok() ? 0 : 1;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(load_tasks(data_dir()).size(), 1u);
  EXPECT_EQ(fs::status(data_dir() / "tasks.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A crashed run of a process that had the same pid left the names the next writes would take.
TEST_F(DataFiles, LeftoverTemporaryNamesAreSkipped) {
  make_data_dir();
  const std::string dir = data_dir().string();
  // The names contain the process id, so the child has to create them itself: the save that must
  // step over them runs under the child's id, not the parent's.
  const int code = run_in_child([this, dir] {
    for (int serial = 0; serial < 500; ++serial) {
      std::ofstream(fmt::format("{}/.tasks.json.tmp-{}-{}", dir, ::getpid(), serial)) << "left over";
    }
    return save_tasks(data_dir(), {sample_task("a")}).ok() && load_tasks(data_dir()).size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(DataFiles, StartRemovesTemporaryFilesOfProcessesThatAreGone) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an exited child still holds its process id. After this call the id
  // belongs to no running process, which is what makes its file a leftover.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  write("tasks.json", std::string(valid_tasks_text));
  const auto leftover = [](const char* file, pid_t pid) { return fmt::format(".{}.tmp-{}-3", file, pid); };
  // A name with the running process's own id is removed as well, not only those of processes that
  // have ended.
  const std::vector<std::string> removed{leftover("tasks.json", gone), leftover("ideas.json", ::getpid())};
  // The other names do not fit the pattern of a temporary file: "x" is no process id, ".tmp-1-1"
  // names no file to replace, and "notes.tmp-1-1" lacks the leading dot.
  const std::vector<std::string> kept{leftover("settings.json", ::getppid()),  // a writer that still runs
                                      ".tasks.json.tmp-x-1", ".tmp-1-1", "notes.tmp-1-1", "tasks.json"};
  for (const auto& name : removed) write(name, "[");
  for (const auto& name : kept) write(name, name == "tasks.json" ? std::string(valid_tasks_text) : "[");
  EXPECT_EQ(start_loading_app_state(data_dir())->tasks.lock()->size(), 1u);
  auto expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);
}

TEST_F(DataFiles, PathsWithANulByteNameNoFile) {
  write("victim.txt", "kept");
  // The length of 14 keeps the NUL inside the string: 10 bytes of victim.txt, the NUL and 3 bytes
  // of .md. Passed on as a C string, the path would end at the NUL and reach victim.txt, which the
  // last checks therefore expect untouched.
  const fs::path with_nul = data_dir() / std::string("victim.txt\0.md", 14);
  EXPECT_EQ(write_file_atomically(with_nul, "x").error(), io_error_text(EINVAL));
  EXPECT_EQ(write_named_file(with_nul, "x").error(), io_error_text(EINVAL));
  EXPECT_EQ(read_text_file(with_nul), std::nullopt);
  EXPECT_EQ(read("victim.txt"), "kept");
  EXPECT_EQ(entries(), std::vector<std::string>{"victim.txt"});
}

// A list of one piece, and one whose pieces are written beside the formatting, failing in the first
// piece and in a later one.
TEST_F(DataFiles, WriteFailingHalfWayLeavesTheOldFileWhole) {
  const std::string old_text = write_task_list_pretty({sample_task("old")});
  const struct {
    std::size_t tasks;
    rlim_t file_limit;
  } cases[] = {{200, 4096}, {3000, 4096}, {3000, 2 * JsonWriter::spill_size + 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tasks);
    write("tasks.json", old_text);
    const std::vector<Task> many(c.tasks, sample_task("new"));
    // The new list must be larger than the limit, or the save would succeed and the case would
    // prove nothing.
    ASSERT_GT(write_task_list_pretty(many).size(), c.file_limit);

    // The limit lowers the hard maximum too, which an ordinary process cannot raise again, so it
    // must stay within the child.
    const int code = run_in_child([&] {
      if (!limit_file_size(c.file_limit)) return 2;
      const Status saved = save_tasks(data_dir(), many);
      return !saved.ok() && saved.error() == "File too large (os error 27)" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read("tasks.json"), old_text);
    EXPECT_EQ(entries(), std::vector<std::string>{"tasks.json"}) << "the partial temporary file is removed";
  }
}

std::vector<std::string> damaged_copies(const std::vector<std::string>& names, const std::string& file) {
  std::vector<std::string> copies;
  // Eight digits, a dash and six digits, as in tasks.json.damaged-20250301-080000. The whole name
  // has to match, so anything longer is not counted.
  const std::regex pattern(file + R"(\.damaged-\d{8}-\d{6})");
  for (const auto& name : names) {
    if (std::regex_match(name, pattern)) copies.push_back(name);
  }
  return copies;
}

TEST_F(DataFiles, DamagedFileIsKeptAsideBeforeTheFirstSave) {
  const std::string damaged = R"([{"id":"a","title":"lost?")";
  write("tasks.json", damaged);
  write("ideas.json", "not json");
  // The loads must come before the saves: it is a load that finds a file unusable, and the first
  // save after it then keeps the old bytes under another name.
  EXPECT_TRUE(load_tasks(data_dir()).empty());
  EXPECT_TRUE(load_ideas(data_dir()).empty());

  // The recorder starts after the loads, so the single line expected below comes from the save.
  testing::ConsoleRecorder console;
  ASSERT_TRUE(save_tasks(data_dir(), {sample_task("new")}).ok());
  const std::vector<std::string> log = console.take_err();

  const auto copies = damaged_copies(entries(), "tasks.json");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(read(copies[0]), damaged);
  EXPECT_EQ(load_tasks(data_dir()).at(0).id, "new");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("] [ERROR] "), std::string::npos);
  EXPECT_NE(log[0].find(copies[0]), std::string::npos);

  ASSERT_TRUE(save_tasks(data_dir(), {}).ok());
  EXPECT_EQ(damaged_copies(entries(), "tasks.json").size(), 1u) << "only the first save keeps a copy";

  // Damage is remembered for each file by itself: two saves of the tasks have not used up the copy
  // owed to the ideas.
  ASSERT_TRUE(save_ideas(data_dir(), {}).ok());
  const auto idea_copies = damaged_copies(entries(), "ideas.json");
  ASSERT_EQ(idea_copies.size(), 1u);
  EXPECT_EQ(read(idea_copies[0]), "not json");
}

TEST_F(DataFiles, MissingOrHealthyFilesAreNotDamaged) {
  make_data_dir();
  // A missing file also loads as empty, but it must not count as damaged, or the first save would
  // have nothing to set aside.
  EXPECT_TRUE(load_tasks(data_dir()).empty());
  ASSERT_TRUE(save_tasks(data_dir(), {sample_task("a")}).ok());
  EXPECT_EQ(load_tasks(data_dir()).size(), 1u);
  ASSERT_TRUE(save_tasks(data_dir(), {}).ok());
  EXPECT_EQ(entries(), std::vector<std::string>{"tasks.json"});
}

TEST_F(DataFiles, RepairedFileIsNoLongerDamaged) {
  write("tasks.json", "garbage");
  EXPECT_TRUE(load_tasks(data_dir()).empty());
  write("tasks.json", std::string(valid_tasks_text));  // e.g. restored from a backup
  // A load that succeeds takes back the finding of the earlier one, so the save below replaces the
  // file without a copy.
  EXPECT_EQ(load_tasks(data_dir()).size(), 1u);
  ASSERT_TRUE(save_tasks(data_dir(), {}).ok());
  EXPECT_EQ(entries(), std::vector<std::string>{"tasks.json"});
}

TEST_F(DataFiles, FailedKeepAsideFailsTheSaveAndLosesNothing) {
  write("tasks.json", "garbage");
  const int code = run_in_child([this] {
    // The load runs in the child, before renames begin to fail, so that the process that saves is
    // the one that knows of the damage.
    if (!load_tasks(data_dir()).empty() || !fail_renames_with(EIO)) return 2;
    const Status saved = save_tasks(data_dir(), {sample_task("new")});
    // The error has to end the save: going on would replace the only copy of the damaged text.
    return !saved.ok() && saved.error() == "Input/output error (os error 5)" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read("tasks.json"), "garbage");
  EXPECT_EQ(entries(), std::vector<std::string>{"tasks.json"});
}

}  // namespace
}  // namespace pindle
