#pragma once
// The pages built into the executable: every file of dist/, Brotli-compressed, found by its URL path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace pindle {

// One file of the table. The bytes live in the executable's read-only data; nothing here owns them.
struct EmbeddedAsset {
  std::string_view key;                // URL path, "/index.html", "/assets/panel-abc.js"
  std::span<const std::uint8_t> data;  // one Brotli stream
  std::size_t plain_size = 0;          // size of the decompressed file
  std::string_view mime_type;          // "text/html", "text/javascript", ...
};

// The decompressed content of one file, in a buffer of its own.
struct Asset {
  std::vector<std::uint8_t> bytes;
  std::string_view mime_type;
};

class EmbeddedAssets {
 public:
  // `table` must be sorted by key in ascending byte order (the generator writes it so).
  // `script_hashes` holds "'sha256-<base64>'" for each script, ordered by path.
  EmbeddedAssets(std::span<const EmbeddedAsset> table, std::span<const std::string_view> script_hashes)
      : table_(table), script_hashes_(script_hashes) {}

  // The file whose key equals `path` byte for byte, decompressed; none for any other path
  // (no index fallback for "/", no case folding) or for a stream that does not decompress.
  std::optional<Asset> get_asset(std::string_view path) const;

  // Every entry as (path, compressed bytes), in stored order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list_assets() const;

  // The script hashes, the same for every page: no page carries an inline script.
  std::span<const std::string_view> asset_script_hashes() const { return script_hashes_; }

 private:
  std::span<const EmbeddedAsset> table_;
  std::span<const std::string_view> script_hashes_;
};

// The pages of this build, from the table generated out of dist/ (build/generated/embedded_pages.cpp).
EmbeddedAssets embedded_pages();

}  // namespace pindle
