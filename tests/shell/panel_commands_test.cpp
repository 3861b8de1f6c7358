// show_panel, panel_refresh, hide_panel and save_panel_position_cmd over the fake toolkit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test sets up the ball, the panel and the saved position it needs, runs one command, and
// compares the panel's recorded calls with the log. The order of calls matters as much as the
// values.
class PanelCommands : public ShellTest {};

TEST_F(PanelCommands, ShowPanelBesideTheBallLogsEveryStep) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  // The panel goes to the left of the ball: its right edge is at 1260 + 600 = 1860, 10 short of
  // the ball at 1870. It gets its size and place before it is shown.
  EXPECT_THAT(panel->calls, ElementsAre("set_size(600,650)", "set_position(1260,215)", "show", "focus"));
  EXPECT_TRUE(panel->visible);
  EXPECT_THAT(printed("[Floatball]"),
              ElementsAre("[Floatball] Showing panel: floatball=(1870, 515), tab=tasks, weeks=3",
                          "[Floatball] Panel size set to: 600x650",
                          "[Floatball] No saved position, calculating based on floatball (1870, 515)",
                          "[Floatball] Setting panel to: (1260, 215)"));
}

// The two arguments are treated differently: the stored tab replaces the one passed in, but the
// week count passed in is used over the stored 1.
TEST_F(PanelCommands, StoredTabWinsAndKeepsTheWeekArgument) {
  write("settings.json", R"({"active_tab": "calendar", "calendar_weeks": 1})");
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  // The calendar height grows by 158 for each week from a base of 161: 161 + 3 * 158 = 635.
  EXPECT_EQ(panel->calls.front(), "set_size(1028,635)");
  const auto lines = printed("[Floatball]");
  EXPECT_EQ(lines.at(0), "[Floatball] Tab mismatch: param=tasks, stored=calendar. Using stored.");
  EXPECT_EQ(lines.at(1), "[Floatball] Showing panel: floatball=(1870, 515), tab=calendar, weeks=3");
  EXPECT_EQ(lines.at(2), "[Floatball] Panel size set to: 1028x635");
}

TEST_F(PanelCommands, SavedPositionIsUsedUnchanged) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);
  *state.panel_position.lock() = PanelPosition{40, 30};

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  // The ball is at the same place as in the first test, but the saved position takes precedence
  // over one calculated from it.
  EXPECT_EQ(panel->position->x, 40);
  EXPECT_EQ(panel->position->y, 30);
  const auto lines = printed();
  EXPECT_THAT(lines, ::testing::Contains("[Floatball] Using saved panel position: (40, 30)"));
  EXPECT_THAT(printed("[Position]"), IsEmpty());
}

TEST_F(PanelCommands, SavedPositionOnASecondMonitorIsKept) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);
  // This monitor covers x from 1920 to 4480, so a panel at 2500 is on screen although it lies
  // beyond the first monitor. The check has to look at all monitors, not just the ball's.
  toolkit.monitors.push_back({1920, 0, 2560, 1440});
  *state.panel_position.lock() = PanelPosition{2500, 100};

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  EXPECT_EQ(panel->position->x, 2500);
  EXPECT_EQ(panel->position->y, 100);
}

TEST_F(PanelCommands, SavedPositionOffScreenFallsBackBesideTheBall) {
  add_ball({1870, 515});
  // A panel 600 wide at -1500 ends at -900, left of the only monitor, which starts at 0.
  auto panel = add(kPanelLabel);
  *state.panel_position.lock() = PanelPosition{-1500, 200};

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  EXPECT_EQ(panel->position->x, 1260);
  EXPECT_EQ(panel->position->y, 215);
  EXPECT_THAT(printed(), ::testing::Contains("[Floatball] Saved panel position (-1500, 200) is off screen, "
                                             "calculating based on floatball (1870, 515)"));
  // The saved value itself stays until the user moves the panel.
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{-1500, 200}));
}

