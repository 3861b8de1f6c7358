// The tray menu, the global shortcut and the panel window's events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Handlers : public ShellTest {};

TEST_F(Handlers, OpenPanelFromTheTrayUsesTheBallPositionAndWritesOnlyPlacementLines) {
  add_ball({2338, 644}, {2400, 1350, 1.25});  // ball at logical (1870, 515) on a 1920 x 1080 screen
  auto panel = add(kPanelLabel);

  shell.handle_menu_event("open_panel");

  EXPECT_THAT(panel->calls, ElementsAre("set_size(600,650)", "set_position(1260,215)", "show", "focus"));
  const auto lines = printed();
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.rfind("[Position]", 0), 0u) << line;
  EXPECT_THAT(lines.front(), ::testing::HasSubstr("ref_x=1870, ref_y=515, screen=1920x1080"));
}

TEST_F(Handlers, TrayMeasuresTheScreenWithTheBallScale) {
  auto ball = add_ball({0, 0}, {1920, 1080, 1.0});
  ball->scale = 2.0;  // the window's own factor differs from its monitor's
  add(kPanelLabel);
  shell.handle_menu_event("open_panel");
  EXPECT_THAT(printed("[Position] ref_x"), ElementsAre(::testing::HasSubstr("screen=960x540")));
}

TEST_F(Handlers, StoredCalendarOpensAtThreeWeeks) {
  write("settings.json", R"({"active_tab": "calendar", "calendar_weeks": 1})");
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);
  shell.handle_menu_event("open_panel");
  EXPECT_EQ(panel->calls.front(), "set_size(1028,635)");
}

TEST_F(Handlers, ShowFloatballShowsAndLetsMouseInputThroughAgain) {
  auto ball = add(kFloatballLabel);
  ball->click_through = true;
  ball->failures["show"] = "cannot show";
  shell.handle_menu_event("show_floatball");
  EXPECT_THAT(ball->calls, ElementsAre("show", "set_click_through(false)"));
  EXPECT_FALSE(ball->click_through);
}

TEST_F(Handlers, QuitAndUnknownItems) {
  shell.handle_menu_event("unknown");
  EXPECT_FALSE(toolkit.exit_code);
  shell.handle_menu_event("quit");
  EXPECT_EQ(toolkit.exit_code, 0);
}

TEST_F(Handlers, WithoutTheBallTheTrayAndShortcutDoNothing) {
  auto panel = add(kPanelLabel);
  shell.handle_menu_event("open_panel");
  shell.handle_menu_event("show_floatball");
  shell.handle_global_shortcut(ShortcutState::pressed);
  EXPECT_THAT(panel->calls, IsEmpty());
  EXPECT_THAT(printed(), IsEmpty());

  add(kFloatballLabel)->failures["outer_position"] = "unknown";
  shell.handle_global_shortcut(ShortcutState::pressed);
  EXPECT_THAT(panel->calls, IsEmpty());
}

TEST_F(Handlers, ShortcutRunsShowPanelOnPressAndOnRelease) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);

  shell.handle_global_shortcut(ShortcutState::pressed);
  shell.handle_global_shortcut(ShortcutState::released);

  EXPECT_THAT(printed("[Floatball] Showing"),
              ElementsAre("[Floatball] Showing panel: floatball=(1870, 515), tab=tasks, weeks=3",
                          "[Floatball] Showing panel: floatball=(1870, 515), tab=tasks, weeks=3"));
  EXPECT_TRUE(panel->visible);
  EXPECT_TRUE(panel->focused);
}

TEST_F(Handlers, ShortcutOffTheMainThreadLeavesTheWorkToIt) {
  add_ball({1870, 515});
  auto panel = add(kPanelLabel);

  // call_on_main waits for the main thread: run the release call beside the test's "main thread".
  std::atomic<bool> returned = false;
  std::thread release([&] {
    shell.handle_global_shortcut(ShortcutState::released);
    returned = true;
  });
  std::function<void()> task;
  for (int waited = 0; !task && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard guard(toolkit.dispatch_mutex);
    if (toolkit.dispatched.empty()) continue;
    task = std::move(toolkit.dispatched.front());
    toolkit.dispatched.pop_front();
  }
  EXPECT_THAT(panel->calls, IsEmpty());  // nothing done before the main thread takes it
  EXPECT_FALSE(returned);                // the call waits for the main thread
  if (task) task();
  release.join();
  ASSERT_TRUE(task) << "the release call handed nothing to the main thread";
  EXPECT_TRUE(panel->visible);
}

