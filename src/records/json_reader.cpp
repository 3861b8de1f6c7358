/*
 * Reads JSON text through a single cursor, pos_, and hands over each value as it is met, without
 * building a tree. peek classifies the next value by its first character and the read methods then
 * consume it; a value of the wrong kind goes to fail_invalid_type, which words the failure from
 * what stands at the cursor. Each open array or object has a flag in first_, pushed by open_level
 * and popped by next_item at the closing bracket, so a caller must keep asking for members or
 * elements until the answer is false. Syntax and type failures leave by the exception that fail
 * throws, and the cursor stays wherever it was then.
 */
#include "json_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "json.h"
#include "utf8.h"

namespace pindle {

namespace {

// JSON allows just these four; std::isspace would also take vertical tab and form feed, and
// depends on the locale.
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Surrogates are not checked here: append_escape rejects or combines them first. Three-byte
// example: 0x20AC gives 0xE0|0x2, 0x80|0x02 and 0x80|0x2C, that is E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string format_json_float(double value) {
  std::string text = fmt::format("{}", value);
  // A whole double such as 2 prints as "2" and needs the ".0" to stay a floating-point text.
  // Finding "e" spares 1e+21, and "n" spares "inf" and "nan".
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

double json_number_value(std::string_view token) {
  // Created once, on the first call, and kept for the life of the process. Under the process
  // locale a decimal comma could make strtod stop at the point of "2.5".
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The token is a slice of a longer text with no terminating null, which strtod_l needs, hence
  // the copy.
  return ::strtod_l(std::string(token).c_str(), nullptr, c_locale);
}

bool is_integer_beyond_64_bits(double value) {
  // 2^64 and -2^63 are exact doubles: the first values outside uint64 and int64.
  return std::isfinite(value) && std::trunc(value) == value && (value >= 0x1p64 || value < -0x1p63);
}

// Fixed notation with no decimals avoids an exponent: 1e21 becomes 1000000000000000000000.
std::string integer_text(double value) { return fmt::format("{:.0f}", value); }

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a failure of the reader that met it
void JsonReader::fail(const std::string& message) const { throw JsonReadError(message); }

void JsonReader::skip_white_space() {
  while (pos_ < text_.size() && is_white_space(text_[pos_])) ++pos_;
}

// The end of the text and a real null character look alike here, so callers that must tell them
// apart compare pos_ with the size.
char JsonReader::next_char() { return pos_ < text_.size() ? text_[pos_] : '\0'; }

JsonReader::Kind JsonReader::peek() {
  skip_white_space();
  if (pos_ >= text_.size()) return Kind::End;
  // One character settles the kind: "tru" counts as True here and fails only when expect_literal
  // compares the whole word.
  switch (text_[pos_]) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't': return Kind::True;
    case 'f': return Kind::False;
    case 'n': return Kind::Null;
    default: return text_[pos_] == '-' || is_digit(text_[pos_]) ? Kind::Number : Kind::Invalid;
  }
}

// NOLINTNEXTLINE(misc-no-recursion): describe_next reads a string only where read_string would not fail
void JsonReader::fail_invalid_type(std::string_view expected) {
  // fail does not return, so no case runs into the next. A malformed number or string is reported
  // by its own syntax failure, because describe_next has to read it before the type message can be
  // built.
  switch (peek()) {
    case Kind::End: fail("EOF while parsing a value");
    case Kind::Invalid: fail("expected value");
    default: fail(fmt::format("invalid type: {}, expected {}", describe_next(), expected));
  }
}

// NOLINTNEXTLINE(misc-no-recursion): as fail_invalid_type
std::string JsonReader::describe_next() {
  // Remembered so that describing a value consumes nothing; the scans below move pos_.
  const std::size_t start = pos_;
  std::string description;
  switch (peek()) {
    case Kind::Object: description = "map"; break;
    case Kind::Array: description = "sequence"; break;
    case Kind::True: description = "boolean `true`"; break;
    case Kind::False: description = "boolean `false`"; break;
    case Kind::Null: description = "null"; break;
    case Kind::String:
      description = "string ";
      append_json_string(description, read_string());
      break;
    case Kind::Number: {
      const std::string_view token = scan_number();
      std::int64_t signed_value = 0;
      std::uint64_t unsigned_value = 0;
      const char* end = token.data() + token.size();
      // True only if the whole token was used and the value fits the type of the argument.
      const auto parses = [&](auto& value) {
        const auto [ptr, error] = std::from_chars(token.data(), end, value);
        return error == std::errc{} && ptr == end;
      };
      const double value = json_number_value(token);
      // Narrowest reading first: 9223372036854775808 overflows int64 and is caught by the unsigned
      // branch, 18446744073709551616 by the double branch. 1e21 also counts as an integer there,
      // while 2.0 and the infinite 1e999 end as floating point.
      if (token.find_first_of(".eE") == std::string_view::npos && parses(signed_value)) {
        description = fmt::format("integer `{}`", signed_value);
      } else if (token.find_first_of(".eE-") == std::string_view::npos && parses(unsigned_value)) {
        description = fmt::format("integer `{}`", unsigned_value);
      } else if (is_integer_beyond_64_bits(value)) {
        description = fmt::format("integer `{}`", integer_text(value));
      } else {
        description = fmt::format("floating point `{}`", format_json_float(value));
      }
      break;
    }
    case Kind::End: description = "end of input"; break;
    case Kind::Invalid: description = "invalid value"; break;
  }
  pos_ = start;
  return description;
}

// Needs pos_ on the first letter, where peek leaves it. What follows the word is not looked at:
// the "x" of "truex" is left for the next separator check or finish to reject.
void JsonReader::expect_literal(std::string_view literal) {
  if (text_.substr(pos_, literal.size()) != literal) {
    // Too few characters left counts as a cut-off text, whatever they are: "nul" gives the EOF
    // message, "nulx" the other.
    fail(pos_ + literal.size() > text_.size() ? "EOF while parsing a value" : "expected ident");
  }
  pos_ += literal.size();
}

bool JsonReader::read_bool() {
  switch (peek()) {
    case Kind::True: expect_literal("true"); return true;
    case Kind::False: expect_literal("false"); return false;
    default: fail_invalid_type("a boolean");
  }
}

void JsonReader::read_null() {
  if (peek() != Kind::Null) fail_invalid_type("unit");
  expect_literal("null");
}

// Checks the JSON number grammar without converting anything. Callers peek first, so pos_ stands
// on a digit or a minus sign.
std::string_view JsonReader::scan_number() {
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    // At least one digit is required at each place this is called, so "-", "1." and "1e+" fail.
    if (pos_ == from) fail(pos_ >= text_.size() ? "EOF while parsing a value" : "invalid number");
  };
  if (next_char() == '-') ++pos_;
  // A leading zero ends the integer part. Of "012" only "0" is taken, and the "1" then fails where
  // a separator or the end is expected.
  if (next_char() == '0') {
    ++pos_;
  } else {
    digits();
  }
  if (next_char() == '.') {
    ++pos_;
    digits();
  }
  if (next_char() == 'e' || next_char() == 'E') {
    ++pos_;
    if (next_char() == '+' || next_char() == '-') ++pos_;
    digits();
  }
  return text_.substr(start, pos_ - start);
}

