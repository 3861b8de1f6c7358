// The setup step: windows, restore, the ball's size, the tray and the shortcut, in order.
#include "shell/setup_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "records/task.h"
#include "sample_records.h"
#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::uint8_t kPixel[4] = {1, 2, 3, 255};
// Two separate buffers of 2 x 2 x 4 bytes. Their content does not matter, since the tests tell the
// icons apart by address.
const std::uint8_t kPixels[2][16] = {};
// Two entries share a size on purpose, so dropping or reordering equal sizes would show. The icons
// point at these arrays rather than holding copies, so the arrays must outlive the windows.
const WindowIcon kSizes[] = {{1, 1, kPixel}, {2, 2, kPixels[0]}, {2, 2, kPixels[1]}};

class Setup : public ShellTest {
 protected:
  Status run_setup() {
    // The single icon ends up on the tray, the list of sizes on the panel, and the last string
    // becomes the tray's icon name.
    SetupParts parts{toolkit, shell, state, tray, shortcut, WindowIcon{1, 1, kPixel}, kSizes, "com.example.app"};
    return setup_app(parts);
  }
  // The time-stamped lines of standard error.
  std::vector<std::string> log_lines() { return log_messages(console.take_err()); }
  void SetUp() override {
    ShellTest::SetUp();
    ball = add(kFloatballLabel);
    // Deliberately not 50 x 50, so that a later size of 50 x 50 proves the setup step changed it.
    ball->size = {800, 600};
  }

  FakeTray tray;
  FakeGlobalShortcut shortcut;
  std::shared_ptr<FakeWindow> ball;
};

TEST_F(Setup, CreatesTheThreeWindowsWithTheirSettings) {
  ASSERT_TRUE(run_setup());
  // The ball is not in this list: setup expects its window to exist already and creates only the
  // other three, in this order.
  EXPECT_THAT(toolkit.created, ElementsAre("panel", "contextmenu", "notification"));

  const WindowSpec& panel = toolkit.window("panel")->spec;
  EXPECT_EQ(panel.page, "/panel.html");
  EXPECT_EQ(panel.title, "岚札 - 任务管理");
  EXPECT_EQ(panel.size.width, 600);
  EXPECT_EQ(panel.size.height, 650);
  ASSERT_TRUE(panel.min_size);
  EXPECT_EQ(panel.min_size->width, 320);
  EXPECT_EQ(panel.min_size->height, 400);
  EXPECT_TRUE(panel.resizable);
  EXPECT_FALSE(panel.visible || panel.decorations || panel.always_on_top || panel.skip_taskbar || panel.transparent);
  // Every size, in order, referring to the same pixels.
  std::vector<const std::uint8_t*> icons;
  // Collects addresses, not pixels, so the comparison also proves that the buffers were not
  // copied.
  for (const WindowIcon& icon : panel.icons) icons.push_back(icon.rgba.data());
  EXPECT_THAT(icons, ElementsAre(kPixel, kPixels[0], kPixels[1]));

  const WindowSpec& menu = toolkit.window("contextmenu")->spec;
  EXPECT_EQ(menu.page, "/contextmenu.html");
  EXPECT_EQ(menu.title, "岚札 - 菜单");
  EXPECT_EQ(menu.size.width, 120);
  EXPECT_EQ(menu.size.height, 80);
  EXPECT_TRUE(menu.always_on_top && menu.skip_taskbar);
  EXPECT_FALSE(menu.resizable || menu.visible || menu.decorations || menu.transparent || menu.min_size);
  EXPECT_THAT(menu.icons, IsEmpty());

  const WindowSpec& card = toolkit.window("notification")->spec;
  EXPECT_EQ(card.page, "/notification.html");
  EXPECT_EQ(card.title, "通知");
  EXPECT_EQ(card.size.width, 320);
  EXPECT_EQ(card.size.height, 240);
  EXPECT_TRUE(card.always_on_top && card.skip_taskbar && card.transparent);
  EXPECT_FALSE(card.resizable || card.visible || card.decorations);
  EXPECT_THAT(card.icons, IsEmpty());
}

