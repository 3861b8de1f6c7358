#pragma once
// Rules over addresses: what the shell service opens, what leaves the app for the default
// application, and which pages are the application's own.
#include <string>
#include <string_view>
#include <vector>

namespace pindle {

// The shell service's open rule: a mailto:, tel:, http:// or https:// target whose scheme is followed
// by at least one word character and one more character.
bool shell_open_allows(std::string_view target);

// http:, https:, mailto: and tel: addresses (scheme compared without case): the ones a navigation
// away from the app hands to the default application.
bool is_external_address(std::string_view address);

// The origins the application serves its pages from, such as "pindle://localhost" (and the
// development server's in a development build). An address is the app's own when its origin (scheme,
// host and port) is one of them.
class AppOrigins {
 public:
  explicit AppOrigins(std::vector<std::string> origins);
  bool owns(std::string_view address) const;
  const std::vector<std::string>& origins() const { return origins_; }

 private:
  std::vector<std::string> origins_;
};

}  // namespace pindle
