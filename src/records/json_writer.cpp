/*
 * Appends JSON to the caller's string, tracking just the depth and whether the innermost bracket
 * is still empty, which decide commas and line breaks. key and element write what goes before a
 * value and the value is appended after them, so each value inside a bracket needs one of these
 * calls first. Members with short names at ordinary depth are put together in a stack buffer and
 * appended in one go; the others are appended bit by bit with the same result. A full buffer goes
 * to the spill only between elements.
 */
#include "json_writer.h"

#include <atomic>
#include <charconv>
#include <cstring>

namespace pindle {

namespace {

// A comma, a line break and the spaces of the deepest indentation the row serves.
constexpr std::size_t row_spaces = 64;
constexpr char comma_break_spaces[] = ",\n                                                                ";
// Comma and line break, the 64 spaces, and the terminating null: a miscounted literal stops the
// build.
static_assert(sizeof comma_break_spaces == 2 + row_spaces + 1);

}  // namespace

void JsonWriter::open(char bracket) {
  out_ += bracket;
  ++depth_;
  first_ = true;
}

void JsonWriter::close(char bracket) {
  // Lowered first, so that the closing bracket lines up with the line that opened it. An empty
  // container gets no line break and stays "[]".
  --depth_;
  if (pretty_ && !first_) new_line();
  out_ += bracket;
  first_ = false;
}

void JsonWriter::new_line() {
  const auto width = static_cast<std::size_t>(depth_) * 2;
  // At depth 3 this appends 7 characters, the line break and 6 spaces, starting after the row's
  // comma.
  if (depth_ <= indented_depth) {
    out_.append(comma_break_spaces + 1, 1 + width);
  } else {
    out_ += '\n';
    out_.append(width, ' ');
  }
}

inline void JsonWriter::note_element() {
  if (spill_ && out_.size() >= spill_size) {
    // The spill may have moved the text away; clear leaves the string empty in either case.
    spill_(out_);
    out_.clear();
  }
}

inline char* JsonWriter::put_separator(char* at) {
  if (!first_) *at++ = ',';
  first_ = false;
  if (!pretty_) return at;
  static_assert(row_spaces == std::size_t{2} * indented_depth);
  *at++ = '\n';
  // The whole row in one fixed-size copy; only the indentation's width of it counts.
  std::memcpy(at, comma_break_spaces + 2, row_spaces);
  // At depth 2 the text continues 4 characters after the line break. The other 60 copied spaces
  // are overwritten or not appended, but the buffer must have room for them.
  return at + static_cast<std::size_t>(depth_) * 2;
}

inline char* JsonWriter::put_key(char* at, std::string_view name) {
  note_element();
  at = put_separator(at);
  *at++ = '"';
  std::memcpy(at, name.data(), name.size());
  at += name.size();
  *at++ = '"';
  *at++ = ':';
  if (pretty_) *at++ = ' ';
  return at;
}

void JsonWriter::element() {
  // Past this depth the indentation is wider than the row and the stack buffer allow.
  if (depth_ > indented_depth) {
    note_element();
    if (!first_) out_ += ',';
    first_ = false;
    if (pretty_) new_line();
    return;
  }
  note_element();
  char piece[piece_room];
  out_.append(piece, static_cast<std::size_t>(put_separator(piece) - piece));
}

void JsonWriter::key(std::string_view name) {
  if (!fits_piece(name)) {
    element();
    out_ += '"';
    out_ += name;
    out_ += pretty_ ? "\": " : "\":";
    return;
  }
  char piece[piece_room];
  out_.append(piece, static_cast<std::size_t>(put_key(piece, name) - piece));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a member's name, then its text, as it is written
void JsonWriter::string_member(std::string_view name, std::string_view text) {
  if (!fits_piece(name)) {
    key(name);
    string(text);
    return;
  }
  char piece[piece_room];
  char* at = put_key(piece, name);
  *at++ = '"';
  // The length is tested first, which keeps the copy within piece_room and the scan for escapes
  // short.
  if (text.size() <= short_text && is_plain_json_text(text)) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '"';
    out_.append(piece, static_cast<std::size_t>(at - piece));
    return;
  }
  // The opening quote is already in the piece, so only the content and the closing quote remain.
  out_.append(piece, static_cast<std::size_t>(at - piece));
  append_json_string_content(out_, text);
  out_ += '"';
}

void JsonWriter::time_member(std::string_view name, const UtcTime& time) {
  if (!fits_piece(name)) {
    key(name);
    out_ += '"';
    append_rfc3339(out_, time);
    out_ += '"';
    return;
  }
  char piece[piece_room];
  char* at = put_key(piece, name);
  *at++ = '"';
  at = put_rfc3339(at, time);
  *at++ = '"';
  out_.append(piece, static_cast<std::size_t>(at - piece));
}

void JsonWriter::integer(std::int64_t value) {
  // The longest int64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, written.ptr);
}

void JsonWriter::string_list(const std::vector<std::string>& texts) {
  begin_array();
  for (const auto& text : texts) {
    element();
    string(text);
  }
  end_array();
}

void JsonWriter::integer_list(const std::vector<std::int32_t>& values) {
  begin_array();
  for (const auto value : values) {
    element();
    integer(value);
  }
  end_array();
}

namespace {
std::atomic<std::uint64_t>& written_records() {
  static std::atomic<std::uint64_t> count = 0;
  return count;
}
}  // namespace

// Relaxed order is enough for a plain tally: no other data is published through it.
std::uint64_t records_written() { return written_records().load(std::memory_order_relaxed); }
void count_record_written() { written_records().fetch_add(1, std::memory_order_relaxed); }

}  // namespace pindle
