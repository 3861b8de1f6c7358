// What a page may post to the bridge, hostile or not: every text is a call or an error text, and
// nothing a page sends can nest deeper than the reader's cap.
#include "host/bridge_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace pindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two levels give "[[]]". The message's own object adds a level, so 126 arrays in args are read
// (127 levels) and 127 are refused (128 levels).
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nested_objects(int depth) {
  // Two levels give {"a":{"a":0}}; the 0 is there because the innermost member needs a value.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  return text + "0" + std::string(depth, '}');
}

// Each case pairs a text with the end of its error, as the common beginning is added in the
// comparison. The texts a million levels deep would exhaust the stack of a reader that recursed
// without a limit, also in a member that is otherwise skipped, such as "other".
TEST(BridgeMessage, MalformedMessagesAreErrorTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value"},
      {"get_tasks", "expected value"},
      {"[\"get_tasks\"]", "invalid type: sequence, expected a command call object"},
      {"\"get_tasks\"", "invalid type: string \"get_tasks\", expected a command call object"},
      {"{}", "missing field `cmd`"},
      {R"({"args": {}})", "missing field `cmd`"},
      {R"({"cmd": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"cmd": null})", "invalid type: null, expected a string"},
      {R"({"cmd": "a", "cmd": "b"})", "duplicate field `cmd`"},
      {R"({"cmd": "a", "args": {}, "args": {}})", "duplicate field `args`"},
      {R"({"cmd": "a"} x)", "trailing characters"},
      {R"({"cmd": "a", "args": {"x": 1,}})", "trailing comma"},
      {R"({"cmd": "a", "args": [1, 2)", "EOF while parsing a list"},
      {R"({"cmd": "a", "args": [1 2]})", "expected `,` or `]`"},
      {R"({"cmd": "a", "bytes": {}})", "invalid type: map, expected a sequence"},
      {R"({"cmd": "a", "bytes": ["1"]})", "invalid type: string \"1\", expected u8"},
      {R"({"cmd": "a", "bytes": [256]})", "invalid value: integer `256`, expected u8"},
      {R"({"cmd": "a", "bytes": [-1]})", "invalid value: integer `-1`, expected u8"},
      {R"({"cmd": "a", "bytes": [1.0]})", "invalid type: floating point `1.0`, expected u8"},
      {R"({"cmd": "a", "bytes": [99999999999]})", "invalid value: integer `99999999999`, expected u8"},
      {R"({"cmd": "a", "args": {}, "bytes": []})", "a command call has `args` or `bytes`, not both"},
      {R"({"cmd": "a", "kept": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"cmd": "a", "kept": "x", "kept": "y"})", "duplicate field `kept`"},
      {"{\"cmd\": \"a\xff\"}", "invalid UTF-8"},
      // Deep payloads stop at the reader's cap, in any member and however deep the text goes.
      {R"({"cmd": "get_tasks", "args": )" + nested(127) + "}", "recursion limit exceeded"},
      {R"({"cmd": "get_tasks", "other": )" + nested(1'000'000) + "}", "recursion limit exceeded"},
      {R"({"cmd": "get_tasks", "args": {"a": )" + nested(1'000'000) + "}}", "recursion limit exceeded"},
      {R"({"cmd": "get_tasks", "args": )" + nested_objects(1'000'000) + "}", "recursion limit exceeded"},
  };
  for (const auto& [text, error] : cases) {
    const auto call = read_bridge_message(text);
    // The deepest text is about six million characters long, so a failure prints just the first
    // 80.
    ASSERT_FALSE(call.ok()) << text.substr(0, 80);
    EXPECT_EQ(call.error(), "the bridge message is not a command call: " + error) << text.substr(0, 80);
  }
}

// A call without args carries an empty object, but an explicit null stays null. An empty command
// name is accepted here, an unknown member is skipped, the largest unsigned and smallest signed
// 64-bit integers stay exact, and 1e400 becomes infinity.
TEST(BridgeMessage, CallsCarryTheirPayload) {
  // 4 << 20 is 4,194,304 characters, so a long text must pass where deep nesting is refused.
  const std::string huge_text(4 << 20, 'x');
  const struct {
    std::string text;
    std::string command;
    std::variant<JsonValue, Bytes> payload;
  } cases[] = {
      {R"({"cmd": "get_tasks"})", "get_tasks", JsonValue::object()},
      {R"( {"cmd":"delete_task","args":{"taskId":"t1"}} )", "delete_task", JsonValue{{"taskId", "t1"}}},
      {R"({"cmd": "x", "args": 5, "later": [{"skipped": true}]})", "x", JsonValue(5)},
      {R"({"cmd": "x", "args": [18446744073709551615, -9223372036854775808, 1.5, 1e400]})", "x",
       JsonValue::array({18446744073709551615u, INT64_MIN, 1.5, HUGE_VAL})},
      {R"({"cmd": "", "args": null})", "", JsonValue()},
      {R"({"cmd": "save_attachment", "bytes": [0, 1, 255]})", "save_attachment", Bytes{0, 1, 255}},
      {R"({"cmd": "save_attachment", "bytes": []})", "save_attachment", Bytes{}},
      {R"({"cmd": "x", "args": )" + nested(126) + "}", "x", JsonValue::parse(nested(126))},
      {R"({"cmd": "x", "args": {"text": ")" + huge_text + R"("}})", "x", JsonValue{{"text", huge_text}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const auto call = read_bridge_message(c.text);
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value().command, c.command);
    // Comparing the variants also compares which alternative they hold, so an empty byte list does
    // not equal an empty JSON value.
    EXPECT_EQ(call.value().payload, c.payload);
  }
}

TEST(BridgeMessage, ACallNamesTheListItKeeps) {
  EXPECT_EQ(read_bridge_message(R"({"cmd": "get_tasks", "kept": "abc"})").value().kept_list, "abc");
  // An absent "kept" reads as the empty string, so the empty string stands for no kept list.
  EXPECT_EQ(read_bridge_message(R"({"cmd": "get_tasks"})").value().kept_list, "");
}

TEST(BridgeMessage, AHugeByteBodyArrivesWhole) {
  std::string text = R"({"cmd": "save_attachment", "bytes": [)";
  Bytes expected;
  for (int i = 0; i < 1'000'000; ++i) {
    // The comma goes before each number but the first, since a trailing one would make the text
    // malformed.
    if (i > 0) text += ',';
    // The values run from 0 to 255 and start again, so a lost or shifted piece shows up in the
    // comparison; the last one is 999,999 % 256 = 63.
    text += std::to_string(i % 256);
    expected.push_back(static_cast<std::uint8_t>(i % 256));
  }
  text += "]}";
  const auto call = read_bridge_message(text);
  ASSERT_TRUE(call.ok()) << call.error();
  // std::get throws if the payload was read as JSON, which fails the test too.
  EXPECT_EQ(std::get<Bytes>(call.value().payload), expected);
}

}  // namespace
}  // namespace pindle
