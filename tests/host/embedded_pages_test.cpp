// The program's own table: whatever folder the build embedded (dist/, or the fixture pages without web/).
#include <string>

#include <gtest/gtest.h>

#include "host/embedded_assets.h"
#include "page_folder.h"

namespace pindle {
namespace {

const std::filesystem::path embedded_dir = PINDLE_EMBEDDED_PAGES_DIR;

TEST(EmbeddedPages, HoldTheFourWindowPages) {
  auto assets = embedded_pages();
  for (const char* page : {"/index.html", "/panel.html", "/contextmenu.html", "/notification.html"}) {
    auto asset = assets.get_asset(page);
    ASSERT_TRUE(asset) << page;
    EXPECT_EQ(asset->mime_type, "text/html") << page;
  }
}

// A stale table (the folder changed, the build step did not run again) fails here.
TEST(EmbeddedPages, MatchTheEmbeddedFolderFileForFile) {
  auto assets = embedded_pages();
  auto files = testing::page_files(embedded_dir);
  ASSERT_EQ(assets.list_assets().size(), files.size());
  for (const auto& [key, path] : files) {
    auto asset = assets.get_asset(key);
    ASSERT_TRUE(asset) << key;
    EXPECT_EQ(asset->bytes, testing::read_file(path)) << key;
  }
  auto hashes = assets.asset_script_hashes();
  auto expected = testing::expected_script_hashes(embedded_dir);
  EXPECT_EQ(std::vector<std::string>(hashes.begin(), hashes.end()), expected);
}

}  // namespace
}  // namespace pindle
