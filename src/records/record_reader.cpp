/*
 * Reads the parts that records share, such as lists, times and enumeration names. Most functions
 * consume a JsonReader and fail by its exception; read_variant_value applies the same enumeration
 * forms to a parsed JsonValue and returns an Error instead. An enumeration's code is the index of
 * its name in the caller's list, so reordering that list changes the codes.
 */
#include "record_reader.h"

namespace pindle {

namespace {

std::string unknown_variant_text(std::string_view name, std::span<const std::string_view> names) {
  std::string expected;
  for (const auto candidate : names) {
    if (!expected.empty()) expected += ", ";
    expected += fmt::format("`{}`", candidate);
  }
  return fmt::format("unknown variant `{}`, expected one of {}", name, expected);
}

constexpr std::string_view single_key_text = "invalid value: map, expected map with a single key";

}  // namespace

// Expects exactly `fields` elements to have been read from the still open array.
void fail_on_extra_elements(JsonReader& reader, ExtraElements extra, std::size_t fields) {
  if (extra == ExtraElements::TrailingCharacters) {
    reader.end_array();
    return;
  }
  if (!reader.next_element()) return;
  // Every surplus element is skipped to learn the full length: 3 fields and 2 more report 5. The
  // value comes before the next question because next_element has already stepped up to it.
  std::size_t length = fields;
  do {
    reader.skip_value();
    ++length;
  } while (reader.next_element());
  reader.fail(fmt::format("invalid length {}, expected fewer elements in array", length));
}

std::vector<std::string> read_string_list(JsonReader& reader) {
  return read_list<std::string>(reader, [](JsonReader& r) { return r.read_string(); });
}

std::vector<std::int32_t> read_i32_list(JsonReader& reader) {
  return read_list<std::int32_t>(reader, [](JsonReader& r) { return r.read_i32(); });
}

std::optional<bool> read_optional_bool(JsonReader& reader) {
  if (reader.peek() == JsonReader::Kind::Null) {
    reader.read_null();
    return std::nullopt;
  }
  return reader.read_bool();
}

void drop_if_grown(std::string& reused) {
  // clear would keep the large block; taking over a fresh string lets it go.
  if (reused.capacity() > 4096) reused = std::string();
}

std::string_view read_transient_string(JsonReader& reader) {
  thread_local std::string buffer;
  drop_if_grown(buffer);
  reader.read_string(buffer);
  // The next call on this thread overwrites the text, so a caller that keeps it must copy it.
  return buffer;
}

UtcTime read_utc_time(JsonReader& reader) {
  // Checked here so that the failure names a date and time; read_string would only ask for a
  // string.
  if (reader.peek() != JsonReader::Kind::String) reader.fail_invalid_type("an RFC 3339 formatted date and time string");
  auto time = parse_rfc3339(read_transient_string(reader));
  if (!time) reader.fail(time.error());
  return time.value();
}

std::optional<int> find_variant(std::string_view name, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

int read_variant(JsonReader& reader, std::span<const std::string_view> names) {
  const auto known = [&](const std::string& name) {
    const auto code = find_variant(name, names);
    // Throws, so the code is dereferenced only when the name was found.
    if (!code) reader.fail(unknown_variant_text(name, names));
    return *code;
  };
  switch (reader.peek()) {
    case JsonReader::Kind::String: return known(reader.read_string());
    case JsonReader::Kind::Object: {
      reader.begin_object();
      std::string name;
      if (!reader.next_member(name)) reader.fail(std::string(single_key_text));
      // The name is judged before its value, so an unknown name is reported even if the value is
      // wrong too.
      const int code = known(name);
      reader.read_null();
      // Also consumes the closing brace; a second key fails here.
      if (reader.next_member(name)) reader.fail(std::string(single_key_text));
      return code;
    }
    case JsonReader::Kind::End: reader.fail("EOF while parsing a value");
    default: reader.fail("expected value");
  }
}

Result<int> read_variant_value(const JsonValue& value, std::span<const std::string_view> names) {
  const auto known = [&](const std::string& name) -> Result<int> {
    if (const auto code = find_variant(name, names)) return *code;
    return Error{unknown_variant_text(name, names)};
  };
  if (value.is_string()) return known(value.get_ref<const std::string&>());
  if (!value.is_object())
    return Error{fmt::format("invalid type: {}, expected string or map", describe_json_value(value))};
  if (value.size() != 1) return Error{std::string(single_key_text)};
  const auto entry = value.begin();
  auto code = known(entry.key());
  // Testing `code` first keeps the unknown-name error from being replaced by one about the value.
  if (const auto& unit = entry.value(); code && !unit.is_null())
    return Error{fmt::format("invalid type: {}, expected unit", describe_json_value(unit))};
  return code;
}

}  // namespace pindle
