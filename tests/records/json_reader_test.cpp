/*
 * Checks the JSON reader through tables of texts with their expected result: what it accepts, the
 * exact message for what it refuses, how it decodes strings and how it describes the next value.
 * The reader is mostly driven through read_json_text, which hands it to a callback and returns the
 * value or an error. The last tests cover the opposite direction, escaping a string for output,
 * and the description of values already parsed.
 */
#include "records/json_reader.h"

#include <gtest/gtest.h>

#include "records/json.h"

namespace pindle {
namespace {

// Skips one value and keeps only whether that worked, so the grammar is tested without building
// anything. The callback does not look past the value; text after it, as in "[] []", is refused by
// read_json_text.
Status check_syntax(std::string_view text) {
  auto read = read_json_text<bool>(text, [](JsonReader& r) {
    r.skip_value();
    return true;
  });
  if (!read) return Error{read.error()};
  return Status::success();
}

TEST(JsonReader, AcceptsOneValueWithJsonWhiteSpace) {
  for (const char* text : {"0", "-0", "-12.5e+3", "1E-2", " \t\r\n[]\n", R"({"a":[true,false,null,{}],"b":"\u00e9"})",
                           "\"\xE4\xB8\xAD\xF0\x9F\x98\x80\"", "[[[]]]"}) {
    const Status status = check_syntax(text);
    EXPECT_TRUE(status.ok()) << text << ": " << status.error();
  }
}

TEST(JsonReader, RejectsWhatStrictJsonRejects) {
  // In "01" the zero ends the number, so the 1 counts as trailing text. Among the byte sequences,
  // C0 80 is an overlong form of NUL, E4 B8 is a character cut short, and F4 90 80 80 would be
  // U+110000, just past the last code point.
  const std::pair<const char*, const char*> cases[] = {
      {"", "EOF while parsing a value"},
      {"\xEF\xBB\xBF[]", "expected value"},
      {"[]\f", "trailing characters"},
      {"[] []", "trailing characters"},
      {"01", "trailing characters"},
      {"1.", "EOF while parsing a value"},
      {"-", "EOF while parsing a value"},
      {"+1", "expected value"},
      {".5", "expected value"},
      {"[1,]", "trailing comma"},
      {R"({"a":1,})", "trailing comma"},
      {"[1 2]", "expected `,` or `]`"},
      {R"({"a" 1})", "expected `:`"},
      {"{a:1}", "key must be a string"},
      {"[", "EOF while parsing a list"},
      {"tru", "EOF while parsing a value"},
      {"nul!", "expected ident"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string"},
      {R"("\x")", "invalid escape"},
      {R"("\ud800")", "unexpected end of hex escape"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape"},
      {R"("\udc00")", "lone trailing surrogate in hex escape"},
      {"\"\xC0\x80\"", "invalid UTF-8"},
      {"\"\xE4\xB8\"", "invalid UTF-8"},
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8"},
      {"\"abc", "EOF while parsing a string"},
  };
  for (const auto& [text, error] : cases) {
    const Status status = check_syntax(text);
    ASSERT_FALSE(status.ok()) << text;
    EXPECT_EQ(status.error(), error) << text;
  }
}

TEST(JsonReader, DecodesEscapes) {
  const auto text = read_json_text<std::string>(R"("a\"\\\/\b\f\n\r\t\u4e2d\ud83d\ude00")",
                                                [](JsonReader& r) { return r.read_string(); });
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text.value(), "a\"\\/\b\f\n\r\t中\xF0\x9F\x98\x80");
}

TEST(JsonReader, DescribesTheValueFound) {
  // 18446744073709551615 is 2^64 - 1, which fits only an unsigned integer. An exponent makes a
  // number floating point even if it is whole, so 1e2 is described as 100.0.
  const std::pair<const char*, const char*> cases[] = {
      {"2", "integer `2`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"2.5", "floating point `2.5`"},
      {"1e2", "floating point `100.0`"},
      {"true", "boolean `true`"},
      {"null", "null"},
      {R"("x\n")", R"(string "x\n")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& [text, description] : cases) {
    JsonReader reader(text);
    EXPECT_EQ(reader.describe_next(), description);
    reader.skip_value();  // describing consumes nothing
    reader.finish();
  }
}

TEST(JsonString, EscapesOnlyWhatJsonRequires) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},           {"q\"b\\", R"("q\"b\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"}, {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/\x7f中文", "\"/\x7f中文\""},
  };
  for (const auto& [text, written] : cases) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, written);
  }
}

TEST(JsonString, FindsEachEscapeWhereverItStandsInALongText) {
  // The writer looks at eight bytes at a time: every place in and between those blocks, and the tail.
  const std::pair<char, std::string> specials[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}, {'\x00', "\\u0000"}};
  for (const auto& [special, escaped] : specials) {
    // Places 0 to 20 include the one after the last byte. Some, such as 9 and 10, split a Chinese
    // character, so the writer must pass its bytes through without checking them.
    for (std::size_t at = 0; at < 21; ++at) {
      std::string text = "abcdefgh中文ijklmn";  // 20 bytes, the Chinese ones above 0x7f
      text.insert(at, 1, special);
      std::string out;
      append_json_string(out, text);
      std::string expected = "\"" + text.substr(0, at) + escaped + text.substr(at + 1) + "\"";
      EXPECT_EQ(out, expected) << "at " << at;
    }
  }
}

TEST(JsonValueDescription, NamesTheKind) {
  // Values already parsed must be described in the same words as the reader uses for text, with
  // 3.0 keeping its fraction to stay apart from an integer.
  const std::pair<JsonValue, const char*> cases[] = {
      {2, "integer `2`"},
      {std::uint64_t{18446744073709551615u}, "integer `18446744073709551615`"},
      {2.5, "floating point `2.5`"},
      {3.0, "floating point `3.0`"},
      {false, "boolean `false`"},
      {nullptr, "null"},
      {"x", "string \"x\""},
      {JsonValue::array({1}), "sequence"},
      {JsonValue::object(), "map"},
  };
  for (const auto& [value, description] : cases) EXPECT_EQ(describe_json_value(value), description);
}

}  // namespace
}  // namespace pindle
