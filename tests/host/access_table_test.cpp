/*
 * Checks who may run which command, which addresses the opener's scope admits and how glob
 * patterns match. A table built from app_capability() is asked through authorize() with a command
 * and a Caller, which pairs a window label with a flag that is true for an app page. The answer is
 * an error text or a list: the list has entries for a granted plugin command and is empty for a
 * command such as get_tasks, which needs no grant. service_scope() gives one service's address
 * rules, or null.
 */
#include "host/access_table.h"

#include <gtest/gtest.h>

namespace pindle {
namespace {

Caller app_page_in(std::string label) { return {std::move(label), true}; }

class AccessTableTest : public ::testing::Test {
 protected:
  HostAccessTable table{app_capability()};
};

// The two loops try 5 labels with 7 commands, so 35 pairs must pass before a label outside the
// list is refused.
TEST_F(AccessTableTest, GrantsHostCommandsToTheFiveLabelsOnly) {
  for (const char* label : {"floatball", "panel", "contextmenu", "notification", "main"}) {
    SCOPED_TRACE(label);
    for (const char* command : {"plugin:dialog|save", "plugin:shell|open", "plugin:opener|open_url",
                                "plugin:notification|is_permission_granted", "plugin:window|start_dragging",
                                "plugin:window|internal_toggle_maximize", "plugin:dialog|message"}) {
      auto admitted = table.authorize(command, app_page_in(label));
      ASSERT_TRUE(admitted.ok()) << command;
      EXPECT_FALSE(admitted.value().empty()) << command;
    }
  }
  auto other = table.authorize("plugin:dialog|save", app_page_in("settings"));
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error(), "Command plugin:dialog|save not allowed by ACL");
  // Labels are matched whole: no prefix, no case folding.
  EXPECT_FALSE(table.authorize("plugin:dialog|save", app_page_in("panel2")).ok());
  EXPECT_FALSE(table.authorize("plugin:dialog|save", app_page_in("Panel")).ok());
}

TEST_F(AccessTableTest, RefusesCommandsTheGrantsDoNotName) {
  // Besides ungranted names of known plugins, the list has an unknown plugin, a granted name with
  // a trailing space and a bare prefix, so command names too must match whole.
  for (const char* command :
       {"plugin:dialog|confirm", "plugin:dialog|ask", "plugin:opener|open_path", "plugin:shell|execute",
        "plugin:global-shortcut|register_all", "plugin:nosuch|x", "plugin:dialog|save ", "plugin:"}) {
    auto refused = table.authorize(command, app_page_in("panel"));
    ASSERT_FALSE(refused.ok()) << command;
    EXPECT_EQ(refused.error(), std::string("Command ") + command + " not allowed by ACL");
  }
}

TEST_F(AccessTableTest, OwnCommandsAreOpenToEveryAppPageAndToNoRemotePage) {
  auto any_window = table.authorize("get_tasks", app_page_in("settings"));
  ASSERT_TRUE(any_window.ok());
  EXPECT_TRUE(any_window.value().empty());

  // The label "panel" is granted dialog|save as an app page, so the refusals here rest on the
  // false flag alone.
  const Caller remote{"panel", false};
  for (const char* command : {"get_tasks", "save_tasks_as_markdown", "plugin:dialog|save", "plugin:shell|open"}) {
    auto refused = table.authorize(command, remote);
    ASSERT_FALSE(refused.ok()) << command;
    EXPECT_EQ(refused.error(), std::string("Command ") + command + " not allowed by ACL");
  }
}

TEST_F(AccessTableTest, TwiceGrantedKeysBehaveAsOnce) {
  auto notify = table.authorize("plugin:notification|notify", app_page_in("notification"));
  ASSERT_TRUE(notify.ok());
  // Both grants of the key stay in the list, hence 2 entries, but the doubling admits no further
  // label.
  EXPECT_EQ(notify.value().size(), 2u);
  EXPECT_FALSE(table.authorize("plugin:notification|notify", app_page_in("other")).ok());
}

TEST(CapabilityTest, HoldsTheGrantList) {
  auto capability = app_capability();
  EXPECT_EQ(capability.grants.size(), 114u);
  std::size_t entries = 0;
  for (const auto& [key, grants] : capability.grants) {
    EXPECT_TRUE(key.starts_with("plugin:")) << key;
    entries += grants.size();
  }
  // With 118 entries over 114 keys, at least one key holds several grants; a new grant under a new
  // key raises both numbers.
  EXPECT_EQ(entries, 118u);
}

TEST(OpenerScopeTest, AdmitsTheFourSchemesOnly) {
  HostAccessTable table{app_capability()};
  const ScopeLists* scope = table.service_scope("opener");
  ASSERT_NE(scope, nullptr);
  // shell has no scope here although the table grants shell|open, so callers must expect null.
  EXPECT_EQ(table.service_scope("shell"), nullptr);
  struct Case {
    const char* address;
    bool admitted;
  };
  // The scheme is compared with its case and from the first character, so "HTTPS:" and a leading
  // space are refused.
  for (auto [address, admitted] :
       {Case{"https://example.com/a?b", true}, Case{"http://x", true}, Case{"mailto:someone@example.com", true},
        Case{"tel:+8610", true}, Case{"file:///etc/passwd", false}, Case{"ftp://example.com", false},
        Case{"javascript:alert(1)", false}, Case{"HTTPS://example.com", false}, Case{" https://example.com", false},
        Case{"", false}}) {
    EXPECT_EQ(scope->admits(address), admitted) << address;
  }
}

TEST(GlobTest, MatchesStarsAndQuestionMarks) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // For "a*b*c" on "aXbYbc" the first star takes "X" and the second "Yb"; a question mark needs
  // exactly one character, so "?anel" fails on "anel".
  for (auto [pattern, text, matches] :
       {Case{"panel", "panel", true}, Case{"panel", "panels", false}, Case{"p*l", "panel", true},
        Case{"p*l", "pane", false}, Case{"*", "", true}, Case{"a*b*c", "aXbYbc", true}, Case{"a*b*c", "aXc", false},
        Case{"?anel", "panel", true}, Case{"?anel", "anel", false}, Case{"", "", true}, Case{"", "x", false}}) {
    EXPECT_EQ(glob_matches(pattern, text), matches) << pattern << " ~ " << text;
  }
}

}  // namespace
}  // namespace pindle
