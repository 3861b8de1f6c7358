/*
 * Decodes the JSON payload of a command into typed values. Each getter pairs a key with a read
 * function and hands both to required or optional, which look the member up through find and wrap
 * a failure in a message naming the command and the full key path. The read functions know nothing
 * of keys and return only the detail. Nested objects come back as further Arguments with a longer
 * path prefix, so an error deep inside still names its place. An Arguments made from a request
 * points into that request's payload and must not outlive it.
 */
#include "commands/arguments.h"

#include <fmt/format.h>

#include <limits>

#include "records/json_reader.h"

namespace pindle {
namespace {

// For a value of the wrong JSON kind; one of the right kind with unusable content goes to
// invalid_value instead.
std::string invalid_type(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(value), expected);
}

std::string invalid_value(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe_json_value(value), expected);
}

// Integers only: a number written with a fraction or an exponent is a float to the reader, 3.0 included.
// A wrong type and a right type out of range give different details.
template <class Int>
Result<Int> read_integer(const JsonValue& value, std::string_view expected) {
  // The bounds are held as int64, which covers the types read here, u8 and i32. The maximum of a
  // 64-bit unsigned type would not fit.
  constexpr auto low = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
  constexpr auto high = static_cast<std::int64_t>(std::numeric_limits<Int>::max());
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // Compared as unsigned on purpose: 18446744073709551615 taken as int64 would become -1 and
    // pass as an i32.
    if (number > static_cast<std::uint64_t>(high)) return Error{invalid_value(value, expected)};
    return static_cast<Int>(number);
  }
  // The reader could hold such a number only as a double; it is still an integer, out of range.
  if (value.is_number_float() && is_integer_beyond_64_bits(value.get<double>())) {
    return Error{invalid_value(value, expected)};
  }
  // 3.0 stops here as a wrong type, while -1 goes on to the range check and fails there for a u8,
  // whose low is 0.
  if (!value.is_number_integer()) return Error{invalid_type(value, expected)};
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return Error{invalid_value(value, expected)};
  return static_cast<Int>(number);
}

Result<std::string> read_string(const JsonValue& value) {
  if (!value.is_string()) return Error{invalid_type(value, "a string")};
  return value.get<std::string>();
}

// The system ends a path at its first NUL byte, so such a text would name another file.
Result<std::string> read_path(const JsonValue& value) {
  auto text = read_string(value);
  // A value that is no string skips this test and keeps its own type error.
  if (text && text.value().find('\0') != std::string::npos) {
    return Error{invalid_value(value, "a file name or path without NUL bytes")};
  }
  return text;
}

// The element reader is a template argument, so each instantiation is a plain function that fits
// required and optional, and paths get the NUL check per element from the same loop. The first bad
// element rejects the whole list.
template <Result<std::string> (*read_element)(const JsonValue&)>
Result<std::vector<std::string>> read_string_list(const JsonValue& value) {
  if (!value.is_array()) return Error{invalid_type(value, "a sequence")};
  std::vector<std::string> list;
  list.reserve(value.size());
  for (const JsonValue& element : value) {
    auto text = read_element(element);
    if (!text) return Error{text.error()};
    list.push_back(std::move(text).value());
  }
  return list;
}

Result<std::vector<std::uint8_t>> read_byte_list(const JsonValue& value) {
  if (!value.is_array()) return Error{invalid_type(value, "a sequence")};
  std::vector<std::uint8_t> list;
  list.reserve(value.size());
  for (const JsonValue& element : value) {
    // In [1,256] the 1 is stored, then 256 exceeds 255 and its error replaces the list.
    auto byte = read_integer<std::uint8_t>(element, "u8");
    if (!byte) return Error{byte.error()};
    list.push_back(byte.value());
  }
  return list;
}

Result<std::int32_t> read_int32(const JsonValue& value) { return read_integer<std::int32_t>(value, "i32"); }

Result<double> read_float64(const JsonValue& value) {
  // Integers are accepted as well: 3 is read as 3.0.
  if (!value.is_number()) return Error{invalid_type(value, "f64")};
  return value.get<double>();
}

Result<bool> read_flag(const JsonValue& value) {
  if (!value.is_boolean()) return Error{invalid_type(value, "a boolean")};
  return value.get<bool>();
}

}  // namespace

// A payload that is not JSON leaves object_ null. That is no error yet; find reports it at the
// first lookup.
Arguments::Arguments(const CommandRequest& request)
    : command_(request.name), object_(std::get_if<JsonValue>(&request.payload)) {}

// With path_ "steps[2]." and key "title" the message names `steps[2].title`.
Error Arguments::invalid(std::string_view key, std::string_view detail) const {
  return Error{fmt::format("invalid args `{}{}` for command `{}`: {}", path_, key, command_, detail)};
}

// Fails only for a bytes payload. An empty Lookup means missing, and a JSON payload that is not an
// object counts as missing every key. Null is kept apart from present because required and
// optional treat it differently.
Result<Arguments::Lookup> Arguments::find(std::string_view key) const {
  if (object_ == nullptr) {
    return invalid(key, fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                                    command_, key));
  }
  if (!object_->is_object()) return Lookup{};
  const auto member = object_->find(key);
  if (member == object_->end()) return Lookup{};
  return Lookup{member->is_null() ? Presence::null : Presence::present, &*member};
}

