#include "host/held_answers.h"

#include <gtest/gtest.h>

#include "records/json.h"

namespace pindle {
namespace {

// A list answer written as the commands write it, with a cut before every element from the second on.
struct ListAnswer {
  std::string json;
  std::vector<std::size_t> cuts;
};

ListAnswer list_of(const std::vector<std::string>& texts) {
  ListAnswer answer{"[", {}};
  for (const auto& text : texts) {
    if (answer.json.size() > 1) {
      answer.cuts.push_back(answer.json.size());
      answer.json += ',';
    }
    answer.json += JsonValue(text).dump();
  }
  answer.json += ']';
  return answer;
}

// The name in a reply "2<name>;<pieces>" and the number of pieces.
std::pair<std::string, std::size_t> named(const std::string& reply) {
  EXPECT_EQ(reply[0], '2');
  const auto split = reply.find(';');
  return {reply.substr(1, split - 1), std::stoul(reply.substr(split + 1))};
}

bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(HeldAnswers, AListComesBackWholeFromItsPiecesInAscii) {
  const std::vector<std::string> texts{"任务 一", "plain", "emoji 😀 end", "\"quoted\"\n", "", "末尾"};
  auto [json, cuts] = list_of(texts);
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json, cuts));
  EXPECT_EQ(name.size(), 32u);
  ASSERT_EQ(count, texts.size());

  JsonValue joined = JsonValue::array();
  for (std::size_t index = 0; index < count; ++index) {
    auto piece = held.piece("panel", name, index);
    ASSERT_TRUE(piece) << index;
    EXPECT_TRUE(is_ascii(*piece)) << *piece;
    for (auto& item : JsonValue::parse(*piece)) joined.push_back(item);
  }
  EXPECT_EQ(joined, JsonValue(texts));
  // Reading the last piece ends it.
  EXPECT_EQ(held.size(), 0u);
  EXPECT_FALSE(held.piece("panel", name, 0));
}

TEST(HeldAnswers, AnAnswerWithoutCutsIsOnePieceOfTheWholeValue) {
  const std::string json = R"({"title":"想法","tags":["a"]})";
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json, {}));
  ASSERT_EQ(count, 1u);
  auto piece = held.piece("panel", name, 0);
  ASSERT_TRUE(piece);
  EXPECT_EQ(*piece, R"({"title":"\u60f3\u6cd5","tags":["a"]})");
}

TEST(HeldAnswers, BrokenUtf8ReadsAsTheReplacementCharacter) {
  // A lone continuation byte, a truncated sequence, an overlong form and an encoded surrogate.
  const std::string json = "[\"a\x80z\",\"\xE4\xBB\",\"\xC0\xAF\",\"\xED\xA0\x80\"]";
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json, {}));
  auto piece = held.piece("panel", name, 0);
  ASSERT_TRUE(piece);
  EXPECT_TRUE(is_ascii(*piece));
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD, one for each byte that starts no character
  EXPECT_EQ(JsonValue::parse(*piece), JsonValue({"a" + r + "z", r + r, r + r, r + r + r}));
}

TEST(HeldAnswers, OnlyTheAskingPageReadsItsAnswer) {
  auto [json, cuts] = list_of({"a", "b"});
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json, cuts));
  EXPECT_FALSE(held.piece("floatball", name, 0));
  EXPECT_FALSE(held.piece("panel", "not-the-name", 0));
  EXPECT_FALSE(held.piece("panel", name, count));
  // A wrong asker leaves the answer for its page.
  EXPECT_TRUE(held.piece("panel", name, 0));
  EXPECT_NE(named(held.hold("panel", json, cuts)).first, name);
}

TEST(HeldAnswers, APageKeepsAFewUnreadAnswersAndNoneOnceItHasGone) {
  HeldAnswers held;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < HeldAnswers::per_owner + 1; ++i)
    names.push_back(named(held.hold("panel", "[1]", {})).first);
  held.hold("floatball", "[2]", {});
  EXPECT_EQ(held.size(), HeldAnswers::per_owner + 1);
  EXPECT_FALSE(held.piece("panel", names.front(), 0)) << "the oldest went for the newest";
  EXPECT_TRUE(held.piece("panel", names.back(), 0));

  held.drop("panel");
  EXPECT_EQ(held.size(), 1u);
  EXPECT_FALSE(held.piece("panel", names[1], 0));
}

}  // namespace
}  // namespace pindle
