#include "json.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "json_reader.h"

namespace pindle {

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Whether any of the eight bytes needs an escape: one below 0x20, a quote or a backslash. The
// has-less-than and has-zero-byte tests of eight bytes at once (bytes from 0x80 up never match).
bool block_needs_escape(std::uint64_t block) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const auto has_zero = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t below_space = (block - ones * 0x20) & ~block & highs;
  return (below_space | has_zero(block ^ (ones * '"')) | has_zero(block ^ (ones * '\\'))) != 0;
}

}  // namespace

bool is_plain_json_text(std::string_view text) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::uint64_t block = 0;
  if (size < 8) {
    // Spaces need no escape: they fill out the short text to one block.
    block = 0x2020202020202020ULL;
    std::memcpy(&block, bytes, size);
    return !block_needs_escape(block);
  }
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    std::memcpy(&block, bytes + i, 8);
    if (block_needs_escape(block)) return false;
  }
  // The last eight bytes, overlapping the block before when the size is no multiple of eight.
  std::memcpy(&block, bytes + size - 8, 8);
  return !block_needs_escape(block);
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  append_json_string_content(out, text);
  out += '"';
}

void append_json_string_content(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t run = 0;  // start of the bytes not yet copied
  std::size_t i = 0;
  while (true) {
    // Eight at a time over bytes that need nothing: the lists' texts are mostly such.
    while (i + 8 <= size) {
      std::uint64_t block = 0;
      std::memcpy(&block, bytes + i, 8);
      if (block_needs_escape(block)) break;
      i += 8;
    }
    // The byte in this block that needs one, or the short tail.
    const std::size_t stop = i + 8 < size ? i + 8 : size;
    while (i < stop && !needs_escape(static_cast<unsigned char>(bytes[i]))) ++i;
    if (i == size) break;
    if (i == stop) continue;
    const auto c = static_cast<unsigned char>(bytes[i]);
    out.append(bytes + run, i - run);
    run = ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  out.append(bytes + run, size - run);
}

// NOLINTNEXTLINE(misc-no-recursion): one level a nesting, and the reader stops at max_depth
JsonValue read_json_value(JsonReader& reader) {
  switch (reader.peek()) {
    case JsonReader::Kind::Object: {
      JsonValue object = JsonValue::object();
      reader.begin_object();
      std::string key;
      while (reader.next_member(key)) object[key] = read_json_value(reader);
      return object;
    }
    case JsonReader::Kind::Array: {
      JsonValue array = JsonValue::array();
      reader.begin_array();
      while (reader.next_element()) array.push_back(read_json_value(reader));
      return array;
    }
    case JsonReader::Kind::String: return reader.read_string();
    case JsonReader::Kind::True:
    case JsonReader::Kind::False: return reader.read_bool();
    case JsonReader::Kind::Null: reader.read_null(); return nullptr;
    case JsonReader::Kind::Number: {
      // As nlohmann keeps numbers: a signed integer, else an unsigned one, else a double.
      const std::string_view token = reader.read_number();
      const char* end = token.data() + token.size();
      if (token.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t signed_value = 0;
        if (auto [ptr, error] = std::from_chars(token.data(), end, signed_value); error == std::errc{} && ptr == end) {
          return signed_value;
        }
        std::uint64_t unsigned_value = 0;
        if (auto [ptr, error] = std::from_chars(token.data(), end, unsigned_value);
            error == std::errc{} && ptr == end) {
          return unsigned_value;
        }
      }
      return json_number_value(token);
    }
    case JsonReader::Kind::End:
    case JsonReader::Kind::Invalid: break;
  }
  reader.skip_value();  // throws the reader's own text for what is no value
  return nullptr;
}

Result<JsonValue> parse_json_value(std::string_view text) {
  return read_json_text<JsonValue>(text, [](JsonReader& reader) { return read_json_value(reader); });
}

std::string describe_json_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case JsonValue::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case JsonValue::value_t::number_float:
      if (is_integer_beyond_64_bits(value.get<double>())) {
        return fmt::format("integer `{}`", integer_text(value.get<double>()));
      }
      return fmt::format("floating point `{}`", format_json_float(value.get<double>()));
    case JsonValue::value_t::string: {
      std::string text = "string ";
      append_json_string(text, value.get_ref<const std::string&>());
      return text;
    }
    case JsonValue::value_t::array: return "sequence";
    case JsonValue::value_t::object: return "map";
    case JsonValue::value_t::binary: return "byte array";
    case JsonValue::value_t::discarded: return "discarded value";
  }
  return "value";
}

}  // namespace pindle
