#pragma once
// Writes JSON in one of the two layouts the system uses: compact (command answers) or pretty (files:
// two spaces per level, ": " after each key, "[]"/"{}" when empty, no final line break).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace pindle {

class JsonWriter {
 public:
  enum class Layout { Compact, Pretty };

  // `depth` is the nesting level of the first value written (1 for an element of a top-level array).
  JsonWriter(std::string& out, Layout layout, int depth = 0)
      : out_(out), pretty_(layout == Layout::Pretty), depth_(depth) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // Starts a member of the open object; its value follows.
  void key(std::string_view name);
  // Starts an element of the open array; call before each element's value.
  void element();

  void string(std::string_view text) { append_json_string(out_, text); }
  void boolean(bool value) { out_ += value ? "true" : "false"; }
  void null() { out_ += "null"; }
  void integer(std::int64_t value);

  void string_member(std::string_view name, std::string_view text) {
    key(name);
    string(text);
  }

  void string_list(const std::vector<std::string>& texts);
  void integer_list(const std::vector<std::int32_t>& values);

 private:
  void open(char bracket);
  void close(char bracket);
  void new_line();

  std::string& out_;
  bool pretty_;
  int depth_;
  std::vector<bool> empty_;  // one flag per open bracket: nothing written inside yet
};

// A whole list as one JSON array, each element written by `emit(writer, element)`.
template <class T, class Emit>
std::string write_json_array(const std::vector<T>& items, JsonWriter::Layout layout, Emit&& emit) {
  std::string out;
  JsonWriter writer(out, layout);
  writer.begin_array();
  for (const auto& item : items) {
    writer.element();
    emit(writer, item);
  }
  writer.end_array();
  return out;
}

}  // namespace pindle
