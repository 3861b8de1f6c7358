// The ball's start place, and the windows after a change of the screen's size or monitors.
#include "shell/screen_change.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;

// Comparing text checks both coordinates at once and shows them in a failure message.
std::string point_text(LogicalPoint at) { return fmt::format("({}, {})", at.x, at.y); }

// The ball is 50 wide and high, flush with the right edge and centred vertically: 1536 - 50 = 1486
// and (864 - 50) / 2 = 407. A height of 801 gives 375.5, which becomes 376.
TEST(BallStartPlace, IsWhereItsPagePutsItOnTheMonitorAtTheOrigin) {
  EXPECT_EQ(point_text(ball_start_place({{0, 0, 1536, 864}})), "(1486, 407)");
  EXPECT_EQ(point_text(ball_start_place({{0, 0, 1280, 801}})), "(1230, 376)") << "halves go up";
  // The monitor is chosen by its origin at (0, 0), not by its place in the list, where it comes
  // second here.
  EXPECT_EQ(point_text(ball_start_place({{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}})), "(1870, 515)");
  EXPECT_EQ(point_text(ball_start_place({})), "(0, 0)");
}

// Each axis is handled separately: the distance to the nearer edge is kept, a tie goes to the left
// or top, and the result is then brought onto the new monitor. The ball at y 515 is 515 from both
// edges of a 1080 screen, so it stays at 515. On the lost second monitor it was 474 from the
// bottom and 500 from the top, so it lands at 1080 - 50 - 474 = 556.
TEST(FollowMonitorChange, KeepsTheDistanceFromTheNearerEdgeOnTheMonitorThatTookItsPlace) {
  const std::vector<MonitorArea> full_hd{{0, 0, 1920, 1080}};
  const std::vector<MonitorArea> small{{0, 0, 1280, 720}};
  const std::vector<MonitorArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    LogicalPoint at;
    LogicalSize size;
    std::vector<MonitorArea> before, now;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"ball at the right edge, screen shrinks", {1870, 515}, {50, 50}, full_hd, small, "(1230, 515)"},
      {"ball at the right edge, screen grows", {1230, 335}, {50, 50}, small, full_hd, "(1870, 335)"},
      {"ball near the bottom", {100, 1000}, {50, 50}, full_hd, small, "(100, 640)"},
      {"ball at the left edge stays", {0, 200}, {50, 50}, full_hd, small, "(0, 200)"},
      {"card 20 from the corner", {1580, 820}, {320, 240}, full_hd, small, "(940, 460)"},
      {"panel taller than the new screen: its top on it",
       {100, 100},
       {600, 800},
       full_hd,
       {{0, 0, 800, 600}},
       "(100, 0)"},
      {"second monitor gone: onto the first, as far from its right and bottom edges",
       {3150, 500},
       {50, 50},
       two,
       full_hd,
       "(1870, 556)"},
      {"on no monitor before: only brought onto one", {5000, 5000}, {50, 50}, full_hd, small, "(1230, 670)"},
  };
  for (const auto& c : cases) {
    auto place = follow_monitor_change(c.at, c.size, c.before, c.now);
    ASSERT_TRUE(place) << c.what;
    EXPECT_EQ(point_text(place->at), c.expected) << c.what;
  }
  // With no monitor left there is nowhere to put the window, so no place is returned.
  EXPECT_FALSE(follow_monitor_change({10, 10}, {50, 50}, full_hd, {}));
}

// The ball starts flush with the right edge of a 1920 x 1080 screen, and its size is set because
// distances to the right and bottom edges depend on it.
class ScreenChange : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ball = add_ball({1870, 515});
    ball->size = {50, 50};
    shell.watch_ball_window(*ball);
    shell.watch_monitors();
  }
  std::shared_ptr<FakeWindow> ball;
};

