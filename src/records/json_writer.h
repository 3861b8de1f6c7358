#pragma once
// Writes JSON in one of the two layouts the system uses: compact (command answers) or pretty (files:
// two spaces per level, ": " after each key, "[]"/"{}" when empty, no final line break).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace pindle {

class JsonWriter {
 public:
  enum class Layout { Compact, Pretty };

  // Receives the text written so far; `out` is emptied after each call.
  using Spill = std::function<void(std::string_view)>;

  // With a spill, a long text leaves `out` in pieces of about spill_size bytes, so a large file never
  // stands whole in memory; whatever is left in `out` at the end is the caller's to hand on.
  JsonWriter(std::string& out, Layout layout, Spill spill = {})
      : out_(out), pretty_(layout == Layout::Pretty), spill_(std::move(spill)) {}

  static constexpr std::size_t spill_size = std::size_t{64} * 1024;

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
  Spill spill_;
  int depth_ = 0;
  std::vector<bool> empty_;  // one flag per open bracket: nothing written inside yet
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

template <class T, class Emit>
std::string json_array_text(const std::vector<T>& items, JsonWriter::Layout layout, Emit&& emit) {
  std::string out;
  JsonWriter writer(out, layout);
  write_json_array(writer, items, emit);
  return out;
}

}  // namespace pindle