using HandlersDeathTest = Handlers;

TEST_F(HandlersDeathTest, AWindowReachedFromAnotherThreadPastTheMainOneEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto panel = add(kPanelLabel);
  const auto off_the_main_thread = [](const std::function<void()>& call) { std::thread(call).join(); };
  EXPECT_DEATH(off_the_main_thread([&] { (void)panel->show(); }), "fatal: Window::show was called off the main thread");
  EXPECT_DEATH(off_the_main_thread([&] { (void)toolkit.find_window(kPanelLabel); }),
               "fatal: Toolkit::find_window was called off the main thread");
  // What the shell's own threads do: hand the work over.
  off_the_main_thread([&] { toolkit.dispatch_to_main([&] { (void)panel->show(); }); });
  EXPECT_EQ(toolkit.run_dispatched(), 1u);
  EXPECT_TRUE(panel->visible);
}

TEST_F(Handlers, EveryPanelMoveIsStoredAndWritten) {
  auto panel = make_panel_at({100, 100}, 1.25);
  shell.watch_panel_window(*panel);

  panel->fire_moved({125, 125});
  EXPECT_EQ(read("panel_position.json"), "[\n  100,\n  100\n]");
  panel->fire_moved({500, 376});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{400, 300}));
  EXPECT_EQ(read("panel_position.json"), "[\n  400,\n  300\n]");

  // A failed write is dropped; memory keeps the position.
  std::filesystem::remove_all(data_dir());
  panel->failures["scale_factor"] = "unknown";
  panel->fire_moved({-1500, 200});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{-1500, 200}));
  EXPECT_THAT(printed(), IsEmpty());
}

TEST_F(Handlers, TheShellsOwnPlacementIsNoSavedMoveButTheUsersNextMoveIs) {
  add_ball({2338, 644}, {2400, 1350, 1.25});  // ball at logical (1870, 515)
  auto panel = make_panel_at({0, 0}, 1.0);
  shell.watch_panel_window(*panel);

  // The start's refresh shows the panel where the window manager maps it, then puts it beside the ball.
  ASSERT_TRUE(shell.panel_refresh(state, {1870, 515}, {"tasks", 3}));
  panel->fire_moved({10, 10});
  panel->fire_moved({1260, 215});
  EXPECT_EQ(*state.panel_position.lock(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "panel_position.json"));

  // So a click after the ball moved opens the panel beside the ball's new place.
  panel->calls.clear();
  ASSERT_TRUE(shell.show_panel(state, {100, 300}, {"tasks", 3}));
  EXPECT_THAT(panel->calls, ElementsAre("set_size(600,650)", "set_position(160,0)", "show", "focus"));

  // Once the panel stands where it was put, a move is the user's.
  panel->fire_moved({160, 0});
  EXPECT_EQ(*state.panel_position.lock(), std::nullopt);
  panel->fire_moved({400, 300});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{400, 300}));
  panel->fire_moved({160, 0});  // back to where the shell put it: the user's move all the same
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{160, 0}));
  EXPECT_EQ(read("panel_position.json"), "[\n  160,\n  0\n]");

  // Put where it already stands, the panel reports no move: the user's next one counts.
  ASSERT_TRUE(shell.show_panel(state, {100, 300}, {"tasks", 3}));
  panel->fire_moved({400, 300});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{400, 300}));
}

TEST_F(Handlers, AMoveThatComesWithAResizeIsNotSaved) {
  auto panel = make_panel_at({620, 75}, 1.0);
  *state.panel_position.lock() = PanelPosition{620, 75};
  shell.watch_panel_window(*panel);

  // Grown past the screen's right edge, the panel is pushed back onto it by the window manager.
  panel->fire_moved({252, 75}, true);
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{620, 75}));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "panel_position.json"));
  panel->fire_moved({300, 80});
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{300, 80}));
}

