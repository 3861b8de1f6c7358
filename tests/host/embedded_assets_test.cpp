/*
 * Compares the embedded page table with the fixture folder on disk: bytes, MIME types, key order
 * and script hashes. The expected values come from page_folder.h, which walks the folder and
 * computes hashes on its own, so a fault in the table cannot also hide in the expectation. The
 * last test builds a small table of its own to reach the decoding failures. The file and script
 * counts written here must change along with the fixture folder.
 */
#include "host/embedded_assets.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "page_folder.h"

namespace pindle {
namespace {
using testing::page_files;
using testing::read_file;

// The fixture folder the test table was generated from (tests/host/pages).
const std::filesystem::path pages_dir = PINDLE_TEST_PAGES_DIR;

TEST(EmbeddedAssets, EveryFileRoundTripsUnderItsExactPath) {
  auto assets = embedded_pages();
  auto files = page_files(pages_dir);
  // Checked first because an empty folder would let the loop below pass with nothing compared.
  ASSERT_EQ(files.size(), 14u);
  for (const auto& [key, path] : files) {
    auto asset = assets.get_asset(key);
    ASSERT_TRUE(asset) << key;
    EXPECT_EQ(asset->bytes, read_file(path)) << key;
  }
}

TEST(EmbeddedAssets, AnswersTheMimeTypeOfEachKind) {
  auto assets = embedded_pages();
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/panel-fx02.js", "text/javascript"},
      {"/assets/panel-fx02.css", "text/css"},
      {"/logo.svg", "image/svg+xml"},
  };
  for (auto [key, mime] : cases) {
    auto asset = assets.get_asset(key);
    ASSERT_TRUE(asset) << key;
    EXPECT_EQ(asset->mime_type, mime) << key;
  }
}

TEST(EmbeddedAssets, FindsNothingButExactKeys) {
  auto assets = embedded_pages();
  // Near misses: a missing slash, other letter case, a trailing slash, a query, a doubled slash, a
  // dropped "/assets". The lookup compares whole keys and neither normalises a path nor falls back
  // to an index page.
  for (const char* path :
       {"/", "", "index.html", "/Index.html", "/INDEX.HTML", "/index.htm", "/index.html/", "/index.html?x=1",
        "/assets/", "/assets/Panel-fx02.js", "/shared/ready.js", "//index.html", "/missing.js"}) {
    EXPECT_FALSE(assets.get_asset(path)) << '"' << path << '"';
  }
}

TEST(EmbeddedAssets, ListsEveryFileOnceInKeyOrder) {
  auto listed = embedded_pages().list_assets();
  std::vector<std::string> keys;
  for (const auto& [key, data] : listed) {
    keys.emplace_back(key);
    EXPECT_FALSE(data.empty()) << key;
  }
  std::vector<std::string> expected;
  for (const auto& [key, path] : page_files(pages_dir)) expected.push_back(key);
  EXPECT_EQ(keys, expected);  // std::map orders by byte, as the table must for its lookup
}

TEST(EmbeddedAssets, ScriptHashesAreSha256OfEachScriptInPathOrder) {
  auto expected = testing::expected_script_hashes(pages_dir);
  auto hashes = embedded_pages().asset_script_hashes();
  ASSERT_EQ(hashes.size(), 5u);
  // With both end iterators given, std::equal also fails on different lengths.
  EXPECT_TRUE(std::equal(hashes.begin(), hashes.end(), expected.begin(), expected.end()));
  // 8 characters for the opening quote and "sha256-", 44 for the Base64 of 32 bytes, 1 for the
  // closing quote: 53.
  for (auto hash : hashes) EXPECT_EQ(hash.size(), 53u) << hash;
  // Known answer for assets/shared/ready.js, from `openssl dgst -sha256 -binary | base64`.
  EXPECT_NE(std::find(hashes.begin(), hashes.end(), "'sha256-cDeIGZSOVo7E8wHKXXGnczlaw062U2YdlVzCc8yBjwM='"),
            hashes.end());
}

TEST(EmbeddedAssets, AStreamThatDoesNotDecodeToItsSizeAnswersNone) {
  // A valid stream taken from the real table, declared one byte longer or shorter than it decodes to.
  auto listed = embedded_pages().list_assets();
  auto ready = std::find_if(listed.begin(), listed.end(), [](auto& e) { return e.first == "/assets/shared/ready.js"; });
  ASSERT_NE(ready, listed.end());
  const auto plain = read_file(pages_dir / "assets/shared/ready.js").size();
  static constexpr std::uint8_t garbage[] = {0xff, 0x00, 0x13, 0x37};
  // The rows stand in byte order of their keys, which the lookup relies on; a new row has to keep
  // that order.
  const EmbeddedAsset table[] = {
      {"/garbage.js", garbage, 4, "text/javascript"},
      {"/longer.js", ready->second, plain + 1, "text/javascript"},
      {"/ok.js", ready->second, plain, "text/javascript"},
      {"/shorter.js", ready->second, plain - 1, "text/javascript"},
  };
  EmbeddedAssets assets(table, {});
  EXPECT_FALSE(assets.get_asset("/garbage.js"));
  EXPECT_FALSE(assets.get_asset("/longer.js"));
  EXPECT_FALSE(assets.get_asset("/shorter.js"));
  // The same stream with its true size decodes, so the two refusals above come from the declared
  // size alone.
  ASSERT_TRUE(assets.get_asset("/ok.js"));
  EXPECT_EQ(assets.get_asset("/ok.js")->bytes.size(), plain);
}

}  // namespace
}  // namespace pindle
