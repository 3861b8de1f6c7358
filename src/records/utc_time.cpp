/*
 * Converts between UTC instants, held as seconds since 1970 plus nanoseconds, and RFC 3339 text.
 * Parsing moves a Scanner through the text, checks the calendar ranges and then subtracts the zone
 * offset. Formatting splits the seconds into a day number and a second of the day and writes
 * digits into a buffer. Both rely on day arithmetic in which years begin in March, which puts the
 * leap day last. Parsed instants are limited to years 0 to 9999 so that their written form can be
 * read again.
 */
#include "utc_time.h"

#include <cstring>
#include <ctime>

namespace pindle {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February belong to the previous March-based year. For 1970-01-01, y becomes 1969,
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: -1 gives era -1 and yoe
  // 399, keeping yoe within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With months counted from March as 0, (153 * month + 2) / 5 is the number of days before that
  // month: 31 for April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month, day;
};

CivilDate civil_from_days(std::int64_t z) {
  // Shifts the origin from 1970-01-01 to 0000-03-01, the start of an era of 400 years or 146097
  // days.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that dividing by 365 gives the year. The last term matters on the
  // era's final day, 146096: it makes the dividend 145999 and the year 399, where 146000 would
  // give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year they belong to, undoing the shift in
  // days_from_civil.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool is_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parse_rfc3339 tests the month before it
// calls this.
unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : days[m - 1];
}

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr std::int64_t earliest_writable = days_from_civil(0, 1, 1) * seconds_per_day;
constexpr std::int64_t latest_writable = days_from_civil(9999, 12, 31) * seconds_per_day + seconds_per_day - 1;

// Rounds down where plain division rounds toward zero. One second before 1970 gives day -1 and
// second 86399, hence 1969-12-31T23:59:59.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A cursor over the text of a time stamp; each reader answers false on a fault.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  // The '\0' past the end matches no digit and no character the parser asks for, so the readers
  // fail there without touching memory beyond the text.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  std::string_view rest() const { return text_.substr(pos_); }
  void advance(std::size_t n) { pos_ += n; }

  // Takes exactly `count` digits. On failure the cursor stays at the character that didn't fit,
  // which parse_fault needs.
  bool digits(std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (at_end() || peek() < '0' || peek() > '9') return false;
      value = value * 10 + static_cast<unsigned>(peek() - '0');
      ++pos_;
    }
    return true;
  }
  bool literal(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Relies on the failed reader leaving the cursor at the fault: "2025-0" stops at the end and is
// premature, "2025-x" stops on the x and is invalid.
Error parse_fault(const Scanner& scanner) {
  return Error{scanner.at_end() ? "premature end of input" : "input contains invalid characters"};
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

UtcTime utc_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec)};
}

namespace {

// `value` in decimal with at least `Width` digits, zero-padded (a minus sign counts in the width), at `at`;
// the end of what was written.
template <int Width>
char* put_padded(char* at, std::int64_t value) {
  int width = Width;
  char digits[20];
  int length = 0;
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
  // counterpart doesn't fit the signed type. Any magnitude fits the 20 digits.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *at++ = '-';
    // The sign uses up one place, so -5 at width 4 becomes "-005".
    --width;
  }
  for (int pad = width - length; pad > 0; --pad) *at++ = '0';
  while (length > 0) *at++ = digits[--length];
  return at;
}

// The decimal digits of 00 to 99, two by two.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// `value`, below 10^width, as exactly `width` digits at `at`, two a step; the end of what was written.
template <int width>
char* put_fixed(char* at, std::uint32_t value) {
  // Fills from the right, which yields the digits in order without reversing. At width 3, the
  // value 7 first writes "07" and then the leading '0'.
  char* const end = at + width;
  char* digit = end;
  for (int left = width; left >= 2; left -= 2) {
    digit -= 2;
    std::memcpy(digit, digit_pairs + std::size_t{2} * (value % 100), 2);
    value /= 100;
  }
  if constexpr (width % 2 == 1) *--digit = static_cast<char>('0' + value);
  return end;
}

}  // namespace