// The ball page puts the ball at (1870, 515) when it starts; the panel page asks for the panel beside the
// ball, before or after, with the ball's place as it read it.
class BallStart : public Handlers {
 protected:
  void SetUp() override {
    Handlers::SetUp();
    ball = add_ball({0, 0});
    panel = make_panel_at({0, 0}, 1.0);
    shell.watch_panel_window(*panel);
    shell.watch_ball_window(*ball);
  }
  std::shared_ptr<FakeWindow> ball;
  std::shared_ptr<FakeWindow> panel;
};

TEST_F(BallStart, APanelPlacedBeforeTheBallGotThereMovesBesideIt) {
  // The panel page first: beside the ball's place at its creation.
  ASSERT_TRUE(shell.panel_refresh(state, {0, 0}, {"tasks", 3}));
  ASSERT_TRUE(shell.move_window("floatball", 1870, 515));
  ball->physical_position = {0, 0};  // on its way
  // Read while the ball was on its way, for the calendar: that size counts.
  ASSERT_TRUE(shell.panel_refresh(state, {0, 0}, {"calendar", 3}));
  EXPECT_THAT(panel->calls, ::testing::Each(::testing::Ne("set_position(832,223)")));

  ball->fire_moved({1870, 515});
  EXPECT_EQ(panel->calls.back(), "set_position(832,223)");
  EXPECT_THAT(printed("[Floatball] Floatball at"),
              ElementsAre("[Floatball] Floatball at its start place (1870, 515), panel moved beside it: (832, 223)"));

  // Later moves of the ball, the user's drags, leave the panel alone.
  panel->calls.clear();
  ASSERT_TRUE(shell.move_window("floatball", 900, 300));
  ball->fire_moved({900, 300});
  ASSERT_TRUE(shell.move_window("floatball", 1870, 515));
  ball->fire_moved({1870, 515});
  EXPECT_THAT(panel->calls, IsEmpty());
  EXPECT_EQ(*state.panel_position.lock(), std::nullopt);
}

TEST_F(BallStart, APlaceReadBeforeTheBallGotThereCountsAsItsStartPlace) {
  ASSERT_TRUE(shell.get_floatball_position());  // (0, 0)
  ASSERT_TRUE(shell.move_window("floatball", 1870, 515));
  ball->fire_moved({1870, 515});
  ASSERT_TRUE(shell.panel_refresh(state, {0, 0}, {"tasks", 3}));
  EXPECT_THAT(panel->calls, ElementsAre("show", "set_size(600,650)", "set_position(1260,215)", "focus"));

  // Once the ball has moved on, such a place is the ball's own.
  panel->calls.clear();
  ASSERT_TRUE(shell.move_window("floatball", 0, 0));
  ASSERT_TRUE(shell.show_panel(state, {0, 0}, {"tasks", 3}));
  EXPECT_THAT(panel->calls, ElementsAre("set_size(600,650)", "set_position(60,0)", "show", "focus"));
}

TEST_F(BallStart, APanelTheUserMovedMeanwhileStaysWhereTheUserPutIt) {
  ASSERT_TRUE(shell.panel_refresh(state, {0, 0}, {"tasks", 3}));
  panel->fire_moved({60, 0});
  panel->fire_moved({400, 300});
  panel->calls.clear();
  ASSERT_TRUE(shell.move_window("floatball", 1870, 515));
  ball->fire_moved({1870, 515});
  EXPECT_THAT(panel->calls, IsEmpty());
  EXPECT_EQ(*state.panel_position.lock(), (PanelPosition{400, 300}));
}

TEST_F(Handlers, CloseRequestHidesThePanelInsteadOfClosingIt) {
  auto panel = add(kPanelLabel);
  panel->visible = true;
  shell.watch_panel_window(*panel);

  EXPECT_TRUE(panel->fire_close_request());
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(toolkit.find_window(kPanelLabel), panel);
}

}  // namespace
}  // namespace pindle::testing
