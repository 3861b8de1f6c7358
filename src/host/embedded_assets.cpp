/*
 * Finds a page file by binary search on its key and unpacks it into a new buffer, or lists the
 * entries still compressed.
 */
#include "host/embedded_assets.h"

#include <algorithm>

#include <brotli/decode.h>

namespace pindle {

std::optional<Asset> EmbeddedAssets::get_asset(std::string_view path) const {
  auto entry = std::lower_bound(table_.begin(), table_.end(), path,
                                [](const EmbeddedAsset& a, std::string_view p) { return a.key < p; });
  // lower_bound gives the first key not less than `path`, so a missing path can land on a
  // neighbour: with keys /a and /c, /b finds /c.
  if (entry == table_.end() || entry->key != path) return std::nullopt;

  // The plain size is known, so the whole stream goes into one buffer of exactly that size.
  Asset asset{std::vector<std::uint8_t>(entry->plain_size), entry->mime_type};
  // Goes in as the buffer's capacity and comes back as the bytes written, so a stream shorter than
  // plain_size is noticed.
  std::size_t decoded_size = asset.bytes.size();
  auto result = BrotliDecoderDecompress(entry->data.size(), entry->data.data(), &decoded_size, asset.bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry->plain_size) return std::nullopt;
  return asset;
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> EmbeddedAssets::list_assets() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> entries;
  entries.reserve(table_.size());
  for (const auto& entry : table_) entries.emplace_back(entry.key, entry.data);
  return entries;
}

}  // namespace pindle
