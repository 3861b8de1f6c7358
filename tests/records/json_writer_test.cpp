/*
 * Checks JsonWriter by writing the same values through it and through the JSON library's dump and
 * requiring equal bytes, compact and with an indent of two. write_value walks a library value and
 * makes the matching writer calls; the helpers below it build values that are deep, long or full
 * of escapes, to reach the edges of the writer's shortcuts. Time stamps are compared with texts
 * written out by hand, since the library has no type for them.
 */
#include "records/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pindle {
namespace {

// Writes `value` through the writer, taking each path a record writer takes: string members through
// string_member, other members through key, elements through element.
// NOLINTNEXTLINE(misc-no-recursion): the test values nest a few levels deep
void write_value(JsonWriter& w, const JsonValue& value) {
  if (value.is_object()) {
    w.begin_object();
    for (const auto& [name, member] : value.items()) {
      if (member.is_string()) {
        w.string_member(name, member.get_ref<const std::string&>());
      } else {
        w.key(name);
        write_value(w, member);
      }
    }
    w.end_object();
  } else if (value.is_array()) {
    w.begin_array();
    for (const auto& element : value) {
      // Must come before each value of an array, as key does before a member: the value calls
      // themselves do not know whether they stand in a list.
      w.element();
      write_value(w, element);
    }
    w.end_array();
  } else if (value.is_string()) {
    w.string(value.get_ref<const std::string&>());
  } else if (value.is_boolean()) {
    w.boolean(value.get<bool>());
  } else if (value.is_null()) {
    w.null();
  } else {
    // Whatever is left is taken as a signed 64-bit integer, so test values must hold no fractions
    // and nothing above the int64 maximum.
    w.integer(value.get<std::int64_t>());
  }
}

std::string written(const JsonValue& value, JsonWriter::Layout layout) {
  std::string out;
  JsonWriter w(out, layout);
  write_value(w, value);
  return out;
}

// Wraps a value `depth` times, from the inside out: even levels make an array with the level as
// second element, odd levels an object. With depth 2 and "core" this gives {"level":["core",0]},
// so both kinds of bracket close at many depths.
JsonValue nested(int depth, JsonValue innermost) {
  for (int level = 0; level < depth; ++level) {
    innermost = level % 2 == 0 ? JsonValue::array({innermost, level}) : JsonValue{{"level", innermost}};
  }
  return innermost;
}

// Members whose text has one byte to escape at each place of the writer's eight-byte blocks, for
// lengths around a block's and around the short texts it copies whole.
JsonValue escapes_at_block_edges() {
  JsonValue object = JsonValue::object();
  for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 47, 48, 49}) {
    object["plain" + std::to_string(length)] = std::string(length, 'p');
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'p');
      text[at] = "\"\\\n\x1f"[at % 4];
      object["t" + std::to_string(length) + "_" + std::to_string(at)] = text;
    }
  }
  return object;
}