// The parameter names one way in which the ball's screen cannot be known: no ball window, a ball
// on no monitor, or a failing query.
class WithoutScreen : public ShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WithoutScreen, ThePanelGoesToTheBallCoordinates) {
  // For "no_ball" neither line applies and no ball is added. The other two differ in the answer:
  // an empty monitor is a success, a failure is an error, and both must end the same way.
  if (GetParam() == "no_monitor") add_ball({0, 0})->monitor.reset();
  if (GetParam() == "monitor_query_fails") add_ball({0, 0})->failures["current_monitor"] = "gone";
  auto panel = add(kPanelLabel);

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));

  EXPECT_EQ(panel->position->x, 1870);
  EXPECT_EQ(panel->position->y, 515);
  // Without a screen the position calculation is not run, so it logs nothing.
  EXPECT_THAT(printed("[Position]"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutScreen, ::testing::Values("no_ball", "no_monitor", "monitor_query_fails"));

TEST_F(PanelCommands, MonitorScaleGivesTheLogicalScreen) {
  add_ball({0, 0}, {2560, 1440, 1.5});
  add(kPanelLabel);
  ASSERT_TRUE(shell.show_panel(state, {1000, 400}, {"tasks", 3}));
  // The physical size is divided by the scale and cut to whole numbers: 2560 / 1.5 = 1706.67 gives
  // 1706, and 1440 / 1.5 gives 960.
  EXPECT_THAT(printed("[Position] ref_x"), ElementsAre(::testing::HasSubstr("screen=1706x960, panel=600x650")));
}

TEST_F(PanelCommands, HugeWeekCountIsLoggedTrueButClampedForTheToolkit) {
  // The stored tab overrides the argument, so it has to be the calendar for the week count to set
  // the height.
  save_settings_tab("calendar");
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);

  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"calendar", std::numeric_limits<std::int32_t>::max()}));

  // The height is 161 + 2'147'483'647 * 158 = 339'302'416'387, far beyond 32 bits. The log shows
  // it in full, while the window gets the largest side allowed.
  EXPECT_EQ(panel->size.height, kLargestWindowSide);
  EXPECT_THAT(printed("[Floatball] Panel size"), ElementsAre("[Floatball] Panel size set to: 1028x339302416387"));
  // A panel taller than the screen must still keep its top edge on it.
  EXPECT_GE(panel->position->y, 0);
}

TEST_F(PanelCommands, WithoutPanelOnlyTheFirstLineIsWritten) {
  add_ball({1870, 515});
  ASSERT_TRUE(shell.show_panel(state, {1870, 515}, {"tasks", 3}));
  // Each check lists only the lines of the command just run, so printed() leaves out what an
  // earlier call has returned.
  EXPECT_THAT(printed(), ElementsAre("[Floatball] Showing panel: floatball=(1870, 515), tab=tasks, weeks=3"));
  ASSERT_TRUE(shell.panel_refresh(state, {1, 2}, {"tasks", 3}));
  EXPECT_THAT(printed(), ElementsAre("[Floatball] Panel refresh: tab=tasks, weeks=3, floatball=(1, 2)"));
  ASSERT_TRUE(shell.hide_panel(state));
  EXPECT_THAT(printed(), ElementsAre("[Floatball] Hiding panel"));
  ASSERT_TRUE(shell.save_panel_position_cmd(state));
  // With no panel there is no position to save, which counts as success and writes no file.
  EXPECT_FALSE(exists("panel_position.json"));
}

TEST_F(PanelCommands, FailedWindowOperationEndsTheCommand) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);
  panel->failures["set_position"] = "refused";

  const Status shown = shell.show_panel(state, {1870, 515}, {"tasks", 3});

  EXPECT_EQ(shown.error(), "refused");
  // The refused call is listed because the fake notes a call before failing it; nothing after it
  // was tried, so the panel stays hidden.
  EXPECT_THAT(panel->calls, ElementsAre("set_size(600,650)", "set_position(1260,215)"));
  EXPECT_FALSE(panel->visible);
}

TEST_F(PanelCommands, RefreshShowsFirstAndSizesByItsOwnTab) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);
  *state.panel_position.lock() = PanelPosition{100, 50};

  ASSERT_TRUE(shell.panel_refresh(state, {1870, 515}, {"calendar", 2}));

  // A refresh shows the panel before sizing and placing it, the reverse of show_panel. It takes
  // the tab from its argument, with a height of 161 + 2 * 158 = 477 for two weeks.
  EXPECT_THAT(panel->calls, ElementsAre("show", "set_size(1028,477)", "set_position(100,50)", "focus"));
  EXPECT_THAT(printed("[Floatball]"),
              ElementsAre("[Floatball] Panel refresh: tab=calendar, weeks=2, floatball=(1870, 515)",
                          "[Floatball] Using saved panel position: (100, 50)",
                          "[Floatball] Panel refresh: pos=(100, 50), size=(1028x477)"));
}

TEST_F(PanelCommands, SavePositionTruncatesTheLogicalPositionAndWritesTheFile) {
  // The window reports physical pixels, which are divided by the scale: 1890 / 1.25 = 1512, and
  // 322 / 1.25 = 257.6 is cut to 257.
  make_panel_at({1890, 322}, 1.25);

  ASSERT_TRUE(shell.save_panel_position_cmd(state));

  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{1512, 257}));
  EXPECT_EQ(read("panel_position.json"), "[\n  1512,\n  257\n]");
  EXPECT_THAT(printed(), ElementsAre("[Floatball] Saved panel position: (1512, 257)"));
}

