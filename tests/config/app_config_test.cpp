#include "config/app_config.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/app_context.h"

namespace pindle {
namespace {

TEST(SemanticVersion, ParsesValidVersions) {
  EXPECT_EQ(parse_semantic_version("3.1.7"), (SemanticVersion{3, 1, 7, "", ""}));
  EXPECT_EQ(parse_semantic_version("0.10.0-rc.1+build-5.x"), (SemanticVersion{0, 10, 0, "rc.1", "build-5.x"}));
  EXPECT_EQ(parse_semantic_version("1.2.3+sha.0a1"), (SemanticVersion{1, 2, 3, "", "sha.0a1"}));
}

TEST(SemanticVersion, RejectsMalformedText) {
  for (const char* text : {"", "3", "3.1", "3.1.7.0", "03.1.7", "3.01.7", "3.1.x", "3..7", "-3.1.7", " 3.1.7", "3.1.7-",
                           "3.1.7+", "3.1.7-a..b", "3.1.7-é", "3.1.7+a+b", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text)) << '"' << text << '"';
  }
}

TEST(AppContext, VersionsAgreeAndTheDeclaredPageIsEmbedded) {
  auto context = build_app_context(embedded_pages());
  EXPECT_EQ(context.config.version, "3.1.7");
  EXPECT_EQ(parse_semantic_version(context.config.version), context.package_info.version);

  ASSERT_EQ(context.config.windows.size(), 1u);
  const auto& floatball = context.config.windows[0];
  EXPECT_EQ(floatball.label, "floatball");
  EXPECT_TRUE(context.assets.get_asset("/" + floatball.url)) << floatball.url;
}

TEST(AppContext, TheFloatballIsASmallBorderlessBallOnTopAtMinusOne) {
  const WindowDefinition ball = floatball_window();
  EXPECT_TRUE(ball.create);
  EXPECT_EQ(ball.url, "index.html");
  EXPECT_EQ(ball.title, "岚札");
  EXPECT_EQ((std::vector<double>{ball.x, ball.y, ball.width, ball.height}), (std::vector<double>{-1, -1, 50, 50}));
  EXPECT_FALSE(ball.center || ball.min_width || ball.min_height || ball.max_width || ball.max_height);
  // Shown and focused at once, transparent, frameless, without shadow or taskbar button, above all, on
  // every virtual desktop.
  EXPECT_TRUE(ball.visible && ball.focus && ball.focusable && ball.transparent && ball.always_on_top &&
              ball.skip_taskbar && ball.visible_on_all_workspaces && ball.drag_drop_enabled);
  EXPECT_FALSE(ball.resizable || ball.decorations || ball.shadow || ball.fullscreen || ball.maximized ||
               ball.always_on_bottom || ball.content_protected || ball.incognito || ball.zoom_hotkeys_enabled ||
               ball.scripts_disabled);
}

TEST(DefaultWindowIcon, IsA32PixelRgbaPictureWithTransparentCorners) {
  auto icon = default_window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto pixel = [&](int x, int y) { return icon.rgba.subspan(static_cast<std::size_t>(y * 32 + x) * 4, 4); };

  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(pixel(x, y)[3], 0) << x << "," << y;
  // Blue-indigo in the upper left, violet in the lower right: rows run top to bottom, channels R, G, B, A.
  auto upper_left = pixel(4, 4), lower_right = pixel(27, 27);
  EXPECT_EQ(upper_left[3], 255);
  EXPECT_EQ(lower_right[3], 255);
  EXPECT_GT(upper_left[2], upper_left[0]);
  EXPECT_GT(upper_left[1], lower_right[1] + 20);
  EXPECT_GT(lower_right[0], upper_left[0]);
  // The white bolt crosses the middle.
  bool white = false;
  for (int x = 8; x < 24; ++x)
    white = white || (pixel(x, 16)[0] > 240 && pixel(x, 16)[1] > 240 && pixel(x, 16)[2] > 240);
  EXPECT_TRUE(white);
}

// The windows' icon list: the theme's six sizes of the one picture, the tray's 32 px image among them.
TEST(ApplicationIconSizes, AreTheIconThemesSixSizes) {
  std::vector<std::uint32_t> sizes;
  for (const WindowIcon& icon : application_icon_sizes()) {
    EXPECT_EQ(icon.width, icon.height);
    EXPECT_EQ(icon.rgba.size(), std::size_t{icon.width} * icon.height * 4);
    // Transparent corners and an opaque middle at every size.
    EXPECT_EQ(icon.rgba[3], 0) << icon.width;
    EXPECT_EQ(icon.rgba[(std::size_t{icon.width / 2} * icon.width + icon.width / 4) * 4 + 3], 255) << icon.width;
    sizes.push_back(icon.width);
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 256}));
  EXPECT_EQ(default_window_icon().rgba.data(), application_icon_sizes()[2].rgba.data());
}

}  // namespace
}  // namespace pindle
