// The quoted form of texts in console lines, and new identifiers.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "commands/console.h"
#include "commands/uuid.h"

namespace pindle {
namespace {

TEST(QuotedText, EscapesWhatCannotBePrintedPlainly) {
  // The NUL case passes its length because a bare literal would end at the NUL and give an empty
  // text. A combining accent is escaped, while the ready-made accented letter stays as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"plain 中文", "\"plain 中文\""},  {"a\"b\\c", R"("a\"b\\c")"},
      {"\t\r\n", R"("\t\r\n")"},         {std::string("\0", 1), R"("\0")"},
      {"\x1b\x7f", R"("\u{1b}\u{7f}")"}, {"\u00a0|\u2028|\u3000", R"("\u{a0}|\u{2028}|\u{3000}")"},
      {"e\u0301", R"("e\u{301}")"},      {"\u200b\ue000", R"("\u{200b}\u{e000}")"},
      {"'/\u00e9", "\"'/\u00e9\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted_text(text), quoted) << text;
}

TEST(NewUuid, IsLowerCaseVersionFourAndFresh) {
  // The fixed 4 is the version digit; [89ab] are the four digits whose top two bits are 10, the
  // variant.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = new_uuid_v4_text();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set drops repeats, so 200 entries mean that no two rounds gave the same identifier.
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace pindle
