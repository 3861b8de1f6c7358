#include "json.h"

#include <fmt/format.h>

#include "json_reader.h"

namespace pindle {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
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
  out.append(text.substr(run));
  out += '"';
}

std::string describe_json_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case JsonValue::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case JsonValue::value_t::number_float:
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
