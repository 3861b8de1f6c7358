#pragma once
// UTC date-times of the records: whole seconds since the epoch plus a nanosecond count.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace pindle {

struct UtcTime {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00Z
  std::uint32_t nanos = 0;   // 0 ..= 999'999'999
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 it compares with for a pointer
  auto operator<=>(const UtcTime&) const = default;
};

UtcTime utc_now();

// "YYYY-MM-DDTHH:MM:SS[.fff|.ffffff|.fffffffff]Z": the shortest of 0/3/6/9 fraction digits that is exact.
std::string format_rfc3339(const UtcTime& time);
void append_rfc3339(std::string& out, const UtcTime& time);
// The same text at `at`, which has rfc3339_room bytes; the end of what was written. For writers that
// gather a time stamp with the text around it into one piece.
inline constexpr std::size_t rfc3339_room = 48;
char* put_rfc3339(char* at, const UtcTime& time);

// Accepts "T", "t" or " " between date and time, an optional fraction, and "Z", "z", "UTC" or "+HH:MM"/"-HH:MM".
Result<UtcTime> parse_rfc3339(std::string_view text);

// strftime-style pattern applied to the UTC calendar time (e.g. "%Y-%m-%d %H:%M:%S").
std::string format_utc_time(const UtcTime& time, const char* pattern);

}  // namespace pindle
