/*
 * Checks the Markdown export at two levels: the text functions against whole expected documents,
 * and the save functions against real files in a fresh data folder. The file tests compare what
 * lands on disk with the text functions' own output for the same tasks and time, so the layout
 * itself is pinned by the document tests alone. For that comparison to hold, the fixture's clock
 * and kExportTime must name the same instant, and the state must hold the sample list.
 */
#include "backup/markdown_export.h"

#include <gtest/gtest.h>

#include <functional>

#include "records/data_files.h"
#include "sample_records.h"

namespace pindle {
namespace {

using testing::clock_at;
using testing::step_with;
using testing::task_with;

// One step of every status, a task and a step description with Markdown and a line break, and a
// task without description or steps.
std::vector<Task> sample_tasks() {
  // One completed step out of four is what the expected 进度: 1/4 counts; the skipped step is not
  // counted as done but still belongs to the four.
  Task release =
      task_with("t1", "发布 *v2*",
                {step_with("s1", "写代码", StepStatus::Completed), step_with("s2", "评审", StepStatus::InProgress),
                 step_with("s3", "发布说明", StepStatus::Skipped), step_with("s4", "上线", StepStatus::Pending)});
  // The line break pins the quoting: the first line gets the quote mark, the second follows bare.
  release.description = "先测试\n再发布";
  release.steps[0].description = "含单元测试";
  Task empty = task_with("t2", "空任务");
  return {release, empty};
}

// The 59 seconds show that the time is cut to the minute, not rounded: 14:25:59 is printed as
// 14:25.
const UtcTime kExportTime = parse_rfc3339("2025-06-30T14:25:59Z").value();

TEST(MarkdownDocument, TaskListByteForByte) {
  EXPECT_EQ(tasks_markdown(sample_tasks(), kExportTime), R"(---
导出时间: 2025-06-30 14:25
---

# 📋 任务列表

## 发布 *v2* ⏰ 2025-06-30T09:00 ~ 2025-06-30T18:00

> 先测试
再发布

- [x] 写代码 (2025-06-30T09:00~2025-06-30T10:00 ✓)
  > 含单元测试
- [>] 评审 (2025-06-30T09:00~2025-06-30T10:00 ▸)
- [~] 发布说明 (2025-06-30T09:00~2025-06-30T10:00 ⟳)
- [ ] 上线 (2025-06-30T09:00~2025-06-30T10:00)

*进度: 1/4*

---

## 空任务 ⏰ 2025-06-30T09:00 ~ 2025-06-30T18:00

（该任务暂无步骤）

*暂无步骤*

---

)");
}

// The front matter and the heading stay for an empty list; the placeholder line takes the place of
// the tasks, with no rule after it.
TEST(MarkdownDocument, EmptyTaskList) {
  EXPECT_EQ(tasks_markdown({}, kExportTime), "---\n导出时间: 2025-06-30 14:25\n---\n\n# 📋 任务列表\n\n*暂无任务*\n\n");
}

// A single task is a first-level heading and has no closing rule. Its step suffixes also differ
// from the list's: a completed step ends in ✅ here and in ✓ there, while a pending one has no mark
// in either.
TEST(MarkdownDocument, SingleTaskHasItsOwnHeadingAndSuffixes) {
  EXPECT_EQ(task_markdown(sample_tasks()[0], kExportTime), R"(---
导出时间: 2025-06-30 14:25
---

# 发布 *v2* ⏰ 2025-06-30T09:00 ~ 2025-06-30T18:00

> 先测试
再发布

- [x] 写代码 (2025-06-30T09:00~2025-06-30T10:00 ✅)
  > 含单元测试
- [>] 评审 (2025-06-30T09:00~2025-06-30T10:00 🔄)
- [~] 发布说明 (2025-06-30T09:00~2025-06-30T10:00 ⏭️)
- [ ] 上线 (2025-06-30T09:00~2025-06-30T10:00)

*进度: 1/4*

)");
  EXPECT_EQ(task_markdown(sample_tasks()[1], kExportTime),
            "---\n导出时间: 2025-06-30 14:25\n---\n\n# 空任务 ⏰ 2025-06-30T09:00 ~ 2025-06-30T18:00\n\n"
            "（该任务暂无步骤）\n\n*暂无步骤*\n\n");
}

class MarkdownFile : public testing::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    *state.tasks.lock() = sample_tasks();
    // The export makes no missing folders, so the folder has to exist before a test saves into it
    // or places links there.
    std::filesystem::create_directories(data_dir());
  }
  AppState state{data_dir()};
  const Clock clock = clock_at("2025-06-30T14:25:59Z");
};

