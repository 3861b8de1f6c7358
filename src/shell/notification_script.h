#pragma once
// The scripts the native side evaluates in the notification card's page.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pindle {

// window.updateNotificationContent && window.updateNotificationContent("<title>", "<body>"), each
// text a double-quoted script string literal.
std::string notification_update_script(std::string_view title, std::string_view body);

inline constexpr std::string_view kSnoozeScript = "window.triggerSnooze && window.triggerSnooze()";

// minutes x 60 in 64 bits; a negative count waits nothing.
inline std::chrono::seconds snooze_wait(std::int32_t minutes) {
  return std::chrono::seconds(minutes < 0 ? 0 : std::int64_t{minutes} * 60);
}

}  // namespace pindle
