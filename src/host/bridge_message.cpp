/*
 * Turns the text of a page's call into a PageCall. Members are first collected as optionals, in
 * whatever order they come, and checked together once the object ends.
 */
#include "host/bridge_message.h"

#include <fmt/format.h>

#include <optional>

#include "records/json_reader.h"

namespace pindle {
namespace {

std::vector<std::uint8_t> read_bytes(JsonReader& reader) {
  std::vector<std::uint8_t> bytes;
  reader.begin_array();
  while (reader.next_element()) {
    // Read wider than a byte, so that 256 is reported instead of wrapping to 0.
    const std::int32_t byte = reader.read_i32("u8");
    if (byte < 0 || byte > 255) reader.fail(fmt::format("invalid value: integer `{}`, expected u8", byte));
    bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

PageCall read_call(JsonReader& reader) {
  if (reader.peek() != JsonReader::Kind::Object) reader.fail_invalid_type("a command call object");
  std::optional<std::string> command;
  std::optional<JsonValue> args;
  std::optional<std::vector<std::uint8_t>> bytes;
  std::optional<std::string> kept;
  reader.begin_object();
  std::string key;
  while (reader.next_member(key)) {
    // Called before each known member is read, so a repeated one is an error rather than the last
    // one winning.
    const auto once = [&](bool seen) {
      if (seen) reader.fail(fmt::format("duplicate field `{}`", key));
    };
    if (key == "cmd") {
      once(command.has_value());
      command = reader.read_string();
    } else if (key == "args") {
      once(args.has_value());
      args = read_json_value(reader);
    } else if (key == "bytes") {
      once(bytes.has_value());
      bytes = read_bytes(reader);
    } else if (key == "kept") {
      once(kept.has_value());
      kept = reader.read_string();
    } else {
      // Unknown members are passed over, not refused.
      reader.skip_value();
    }
  }
  if (!command) reader.fail("missing field `cmd`");
  // Only checked here because either member may come first.
  if (args && bytes) reader.fail("a command call has `args` or `bytes`, not both");
  PageCall call;
  // Relies on fail() not returning when `cmd` is missing.
  call.command = std::move(*command);
  if (kept) call.kept_list = std::move(*kept);
  // With neither member, the payload keeps its default.
  if (bytes) {
    call.payload = std::move(*bytes);
  } else if (args) {
    call.payload = std::move(*args);
  }
  return call;
}

}  // namespace

Result<PageCall> read_bridge_message(std::string_view text) {
  auto call = read_json_text<PageCall>(text, read_call);
  if (!call) return Error{fmt::format("the bridge message is not a command call: {}", call.error())};
  return call;
}

}  // namespace pindle
