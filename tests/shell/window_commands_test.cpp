// The small window commands, with their windows present and absent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowCommands : public ShellTest {};

// A missing window counts as success with a log line, while a move the toolkit refuses comes back
// as the command's error.
TEST_F(WindowCommands, MoveWindowMovesAnyLabelAndLogsThePosition) {
  auto ball = add(kFloatballLabel);
  ASSERT_TRUE(shell.move_window("floatball", 1870, 515));
  EXPECT_THAT(ball->calls, ElementsAre("set_position(1870,515)"));
  ASSERT_TRUE(shell.move_window("main", 1.5, 2));
  EXPECT_THAT(printed(), ElementsAre("[Window] move_window: label=floatball, pos=(1870, 515)",
                                     "[Window] move_window: window not found, label=main"));
  ball->failures["set_position"] = "refused";
  // The error is the scripted one from set_position, so a negative or very large coordinate
  // reaches the window without an earlier range check.
  EXPECT_EQ(shell.move_window("floatball", -5, 1e6).error(), "refused");
}

TEST_F(WindowCommands, ScreenSizeIsTheBallMonitorInLogicalUnits) {
  // The wording is compared exactly: this command answers with a lower-case "floatball",
  // get_floatball_position with "Floatball".
  EXPECT_EQ(shell.get_screen_size().error(), "floatball window not found");
  auto ball = add_ball({0, 0}, {2560, 1440, 1.5});
  auto size = shell.get_screen_size();
  ASSERT_TRUE(size);
  // The quotient is passed on unrounded: 2560 / 1.5 is about 1706.67, while 1440 / 1.5 is exactly
  // 960.
  EXPECT_DOUBLE_EQ(size.value().width, 2560.0 / 1.5);
  EXPECT_EQ(size.value().height, 960);
  // A query that succeeds without finding a monitor has its own message; a query that fails passes
  // on the toolkit's.
  ball->monitor.reset();
  EXPECT_EQ(shell.get_screen_size().error(), "no monitor found");
  ball->failures["current_monitor"] = "query failed";
  EXPECT_EQ(shell.get_screen_size().error(), "query failed");
  EXPECT_THAT(printed(), IsEmpty());
}

TEST_F(WindowCommands, FloatballPositionIsUnroundedAndLogged) {
  auto missing = shell.get_floatball_position();
  EXPECT_EQ(missing.error(), "Floatball window not found");

  // At scale 1.25 the physical place (2337, 644) becomes 2337 / 1.25 = 1869.6 and 644 / 1.25 =
  // 515.2.
  auto ball = add_ball({2337, 644}, {1920, 1080, 1.25});
  ball->visible = true;
  auto at = shell.get_floatball_position();
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at.value().x, 1869.6);
  EXPECT_DOUBLE_EQ(at.value().y, 515.2);

  // Neither failure stops the command: visibility is logged as false although the ball is shown,
  // and the scale falls back to 1, which leaves 2337 undivided.
  ball->failures["is_visible"] = "unknown";
  ball->failures["scale_factor"] = "unknown";
  at = shell.get_floatball_position();
  ASSERT_TRUE(at);
  EXPECT_EQ(at.value().x, 2337);
  EXPECT_THAT(printed(), ElementsAre("[Floatball] get_floatball_position: window not found!",
                                     "[Floatball] get_floatball_position: visible=true, pos=(1869.6, 515.2)",
                                     "[Floatball] get_floatball_position: visible=false, pos=(2337, 644)"));

  // The position itself has no fallback, so its failure becomes the answer.
  ball->failures["outer_position"] = "no position";
  EXPECT_EQ(shell.get_floatball_position().error(), "no position");
}

TEST_F(WindowCommands, ContextMenuAndNotificationWindows) {
  // Absent windows: success, or false for the visibility.
  EXPECT_TRUE(shell.show_contextmenu(1, 2));
  EXPECT_TRUE(shell.hide_contextmenu());
  EXPECT_FALSE(shell.is_contextmenu_visible().value());
  EXPECT_TRUE(shell.hide_notification());
  EXPECT_FALSE(shell.is_notification_visible().value());

  auto menu = add(kContextMenuLabel);
  auto card = add(kNotificationLabel);
  ASSERT_TRUE(shell.show_contextmenu(1722, 573));
  // The order matters: the menu is moved while still hidden, so it does not appear at its old
  // place first.
  EXPECT_THAT(menu->calls, ElementsAre("set_position(1722,573)", "show_without_focus"));
  EXPECT_TRUE(shell.is_contextmenu_visible().value());
  ASSERT_TRUE(shell.hide_contextmenu());
  EXPECT_FALSE(shell.is_contextmenu_visible().value());

  card->visible = true;
  EXPECT_TRUE(shell.is_notification_visible().value());
  ASSERT_TRUE(shell.hide_notification());
  EXPECT_FALSE(card->visible);

  // The menu was hidden above, so its staying invisible shows that a failed move ends the command
  // before the show.
  menu->failures["set_position"] = "move refused";
  EXPECT_EQ(shell.show_contextmenu(1, 2).error(), "move refused");
  EXPECT_FALSE(menu->visible);
  menu->failures["hide"] = "hide refused";
  EXPECT_EQ(shell.hide_contextmenu().error(), "hide refused");
  // For a window that exists, a failed visibility query is an error, not the false an absent
  // window gives.
  menu->failures["is_visible"] = "query refused";
  EXPECT_EQ(shell.is_contextmenu_visible().error(), "query refused");
  card->failures["hide"] = "hide refused";
  EXPECT_EQ(shell.hide_notification().error(), "hide refused");
  card->failures["is_visible"] = "query refused";
  EXPECT_EQ(shell.is_notification_visible().error(), "query refused");
  EXPECT_THAT(printed(), IsEmpty());
}

}  // namespace
}  // namespace pindle::testing