TEST(JsonWriter, BothLayoutsMatchTheLibraryDump) {
  const std::string long_name(100, 'n');
  const std::string long_plain(300, 'x');
  // The escapes stand between two runs of 60 plain bytes, so the writer has to stop within a long
  // text and then resume copying.
  const std::string long_escaped = std::string(60, 'y') + "\"\\\n" + std::string(60, 'z');
  const struct {
    const char* shape;
    JsonValue value;
  } cases[] = {
      {"empty object", JsonValue::object()},
      {"empty array", JsonValue::array()},
      {"empties inside", {{"o", JsonValue::object()}, {"a", JsonValue::array()}, {"l", {JsonValue::array()}}}},
      {"scalars", {{"t", true}, {"f", false}, {"n", nullptr}, {"s", ""}}},
      {"array of scalars", JsonValue::array({1, "two", nullptr, false, JsonValue::object()})},
      {"short and long names", {{"a", 1}, {"notification_enabled", nullptr}, {long_name, "v"}, {long_name + "2", 2}}},
      {"strings with escapes",
       {{"quote", "a \"b\""},
        {"backslash", "c:\\d"},
        {"controls", std::string("\b\t\n\f\r\x01\x1f", 7)},
        {"kept as is", "/ \x7f 写周报 🙂"},
        {"long plain", long_plain},
        {"long escaped", long_escaped},
        {"nul", std::string("a\0b", 3)}}},
      {"escapes at block edges", escapes_at_block_edges()},
      {"strings as elements", JsonValue::array({"", "tab\t", long_escaped, long_plain})},
      {"integers", JsonValue::array({0, 7, -1, -42, 1'000'000'007, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()})},
      {"integer members", {{"min", std::numeric_limits<std::int64_t>::min()}, {"neg", -9}, {"zero", 0}}},
      {"a few levels", nested(5, "core")},
      // Deeper than the writer's row of indentation spaces.
      {"many levels", nested(41, JsonValue::object())},
      {"many levels with names", nested(70, {{"k", "v"}, {long_name, "w"}})},
      {"list of records",
       JsonValue::array({{{"id", "t1"}, {"steps", JsonValue::array({{{"id", "s1"}, {"done", true}}})}, {"n", 1}},
                         {{"id", "t2"}, {"steps", JsonValue::array()}, {"n", -1}}})},
  };
  for (const auto& c : cases) {
    // Both sides visit the members in the object's own order, so a difference can only lie in the
    // punctuation, the spacing or the values.
    EXPECT_EQ(written(c.value, JsonWriter::Layout::Compact), c.value.dump()) << c.shape;
    EXPECT_EQ(written(c.value, JsonWriter::Layout::Pretty), c.value.dump(2)) << c.shape;
  }
}

TEST(JsonWriter, TimeMembersAreQuotedStamps) {
  // Half a second is written as .500, with three digits. The second stamp below is a default
  // UtcTime, which is the epoch, and lies one object deeper to show that indentation applies to
  // time members too.
  const UtcTime created{1740816000, 500'000'000};
  const JsonValue expected = {{"created_at", "2025-03-01T08:00:00.500Z"},
                              {"inner", {{"updated_at", "1970-01-01T00:00:00Z"}}}};
  for (const auto layout : {JsonWriter::Layout::Compact, JsonWriter::Layout::Pretty}) {
    std::string out;
    JsonWriter w(out, layout);
    w.begin_object();
    w.time_member("created_at", created);
    w.key("inner");
    w.begin_object();
    w.time_member("updated_at", UtcTime{});
    w.end_object();
    w.end_object();
    EXPECT_EQ(out, layout == JsonWriter::Layout::Pretty ? expected.dump(2) : expected.dump());
  }
}

TEST(Rfc3339, WritesFixedWidthFieldsAtTheirLimits) {
  // A fraction takes three, six or nine digits, the fewest that hold it exactly, and is left out
  // when zero: 90,000,000 ns gives .090, 1,000 ns gives .000001 and 10 ns needs all nine. The last
  // row lies 2,400 seconds before year 0 begins, hence 23:20 on the last day of year -1, written
  // -001. The row before it is one second past the end of 9999.
  const struct {
    UtcTime time;
    const char* text = nullptr;
  } cases[] = {
      {{-62167219200, 0}, "0000-01-01T00:00:00Z"},
      {{-62162121600, 0}, "0000-02-29T00:00:00Z"},
      {{-62135596800, 0}, "0001-01-01T00:00:00Z"},
      {{-61878121077, 0}, "0009-02-28T01:02:03Z"},
      {{-59011459201, 0}, "0099-12-31T23:59:59Z"},
      {{-30627458955, 0}, "0999-06-15T12:30:45Z"},
      {{-1, 0}, "1969-12-31T23:59:59Z"},
      {{1709251199, 0}, "2024-02-29T23:59:59Z"},
      {{1738285140, 0}, "2025-01-31T00:59:00Z"},
      {{1764496809, 0}, "2025-11-30T10:00:09Z"},
      {{253402300799, 0}, "9999-12-31T23:59:59Z"},
      {{253402300799, 999'999'999}, "9999-12-31T23:59:59.999999999Z"},
      {{0, 1}, "1970-01-01T00:00:00.000000001Z"},
      {{0, 10}, "1970-01-01T00:00:00.000000010Z"},
      {{0, 1'000}, "1970-01-01T00:00:00.000001Z"},
      {{0, 999'999'000}, "1970-01-01T00:00:00.999999Z"},
      {{0, 1'000'000}, "1970-01-01T00:00:00.001Z"},
      {{0, 90'000'000}, "1970-01-01T00:00:00.090Z"},
      {{0, 999'000'000}, "1970-01-01T00:00:00.999Z"},
      // Outside four year digits the year keeps all its digits and its sign.
      {{253402300800, 0}, "10000-01-01T00:00:00Z"},
      {{-62167221600, 0}, "-001-12-31T23:20:00Z"},
  };
  for (const auto& c : cases) {
    // The x already in the string must survive, which shows that the stamp is appended and does
    // not replace the text.
    std::string out = "x";
    append_rfc3339(out, c.time);
    EXPECT_EQ(out, std::string("x") + c.text) << c.text;
  }
}

}  // namespace
}  // namespace pindle
