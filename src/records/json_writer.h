#pragma once
// Writes JSON in one of the two layouts the system uses: compact (command answers) or pretty (files:
// two spaces per level, ": " after each key, "[]"/"{}" when empty, no final line break).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "utc_time.h"

namespace pindle {

class JsonWriter {
 public:
  enum class Layout { Compact, Pretty };

  // Receives the text written so far, which it may take, leaving an empty buffer in its place; `out`
  // is emptied after each call.
  using Spill = std::function<void(std::string&)>;

  // With a spill, a long text leaves `out` in pieces of about spill_size bytes, so a large file never
  // stands whole in memory; whatever is left in `out` at the end is the caller's to hand on.
  JsonWriter(std::string& out, Layout layout, Spill spill = {})
      : out_(out), pretty_(layout == Layout::Pretty), spill_(std::move(spill)) {}

  static constexpr std::size_t spill_size = std::size_t{256} * 1024;

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // Starts a member of the open object; its value follows. `name` is one of the records' own field
  // names, which need no escapes.
  void key(std::string_view name);
  // Starts an element of the open array; call before each element's value.
  void element();

  void string(std::string_view text) { append_json_string(out_, text); }
  void boolean(bool value) { out_ += value ? "true" : "false"; }
  void null() { out_ += "null"; }
  void integer(std::int64_t value);

  void string_member(std::string_view name, std::string_view text);
  // An RFC 3339 time stamp as a string; its characters need no escapes.
  void time_member(std::string_view name, const UtcTime& time);

  void string_list(const std::vector<std::string>& texts);
  void integer_list(const std::vector<std::int32_t>& values);

 private:
  // The pretty layout's indentation comes from one row of spaces up to this depth; deeper brackets
  // (none of the records has them) take the slower way.
  static constexpr int indented_depth = 32;
  // Field names longer than this take the slower way too.
  static constexpr std::size_t short_name = 64;
  // A member's separator, indentation, quoted name and ": ", and a quoted time stamp or short text: gathered on the
  // stack and appended in one piece, as most of a list's text is such pieces.
  static constexpr std::size_t piece_room = 2 + 2 * indented_depth + short_name + 4 + rfc3339_room + 2;
  // A string member's value this short with nothing to escape joins its name's piece.
  static constexpr std::size_t short_text = rfc3339_room;

  void open(char bracket);
  void close(char bracket);
  // A line break and the indentation of the current depth.
  void new_line();
  // Before each element or member: hands a long text to the spill.
  void note_element();
  // The comma (but before the first element), line break and indentation at `at`, which has room for
  // the widest; the end.
  char* put_separator(char* at);
  // note_element, the separator and the quoted name with its colon at `at`; the end.
  char* put_key(char* at, std::string_view name);
  bool fits_piece(std::string_view name) const { return depth_ <= indented_depth && name.size() <= short_name; }

  std::string& out_;
  bool pretty_;
  Spill spill_;
  int depth_ = 0;
  // Nothing written yet inside the innermost open bracket. A closed bracket always sits in an element
  // or member of its parent, which was begun before it opened, so the parent's flag is false then.
  bool first_ = true;
};

// A whole list as one JSON array, each element written by `emit(writer, element)`.
template <class T, class Emit>
void write_json_array(JsonWriter& writer, const std::vector<T>& items, Emit&& emit) {
  writer.begin_array();
  for (const auto& item : items) {
    writer.element();
    emit(writer, item);
  }
  writer.end_array();
}

// How many tasks and ideas this process has written as JSON text, into files and answers alike: the tests
// count with it what a change costs.
std::uint64_t records_written();
void count_record_written();

template <class T, class Emit>
std::string json_array_text(const std::vector<T>& items, JsonWriter::Layout layout, Emit&& emit) {
  std::string out;
  JsonWriter writer(out, layout);
  write_json_array(writer, items, emit);
  return out;
}

}  // namespace pindle