// Digits into one buffer: the list writers call this for every time stamp of every record.
char* put_rfc3339(char* at, const UtcTime& time) {
  const std::int64_t days = floor_div(time.seconds, seconds_per_day);
  const auto second_of_day = static_cast<std::uint32_t>(time.seconds - days * seconds_per_day);
  const CivilDate date = civil_from_days(days);
  // put_fixed<4> would lose digits or the sign outside this range; put_padded writes 10000 as five
  // digits and -1 as "-001".
  if (date.year >= 0 && date.year <= 9999) {
    at = put_fixed<4>(at, static_cast<std::uint32_t>(date.year));
  } else {
    at = put_padded<4>(at, date.year);
  }
  *at++ = '-';
  at = put_fixed<2>(at, date.month);
  *at++ = '-';
  at = put_fixed<2>(at, date.day);
  *at++ = 'T';
  at = put_fixed<2>(at, second_of_day / 3600);
  *at++ = ':';
  at = put_fixed<2>(at, second_of_day / 60 % 60);
  *at++ = ':';
  at = put_fixed<2>(at, second_of_day % 60);
  // Uses the shortest of no, 3, 6 or 9 digits that loses nothing: 500000000 gives ".500", 250000
  // gives ".000250" and 1500 gives ".000001500".
  const std::uint32_t n = time.nanos;
  if (n == 0) {
  } else if (n % 1'000'000 == 0) {
    *at++ = '.';
    at = put_fixed<3>(at, n / 1'000'000);
  } else if (n % 1'000 == 0) {
    *at++ = '.';
    at = put_fixed<6>(at, n / 1'000);
  } else {
    *at++ = '.';
    at = put_fixed<9>(at, n);
  }
  *at++ = 'Z';
  return at;
}

void append_rfc3339(std::string& out, const UtcTime& time) {
  char text[rfc3339_room];
  // The buffer isn't null-terminated; the length comes from the returned end pointer.
  out.append(text, static_cast<std::size_t>(put_rfc3339(text, time) - text));
}

std::string format_rfc3339(const UtcTime& time) {
  std::string text;
  append_rfc3339(text, time);
  return text;
}

namespace {

// The digits after a '.', to the nanosecond (further ones are dropped); false when there are none.
bool read_fraction(Scanner& s, std::uint32_t& nanos) {
  unsigned digit = 0;
  int count = 0;
  while (s.digits(1, digit)) {
    // Builds on the caller's zero. ".5" reads 5, and the eight multiplications below make it
    // 500000000; digits after the ninth are consumed without rounding.
    if (count < 9) nanos = nanos * 10 + digit;
    ++count;
  }
  for (int i = count; i < 9; ++i) nanos *= 10;
  return count > 0;
}

// The zone, "Z", "UTC" or +HH:MM / -HH:MM, as seconds east of UTC.
Result<std::int64_t> read_offset(Scanner& s) {
  if (s.literal('Z') || s.literal('z')) return std::int64_t{0};
  if (iequals(s.rest().substr(0, 3), "UTC")) {
    s.advance(3);
    return std::int64_t{0};
  }
  if (s.peek() != '+' && s.peek() != '-') return parse_fault(s);
  const bool negative = s.peek() == '-';
  s.advance(1);
  unsigned hours = 0, minutes = 0;
  if (!s.digits(2, hours) || !s.literal(':') || !s.digits(2, minutes)) return parse_fault(s);
  if (hours > 23 || minutes > 59) return Error{"input is out of range"};
  // East is positive: "+05:30" gives 19800 and "-05:30" gives -19800.
  const std::int64_t offset = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60;
  return negative ? -offset : offset;
}

}  // namespace

Result<UtcTime> parse_rfc3339(std::string_view text) {
  Scanner s(text);
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!s.digits(4, year) || !s.literal('-') || !s.digits(2, month) || !s.literal('-') || !s.digits(2, day)) {
    return parse_fault(s);
  }
  if (!s.literal('T') && !s.literal('t') && !s.literal(' ')) return parse_fault(s);
  if (!s.digits(2, hour) || !s.literal(':') || !s.digits(2, minute) || !s.literal(':') || !s.digits(2, second)) {
    return parse_fault(s);
  }
  std::uint32_t nanos = 0;
  // A point must be followed by a digit, so "12:00:00.Z" is refused.
  if (s.literal('.') && !read_fraction(s, nanos)) return parse_fault(s);
  auto offset_seconds = read_offset(s);
  if (!offset_seconds) return Error{offset_seconds.error()};
  while (s.literal(' ') || s.literal('\t') || s.literal('\n') || s.literal('\r')) {
  }
  if (!s.at_end()) return Error{"trailing input"};
  // Ranges are checked once the whole text has the right form, so a syntax fault is reported
  // first. A second of 60 is refused, leap seconds included.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return Error{"input is out of range"};
  }
  const std::int64_t local = days_from_civil(year, month, day) * seconds_per_day + std::int64_t{hour} * 3600 +
                             std::int64_t{minute} * 60 + second;
  // Local time runs ahead of UTC in the east, so the offset is subtracted:
  // 2025-01-01T00:30:00+01:00 becomes 2024-12-31T23:30:00Z.
  const std::int64_t utc = local - offset_seconds.value();
  // The writer has four year digits: an offset that carries the instant out of 0000..9999 would be
  // written in a form that no longer reads.
  if (utc < earliest_writable || utc > latest_writable) return Error{"input is out of range"};
  return UtcTime{utc, nanos};
}

std::string format_utc_time(const UtcTime& time, const char* pattern) {
  const auto seconds = static_cast<std::time_t>(time.seconds);
  std::tm calendar{};
  gmtime_r(&seconds, &calendar);
  char buffer[256];
  // strftime returns 0 when the text and its terminator don't fit the 256 bytes, and the result is
  // then an empty string. Nanoseconds play no part.
  const std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &calendar);
  return std::string(buffer, length);
}

}  // namespace pindle
