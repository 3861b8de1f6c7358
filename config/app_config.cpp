/*
 * Supplies the program's fixed identity and the settings of its floating window, and parses
 * semantic versions. Both the configuration and the package info take their version from one
 * build-time text: app_config copies it unchecked, while package_info parses it and aborts when it
 * is malformed. The parser cuts the optional parts off the end first and then reads the three
 * numbers.
 */
#include "config/app_config.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace pindle {
namespace {

// package_info prints this through data() with %s, so the macro must stay a null-terminated
// string.
constexpr std::string_view version_text = PINDLE_VERSION;  // the project version of the build

// A number of a version: digits only, no leading zero unless it is "0".
std::optional<std::uint64_t> version_number(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // A value beyond 64 bits gives an error, and the end check refuses leftovers: "12a" stops at the
  // "a".
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty.
bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t length = 0;
  for (char c : text) {
    if (c == '.') {
      // Catches a leading or doubled dot; a trailing one leaves length at 0 for the final return.
      if (length == 0) return false;
      length = 0;
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') {
      ++length;
    } else {
      return false;
    }
  }
  return length > 0;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part goes first because it may hold a hyphen: in "1.2.3+a-b" a search for "-" would
  // otherwise split the build.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    if (!valid_identifiers(version.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (auto minus = text.find('-'); minus != std::string_view::npos) {
    version.pre_release = text.substr(minus + 1);
    if (!valid_identifiers(version.pre_release)) return std::nullopt;
    text = text.substr(0, minus);
  }
  std::uint64_t* numbers[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    bool last = i == 2;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto number = version_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *numbers[i] = *number;
    text = last ? std::string_view{} : text.substr(dot + 1);
  }
  return version;
}

WindowDefinition floatball_window() {
  WindowDefinition window;
  window.label = "floatball";
  window.url = "index.html";
  window.x = -1;
  window.y = -1;
  window.width = 50;
  window.height = 50;
  window.resizable = false;
  window.title = "岚札";
  window.transparent = true;
  window.decorations = false;
  window.always_on_top = true;
  window.skip_taskbar = true;
  // On every virtual desktop: the ball is how the user reaches the program.
  window.visible_on_all_workspaces = true;
  window.shadow = false;
  return window;
}

AppConfig app_config() {
  AppConfig config;
  config.product_name = "pindle";
  config.version = std::string(version_text);
  config.identifier = PINDLE_APP_ID;
  config.windows = {floatball_window()};
  config.dev_url = "http://localhost:1420/";
  config.frontend_dist = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  return config;
}

PackageInfo package_info() {
  auto version = parse_semantic_version(version_text);
  if (!version) {
    // Fixed at build time: only a broken build gets here.
    std::fprintf(stderr, "the built-in version %s is no semantic version\n", version_text.data());
    std::abort();
  }
  return {"pindle", *version, PINDLE_AUTHORS, "A desktop task and idea manager", "pindle"};
}

}  // namespace pindle
