/*
 * Checks the rules that sort addresses and the quoting that puts any text into a script. Three
 * address checks are run over tables of cases: which targets the shell may open, which addresses
 * count as external, and which belong to the app's own origins. The literal tests parse the quoted
 * text back as JSON and then look for sequences that could end the literal or its script element
 * early.
 */
#include "host/address_rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/script_literal.h"

namespace pindle {
namespace {

// Where the literal's first unescaped quote after the opening one stands.
std::size_t closing_quote(const std::string& literal) {
  // Starts at 1 to pass the opening quote, and a backslash skips the character after it. In the
  // six characters "a\"b" the quote at 3 is skipped and 5 is returned.
  for (std::size_t i = 1; i < literal.size(); ++i) {
    if (literal[i] == '\\')
      ++i;
    else if (literal[i] == '"')
      return i;
  }
  return std::string::npos;
}

struct Case {
  const char* address;
  bool expected;
};

TEST(ShellOpenRuleTest, AdmitsMailPhoneAndWebTargetsWithContent) {
  for (auto [target, allowed] :
       {Case{"https://example.com", true}, Case{"http://a.b", true}, Case{"mailto:me@example.com", true},
        Case{"tel:12345", true}, Case{"https://", false}, Case{"https://a", false}, Case{"mailto:", false},
        Case{"mailto:@x", false}, Case{"", false}, Case{"example.com", false}, Case{"file:///etc/passwd", false},
        Case{"ftp://example.com", false}, Case{"javascript:alert(1)", false}, Case{" https://example.com", false},
        Case{"xhttps://example.com", false}}) {
    EXPECT_EQ(shell_open_allows(target), allowed) << '"' << target << '"';
  }
}

TEST(ExternalAddressTest, KnowsTheFourSchemes) {
  // Case does not matter here, unlike in the opener's scope, and the app's own pindle scheme is
  // not external.
  for (auto [address, external] :
       {Case{"https://example.com/", true}, Case{"HTTP://example.com", true}, Case{"mailto:a@b", true},
        Case{"tel:1", true}, Case{"file:///tmp/x", false}, Case{"pindle://localhost/x", false},
        Case{"javascript:void(0)", false}, Case{"about:blank", false}, Case{"no-scheme", false}}) {
    EXPECT_EQ(is_external_address(address), external) << address;
  }
}

TEST(AppOriginsTest, OwnsAddressesOfItsOriginsOnly) {
  AppOrigins origins({"pindle://localhost", "http://localhost:1420/"});
  for (auto [address, owned] :
       {Case{"pindle://localhost/index.html", true}, Case{"pindle://localhost", true},
        Case{"PINDLE://LOCALHOST/panel.html", true}, Case{"http://localhost:1420/panel.html", true},
        Case{"pindle://localhost.evil.com/index.html", false}, Case{"pindle://localhostx/", false},
        Case{"http://localhost:14201/", false}, Case{"http://localhost/", false},
        Case{"https://example.com/?pindle://localhost/", false}, Case{"about:blank", false}, Case{"", false}}) {
    EXPECT_EQ(origins.owns(address), owned) << address;
  }
}

TEST(ScriptLiteralTest, EveryTextRoundTripsAndNothingBreaksOut) {
  // The text with a NUL passes its length, 8, since a string built from the bare pointer would
  // stop after "nul".
  for (const std::string& text :
       {std::string("plain"), std::string("\"quoted\" and 'single'"), std::string("back\\slash"),
        std::string("line\nbreak\r\ttab"), std::string("nul\0byte", 8), std::string("\x01\x1f control"),
        std::string("sep\u2028ara\u2029tors"), std::string("</script><script>alert(1)</script>"),
        std::string("中文：提醒")}) {
    auto literal = script_string_literal(text);
    // A single quote character would satisfy both the front and the back check, so the length is
    // tested first.
    ASSERT_GE(literal.size(), 2u);
    EXPECT_EQ(literal.front(), '"');
    EXPECT_EQ(literal.back(), '"');
    // A JSON string without raw U+2028/U+2029 reads the same as a script literal.
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text) << literal;
    EXPECT_EQ(literal.find('\n'), std::string::npos);
    EXPECT_EQ(literal.find("\u2028"), std::string::npos);
    EXPECT_EQ(literal.find("\u2029"), std::string::npos);
    // An HTML parser ends a script element at its closing tag even inside a string, so the slash
    // must not follow a raw "<".
    EXPECT_EQ(literal.find("</"), std::string::npos);
    EXPECT_EQ(closing_quote(literal), literal.size() - 1) << literal;
  }
}

TEST(ScriptLiteralTest, ReplacesInvalidUtf8) {
  // The literal is split after \xff because "b" is a hex digit and would be read as part of the
  // escape. The bad byte becomes one U+FFFD and its neighbours stay.
  EXPECT_EQ(nlohmann::json::parse(script_string_literal("a\xff"
                                                        "b"))
                .get<std::string>(),
            "a\uFFFD"
            "b");
}

}  // namespace
}  // namespace pindle