TEST_F(Setup, SizesTheBallAndPutsUpTrayAndShortcut) {
  ASSERT_TRUE(run_setup());
  EXPECT_EQ(ball->size.width, 50);
  EXPECT_EQ(ball->size.height, 50);

  ASSERT_TRUE(tray.spec);
  EXPECT_EQ(tray.spec->tooltip, "岚札");
  EXPECT_EQ(tray.spec->icon_name, "com.example.app");
  EXPECT_EQ(tray.spec->icon.rgba.data(), kPixel);
  std::vector<std::string> items;
  // The id is what a click reports and the text is what the user sees; both are pinned, along with
  // the menu's order.
  for (const auto& item : tray.spec->items) items.push_back(item.id + "=" + item.text);
  EXPECT_THAT(items, ElementsAre("show_floatball=显示悬浮球", "open_panel=打开面板", "quit=退出"));

  ASSERT_TRUE(shortcut.keys);
  EXPECT_EQ(shortcut.keys->text(), "Ctrl+Shift+M");

  // The registered handlers reach the shell.
  tray.click("quit");
  EXPECT_EQ(toolkit.exit_code, 0);
  ball->physical_position = {1870, 515};
  shortcut.handler(ShortcutState::pressed);
  EXPECT_TRUE(toolkit.window("panel")->visible);
}

// An existing panel is reused, not created again, but it must still be watched, or its moves would
// not reach the state and its close requests would go unanswered.
TEST_F(Setup, WatchesThePanelAlsoWhenItExistedBefore) {
  auto panel = make_panel_at({0, 0}, 1.0);
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(toolkit.created, ElementsAre("contextmenu", "notification"));
  panel->fire_moved({300, 200});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{300, 200}));
  EXPECT_TRUE(panel->fire_close_request());
}

// The panel is essential, so its failure ends setup before the tray is made, and the toolkit's
// reason is kept within the returned error.
TEST_F(Setup, PanelThatCannotBeCreatedStopsTheStart) {
  toolkit.create_failures["panel"] = "no display";
  const Status done = run_setup();
  ASSERT_FALSE(done.ok());
  EXPECT_THAT(done.error(), ::testing::HasSubstr("no display"));
  EXPECT_EQ(tray.creations, 0);
}

// The menu and the card are optional: setup carries on without them and still reaches the
// shortcut, its last step.
TEST_F(Setup, SmallWindowsThatCannotBeCreatedAreLeftOut) {
  toolkit.create_failures["contextmenu"] = "refused";
  toolkit.create_failures["notification"] = "refused";
  ASSERT_TRUE(run_setup());
  EXPECT_FALSE(toolkit.find_window("contextmenu"));
  EXPECT_EQ(shortcut.registrations, 1);
}

// The tray comes before the shortcut, so a tray failure must leave no shortcut registered. Its
// error text is returned unchanged.
TEST_F(Setup, TrayFailureStopsTheStartBeforeTheShortcut) {
  tray.failure = "no tray";
  EXPECT_EQ(run_setup().error(), "no tray");
  EXPECT_EQ(shortcut.registrations, 0);
}

// Unlike a tray failure, this one only costs the user the shortcut, so setup succeeds and leaves
// exactly one line on standard error.
TEST_F(Setup, ShortcutHeldElsewhereIsLoggedAndTheStartGoesOn) {
  shortcut.failure = "Ctrl+Shift+M is held by another program";
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(log_lines(),
              ElementsAre("ERROR 全局快捷键 Ctrl+Shift+M 注册失败: Ctrl+Shift+M is held by another program"));
  EXPECT_TRUE(tray.spec);
}

TEST_F(Setup, MissingBallIsNoError) {
  // A toolkit without the ball that SetUp adds, with a shell of its own; sizing the ball is then
  // skipped and the panel is still created.
  FakeToolkit bare;
  DesktopShell bare_shell(bare, state, tasks);
  SetupParts parts{bare, bare_shell, state, tray, shortcut, WindowIcon{1, 1, kPixel}, kSizes, "com.example.app"};
  ASSERT_TRUE(setup_app(parts));
  EXPECT_TRUE(bare.find_window("panel"));
}