TEST_F(MarkdownFile, ListExportReplacesAnExistingFile) {
  // The old text matters: writing over it without cutting the file to its new length could leave a
  // tail behind.
  write("export.md", "an older and much longer export that must not survive");
  ASSERT_TRUE(save_tasks_as_markdown(state, data_dir() / "export.md", clock).ok());
  EXPECT_EQ(read("export.md"), tasks_markdown(sample_tasks(), kExportTime));
}

TEST_F(MarkdownFile, SingleExportTakesTheFirstTaskWithTheId) {
  // The duplicate goes to the end of the list, so the first match is still the sample task.
  state.tasks.lock()->push_back(task_with("t1", "second with the same id"));
  ASSERT_TRUE(save_task_as_markdown(state, data_dir() / "one.md", "t1", clock).ok());
  EXPECT_EQ(read("one.md"), task_markdown(sample_tasks()[0], kExportTime));
}

// Ids are compared with case, so T1 does not find t1. The lookup fails before the file is touched,
// which is why the old text is still there.
TEST_F(MarkdownFile, UnknownTaskWritesNothing) {
  write("one.md", "kept");
  EXPECT_EQ(save_task_as_markdown(state, data_dir() / "one.md", "T1", clock).error(), "Task not found");
  EXPECT_EQ(read("one.md"), "kept");
}

TEST_F(MarkdownFile, MissingFolderIsTheFileSystemsError) {
  const auto path = data_dir() / "no such folder" / "export.md";
  EXPECT_EQ(save_tasks_as_markdown(state, path, clock).error(), io_error_text(ENOENT));
  EXPECT_EQ(save_task_as_markdown(state, path, "t1", clock).error(), io_error_text(ENOENT));
  EXPECT_FALSE(exists("no such folder"));
}

// The user picked a name; the file behind it is what gets the export, whatever kind of name it is.
TEST_F(MarkdownFile, ExportWritesTheFileThatThePathNames) {
  namespace fs = std::filesystem;
  const std::string document = tasks_markdown(sample_tasks(), kExportTime);
  // Each case names the files that must read as the new document afterwards. Where a link or a
  // second name is involved, both the name and what is behind it are listed.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // makes data_dir()/"export.md" and, behind it, "target.md"
    std::vector<const char*> holding_the_export;
  } cases[] = {
      {"a plain new file", [](const fs::path&) {}, {"export.md"}},
      {"a link to a file",
       [](const fs::path& dir) { fs::create_symlink(dir / "target.md", dir / "export.md"); },
       {"export.md", "target.md"}},
      {"a relative link to a file in another folder",
       [](const fs::path& dir) {
         // Two links in a row: export.md leads to sub/link.md, whose own target is relative to
         // sub, so ../target.md is the one in the data folder. Resolving it from the folder of
         // export.md would miss that file.
         fs::create_directories(dir / "sub");
         fs::create_symlink("../target.md", dir / "sub" / "link.md");
         fs::create_symlink("sub/link.md", dir / "export.md");
       },
       {"export.md", "sub/link.md", "target.md"}},
      {"a link to a file not made yet",
       [](const fs::path& dir) {
         // With the target gone the link dangles, and the export has to create the file behind it.
         fs::remove(dir / "target.md");
         fs::create_symlink("target.md", dir / "export.md");
       },
       {"export.md", "target.md"}},
      {"a second hard link of a file",
       [](const fs::path& dir) { fs::create_hard_link(dir / "target.md", dir / "export.md"); },
       {"export.md", "target.md"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir());
    fs::create_directories(data_dir());
    write("target.md", "the old text of the target");
    c.make(data_dir());
    // Taken before the save, since a file renamed over export.md would turn the link into a plain
    // file.
    const bool was_link = fs::is_symlink(data_dir() / "export.md");
    ASSERT_TRUE(save_tasks_as_markdown(state, data_dir() / "export.md", clock).ok());
    for (const char* name : c.holding_the_export) EXPECT_EQ(read(name), document) << name;
    EXPECT_EQ(fs::is_symlink(data_dir() / "export.md"), was_link) << "the name keeps its kind";
  }
  // Relies on the hard link case being the last in the table. A count of 2 means the save wrote
  // into the shared file instead of putting a new one under one of its names.
  EXPECT_EQ(fs::hard_link_count(data_dir() / "target.md"), 2u);
}

TEST_F(MarkdownFile, LinkLoopIsTheFileSystemsError) {
  std::filesystem::create_symlink("b.md", data_dir() / "a.md");
  std::filesystem::create_symlink("a.md", data_dir() / "b.md");
  EXPECT_EQ(save_tasks_as_markdown(state, data_dir() / "a.md", clock).error(), io_error_text(ELOOP));
}

}  // namespace
}  // namespace pindle