std::int32_t JsonReader::read_i32(std::string_view expected) {
  if (peek() != Kind::Number) fail_invalid_type(expected);
  const std::size_t start = pos_;
  const std::string_view token = scan_number();
  // A fraction or exponent is a wrong type even when the value is whole: 2.0 is refused as
  // floating point `2.0`. Only a whole value beyond 64 bits, such as 1e21, is reported as an
  // integer out of range.
  if (token.find_first_of(".eE") != std::string_view::npos) {
    const double value = json_number_value(token);
    if (is_integer_beyond_64_bits(value)) {
      fail(fmt::format("invalid value: integer `{}`, expected {}", integer_text(value), expected));
    }
    // Back to the start of the number, so that fail_invalid_type describes this value and not the
    // one after it.
    pos_ = start;
    fail_invalid_type(expected);
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Catches overflow: 2147483648 is a valid JSON integer but one more than int32 holds.
  if (error != std::errc{} || end != token.data() + token.size()) {
    fail(fmt::format("invalid value: integer `{}`, expected {}", token, expected));
  }
  return value;
}

// The result is a view into the reader's text and is valid only while that text lives.
std::string_view JsonReader::read_number() {
  if (peek() != Kind::Number) fail_invalid_type("a number");
  return scan_number();
}

std::uint32_t JsonReader::read_hex4() {
  // Checked once for all four digits, so the loop can index freely. Fewer than four characters
  // left reads as a cut-off string, even if a closing quote is among them.
  if (pos_ + 4 > text_.size()) fail("EOF while parsing a string");
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = text_[pos_++];
    // Each digit pushes the earlier ones up four bits: "00e9" ends as 0xE9.
    value <<= 4;
    if (is_digit(c)) {
      value |= static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      fail("invalid escape");
    }
  }
  return value;
}

void JsonReader::append_escape(std::string& out) {
  // pos_ stands after the backslash.
  if (pos_ >= text_.size()) fail("EOF while parsing a string");
  const char c = text_[pos_++];
  switch (c) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: fail("invalid escape");
  }
  std::uint32_t cp = read_hex4();
  // A low surrogate has meaning only after a high one, and the branch below consumes those, so one
  // met here stands alone.
  if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone trailing surrogate in hex escape");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (text_.substr(pos_, 2) != "\\u") fail("unexpected end of hex escape");
    pos_ += 2;
    const std::uint32_t low = read_hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(out, cp);
}