// The start-up restore, while both data files are missing.
class StartupRestore : public Setup {
 protected:
  // The time-stamped lines of standard output.
  std::vector<std::string> info_lines() { return log_messages(console.take_out()); }
  // The file name carries the kind of data and the time. Tests with several backups write the
  // oldest first, so name order and writing order agree.
  void backup(const std::string& name, const std::string& bytes) { write("backups/" + name, bytes); }
};

TEST_F(StartupRestore, FirstRunWithoutBackups) {
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(info_lines(), ElementsAre("INFO 首次运行，无现有数据且无备份文件"));
}

// Tasks and ideas are restored independently: having no task backup is neither an error nor a
// reason to create an empty tasks.json.
TEST_F(StartupRestore, IdeasOnlyAreRestoredAndReloaded) {
  backup("ideas_2025-06-30_142501.json", write_idea_list_pretty({idea_with("i1", "想法")}));
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(info_lines(), ElementsAre("INFO 主数据文件不存在，开始自动恢复...", "INFO 想法数据自动恢复成功"));
  EXPECT_THAT(log_lines(), IsEmpty());
  // The state was built before the backup was written, so the idea can only be here if setup
  // reloaded the list after restoring the file. The size is asserted first because front() on an
  // empty list is undefined.
  ASSERT_EQ(state.ideas.lock()->size(), 1u);
  EXPECT_EQ(state.ideas.lock()->front().id, "i1");
  EXPECT_TRUE(state.tasks.lock()->empty());
  EXPECT_FALSE(exists("tasks.json"));
}

TEST_F(StartupRestore, OneDataFilePresentRestoresNothing) {
  // An empty list is enough: the presence of either data file marks this as not a first run, so
  // even a good task backup is left alone and nothing is printed.
  write("ideas.json", "[]");
  backup("tasks_2025-06-30_142501.json", write_task_list_pretty({task_with("t1", "任务")}));
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(info_lines(), IsEmpty());
  EXPECT_THAT(log_lines(), IsEmpty());
  EXPECT_FALSE(exists("tasks.json"));
}

TEST_F(StartupRestore, DamagedNewestBackupFallsBackToTheNextOlder) {
  backup("tasks_2025-06-28_080000.json", write_task_list_pretty({task_with("oldest", "最旧")}));
  backup("tasks_2025-06-29_080000.json", write_task_list_pretty({task_with("older", "较旧")}));
  // Cut-off JSON, which fails the integrity check and makes the restore try the next older file.
  backup("tasks_2025-06-30_080000.json", "[{");

  ASSERT_TRUE(run_setup());

  EXPECT_THAT(info_lines(), ElementsAre("INFO 主数据文件不存在，开始自动恢复...", "INFO 任务数据自动恢复成功"));
  EXPECT_THAT(log_lines(), ElementsAre("ERROR 任务数据恢复失败: 备份文件完整性验证失败: tasks_2025-06-30_080000.json"));
  ASSERT_EQ(state.tasks.lock()->size(), 1u);
  // The search stops at the first sound backup, so "oldest" is not reached.
  EXPECT_EQ(state.tasks.lock()->front().id, "older");
  // The restored file has to match the backup byte for byte.
  EXPECT_EQ(read("tasks.json"), write_task_list_pretty({task_with("older", "较旧")}));
}

// Backups are tried from newest to oldest, with one error line for each. Running out of them does
// not fail setup; the success line is simply not printed and the task list stays empty.
TEST_F(StartupRestore, EveryBackupDamagedLogsEachAndKeepsTheEmptyList) {
  backup("tasks_2025-06-29_080000.json", "not json");
  backup("tasks_2025-06-30_080000.json", "[{");
  ASSERT_TRUE(run_setup());
  EXPECT_THAT(info_lines(), ElementsAre("INFO 主数据文件不存在，开始自动恢复..."));
  EXPECT_THAT(log_lines(), ElementsAre("ERROR 任务数据恢复失败: 备份文件完整性验证失败: tasks_2025-06-30_080000.json",
                                       "ERROR 任务数据恢复失败: 备份文件完整性验证失败: tasks_2025-06-29_080000.json"));
  EXPECT_TRUE(state.tasks.lock()->empty());
}

}  // namespace
}  // namespace pindle::testing
