// The theme mode a settings save carries, raised as a page event in the windows that show it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "shell/page_events.h"
#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PageEvents, ThemeModeTravelsAsAScriptLiteral) {
  EXPECT_EQ(theme_mode_event_script("dark"),
            R"(window.dispatchEvent(new CustomEvent("pindle-theme-mode", { detail: "dark" })))");
  // The quotes inside the mode are escaped, so the whole text stays one string literal and none of
  // it runs as script.
  EXPECT_EQ(theme_mode_event_script("x\"); alert(1); (\""),
            R"(window.dispatchEvent(new CustomEvent("pindle-theme-mode", { detail: "x\"); alert(1); (\"" })))");
}

class ThemeModeSaved : public ShellTest {
 protected:
  // Sends a settings save through the command dispatcher, as a page would. The settings are pasted
  // into the argument text, so they must be valid JSON themselves.
  CommandAnswer save(const std::string& settings) {
    CommandContext context{state, shell};
    auto args = parse_json_value(R"({"settings": )" + settings + "}");
    EXPECT_TRUE(args);
    return *dispatch_command(context, {"save_app_settings", std::move(args).value(), "panel"});
  }
  const std::string dark = theme_mode_event_script("dark");
};

TEST_F(ThemeModeSaved, ReachesThePanelMenuAndCardOnceForEachNewMode) {
  auto ball = add(kFloatballLabel);
  auto panel = add(kPanelLabel);
  auto menu = add(kContextMenuLabel);
  auto card = add(kNotificationLabel);

  // Three saves give two events: the second changes only the tab and repeats the mode, so it
  // raises nothing.
  ASSERT_TRUE(save(R"({"theme_mode": "dark", "active_tab": "tasks"})").resolved);
  ASSERT_TRUE(save(R"({"theme_mode": "dark", "active_tab": "ideas"})").resolved);
  ASSERT_TRUE(save(R"({"theme_mode": "system"})").resolved);

  const auto system = theme_mode_event_script("system");
  for (const auto& window : {panel, menu, card}) EXPECT_THAT(window->scripts, ElementsAre(dark, system));
  // The ball is open as well but is not among the windows told.
  EXPECT_THAT(ball->scripts, IsEmpty());
}

TEST_F(ThemeModeSaved, AFailedSaveTellsNoPageAndAMissingWindowStopsNoOther) {
  auto card = add(kNotificationLabel);
  // A folder in the place of the settings file makes the write fail.
  block_with_folder("settings.json");

  EXPECT_FALSE(save(R"({"theme_mode": "dark"})").resolved);
  EXPECT_THAT(card->scripts, IsEmpty());

  std::filesystem::remove_all(data_dir() / "settings.json");
  // The mode still counts as new, so the failed save did not remember it. The panel and the menu
  // do not exist here, and the card is told all the same.
  ASSERT_TRUE(save(R"({"theme_mode": "dark"})").resolved);
  EXPECT_THAT(card->scripts, ElementsAre(dark));
}

}  // namespace
}  // namespace pindle::testing