template <class T, class Read>
Result<T> Arguments::required(std::string_view key, Read read) const {
  auto lookup = find(key);
  if (!lookup) return Error{lookup.error()};
  // Only an absent key gets this message. A null goes on to the read function, where read_string,
  // for one, rejects it as a wrong type. The check also guards the dereference below, since a
  // missing Lookup carries no value.
  if (lookup.value().presence == Presence::missing) {
    return invalid(key, fmt::format("command {} missing required key {}{}", command_, path_, key));
  }
  Result<T> value = read(*lookup.value().value);
  if (!value) return invalid(key, value.error());
  return value;
}

template <class T, class Read>
Result<std::optional<T>> Arguments::optional(std::string_view key, Read read) const {
  auto lookup = find(key);
  if (!lookup) return Error{lookup.error()};
  // An absent key and an explicit null both give an empty optional. A present value of the wrong
  // type is still an error, and so is a bytes payload.
  if (lookup.value().presence != Presence::present) return std::optional<T>{};
  Result<T> value = read(*lookup.value().value);
  if (!value) return invalid(key, value.error());
  return std::optional<T>(std::move(value).value());
}

Result<std::string> Arguments::text(std::string_view key) const { return required<std::string>(key, read_string); }

Result<std::optional<std::string>> Arguments::optional_text(std::string_view key) const {
  return optional<std::string>(key, read_string);
}

Result<std::int32_t> Arguments::int32(std::string_view key) const { return required<std::int32_t>(key, read_int32); }

Result<double> Arguments::float64(std::string_view key) const { return required<double>(key, read_float64); }

Result<std::optional<bool>> Arguments::optional_flag(std::string_view key) const {
  return optional<bool>(key, read_flag);
}

Result<std::string> Arguments::path(std::string_view key) const { return required<std::string>(key, read_path); }

Result<std::vector<std::string>> Arguments::texts(std::string_view key) const {
  return required<std::vector<std::string>>(key, read_string_list<read_string>);
}

Result<std::optional<std::vector<std::string>>> Arguments::optional_texts(std::string_view key) const {
  return optional<std::vector<std::string>>(key, read_string_list<read_string>);
}

Result<std::vector<std::string>> Arguments::paths(std::string_view key) const {
  return required<std::vector<std::string>>(key, read_string_list<read_path>);
}

Result<std::vector<std::uint8_t>> Arguments::bytes(std::string_view key) const {
  return required<std::vector<std::uint8_t>>(key, read_byte_list);
}

Result<TaskStatus> Arguments::task_status(std::string_view key) const {
  return required<TaskStatus>(key, read_task_status_variant);
}

Result<StepStatus> Arguments::step_status(std::string_view key) const {
  return required<StepStatus>(key, read_step_status_variant);
}

Result<std::optional<StepStatus>> Arguments::optional_step_status(std::string_view key) const {
  return optional<StepStatus>(key, read_step_status_variant);
}

Result<IdeaStatus> Arguments::idea_status(std::string_view key) const {
  return required<IdeaStatus>(key, read_idea_status_variant);
}

Result<AppSettings> Arguments::settings(std::string_view key) const {
  return required<AppSettings>(key, read_app_settings_value);
}

// Steps into a nested object: key "b" under the path "a." gives the new path "a.b.". The error
// carries no key, since required or optional adds it.
Result<Arguments> Arguments::member_object(std::string_view key, const JsonValue& value) const {
  if (!value.is_object()) return Error{invalid_type(value, "a map")};
  return Arguments(command_, value, fmt::format("{}{}.", path_, key));
}

Result<Arguments> Arguments::object(std::string_view key) const {
  return required<Arguments>(key, [&](const JsonValue& value) { return member_object(key, value); });
}

Result<std::optional<Arguments>> Arguments::optional_object(std::string_view key) const {
  return optional<Arguments>(key, [&](const JsonValue& value) { return member_object(key, value); });
}

Result<std::optional<std::vector<Arguments>>> Arguments::optional_objects(std::string_view key) const {
  // The return type is spelled out because the body returns both an Error and a vector, from which
  // no single type could be deduced.
  return optional<std::vector<Arguments>>(key, [&](const JsonValue& value) -> Result<std::vector<Arguments>> {
    if (!value.is_array()) return Error{invalid_type(value, "a sequence")};
    std::vector<Arguments> objects;
    for (std::size_t index = 0; index < value.size(); ++index) {
      const JsonValue& element = value[index];
      // The wrapping message names only the list's key, so the index has to be part of the detail.
      if (!element.is_object()) return Error{fmt::format("element {}: {}", index, invalid_type(element, "a map"))};
      // At the top level, key "steps" and index 2 give the path "steps[2].", which later errors
      // put before their own key.
      objects.push_back(Arguments(command_, element, fmt::format("{}{}[{}].", path_, key, index)));
    }
    return objects;
  });
}

}  // namespace pindle
