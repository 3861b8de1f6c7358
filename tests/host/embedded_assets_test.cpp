#include "host/embedded_assets.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace pindle {
namespace {
namespace fs = std::filesystem;

// The fixture folder the test table was generated from (tests/host/pages).
const fs::path pages_dir = PINDLE_TEST_PAGES_DIR;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every fixture file by its URL path.
std::map<std::string, fs::path> fixture_files() {
  std::map<std::string, fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(pages_dir)) {
    if (entry.is_regular_file()) files["/" + entry.path().lexically_relative(pages_dir).generic_string()] = entry.path();
  }
  return files;
}

std::string sha256_base64(const std::vector<std::uint8_t>& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::array<unsigned char, 64> text{};
  int length = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(size));
  return {reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length)};
}

TEST(EmbeddedAssets, EveryFileRoundTripsUnderItsExactPath) {
  auto assets = embedded_pages();
  auto files = fixture_files();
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
  for (const char* path : {"/", "", "index.html", "/Index.html", "/INDEX.HTML", "/index.htm", "/index.html/",
                           "/index.html?x=1", "/assets/", "/assets/Panel-fx02.js", "/shared/ready.js",
                           "//index.html", "/missing.js"}) {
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
  for (const auto& [key, path] : fixture_files()) expected.push_back(key);
  EXPECT_EQ(keys, expected);  // std::map orders by byte, as the table must for its lookup
}

TEST(EmbeddedAssets, ScriptHashesAreSha256OfEachScriptInPathOrder) {
  std::vector<std::string> expected;
  for (const auto& [key, path] : fixture_files()) {
    if (key.ends_with(".js")) expected.push_back("'sha256-" + sha256_base64(read_file(path)) + "'");
  }
  auto hashes = embedded_pages().asset_script_hashes();
  ASSERT_EQ(hashes.size(), 5u);
  EXPECT_TRUE(std::equal(hashes.begin(), hashes.end(), expected.begin(), expected.end()));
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
  ASSERT_TRUE(assets.get_asset("/ok.js"));
  EXPECT_EQ(assets.get_asset("/ok.js")->bytes.size(), plain);
}

}  // namespace
}  // namespace pindle
