/*
 * Pins how a UTC instant, held as seconds since 1970 plus nanoseconds, is turned into RFC 3339
 * text and back. The parsing test closes the circle: it parses, formats, and parses the result
 * again to reach the same instant. The remaining tests cover texts that must not read, formatting
 * by a pattern, and the current time.
 */
#include "records/utc_time.h"

#include <gtest/gtest.h>

namespace pindle {
namespace {

TEST(UtcTime, WritesShortestExactFraction) {
  // The fraction has 0, 3, 6 or 9 digits, the fewest that lose nothing: 120'000'000 gives .120 and
  // not .12, and 123'456'700 needs all nine.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "2025-03-01T08:00:00Z"},
      {500'000'000, "2025-03-01T08:00:00.500Z"},
      {120'000'000, "2025-03-01T08:00:00.120Z"},
      {123'456'000, "2025-03-01T08:00:00.123456Z"},
      {123'456'700, "2025-03-01T08:00:00.123456700Z"},
      {1, "2025-03-01T08:00:00.000000001Z"},
  };
  for (const auto& [nanos, text] : cases) {
    EXPECT_EQ(format_rfc3339({1740816000, nanos}), text);
  }
  EXPECT_EQ(format_rfc3339({0, 0}), "1970-01-01T00:00:00Z");
  // Seconds before 1970 count back into the previous day, so -1 is its last second and not a
  // negative clock time.
  EXPECT_EQ(format_rfc3339({-1, 0}), "1969-12-31T23:59:59Z");
  EXPECT_EQ(format_rfc3339({951782400, 0}), "2000-02-29T00:00:00Z");
}

TEST(UtcTime, ParsesTheAcceptedForms) {
  // The offset is subtracted to reach UTC: 02:00 at -05:30 is 07:30, and 00:30 at +01:00 falls on
  // the day before. A tenth fraction digit is cut off, not rounded, and white space is accepted
  // after the text.
  const std::pair<const char*, const char*> cases[] = {
      {"2025-03-01T08:00:00Z", "2025-03-01T08:00:00Z"},
      {"2025-03-01t08:00:00z", "2025-03-01T08:00:00Z"},
      {"2025-03-01 08:00:00UTC", "2025-03-01T08:00:00Z"},
      {"2025-03-01T08:00:00uTc", "2025-03-01T08:00:00Z"},
      {"2025-03-01T10:00:00+08:00", "2025-03-01T02:00:00Z"},
      {"2025-03-01T02:00:00-05:30", "2025-03-01T07:30:00Z"},
      {"2025-03-01T00:30:00+01:00", "2025-02-28T23:30:00Z"},
      {"2025-03-01T08:00:00.1234567891Z", "2025-03-01T08:00:00.123456789Z"},
      {"2025-03-01T08:00:00.5Z \n", "2025-03-01T08:00:00.500Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
      {"0000-01-01T01:30:00+01:00", "0000-01-01T00:30:00Z"},
      {"9999-12-31T23:59:59.999999999Z", "9999-12-31T23:59:59.999999999Z"},
      {"9999-12-31T22:30:00-01:00", "9999-12-31T23:30:00Z"},
  };
  // What reads is written in a form that reads back to the same instant.
  for (const auto& [text, written] : cases) {
    const auto time = parse_rfc3339(text);
    ASSERT_TRUE(time.ok()) << text << ": " << time.error();
    EXPECT_EQ(format_rfc3339(time.value()), written) << text;
    // Comparing instants as well as texts shows that the written form keeps every nanosecond that
    // was read.
    const auto again = parse_rfc3339(written);
    ASSERT_TRUE(again.ok()) << written;
    EXPECT_EQ(again.value(), time.value()) << written;
  }
}

TEST(UtcTime, RejectsMalformedTexts) {
  // A leading space fails although a trailing one reads, and 29 February fails in 2025, which is
  // no leap year.
  for (const char* text :
       {"2025-03-01T08:00:00", "2025-03-01T08:00:00+0800", "2025-03-01T08:00:00Zx", "2025-03-01T08:00Z",
        "2025-3-01T08:00:00Z", "2025-03-01X08:00:00Z", "2025-03-01T08:00:00.Z", "2025-02-29T00:00:00Z",
        "2025-13-01T00:00:00Z", "2025-03-01T24:00:00Z", "2025-03-01T08:00:00+24:00", " 2025-03-01T08:00:00Z", ""}) {
    EXPECT_FALSE(parse_rfc3339(text).ok()) << text;
  }
}

// The writer has four year digits, so an offset that carries the UTC instant out of 0000..9999
// would be written in a form that no longer reads: such a text does not read.
TEST(UtcTime, RejectsInstantsWhoseUtcYearHasNoFourDigitForm) {
  // 23:30 at -01:00 on the last day of 9999 is 00:30 UTC in year 10000; 00:30 at +01:00 on the
  // first day of 0000 falls before year 0.
  for (const char* text : {"9999-12-31T23:30:00-01:00", "9999-12-31T23:59:59-00:01", "0000-01-01T00:30:00+01:00",
                           "0000-01-01T00:00:00+00:01"}) {
    const auto time = parse_rfc3339(text);
    // The message is evaluated only when the assertion fails, which is when there is a value to
    // take.
    ASSERT_FALSE(time.ok()) << text << " read as " << format_rfc3339(time.value());
    EXPECT_EQ(time.error(), "input is out of range") << text;
  }
}

TEST(UtcTime, FormatsWithPattern) {
  // The pattern has no fraction field, and 999'000'000 nanoseconds are dropped without rounding
  // the second up to 04.
  EXPECT_EQ(format_utc_time({1740816003, 999'000'000}, "%Y-%m-%d %H:%M:%S"), "2025-03-01 08:00:03");
  EXPECT_EQ(format_utc_time({1740816003, 0}, "%Y%m%d-%H%M%S"), "20250301-080003");
}

TEST(UtcTime, NowIsPlausible) {
  const UtcTime now = utc_now();
  EXPECT_GT(now.seconds, 1'700'000'000);
  EXPECT_LT(now.nanos, 1'000'000'000u);
}

}  // namespace
}  // namespace pindle
