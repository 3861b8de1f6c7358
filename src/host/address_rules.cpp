/*
 * Classifies addresses by their text alone, with a pattern, a scheme comparison or an origin
 * comparison.
 */
#include "host/address_rules.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace pindle {
namespace {

std::string lower(std::string_view text) {
  // Works on a copy; unsigned char keeps bytes above 127 valid for std::tolower.
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool shell_open_allows(std::string_view target) {
  static const std::regex rule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_search(target.begin(), target.end(), rule);
}

bool is_external_address(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  auto scheme = lower(address.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

// Origins are stored in lower case without trailing slashes, the form owns() compares against.
AppOrigins::AppOrigins(std::vector<std::string> origins) : origins_(std::move(origins)) {
  for (auto& origin : origins_) {
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    origin = lower(origin);
  }
}

bool AppOrigins::owns(std::string_view address) const {
  auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return false;
  auto origin_end = address.find_first_of("/?#", scheme_end + 3);
  auto origin = lower(address.substr(0, origin_end));
  return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

}  // namespace pindle
