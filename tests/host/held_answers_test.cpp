#include "host/held_answers.h"

#include <gtest/gtest.h>

#include <map>

#include "records/json.h"

namespace pindle {
namespace {

// A list answer over JSON values, each one's digest from its text; counts the elements it writes.
class JsonList final : public ListAnswer {
 public:
  explicit JsonList(const JsonValue& values) {
    for (const auto& value : values) {
      texts_.push_back(value.dump());
      const std::size_t hash = std::hash<std::string>{}(texts_.back());
      elements_.push_back({{hash, texts_.back().size()}, texts_.back().size()});
    }
  }
  const std::vector<Element>& elements() const override { return elements_; }
  void want_only(std::vector<bool> wanted) override { wanted_ = std::move(wanted); }
  void write(std::size_t begin, std::size_t end,
             const std::function<void(std::size_t, std::string_view)>& take) override {
    for (std::size_t index = begin; index < end; ++index) {
      if (!wanted_.empty() && !wanted_[index]) continue;
      ++written;
      take(index, texts_[index]);
    }
  }

  std::size_t written = 0;

 private:
  std::vector<std::string> texts_;
  std::vector<Element> elements_;
  std::vector<bool> wanted_;
};

// The name in a reply "2<name>;<pieces>" and the number of pieces.
std::pair<std::string, std::size_t> named(const std::string& reply) {
  EXPECT_EQ(reply[0], '2');
  const auto split = reply.find(';');
  return {reply.substr(1, split - 1), std::stoul(reply.substr(split + 1))};
}

bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What the bridge does with a list reply "3<name>;<pieces>;<basis>": reads every piece, takes a number
// as the element at that index of the kept list named by the basis, and keeps the list it built.
struct Page {
  std::string owner = "panel";
  std::map<std::string, JsonValue> kept;  // by name
  std::string last_name;
  std::size_t pieces = 0;
  std::size_t reused = 0;
  std::size_t written = 0;  // elements the program wrote for the last list

  JsonValue read(HeldAnswers& held, const std::string& reply) {
    EXPECT_EQ(reply[0], '3') << reply;
    const auto first = reply.find(';');
    const auto second = reply.find(';', first + 1);
    const std::string name = reply.substr(1, first - 1);
    pieces = std::stoul(reply.substr(first + 1, second - first - 1));
    const std::string basis = reply.substr(second + 1);
    reused = 0;
    JsonValue list = JsonValue::array();
    for (std::size_t index = 0; index < pieces; ++index) {
      auto piece = held.piece(owner, name, index);
      if (!piece) {
        ADD_FAILURE() << "piece " << index << " of " << pieces << " is gone";
        return list;
      }
      EXPECT_TRUE(is_ascii(*piece));
      for (auto& item : JsonValue::parse(*piece)) {
        if (!basis.empty() && item.is_number()) {
          list.push_back(kept.at(basis).at(item.get<std::size_t>()));
          ++reused;
        } else {
          list.push_back(item);
        }
      }
    }
    kept[name] = list;
    last_name = name;
    return list;
  }