TEST_F(PanelCommands, HideSavesThenHides) {
  auto panel = make_panel_at({400, 300}, 1.0);
  panel->visible = true;

  ASSERT_TRUE(shell.hide_panel(state));

  EXPECT_FALSE(panel->visible);
  // The position is read and written as part of hiding, so the next showing can return to it.
  EXPECT_EQ(read("panel_position.json"), "[\n  400,\n  300\n]");
}

TEST_F(PanelCommands, FailedWriteKeepsThePanelVisibleAndThePositionInMemory) {
  auto panel = make_panel_at({400, 300}, 1.0);
  panel->visible = true;
  std::filesystem::remove_all(data_dir());  // the write does not create the folder

  const Status hidden = shell.hide_panel(state);

  EXPECT_FALSE(hidden.ok());
  EXPECT_FALSE(hidden.error().empty());
  EXPECT_TRUE(panel->visible);
  // The memory is updated before the file is written, so it keeps the new position when the write
  // fails. The error ends the command before the hide.
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{400, 300}));
}

TEST_F(PanelCommands, UnreadablePositionSavesNothingAndStillHides) {
  auto panel = make_panel_at({400, 300}, 1.0);
  panel->visible = true;
  // Unlike a failed write, a position that cannot be read is skipped without an error, and the
  // hide goes on.
  panel->failures["outer_position"] = "no position";

  ASSERT_TRUE(shell.hide_panel(state));

  EXPECT_FALSE(panel->visible);
  EXPECT_FALSE(state.panel_position.lock()->has_value());
  EXPECT_FALSE(exists("panel_position.json"));
}

// Each showing and hiding operation stops at its first failing window operation and answers the
// toolkit's text; what was done before stays done.
TEST_F(PanelCommands, AFailingWindowOperationEndsTheCommandThere) {
  using Operation = std::function<Status()>;
  const Operation show = [&] { return shell.show_panel(state, {1870, 515}, {"tasks", 3}); };
  const Operation tray = [&] { return shell.show_panel_from_tray({1870, 515}, {"tasks", 3}); };
  const Operation refresh = [&] { return shell.panel_refresh(state, {1870, 515}, {"tasks", 3}); };
  const Operation hide = [&] { return shell.hide_panel(state); };
  // Each row names the operation, the window call that fails, and the calls expected up to and
  // including that one. The operations are held by reference, so they must outlive the table.
  const struct {
    const char* name;
    const Operation& operation;
    const char* failing;
    std::vector<std::string> calls;
  } cases[] = {
      {"show_panel", show, "set_size", {"set_size(600,650)"}},
      {"show_panel", show, "set_position", {"set_size(600,650)", "set_position(1260,215)"}},
      {"show_panel", show, "show", {"set_size(600,650)", "set_position(1260,215)", "show"}},
      {"show_panel", show, "focus", {"set_size(600,650)", "set_position(1260,215)", "show", "focus"}},
      {"tray", tray, "set_size", {"set_size(600,650)"}},
      {"tray", tray, "set_position", {"set_size(600,650)", "set_position(1260,215)"}},
      {"tray", tray, "show", {"set_size(600,650)", "set_position(1260,215)", "show"}},
      {"tray", tray, "focus", {"set_size(600,650)", "set_position(1260,215)", "show", "focus"}},
      {"panel_refresh", refresh, "show", {"show"}},
      {"panel_refresh", refresh, "set_size", {"show", "set_size(600,650)"}},
      {"panel_refresh", refresh, "set_position", {"show", "set_size(600,650)", "set_position(1260,215)"}},
      {"panel_refresh", refresh, "focus", {"show", "set_size(600,650)", "set_position(1260,215)", "focus"}},
      {"hide_panel", hide, "hide", {"outer_position", "scale_factor", "hide"}},
  };
  add_ball({1870, 515});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.failing + " failing");
    // Every case needs a new panel, since recorded calls and set failures would carry over from
    // the case before.
    auto panel = make_panel_at({400, 300}, 1.0);
    panel->failures[c.failing] = "refused";
    *state.panel_position.lock() = std::nullopt;

    // With no saved position the showing operations have to calculate one from the ball, which
    // gives the (1260,215) in the table.
    const Status done = c.operation();

    // The error text is read only after a failure; an unexpected success compares as an empty text
    // and shows up as a mismatch.
    EXPECT_EQ(done.ok() ? "" : done.error(), "refused");
    EXPECT_EQ(panel->calls, c.calls);
    panel->fire_close_request();  // gone: the next case gets a panel of its own
  }
}

}  // namespace
}  // namespace pindle::testing
