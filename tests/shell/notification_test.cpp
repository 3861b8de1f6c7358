// show_notification with its quoted script, and the postponed re-show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "shell/notification_script.h"
#include "shell_fixture.h"

namespace pindle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(NotificationScript, QuotesEachTextAsAScriptLiteral) {
  const struct {
    const char* text;
    const char* literal;
  } cases[] = {
      {"", R"("")"},
      {"第一行\n第二行", R"("第一行\n第二行")"},
      {R"(say "hi" \ there)", R"("say \"hi\" \\ there")"},
      {"任务：写报告，3 点 'now' (ok)!", R"("任务：写报告，3 点 'now' (ok)!")"},
      {"tab\there\r", R"("tab\there\r")"},
      {"注意\u26a0\ufe0f a\u3000b", "\"注意\u26a0\ufe0f a\u3000b\""},
      // Line breaks to a script parser, and a control character.
      {"a\u2028b\u2029c\x01", R"("a\u2028b\u2029c\u0001")"},
  };
  // Only the title varies. The separators U+2028 and U+2029 come out as escapes, while other text
  // beyond ASCII passes through unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(
        notification_update_script(c.text, "x"),
        std::string("window.updateNotificationContent && window.updateNotificationContent(") + c.literal + ", \"x\")")
        << c.text;
  }
}

// The product has to be formed in 64 bits: 35'791'395 * 60 is 2'147'483'700, just above the 32-bit
// maximum of 2'147'483'647. Negative minutes count as zero.
TEST(NotificationScript, SnoozeWaitIsMinutesTimesSixtyIn64Bits) {
  EXPECT_EQ(snooze_wait(5).count(), 300);
  EXPECT_EQ(snooze_wait(0).count(), 0);
  EXPECT_EQ(snooze_wait(-3).count(), 0);
  EXPECT_EQ(snooze_wait(35'791'395).count(), 2'147'483'700);  // past the 32-bit limit
  EXPECT_EQ(snooze_wait(std::numeric_limits<std::int32_t>::max()).count(), 128'849'018'820);
}

class Notification : public ShellTest {};

TEST_F(Notification, ShowMovesShowsAndHandsTheTextsToThePage) {
  auto card = add(kNotificationLabel);

  ASSERT_TRUE(shell.show_notification(1580, 820, "开会", "两行\n正文"));

  // The card is moved before it appears, and shown without taking the focus from the window the
  // user works in.
  EXPECT_THAT(card->calls, ElementsAre("set_position(1580,820)", "show_without_focus", "eval_script"));
  const std::string script =
      R"(window.updateNotificationContent && window.updateNotificationContent("开会", "两行\n正文"))";
  EXPECT_THAT(card->scripts, ElementsAre(script));
  // The log holds the raw body, so its line break splits the first message into two printed lines.
  // The script has the break escaped and stays on one line.
  EXPECT_THAT(printed(), ElementsAre("[Notification] show_notification called: title=开会, body=两行", "正文",
                                     "[Notification] Setting position...", "[Notification] Showing window...",
                                     "[Notification] Calling eval...", "[Notification] Executing script: " + script,
                                     "[Notification] eval result: ()"));
}

TEST_F(Notification, FailedEvalIsOnlyLogged) {
  auto card = add(kNotificationLabel);
  card->failures["eval_script"] = "page gone";
  // The texts failing to reach the page does not fail the command, since the card is already moved
  // and shown by then.
  ASSERT_TRUE(shell.show_notification(1, 2, "t", "b"));
  EXPECT_EQ(printed().back(), "[Notification] eval error: page gone");
}

TEST_F(Notification, FailedMoveOrShowAnswersItsErrorAndEvaluatesNothing) {
  auto card = add(kNotificationLabel);
  card->failures["show_without_focus"] = "cannot show";
  EXPECT_EQ(shell.show_notification(1, 2, "t", "b").error(), "cannot show");
  // The show failure is still set, but moving comes first, so its error is the one answered.
  card->failures["set_position"] = "cannot move";
  EXPECT_EQ(shell.show_notification(1, 2, "t", "b").error(), "cannot move");
  EXPECT_THAT(card->scripts, IsEmpty());
}

// A missing window is no error to the caller; the log is the only trace of it.
TEST_F(Notification, MissingWindowIsLoggedAndAnswersSuccess) {
  ASSERT_TRUE(shell.show_notification(1, 2, "t", "b"));
  EXPECT_THAT(printed(), ElementsAre("[Notification] show_notification called: title=t, body=b",
                                     "[Notification] ERROR: notification window not found!"));
}

// Snoozing takes three steps: the command hides the card and starts a background task, the task
// waits and dispatches to the main thread, and the dispatched part shows the card and runs its
// script. The fakes let the test stop between them.
TEST_F(Notification, SnoozeHidesAtOnceAndShowsAgainAfterTheWait) {
  auto card = add(kNotificationLabel);
  card->visible = true;
  card->position = LogicalPoint{1580, 820};

  ASSERT_TRUE(shell.snooze_notification(5));
  EXPECT_FALSE(card->visible);
  ASSERT_EQ(tasks.pending.size(), 1u);

  // The fake sleep only records its length, here 5 * 60 = 300 seconds, so nothing really waits.
  tasks.run_all();
  EXPECT_THAT(tasks.waits, ElementsAre(std::chrono::seconds(300)));
  EXPECT_FALSE(card->visible);  // the re-show goes through the main thread
  toolkit.run_dispatched();
  EXPECT_TRUE(card->visible);
  EXPECT_EQ(card->calls.back(), "eval_script");
  EXPECT_THAT(card->scripts, ElementsAre("window.triggerSnooze && window.triggerSnooze()"));
  EXPECT_EQ(card->position->x, 1580);  // not moved
  EXPECT_THAT(printed(), ElementsAre("[Notification] Snooze for 5 minutes",
                                     "[Notification] Snooze complete, showing notification"));
}

TEST_F(Notification, SnoozeOutOfRangeWaitsZeroOrTheFull64BitCount) {
  add(kNotificationLabel);
  ASSERT_TRUE(shell.snooze_notification(-7));
  // A second snooze does not replace the first: both tasks run, in the order they were started.
  ASSERT_TRUE(shell.snooze_notification(std::numeric_limits<std::int32_t>::max()));
  tasks.run_all();
  EXPECT_THAT(tasks.waits, ElementsAre(std::chrono::seconds(0), std::chrono::seconds(128'849'018'820)));
}

TEST_F(Notification, SnoozeWithoutWindowStillRunsItsTask) {
  // Without a card there is nothing to hide, yet the command succeeds and the task goes through to
  // its last log line.
  ASSERT_TRUE(shell.snooze_notification(1));
  tasks.run_all();
  toolkit.run_dispatched();
  EXPECT_EQ(tasks.waits.size(), 1u);
  EXPECT_EQ(printed().back(), "[Notification] Snooze complete, showing notification");
}

TEST_F(Notification, SnoozeAnswersAFailedHideButHasStartedItsTask) {
  auto card = add(kNotificationLabel);
  card->failures["hide"] = "cannot hide";
  // The error reaches the caller although the task is already waiting, so a failed hide does not
  // cancel the later showing.
  EXPECT_EQ(shell.snooze_notification(1).error(), "cannot hide");
  EXPECT_EQ(tasks.pending.size(), 1u);
}

}  // namespace
}  // namespace pindle::testing