TEST_F(ScreenChange, TheBallGoesBackToItsEdgeAndItsPageIsToldWhereItAndTheScreenNowAre) {
  toolkit.change_monitors({{0, 0, 1280, 720}});
  // The guard keeps a ball that was never moved from dereferencing an empty position; it shows as
  // "none" instead.
  EXPECT_EQ(ball->position ? point_text(*ball->position) : "none", "(1230, 515)");
  // The arguments are the ball's x and y, then the screen's width and height. The check in front
  // makes the script do nothing on a page that has not defined the function yet.
  EXPECT_THAT(ball->scripts,
              ElementsAre("window.updateFloatballPlace && window.updateFloatballPlace(1230, 515, 1280, 720)"));
  EXPECT_THAT(printed("[Window]"), ElementsAre("[Window] Screen changed: floatball moved from (1870, 515) to "
                                               "(1230, 515)"));
  // A second report of the same change moves nothing.
  ball->calls.clear();
  toolkit.change_monitors({{0, 0, 1280, 720}});
  EXPECT_THAT(ball->calls, ::testing::Not(::testing::Contains(::testing::StartsWith("set_position"))));
}

// The place worked out equals the current one, so no move is requested, yet the page still needs
// the new screen size.
TEST_F(ScreenChange, ABallThatStaysStillHasItsPageToldTheNewScreen) {
  ball->fire_moved({0, 200});  // at the left edge, where it stays
  toolkit.change_monitors({{0, 0, 1280, 720}});
  EXPECT_THAT(ball->calls, ::testing::Not(::testing::Contains(::testing::StartsWith("set_position"))));
  EXPECT_THAT(ball->scripts,
              ElementsAre("window.updateFloatballPlace && window.updateFloatballPlace(0, 200, 1280, 720)"));
}

TEST_F(ScreenChange, AMoveTheWindowManagerMadeForTheChangeBeforeTheShellHeardOfItDoesNotCount) {
  ball->fire_moved({1870, 515});
  // Setting the list directly changes the screen without telling the shell; change_monitors is
  // what reports it.
  toolkit.monitors = {{0, 0, 1280, 720}};
  ball->fire_moved({1275, 515});  // pushed back onto the screen, 5 pixels from its edge
  toolkit.change_monitors(toolkit.monitors);
  // Had the push to 1275 counted, the ball would be 1920 - 1275 - 50 = 595 from the old right edge
  // and end at 1280 - 50 - 595 = 635.
  EXPECT_EQ(ball->position ? point_text(*ball->position) : "none", "(1230, 515)");
}

TEST_F(ScreenChange, APanelPushedByTheWindowManagerForTheChangeIsNoPlaceTheUserChose) {
  auto panel = make_panel_at({1260, 215}, 1.0);
  shell.watch_panel_window(*panel);
  toolkit.monitors = {{0, 0, 1280, 720}};
  panel->fire_moved({680, 70});
  // A move that arrives while the toolkit's monitors differ from those the shell last saw must not
  // be stored as the user's choice.
  EXPECT_FALSE(*state.panel_position.lock());
}

// The panel was 60 from the right edge, so x is 1280 - 600 - 60 = 620. Its y of 215 would put the
// bottom at 865 on a 720 screen, so it is lifted to 720 - 650 = 70. The hidden menu gets no move
// at all.
TEST_F(ScreenChange, ShownWindowsFollowHiddenOnesArePlacedWhenShown) {
  auto card = add(kNotificationLabel);
  card->size = {320, 240};
  card->physical_position = {1580, 820};
  card->visible = true;
  auto menu = add(kContextMenuLabel);
  menu->size = {120, 80};
  menu->physical_position = {1722, 573};
  std::filesystem::create_directories(data_dir());
  auto panel = make_panel_at({1260, 215}, 1.0);
  panel->size = {600, 650};
  panel->visible = true;
  shell.watch_panel_window(*panel);

  toolkit.change_monitors({{0, 0, 1280, 720}});

  EXPECT_THAT(card->calls, ::testing::Contains("set_position(940,460)"));
  EXPECT_THAT(menu->calls, ::testing::Not(::testing::Contains(::testing::StartsWith("set_position"))));
  // The panel keeps its distance from the right edge and gets its top on the screen; that move is the
  // shell's, not the user's, so nothing is saved.
  EXPECT_THAT(panel->calls, ::testing::Contains("set_position(620,70)"));
  // Plays back the notice that follows the shell's own move; a watched panel's moves are otherwise
  // stored.
  panel->fire_moved({620, 70});
  EXPECT_FALSE(*state.panel_position.lock());
}

}  // namespace
}  // namespace pindle::testing
