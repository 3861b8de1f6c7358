#include "records/short_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <fmt/format.h>

namespace pindle {
namespace {

using Text = ShortText<23>;

// Texts on both sides of the inline bound, with bytes a C string would stop at.
const std::string texts[] = {
    "",
    "2025-01-01T09:00",
    std::string(23, 'a'),
    std::string(24, 'b'),
    std::string("nul\0inside", 10),
    "一个很长很长的标题，远远超过了二十三个字节",
};

TEST(ShortText, KeepsEveryTextAndSitsOnTheHeapOnlyPastItsBound) {
  for (const auto& text : texts) {
    const Text made(text);
    EXPECT_EQ(made.view(), text);
    EXPECT_EQ(made.on_heap(), text.size() > 23) << text;
    EXPECT_EQ(fmt::format("<{}>", made), "<" + text + ">");
  }
}

TEST(ShortText, CopiesMovesAndAssignsFromEitherPlace) {
  for (const auto& from : texts) {
    for (const auto& to : texts) {
      Text source(from);
      Text target(to);
      target = source;
      EXPECT_EQ(target, from);
      EXPECT_EQ(source, from);
      Text moved(std::move(source));
      EXPECT_EQ(moved, from);
      EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty by design
      target = Text(to);
      target = std::move(moved);
      EXPECT_EQ(target, from);
    }
  }
}

TEST(ShortText, AssignsAPieceOfItself) {
  for (const auto& text : texts) {
    Text made(text);
    made = made.view().substr(made.size() / 2);
    EXPECT_EQ(made, std::string_view(text).substr(text.size() / 2));
    Text& self = made;
    made = self;
    EXPECT_EQ(made, std::string_view(text).substr(text.size() / 2));
  }
}

TEST(ShortText, RecordFieldsOfUsualLengthNeedNoHeap) {
  EXPECT_FALSE(RecordId("6f1c1b36-1f0e-4c73-9a57-5d1ad8b2c0e4").on_heap());
  EXPECT_FALSE(LocalTimeText("2025-01-01T09:00").on_heap());
  // The length byte sits in the storage: no padding after it.
  EXPECT_EQ(sizeof(RecordId), 40u);
  EXPECT_EQ(sizeof(LocalTimeText), 24u);
}

}  // namespace
}  // namespace pindle