// Copies one multi-byte character unchanged. A length of 0 must fail, since the cursor would
// otherwise stay put and read_string would loop on the same byte.
void JsonReader::check_utf8_sequence(std::string& out) {
  const std::size_t length = utf8_sequence_length(text_, pos_);
  if (length == 0) fail("invalid UTF-8");
  out.append(text_.substr(pos_, length));
  pos_ += length;
}

// NOLINTNEXTLINE(misc-no-recursion): as fail_invalid_type
std::string JsonReader::read_string() {
  std::string out;
  read_string(out);
  return out;
}

// NOLINTNEXTLINE(misc-no-recursion): as fail_invalid_type
void JsonReader::read_string(std::string& out) {
  if (peek() != Kind::String) fail_invalid_type("a string");
  ++pos_;
  // Cleared only once a string is known to follow, so a type failure leaves `out` as it was; a
  // later failure leaves the part read so far.
  out.clear();
  while (true) {
    // Plain ASCII is appended a run at a time; only a quote, a backslash, a control character or a
    // non-ASCII byte breaks the run.
    const std::size_t run = pos_;
    while (pos_ < text_.size()) {
      // Compared as unsigned, because with a signed char the bytes from 0x80 up would be negative
      // and pass for control characters.
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++pos_;
    }
    out.append(text_.substr(run, pos_ - run));
    if (pos_ >= text_.size()) fail("EOF while parsing a string");
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return;
    }
    if (c == '\\') {
      ++pos_;
      append_escape(out);
    } else if (c < 0x20) {
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    } else {
      check_utf8_sequence(out);
    }
  }
}

void JsonReader::open_level() {
  // Tested before the push, so 127 open levels are accepted and the 128th fails. This also bounds
  // the recursion of skip_value.
  if (first_.size() >= static_cast<std::size_t>(max_depth)) fail("recursion limit exceeded");
  ++pos_;
  first_.push_back(true);
}

void JsonReader::begin_object() {
  if (peek() != Kind::Object) fail_invalid_type("a map");
  open_level();
}

void JsonReader::begin_array() {
  if (peek() != Kind::Array) fail_invalid_type("a sequence");
  open_level();
}

// Needs an open level, and `close` must suit its bracket. In "[1,2]" the first call finds the flag
// true and stops at 1, the second steps over the comma, the third takes "]" and pops the level.
bool JsonReader::next_item(char close) {
  const bool object = close == '}';
  const char* eof_message = object ? "EOF while parsing an object" : "EOF while parsing a list";
  const char* separator_message = object ? "expected `,` or `}`" : "expected `,` or `]`";
  skip_white_space();
  if (pos_ >= text_.size()) fail(eof_message);
  if (next_char() == close) {
    ++pos_;
    first_.pop_back();
    return false;
  }
  if (!first_.back()) {
    if (next_char() != ',') fail(separator_message);
    ++pos_;
    skip_white_space();
    // The closing bracket was ruled out before the comma, so one found now means "[1,]". A second
    // comma, as in "[1,,2]", passes here and fails when the value is read.
    if (next_char() == close) fail("trailing comma");
    if (pos_ >= text_.size()) fail(eof_message);
  }
  first_.back() = false;
  return true;
}

// On true the cursor is past the colon and the caller must read or skip the value before asking
// again, or the value is met where a comma is expected.
bool JsonReader::next_member(std::string& key) {
  if (!next_item('}')) return false;
  if (next_char() != '"') fail("key must be a string");
  read_string(key);
  skip_white_space();
  if (pos_ >= text_.size()) fail("EOF while parsing an object");
  if (next_char() != ':') fail("expected `:`");
  ++pos_;
  return true;
}

bool JsonReader::next_element() { return next_item(']'); }

// Doubles as the last step of reading the array: when no element follows, next_element has
// consumed the "]".
void JsonReader::end_array() {
  if (next_element()) fail("trailing characters");
}

// NOLINTNEXTLINE(misc-no-recursion): one level a nesting, and open_level stops at max_depth
void JsonReader::skip_value() {
  switch (peek()) {
    case Kind::Object: {
      begin_object();
      std::string key;
      while (next_member(key)) skip_value();
      return;
    }
    case Kind::Array:
      begin_array();
      while (next_element()) skip_value();
      return;
    case Kind::String: (void)read_string(); return;
    case Kind::Number: (void)scan_number(); return;
    case Kind::True: expect_literal("true"); return;
    case Kind::False: expect_literal("false"); return;
    case Kind::Null: expect_literal("null"); return;
    case Kind::End: fail("EOF while parsing a value");
    case Kind::Invalid: fail("expected value");
  }
}

// Without this call a second value after the first, as in "1 2", would go unnoticed.
void JsonReader::finish() {
  skip_white_space();
  if (pos_ < text_.size()) fail("trailing characters");
}

}  // namespace pindle
