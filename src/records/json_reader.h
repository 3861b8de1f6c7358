#pragma once
// A strict pull reader over one JSON text: exactly one value with JSON white space around it, valid
// UTF-8 (so a byte-order mark rejects), nesting at most 127 levels. Faults are thrown as
// JsonReadError inside a read and turned into an Error by read_json_text at its boundary.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace pindle {

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  enum class Kind { Object, Array, String, Number, True, False, Null, End, Invalid };
  static constexpr int max_depth = 127;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // The kind of the next value, after skipping white space; nothing is consumed.
  Kind peek();

  std::string read_string();
  void read_string(std::string& out);  // reuses the capacity of `out`
  bool read_bool();
  void read_null();
  // A JSON integer (no fraction or exponent) within the 32-bit signed range.
  std::int32_t read_i32(std::string_view expected = "i32");
  // Any JSON number, as its text.
  std::string_view read_number();

  // Objects: begin_object(), then next_member(key) until it answers false (after the "}").
  void begin_object();
  bool next_member(std::string& key);
  // Arrays: begin_array(), then next_element() until it answers false (after the "]").
  void begin_array();
  bool next_element();
  // For a record whose last positional field has been read: the array must close here.
  void end_array();

  void skip_value();
  // Only white space may remain.
  void finish();

  // "integer `2`", "string \"x\"", "map", ... for the value at the current position.
  std::string describe_next();
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] void fail_invalid_type(std::string_view expected);

 private:
  void skip_white_space();
  char next_char();
  void expect_literal(std::string_view literal);
  std::string_view scan_number();
  void open_level();
  // Steps past the separator before the next member or element; false (and closed) at `close`, the end
  // of an object ('}') or of a list (']').
  bool next_item(char close);
  void check_utf8_sequence(std::string& out);
  void append_escape(std::string& out);
  std::uint32_t read_hex4();

  std::string_view text_;
  std::size_t pos_ = 0;
  // One flag per open array or object: no element read yet.
  std::vector<bool> first_;
};

// Reads one whole text with `read` (which takes a JsonReader&) and checks that nothing follows.
template <class T, class ReadFn>
Result<T> read_json_text(std::string_view text, ReadFn&& read) {
  try {
    JsonReader reader(text);
    T value = read(reader);
    reader.finish();
    return value;
  } catch (const JsonReadError& e) {
    return Error{e.what()};
  }
}

// "2.5", "2.0": the shortest exact text of a floating-point number, always with a decimal point.
std::string format_json_float(double value);

// The value of a JSON number's text, whatever the locale; beyond the double range it is infinite.
double json_number_value(std::string_view token);

// A whole number no 64-bit integer holds (such as 18446744073709551616, or 1e+21 as a page writes
// it): readers keep it as a double, but for an integer argument it is a value out of range.
bool is_integer_beyond_64_bits(double value);
// Its decimal digits, exact for the double.
std::string integer_text(double value);

}  // namespace pindle