  JsonValue get(HeldAnswers& held, const JsonValue& elements, const std::string& command = "get_tasks") {
    auto list = std::make_shared<JsonList>(elements);
    JsonValue read_back = read(held, held.hold_list(owner, command, last_name, list));
    written = list->written;
    return read_back;
  }
};

// About 300 bytes an element, a third of them Chinese: a list of `count` takes several pieces.
JsonValue tasks(std::size_t count, const std::string& mark = "") {
  JsonValue list = JsonValue::array();
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back({{"id", "task-" + std::to_string(i)},
                    {"title", "任务 " + std::to_string(i) + mark},
                    {"steps", {{{"content", std::string(200, 'x')}, {"status", "Pending"}}}}});
  }
  return list;
}

TEST(HeldAnswers, AListComesBackWholeFromItsPiecesInAscii) {
  const JsonValue first = tasks(3000);
  HeldAnswers held;
  Page page;
  EXPECT_EQ(page.get(held, first), first);
  EXPECT_GT(page.pieces, 2u);
  EXPECT_EQ(page.reused, 0u);
  EXPECT_EQ(page.last_name.size(), 32u);
  // Reading the last piece ends it.
  EXPECT_EQ(held.size(), 0u);
}

TEST(HeldAnswers, TheNextListSendsOnlyWhatChanged) {
  const JsonValue first = tasks(3000);
  HeldAnswers held;
  Page page;
  page.get(held, first);

  JsonValue next = first;
  next[5]["title"] = "改了";
  next.erase(next.begin() + 10);
  next.insert(next.begin() + 20, JsonValue{{"id", "new"}, {"title", "新"}});
  std::swap(next[30], next[31]);
  next.push_back(first[0]);  // the same element twice
  EXPECT_EQ(page.get(held, next), next);
  EXPECT_EQ(page.reused, next.size() - 2) << "all but the changed and the new element";
  EXPECT_EQ(page.written, 2u) << "the others are never written";
  EXPECT_LE(page.pieces, 1u) << "indexes are short";

  // Built on the second list, whatever the first held.
  JsonValue third = next;
  third[7]["title"] = "又改了";
  EXPECT_EQ(page.get(held, third), third);
  EXPECT_EQ(page.reused, third.size() - 1);
}

TEST(HeldAnswers, AKeptListCountsOnlyForItsPageAndCommand) {
  const JsonValue list = tasks(2000);
  HeldAnswers held;
  Page panel;
  panel.get(held, list);

  Page ball;
  ball.owner = "floatball";
  ball.last_name = panel.last_name;  // a name the page did not get
  ball.kept = panel.kept;
  EXPECT_EQ(ball.get(held, list), list);
  EXPECT_EQ(ball.reused, 0u);

  Page other = panel;
  EXPECT_EQ(other.get(held, list, "get_ideas"), list);
  EXPECT_EQ(other.reused, 0u);

  // A page keeps the last two lists of a command: one named from before that is not used.
  const std::string oldest = panel.last_name;
  panel.get(held, list);
  panel.get(held, list);
  EXPECT_EQ(panel.reused, list.size());
  panel.last_name = oldest;
  EXPECT_EQ(panel.get(held, list), list);
  EXPECT_EQ(panel.reused, 0u);

  // A page that started again keeps nothing.
  held.drop("panel");
  EXPECT_EQ(panel.get(held, list), list);
  EXPECT_EQ(panel.reused, 0u);
}

TEST(HeldAnswers, EmptyAndShortListsAreOnePiece) {
  HeldAnswers held;
  Page page;
  EXPECT_EQ(page.get(held, JsonValue::array()), JsonValue::array());
  EXPECT_EQ(page.pieces, 1u);
  const JsonValue one = {{{"a", 1}}};
  EXPECT_EQ(page.get(held, one), one);
  EXPECT_EQ(page.pieces, 1u);
}

TEST(HeldAnswers, PiecesAreReadInOrder) {
  HeldAnswers held;
  const std::string reply = held.hold_list("panel", "get_tasks", "", std::make_shared<JsonList>(tasks(3000)));
  const std::string name = reply.substr(1, reply.find(';') - 1);
  EXPECT_FALSE(held.piece("panel", name, 1));
  EXPECT_TRUE(held.piece("panel", name, 0));
  EXPECT_FALSE(held.piece("panel", name, 0));
  EXPECT_TRUE(held.piece("panel", name, 1));
}

TEST(HeldAnswers, AValueIsOnePieceOfTheWholeText) {
  const std::string json = R"({"title":"想法","tags":["a"]})";
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json));
  ASSERT_EQ(count, 1u);
  auto piece = held.piece("panel", name, 0);
  ASSERT_TRUE(piece);
  EXPECT_EQ(*piece, R"({"title":"\u60f3\u6cd5","tags":["a"]})");
}

TEST(HeldAnswers, BrokenUtf8ReadsAsTheReplacementCharacter) {
  // A lone continuation byte, a truncated sequence, an overlong form and an encoded surrogate.
  const std::string json = "[\"a\x80z\",\"\xE4\xBB\",\"\xC0\xAF\",\"\xED\xA0\x80\"]";
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json));
  auto piece = held.piece("panel", name, 0);
  ASSERT_TRUE(piece);
  EXPECT_TRUE(is_ascii(*piece));
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD, one for each byte that starts no character
  EXPECT_EQ(JsonValue::parse(*piece), JsonValue({"a" + r + "z", r + r, r + r, r + r + r}));
}

TEST(HeldAnswers, OnlyTheAskingPageReadsItsAnswer) {
  const std::string json = R"(["a","b"])";
  HeldAnswers held;
  auto [name, count] = named(held.hold("panel", json));
  EXPECT_FALSE(held.piece("floatball", name, 0));
  EXPECT_FALSE(held.piece("panel", "not-the-name", 0));
  EXPECT_FALSE(held.piece("panel", name, count));
  // A wrong asker leaves the answer for its page.
  EXPECT_TRUE(held.piece("panel", name, 0));
  EXPECT_NE(named(held.hold("panel", json)).first, name);
}

TEST(HeldAnswers, APageKeepsAFewUnreadAnswersAndNoneOnceItHasGone) {
  HeldAnswers held;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < HeldAnswers::per_owner + 1; ++i) names.push_back(named(held.hold("panel", "[1]")).first);
  held.hold("floatball", "[2]");
  EXPECT_EQ(held.size(), HeldAnswers::per_owner + 1);
  EXPECT_FALSE(held.piece("panel", names.front(), 0)) << "the oldest went for the newest";
  EXPECT_TRUE(held.piece("panel", names.back(), 0));

  held.drop("panel");
  EXPECT_EQ(held.size(), 1u);
  EXPECT_FALSE(held.piece("panel", names[1], 0));
}

}  // namespace
}  // namespace pindle
